// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace platform {

// The program's keyboard layout, done inside the program. Once the Arabic
// layout is activated, every editable text box of the application types
// Arabic letters where the Arabic (101) layout has them, by the key's place
// on the keyboard, whatever Latin layout the system uses. Alt+Shift switches
// between it and the system's own layout. Shortcuts (Ctrl, Alt) and editing
// keys are never changed, and a key the system already types as Arabic is
// left as it is.
class KeyboardLayout {
public:
    // The identifier of the Arabic (Saudi Arabia) layout, the one layout the
    // program carries.
    static constexpr char arabic[] = "00000401";

    // Loads the layout with this identifier and makes it the active one for
    // the whole program. An identifier the program does not carry changes
    // nothing. Needs the application object; without one it does nothing.
    static void activate(const QString& identifier);

    // Whether the program's text boxes type Arabic now.
    static bool isArabicActive();
};

} // namespace platform
