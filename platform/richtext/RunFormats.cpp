// SPDX-License-Identifier: MIT
#include "platform/richtext/RunFormats.h"

#include <algorithm>

namespace richtext::rtf {

// Resolves a character state into two format keys, and turns a key into a place in the format list
// when text first takes it. Colour words fill a pending entry, which a semicolon in the table's
// text stores. The resolved state is kept until the character state, the font generation or the
// number of colours differs. The font table is held by reference and must outlive this object.
RunFormats::RunFormats(std::uint64_t seed, const FontTable& fonts)
    : fonts_(fonts), index_(16, FormatKeyHash{KeyedHash{seed}})
{}

void RunFormats::colorWord(ControlWord word, std::int32_t value)
{
    const std::uint32_t v = std::uint32_t(value);
    switch (word) {
    case ControlWord::Red: colorEntry_.rgb = (colorEntry_.rgb & 0x00FFFF) | v << 16; break;
    case ControlWord::Green: colorEntry_.rgb = (colorEntry_.rgb & 0xFF00FF) | v << 8; break;
    case ControlWord::Blue: colorEntry_.rgb = (colorEntry_.rgb & 0xFFFF00) | v; break;
    default: return;
    }
    // Tells an entry with colour words, black included, from an empty one.
    colorEntry_.given = true;
}

void RunFormats::colorText(std::string_view bytes)
{
    for (char b : bytes) {
        if (b == ';') {
            colors_.push_back(colorEntry_);
            colorEntry_ = {};
        }
    }
}

ScriptFormats RunFormats::formatsOf(const CharState& c, bool superscript) const
{
    FormatKey ordinary{};
    ordinary.font = fonts_.place(c.font);
    ordinary.halfPoints = c.halfPoints;
    ordinary.bold = c.bold;
    ordinary.italic = c.italic;
    ordinary.underline = c.underline;
    ordinary.rtl = c.rtl;
    // Entry 0, a number past the table and an entry without colour words all become -1, no colour.
    ordinary.color = (c.color > 0 && std::size_t(c.color) < colors_.size() && colors_[std::size_t(c.color)].given)
        ? std::int32_t(colors_[std::size_t(c.color)].rgb)
        : -1;
    ordinary.raise = c.raise;
    ordinary.expand = c.expand;
    ordinary.verticalAlign = superscript ? CharFormat::VerticalAlign::Superscript : c.verticalAlign;

    FormatKey associated = ordinary;
    if (c.assocFont >= 0 && c.assocFont != c.font)
        associated.font = fonts_.place(c.assocFont);
    if (c.assocHalfPoints > 0)
        associated.halfPoints = c.assocHalfPoints;
    // 0 counts as given: bold 1 with assocBold 0 leaves the associated key not bold.
    if (c.assocBold >= 0)
        associated.bold = c.assocBold;
    if (c.assocItalic >= 0)
        associated.italic = c.assocItalic;

    ScriptFormats formats;
    // A left-to-right state with halfPoints 24 and assocHalfPoints 28 splits: key 0 holds 24, key
    // 1 holds 28. In a right-to-left state both keys are the associated one, so a single place
    // serves every script.
    formats.split = !c.rtl && !(associated == ordinary);
    formats.keys = {c.rtl ? associated : ordinary, associated};
    return formats;
}

void RunFormats::remake(const CharState& c)
{
    current_ = formatsOf(c, false);
    currentState_ = c;
    currentFonts_ = fonts_.generation();
    // Colours are only ever appended, so their count alone shows a change.
    currentColors_ = colors_.size();
}

std::int32_t RunFormats::intern(const FormatKey& key)
{
    // A new key's place is the list's size before the push below, so the two steps must stay
    // paired.
    const auto [it, added] = index_.try_emplace(key, std::int32_t(formats_.size()));
    if (!added)
        return it->second;
    CharFormat format;
    if (key.font >= 0) {
        const Font& font = fonts_.at(key.font);
        format.fontName = font.name;
        format.fontCharset = font.charset;
        format.fontFamily = font.family;
    }
    format.halfPoints = key.halfPoints;
    format.bold = key.bold;
    format.italic = key.italic;
    format.underline = key.underline;
    format.hasColor = key.color >= 0;
    format.color = key.color >= 0 ? std::uint32_t(key.color) : 0;
    format.verticalAlign = key.verticalAlign;
    format.raiseHalfPoints = key.raise;
    format.expandTwips = key.expand;
    format.rtl = key.rtl;
    formats_.push_back(std::move(format));
    return it->second;
}

std::int32_t RunFormats::intern(const CharFormat& format)
{
    const auto it = std::find(formats_.begin(), formats_.end(), format);
    if (it != formats_.end())
        return std::int32_t(it - formats_.begin());
    formats_.push_back(format);
    return std::int32_t(formats_.size()) - 1;
}

} // namespace richtext::rtf
