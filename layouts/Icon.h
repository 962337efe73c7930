// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

namespace layouts {

// The icon every window shows and the desktop's menu lists: 48 x 48, the
// small sizes for menus and panels, and larger for the taskbar, the window
// switcher and the software centre: each is the same drawing at its own
// pixels.
inline constexpr OtherSize iconSizes[] = {
    {"MAINICON16", "mainicon16.png", {16, 16}},
    {"MAINICON22", "mainicon22.png", {22, 22}},
    {"MAINICON24", "mainicon24.png", {24, 24}},
    {"MAINICON32", "mainicon32.png", {32, 32}},
    {"MAINICON64", "mainicon64.png", {64, 64}},
    {"MAINICON128", "mainicon128.png", {128, 128}},
    {"MAINICON256", "mainicon256.png", {256, 256}},
};

inline constexpr Picture icon{"ICON", "MAINICON", "mainicon.png", {48, 48}, Encoding::Png, {}, iconSizes};

} // namespace layouts
