// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

namespace layouts {

// The information page viewer: the page in its frame, the corner icons and
// the back button, which lies below the window as created and is reached
// once the show step makes the window 800 x 600.
inline constexpr Spot viewerSpots[] = {
    {"WebBrowser1", {47, 66, 706, 481}, Paint::BrowserFrame},
    {"Label2", {727, 4, 33, 28}, Paint::MinimiseIcon},
    {"Label1", {761, 4, 33, 29}, Paint::CloseIcon},
    {"Label3", {700, 565, 57, 28}, Paint::BackButton, "عودة"},
};

inline constexpr OtherSize viewerSharp[] = {{"THTMLF@2X", "thtmlf@2x.jpg", {1600, 1200}}};

inline constexpr Window viewer{
    .picture = {"JPEG", "THTMLF", "thtmlf.jpg", {800, 600}, Encoding::Jpeg, viewerSpots, viewerSharp},
    .client = {792, 566},
    .shown = {800, 600},
};

} // namespace layouts
