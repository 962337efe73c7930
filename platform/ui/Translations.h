// SPDX-License-Identifier: MIT
#pragma once

// Qt's own texts in the user's language: the context menus of the text
// boxes and views (Undo, Copy, Select All and the rest) and the buttons of
// the message boxes. The program's own texts are not translated; they are
// Arabic as the book gives them.

class QCoreApplication;

namespace platform {

// Installs Qt's translations for the user's locale, as the desktop session
// sets it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): the system locale, not the
// application's default one, which speaks of the book's text. Where Qt
// carries none for that language its texts stay English. An Arabic
// translation also turns the application's layout direction to right to
// left, which lays out Qt's own dialogs and menus; the program's windows
// place every widget by its own rectangle and direction.
void loadQtTranslations(QCoreApplication& application);

} // namespace platform
