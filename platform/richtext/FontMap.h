// SPDX-License-Identifier: MIT
#pragma once

// The Windows font names the documents ask for, mapped to the free fonts
// the program is shown with. One table, looked up without regard to case.

#include "platform/richtext/RichDocument.h"

#include <QFont>
#include <QStringList>

#include <string_view>

namespace richtext {

// "Lotus Linotype (Arabic)" -> "Lotus Linotype": the suffix names a script,
// not a face.
QString baseFontName(std::string_view windowsName);

// The families to try, best first; Arabic letters a Latin face lacks fall
// through to the Arabic face after it. Never empty.
QStringList fontFamiliesFor(std::string_view windowsName, int charset, int family);

// A font for a run: families, size (half-points / 2), weight, italic,
// underline and letter spacing.
QFont fontFor(const CharFormat& format);

} // namespace richtext
