// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Reader.h"

#include <QColor>

// One palette for every window: deep green and teal grounds, gold accents and
// the cream paper tone of the windows' text controls.
namespace pictures::palette {

inline QColor fromTable(layouts::Colour colour)
{
    return QColor(colour.red(), colour.green(), colour.blue());
}

inline const QColor night{9, 38, 34};
inline const QColor deepGreen{14, 59, 54};
inline const QColor teal{23, 86, 79};
inline const QColor tealLight{42, 122, 111};
inline const QColor gold{201, 162, 74};
inline const QColor goldDark{140, 105, 40};
inline const QColor goldLight{240, 220, 160};
inline const QColor cream = fromTable(layouts::readerCream);
inline const QColor paper{246, 238, 214};
inline const QColor paperShade{226, 214, 180};
inline const QColor ink{20, 48, 44};

} // namespace pictures::palette
