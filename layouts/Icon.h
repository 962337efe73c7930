#pragma once

#include "layouts/Layout.h"

namespace layouts {

// The icon every window shows and the desktop's menu lists: 48 x 48, and
// larger for the taskbar, the window switcher and the software centre;
// 24-bit RGB at every size.
inline constexpr Larger iconLarger[] = {
    {"MAINICON64", "mainicon64.png", {64, 64}},
    {"MAINICON128", "mainicon128.png", {128, 128}},
    {"MAINICON256", "mainicon256.png", {256, 256}},
};

inline constexpr Picture icon{"ICON", "MAINICON", "mainicon.png", {48, 48}, Encoding::Png, {}, iconLarger};

} // namespace layouts
