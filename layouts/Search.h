// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

namespace layouts {

// The search window: the query box and its button, the results list, the
// corner icons, and the hidden view that serves the search run. The picture
// is a row shorter than the window, whose last row stays black.
inline constexpr Spot searchSpots[] = {
    {"Edit1", {220, 30, 127, 21}, Paint::ControlFrame},
    {"RichEdit1", {8, 0, 185, 49}},
    {"ListBox1", {20, 74, 601, 142}, Paint::ControlFrame},
    {"QueryHeading", {434, 24, 140, 33}, Paint::Heading, "البحث في الكتاب"},
    {"Label4", {360, 24, 65, 33}, Paint::Button, "ابحث"},
    {"Label2", {583, 6, 29, 25}, Paint::MinimiseIcon},
    {"Label1", {610, 7, 25, 20}, Paint::CloseIcon},
};

// The hint painted under the results list.
inline constexpr std::string_view resultsHint = "انقر مرتين على نتيجة لفتحها في الكتاب";

inline constexpr OtherSize searchSharp[] = {{"TSEARCHF@2X", "tsearchf@2x.jpg", {1280, 500}}};

inline constexpr Window search{
    .picture = {"JPEG", "TSEARCHF", "tsearchf.jpg", {640, 250}, Encoding::Jpeg, searchSpots, searchSharp},
    .client = {640, 251},
    .shown = {640, 251},
};

} // namespace layouts
