// SPDX-License-Identifier: MIT
#include "platform/richtext/FontMap.h"

#include "FontFaces.h" // written from fonts.txt

#include <array>

namespace richtext {

namespace {

// Faces installed with the program's fonts, named in fonts.txt. The Naskh
// (Amiri) is a classical one for the Arabic body text; the simpler Naskh and
// the Arabic sans (Noto) match the simpler Arabic designs.
constexpr const char* Naskh = fonts::naskh;
constexpr const char* SimpleNaskh = fonts::simpleNaskh;
constexpr const char* ArabicSans = fonts::arabicSans;
constexpr const char* Serif = fonts::serif;
constexpr const char* Sans = fonts::sans;
constexpr const char* Mono = fonts::mono;
constexpr const char* LastResort = fonts::lastResort;

// windowsName is compared with a name that baseFontName has stripped, so an entry must not carry a
// script suffix.
struct FontEntry {
    const char* windowsName;
    const char* first;
    const char* second;
};

// Names are compared whole, so "Arial" does not catch "Arial Unicode MS" and the order of the
// entries has no effect.
constexpr std::array kFonts{
    FontEntry{"Simplified Arabic", SimpleNaskh, Serif},
    FontEntry{"Simplified Arabic Fixed", SimpleNaskh, Mono},
    FontEntry{"Traditional Arabic", Naskh, Serif},
    FontEntry{"Lotus Linotype", Naskh, Serif},
    FontEntry{"Lotus", Naskh, Serif},
    FontEntry{"Arabic Typesetting", Naskh, Serif},
    FontEntry{"Sakkal Majalla", Naskh, Serif},
    FontEntry{"Times New Roman", Serif, Naskh},
    FontEntry{"Arial", Sans, ArabicSans},
    FontEntry{"Arial Unicode MS", Sans, ArabicSans},
    FontEntry{"Arabic Transparent", ArabicSans, Sans},
    FontEntry{"Andalus", ArabicSans, Sans},
    FontEntry{"MS Sans Serif", Sans, ArabicSans},
    FontEntry{"Microsoft Sans Serif", Sans, ArabicSans},
    FontEntry{"Segoe UI", Sans, ArabicSans},
    FontEntry{"Tahoma", LastResort, ArabicSans},
    FontEntry{"Verdana", LastResort, ArabicSans},
    FontEntry{"Courier New", Mono, ArabicSans},
};

// \fcharset 178: Arabic. \fnil..\fbidi: nil, roman, swiss, modern, script,
// decor, tech, bidi.
constexpr int ArabicCharset = 178;
// The order gives the values 0 to 7 that the family number of a format is compared with, so it
// must not change.
enum Family { Nil, Roman, Swiss, Modern, Script, Decor, Tech, Bidi };

// The charset outranks the family: a Swiss font with the Arabic charset still gets the Naskh face.
// Nil, Script, Decor, Tech and numbers outside the enumeration share the default.
QStringList byFamily(int charset, int family)
{
    if (charset == ArabicCharset || family == Bidi)
        return {Naskh, Serif};
    switch (family) {
    case Roman: return {Serif, Naskh};
    case Swiss: return {Sans, ArabicSans};
    case Modern: return {Mono, ArabicSans};
    default: return {LastResort, Naskh};
    }
}

} // namespace

// Only a last group in parentheses at the very end is dropped, so "A (B) (C)" becomes "A (B)". A
// name that is nothing but a group, such as "(Arabic)", is kept, as cutting it would leave an
// empty name.
QString baseFontName(std::string_view windowsName)
{
    QString name = QString::fromUtf8(windowsName).trimmed();
    if (name.endsWith(u')')) {
        const auto open = name.lastIndexOf(u'(');
        if (open > 0)
            name = name.left(open).trimmed();
    }
    return name;
}

QStringList fontFamiliesFor(std::string_view windowsName, int charset, int family)
{
    const QString name = baseFontName(windowsName);
    QStringList families;
    for (const FontEntry& entry : kFonts) {
        if (name.compare(QLatin1String(entry.windowsName), Qt::CaseInsensitive) == 0) {
            families = {entry.first, entry.second};
            break;
        }
    }
    // The charset and family count only for names the table lacks.
    if (families.isEmpty())
        families = byFamily(charset, family);
    // Closes each list with the last resort, unless an entry such as Tahoma's names it already.
    if (!families.contains(QLatin1String(LastResort)))
        families.append(LastResort);
    return families;
}

QFont fontFor(const CharFormat& format)
{
    QFont font;
    const QStringList families = fontFamiliesFor(format.fontName, format.fontCharset, format.fontFamily);
    font.setFamilies(families);
    // Odd half-points need the fractional setter: 25 gives 12.5 points. A size of zero or less
    // becomes 12 points.
    font.setPointSizeF(format.halfPoints > 0 ? format.halfPoints / 2.0 : 12.0);
    font.setBold(format.bold);
    font.setItalic(format.italic);
    font.setUnderline(format.underline);
    // Negative values draw the letters closer together.
    if (format.expandTwips != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, format.expandTwips / 20.0);
    return font;
}

} // namespace richtext
