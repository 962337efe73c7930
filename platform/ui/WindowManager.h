#pragma once

#include <QMargins>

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

// The frame the window manager puts round a window, asked of it before the
// window is mapped (waiting a moment for the answer); none where it cannot
// be asked.
QMargins frameExtents(QWidget& window);

} // namespace platform
