// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

namespace layouts {

// The cream of the reader's list, text and search box (15532031); the
// pictures' paper is the same tone.
inline constexpr Colour readerCream{0xECFFFF};

// The reader. Its picture is 800 x 600 but the window is made 792 x 578; the
// show steps enlarge it, and only then do the close, back, print and search
// buttons lie inside.
inline constexpr Spot readerSpots[] = {
    {"ListBox1", {44, 57, 713, 112}, Paint::ControlFrame, {}, readerCream},
    {"RichEdit1", {45, 243, 711, 308}, Paint::ControlFrame, {}, readerCream},
    {"Edit1", {569, 194, 141, 25}, Paint::ControlFrame, {}, readerCream},
    {"ListHeading", {300, 18, 200, 34}, Paint::Heading, "الفهرس"},
    {"TextHeading", {300, 204, 200, 34}, Paint::Heading, "النص"},
    {"Label4", {720, 192, 73, 33}, Paint::Button, "ابحث"},
    {"Label2", {727, 4, 33, 28}, Paint::MinimiseIcon},
    {"Label1", {761, 4, 33, 28}, Paint::CloseIcon},
    {"Label3", {710, 565, 65, 28}, Paint::BackButton, "عودة"},
    {"Label5", {32, 555, 80, 28}, Paint::PrintButton, "طباعة"},
};

inline constexpr OtherSize readerSharp[] = {{"TBOOKF@2X", "tbookf@2x.jpg", {1600, 1200}}};

inline constexpr Window reader{
    .picture = {"JPEG", "TBOOKF", "tbookf.jpg", {800, 600}, Encoding::Jpeg, readerSpots, readerSharp},
    .client = {792, 578},
    .shown = {800, 600},
};

} // namespace layouts
