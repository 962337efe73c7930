// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

namespace platform {

// What a shown top-level window tells the window manager of its place among
// the program's windows. Qt writes none of it for plain windows, and clears
// the transient parent at every showing, so it is told after each change.
struct WindowRole {
    const QWidget* over = nullptr; // kept above that window, and goes with it
    bool taskbarEntry = true;      // otherwise it skips the taskbar
    bool modal = false;            // modal for the window it stands over
};

// Does nothing where no X window manager can be told (the offscreen
// platform, for one).
void tellWindowManager(QWidget& window, const WindowRole& role);

// Before a window is shown again: a window the manager once minimised may
// still carry ICCCM's initial state Iconic, which the manager honours at the
// next map; it is made Normal. Nothing for a window never made native.
void mapNormally(QWidget& window);

// Just before a hidden window is shown: mapped normally, and on Wayland
// given the window it is to stand over as its transient parent, which
// the compositor learns only when the window is mapped.
void prepareToShow(QWidget& window, const QWidget* over);

// Puts the top-left corner of a shown window's frame at the point, through
// the manager's move request with the frame's own gravity, so that the
// manager cannot take it for the client's. False where the manager offers
// no such request.
bool placeFrame(QWidget& window, QPoint frameTopLeft);

// Once a shown window is managed: where the manager never publishes frames
// and has not put the client at the place asked (a frameless window's
// top-left), asks for that place once more.
void keepAskedPlace(QWidget& window, QPoint asked);

// The frame a shown window has now, as the manager publishes it or else as
// its windows show it; none where there is none or it cannot be asked.
QMargins currentFrame(QWidget& window);

// Gives the window the keyboard focus through the server where no window
// has it or a disabled one of the program's, for a manager that ignores the
// request to activate it. A window of another program keeps it.
void takeInputFocus(QWidget& window);

// Whether the windows are shown natively on Wayland: there the compositor
// keeps a window over its transient parent, and tells no one of a window
// brought back from minimised.
bool onWayland();

// The frame the window manager puts round a window, asked of it before the
// window is mapped (waiting a moment for the answer); none where it cannot
// be asked.
QMargins frameExtents(QWidget& window);

} // namespace platform
