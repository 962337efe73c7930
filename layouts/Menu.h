// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

namespace layouts {

// The main menu: five buttons down the right, the corner icons and the exit.
inline constexpr Spot menuSpots[] = {
    {"Label4", {496, 56, 129, 49}, Paint::Button, "الفهرس"},
    {"Label5", {496, 136, 129, 49}, Paint::Button, "البحث"},
    {"Label6", {496, 216, 129, 49}, Paint::Button, "عن المؤلف"},
    {"Label7", {496, 296, 129, 49}, Paint::Button, "عن الناشر"},
    {"Label8", {496, 376, 129, 49}, Paint::Button, "مؤلفات المؤلف"},
    {"Label10", {570, 6, 33, 25}, Paint::MinimiseIcon},
    {"Label9", {604, 5, 33, 25}, Paint::CloseIcon},
    {"Label11", {553, 456, 73, 25}, Paint::Button, "خروج"},
};

inline constexpr OtherSize menuSharp[] = {{"TMAINF@2X", "tmainf@2x.jpg", {1280, 960}}};

inline constexpr Window menu{
    .picture = {"JPEG", "TMAINF", "tmainf.jpg", {640, 480}, Encoding::Jpeg, menuSpots, menuSharp},
    .client = {640, 480},
    .shown = {640, 480},
};

} // namespace layouts
