// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// The Arabic (101) keyboard layout: what each key of the main block types,
// with and without Shift. Keys outside that block (space, keypad, function
// and editing keys) are not part of it and give an empty string.
class Arabic101 {
public:
    // The key found by its XKB keycode (the evdev code + 8), as X11 and
    // Wayland report a key's physical place.
    static QString textAtKeycode(quint32 keycode, bool shift);

    // The key found by its Qt key code, taken as the key that carries it on
    // a US keyboard. A shifted US symbol (Qt::Key_BraceLeft) stands for its
    // key with Shift held.
    static QString textForUsKey(int key, bool shift);
};

} // namespace platform
