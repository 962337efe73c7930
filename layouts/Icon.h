#pragma once

#include "layouts/Layout.h"

namespace layouts {

// The icon every window shows: 48 x 48, 24-bit RGB.
inline constexpr Picture icon{"ICON", "MAINICON", "mainicon.png", {48, 48}, Encoding::Png};

} // namespace layouts
