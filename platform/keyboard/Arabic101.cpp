// SPDX-License-Identifier: MIT
#include "platform/keyboard/Arabic101.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {
namespace {

struct Position {
    quint32 keycode;        // XKB keycode
    int usKey;              // the key's Qt code on a US keyboard
    int usShiftedKey;       // the Qt code of its shifted US symbol, 0 for letters
    std::u16string_view plain;
    std::u16string_view shifted;
};

// Row by row, left to right, as the keys lie on the keyboard.
constexpr std::array<Position, 47> positions{{
    // Number row: digits stay Western; Shift+9 and Shift+0 give the
    // parentheses mirrored, as right-to-left typing wants them.
    {49, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde, u"\u0630", u"\u0651"}, // thal, shadda
    {10, Qt::Key_1, Qt::Key_Exclam, u"1", u"!"},
    {11, Qt::Key_2, Qt::Key_At, u"2", u"@"},
    {12, Qt::Key_3, Qt::Key_NumberSign, u"3", u"#"},
    {13, Qt::Key_4, Qt::Key_Dollar, u"4", u"$"},
    {14, Qt::Key_5, Qt::Key_Percent, u"5", u"%"},
    {15, Qt::Key_6, Qt::Key_AsciiCircum, u"6", u"^"},
    {16, Qt::Key_7, Qt::Key_Ampersand, u"7", u"&"},
    {17, Qt::Key_8, Qt::Key_Asterisk, u"8", u"*"},
    {18, Qt::Key_9, Qt::Key_ParenLeft, u"9", u")"},
    {19, Qt::Key_0, Qt::Key_ParenRight, u"0", u"("},
    {20, Qt::Key_Minus, Qt::Key_Underscore, u"-", u"_"},
    {21, Qt::Key_Equal, Qt::Key_Plus, u"=", u"+"},

    // Top letter row.
    {24, Qt::Key_Q, 0, u"\u0636", u"\u064E"},        // dad, fatha
    {25, Qt::Key_W, 0, u"\u0635", u"\u064B"},        // sad, fathatan
    {26, Qt::Key_E, 0, u"\u062B", u"\u064F"},        // theh, damma
    {27, Qt::Key_R, 0, u"\u0642", u"\u064C"},        // qaf, dammatan
    {28, Qt::Key_T, 0, u"\u0641", u"\u0644\u0625"},  // feh, lam + alef with hamza below
    {29, Qt::Key_Y, 0, u"\u063A", u"\u0625"},        // ghain, alef with hamza below
    {30, Qt::Key_U, 0, u"\u0639", u"\u2018"},        // ain, left single quotation mark
    {31, Qt::Key_I, 0, u"\u0647", u"\u00F7"},        // heh, division sign
    {32, Qt::Key_O, 0, u"\u062E", u"\u00D7"},        // khah, multiplication sign
    {33, Qt::Key_P, 0, u"\u062D", u"\u061B"},        // hah, Arabic semicolon
    {34, Qt::Key_BracketLeft, Qt::Key_BraceLeft, u"\u062C", u"<"},    // jeem
    {35, Qt::Key_BracketRight, Qt::Key_BraceRight, u"\u062F", u">"},  // dal
    {51, Qt::Key_Backslash, Qt::Key_Bar, u"\\", u"|"},

    // Home row.
    {38, Qt::Key_A, 0, u"\u0634", u"\u0650"},        // sheen, kasra
    {39, Qt::Key_S, 0, u"\u0633", u"\u064D"},        // seen, kasratan
    {40, Qt::Key_D, 0, u"\u064A", u"]"},             // yeh
    {41, Qt::Key_F, 0, u"\u0628", u"["},             // beh
    {42, Qt::Key_G, 0, u"\u0644", u"\u0644\u0623"},  // lam, lam + alef with hamza above
    {43, Qt::Key_H, 0, u"\u0627", u"\u0623"},        // alef, alef with hamza above
    {44, Qt::Key_J, 0, u"\u062A", u"\u0640"},        // teh, tatweel
    {45, Qt::Key_K, 0, u"\u0646", u"\u060C"},        // noon, Arabic comma
    {46, Qt::Key_L, 0, u"\u0645", u"/"},             // meem
    {47, Qt::Key_Semicolon, Qt::Key_Colon, u"\u0643", u":"},     // kaf
    {48, Qt::Key_Apostrophe, Qt::Key_QuoteDbl, u"\u0637", u"\""}, // tah

    // Bottom row.
    {52, Qt::Key_Z, 0, u"\u0626", u"~"},                   // yeh with hamza above
    {53, Qt::Key_X, 0, u"\u0621", u"\u0652"},              // hamza, sukun
    {54, Qt::Key_C, 0, u"\u0624", u"}"},                   // waw with hamza above
    {55, Qt::Key_V, 0, u"\u0631", u"{"},                   // reh
    {56, Qt::Key_B, 0, u"\u0644\u0627", u"\u0644\u0622"},  // lam + alef, lam + alef with madda
    {57, Qt::Key_N, 0, u"\u0649", u"\u0622"},              // alef maksura, alef with madda
    {58, Qt::Key_M, 0, u"\u0629", u"\u2019"},              // teh marbuta, right single quotation mark
    {59, Qt::Key_Comma, Qt::Key_Less, u"\u0648", u","},    // waw
    {60, Qt::Key_Period, Qt::Key_Greater, u"\u0632", u"."}, // zain
    {61, Qt::Key_Slash, Qt::Key_Question, u"\u0638", u"\u061F"}, // zah, Arabic question mark
}};

QString textOf(const Position& position, bool shift)
{
    const std::u16string_view text = shift ? position.shifted : position.plain;
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

QString Arabic101::textAtKeycode(quint32 keycode, bool shift)
{
    const auto found = std::find_if(positions.begin(), positions.end(),
                                    [keycode](const Position& p) { return p.keycode == keycode; });
    return found == positions.end() ? QString() : textOf(*found, shift);
}

QString Arabic101::textForUsKey(int key, bool shift)
{
    for (const Position& p : positions) {
        if (p.usKey == key)
            return textOf(p, shift);
        if (p.usShiftedKey != 0 && p.usShiftedKey == key)
            return textOf(p, true);
    }
    return QString();
}

} // namespace platform
