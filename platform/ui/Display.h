// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace platform {

// The display the windowing platform would open, when it cannot be opened:
// its name in quotes, or why there is none ("(DISPLAY is not set)"). Checked
// before the application object is made, whose constructor aborts the
// program when it cannot open it. Only X11 and Wayland displays are
// checked; another platform asked for (offscreen, for tests) is Qt's.
std::optional<std::string> unreachableDisplay(int argc, char** argv);

// In a Wayland session with an X display too, and no platform chosen by the
// user (-platform, QT_QPA_PLATFORM): the program's windows rely on X11's
// places, stacking and modal hints, so it runs through XWayland.
bool preferX11(int argc, char** argv);

} // namespace platform
