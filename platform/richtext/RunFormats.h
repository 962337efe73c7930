// SPDX-License-Identifier: MIT
#pragma once

// The RTF reader's run formats: a run's character state as the groups set
// it, resolved into the formats its text takes, each interned once, so that
// the document holds only the formats some character took, in the order
// they were first taken. In a right-to-left run every character takes the
// associated properties where given; in another run only those of
// right-to-left scripts do, and weak characters go with the strong one
// before them.

#include "platform/richtext/ControlWords.h"
#include "platform/richtext/KeyedHash.h"
#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RtfFonts.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace richtext::rtf {

struct CharState {
    std::int32_t font = -1;      // \f number
    std::int32_t assocFont = -1; // \af number
    std::int32_t halfPoints = 24;
    std::int32_t assocHalfPoints = 0; // 0: not given
    std::int8_t bold = 0;
    std::int8_t italic = 0;
    std::int8_t assocBold = -1; // -1: not given
    std::int8_t assocItalic = -1;
    bool underline = false;
    bool rtl = false;
    bool hidden = false;
    CharFormat::VerticalAlign verticalAlign = CharFormat::VerticalAlign::Baseline;
    std::int32_t raise = 0;
    std::int32_t expand = 0;
    std::int32_t color = 0;
    std::int32_t unicodeSkip = 1;

    bool operator==(const CharState&) const = default;
};

// The font a run's direction picks: the associated font in a right-to-left
// run (when one was given), the ordinary font otherwise. It decodes the
// run's bytes.
inline std::int32_t pickedFont(const CharState& c)
{
    return (c.rtl && c.assocFont >= 0) ? c.assocFont : c.font;
}

// How a character takes its run's properties. Right-to-left scripts
// (Hebrew, Arabic, Syriac, Thaana and the others from U+0590 to U+08FF,
// and the presentation forms) take the associated ones; weak and neutral
// characters (digits, spaces, punctuation, symbols, marks) go with the
// strong character before them; every other letter takes the ordinary.
enum class Script : std::uint8_t { Weak, Other, RightToLeft };

constexpr Script scriptOf(char16_t c)
{
    if (c < 0x80)
        return unsigned((c | 0x20) - 'a') < 26u ? Script::Other : Script::Weak;
    if (c < 0x590) {
        const bool letter =
            (c >= 0xC0 && c != 0xD7 && c != 0xF7 && (c < 0x2B9 || c >= 0x370)) || c == 0xAA || c == 0xB5 || c == 0xBA;
        return letter ? Script::Other : Script::Weak;
    }
    if (c < 0x900) {
        const bool digit = (c >= 0x660 && c <= 0x66C) || (c >= 0x6F0 && c <= 0x6F9);
        return digit ? Script::Weak : Script::RightToLeft;
    }
    if ((c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE))
        return Script::RightToLeft;
    const bool weak = (c >= 0x2000 && c < 0x2C00) || (c >= 0x3000 && c < 0x3040) || (c >= 0xD800 && c < 0xE000)
        || (c >= 0xFE00 && c < 0xFE70) || c == 0xFEFF || (c >= 0xFF00 && c < 0xFF21) || c >= 0xFFF0;
    return weak ? Script::Weak : Script::Other;
}

// The key a run's format is interned by: the resolved state, with the font
// as a table place.
struct FormatKey {
    std::int32_t font;
    std::int32_t halfPoints;
    std::int32_t color;
    std::int32_t raise;
    std::int32_t expand;
    bool bold;
    bool italic;
    bool underline;
    bool rtl;
    CharFormat::VerticalAlign verticalAlign;

    bool operator==(const FormatKey&) const = default;
};

struct FormatKeyHash {
    KeyedHash keyed;

    std::size_t operator()(const FormatKey& k) const
    {
        const std::uint64_t a = std::uint64_t(std::uint32_t(k.font)) << 32 | std::uint32_t(k.halfPoints);
        const std::uint64_t b = std::uint64_t(std::uint32_t(k.color)) << 32 | std::uint32_t(k.expand);
        const std::uint64_t c = std::uint64_t(std::uint32_t(k.raise)) << 8
            | unsigned(k.bold | k.italic << 1 | k.underline << 2 | k.rtl << 3 | int(k.verticalAlign) << 4);
        return std::size_t(KeyedHash::mix(KeyedHash::mix(KeyedHash::mix(a ^ keyed.seed) ^ b) ^ c));
    }
};

// The formats text takes in one state: one for characters of other
// scripts, one for those of right-to-left scripts. Each is interned when
// a character first takes it.
struct ScriptFormats {
    std::array<FormatKey, 2> keys{};
    std::array<std::int32_t, 2> index = {-1, -1};
    bool split = false; // the two differ
};

class RunFormats {
public:
    RunFormats(std::uint64_t seed, const FontTable& fonts);

    // The colour table: its words and the text that ends each entry.
    void openColorTable() { colorEntry_ = {}; }
    void colorWord(ControlWord word, std::int32_t value);
    void colorText(std::string_view bytes);

    ScriptFormats formatsOf(const CharState& c, bool superscript) const;

    // A character state may have changed since the formats were last asked
    // for.
    void markStale() { stale_ = true; }

    // The formats of `c`. Most runs repeat the formats of the one before,
    // which then keep their places without a look-up.
    ScriptFormats& current(const CharState& c)
    {
        if (stale_) {
            if (!(c == currentState_) || currentFonts_ != fonts_.generation() || currentColors_ != colors_.size())
                remake(c);
            stale_ = false;
        }
        return current_;
    }

    std::int32_t formatFor(ScriptFormats& formats, Script script)
    {
        const std::size_t i = formats.split && script == Script::RightToLeft ? 1 : 0;
        if (formats.index[i] < 0)
            formats.index[i] = intern(formats.keys[i]);
        return formats.index[i];
    }

    // A format no key names: the one equal to it, or a new one.
    std::int32_t intern(const CharFormat& format);

    const std::vector<CharFormat>& formats() const { return formats_; }
    std::vector<CharFormat> take() { return std::move(formats_); }

private:
    std::int32_t intern(const FormatKey& key);
    void remake(const CharState& c);

    struct Color {
        std::uint32_t rgb = 0;
        bool given = false;
    };

    const FontTable& fonts_;
    std::vector<Color> colors_;
    Color colorEntry_;
    std::vector<CharFormat> formats_;
    std::unordered_map<FormatKey, std::int32_t, FormatKeyHash> index_;
    bool stale_ = true;
    ScriptFormats current_;
    // What current_ was made from.
    CharState currentState_;
    std::uint64_t currentFonts_ = 0;
    std::size_t currentColors_ = 0;
};

} // namespace richtext::rtf
