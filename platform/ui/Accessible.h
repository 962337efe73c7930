// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

class QWidget;

namespace platform {

// What a screen reader is told of the program's own widgets: a window is a
// frame, a hot-spot a push button.
void installAccessibleFactory();

// The language the program's text is in, as text objects report it to a
// screen reader ("ar"). Qt's own texts keep following the user's locale.
void setTextLanguage(std::string_view language);

// A window's name as a screen reader speaks it: what the window shows, then
// the program's title.
void setWindowSpokenName(QWidget& window, std::string_view shows);

// A control's name and its longer description for a screen reader.
void setSpokenName(QWidget& control, std::string_view name);
void setSpokenDescription(QWidget& control, std::string_view description);

} // namespace platform
