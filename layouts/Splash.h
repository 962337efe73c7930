// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

namespace layouts {

// The title picture. It leaves a black strip of 2 pixels at the right and 1
// at the bottom, where a click does nothing.
inline constexpr Spot splashSpots[] = {
    {"Image1", {0, 0, 550, 315}},
};

inline constexpr OtherSize splashSharp[] = {{"TSPLASHF@2X", "tsplashf@2x.jpg", {1100, 630}}};

inline constexpr Window splash{
    .picture = {"JPEG", "TSPLASHF", "tsplashf.jpg", {550, 315}, Encoding::Jpeg, splashSpots, splashSharp},
    .client = {552, 316},
    .shown = {552, 316},
};

} // namespace layouts
