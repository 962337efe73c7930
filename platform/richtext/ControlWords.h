// SPDX-License-Identifier: MIT
#pragma once

// The control words the reader acts on; every other word is ignored.

#include "platform/richtext/RtfTokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace richtext {

// The values index kKinds, so a new one needs a row at the same place there. Character has to stay
// last, since the size check below counts the rows from it. Several RTF words may share one value
// when the reader treats them alike.
enum class ControlWord : std::uint8_t {
    Unknown,
    // Destinations
    SkipDestination, // a group whose content never shows
    FontTable,
    ColorTable,
    Footnote,
    // Document
    DocumentCodePage, // \ansicpgN, and the sets \mac, \pc, \pca name
    DefaultFont,
    // Fonts
    Font,
    AssocFont,
    Charset,
    CodePage,
    FamilyNil,
    FamilyRoman,
    FamilySwiss,
    FamilyModern,
    FamilyScript,
    FamilyDecor,
    FamilyTech,
    FamilyBidi,
    // Colours
    Red,
    Green,
    Blue,
    // Character formats
    Plain,
    Bold,
    Italic,
    AssocBold,
    AssocItalic,
    Underline,       // \ul and its styles
    UnderlineNone,
    FontSize,
    AssocFontSize,
    ColorIndex,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    ExpandTwips,
    ExpandQuarterPoints,
    RtlChars,
    HighOrDoubleByte, // \hich, \dbch
    LowAnsi,          // \loch
    LtrChars,
    Hidden,
    UnicodeSkip,     // \uc
    // Paragraph formats
    ParagraphDefault,
    RtlParagraph,
    LtrParagraph,
    AlignLeft,
    AlignRight,
    AlignCenter,
    AlignJustify,
    AlignKashida,
    LeftIndent,
    RightIndent,
    FirstIndent,
    LeadingIndent,
    TrailingIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    // A property of the paragraph, unlike Page, which is a break at one place in the text.
    PageBreakBefore,
    // Text: breaks and characters
    Unicode,         // \u
    Paragraph,       // \par, \sect, \row
    Line,
    Tab,
    Cell,
    Page,
    FootnoteMark,    // \chftn
    Character,       // a word that stands for one character
};

// What a word's number may be: its value when it has none, and the range
// a given one is clamped to.
struct ParamRange {
    // Not clamped, so it may lie outside min and max and tell "no number" from every given one.
    std::int32_t absent = 0;
    std::int32_t min = std::numeric_limits<std::int32_t>::min();
    std::int32_t max = std::numeric_limits<std::int32_t>::max();

    // A number is read only when the token has one. With kFontSize, \fs gives 24, \fs0 gives 1 and
    // \fs5000 gives 3276.
    std::int32_t of(const RtfTokenizer::Token& token) const
    {
        return token.hasParam ? std::clamp(token.param(), min, max) : absent;
    }
};

namespace params {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Only the value for a missing number is set, so others pass unchanged: \b gives 1, \b0 gives 0
// and \b7 gives 7. Whoever reads it has to test for zero, not for 1.
inline constexpr ParamRange kToggle{1};               // \b on, \b0 off
inline constexpr ParamRange kTwips{0, -31680, 31680}; // 22 inches, beyond any page
inline constexpr ParamRange kSpacing{0, 0, 31680};
inline constexpr ParamRange kFontSize{24, 1, 3276};   // half-points: 1638 pt at most
// The 0 lies below the minimum on purpose: a given \afs0 becomes 1, so 0 can only come from a word
// without a number.
inline constexpr ParamRange kAssocFontSize{0, 1, 3276}; // 0: none given
inline constexpr ParamRange kRaise{6, -3276, 3276};
inline constexpr ParamRange kExpandTwips{0, -32767, 32767};
// A quarter point is 5 twips, so the limit is that of kExpandTwips divided by 5: 32767 / 5 = 6553,
// and 6553 * 5 = 32765 stays within it.
inline constexpr ParamRange kExpandQuarterPoints{0, -32767 / 5, 32767 / 5};
inline constexpr ParamRange kColorComponent{0, 0, 255};
// A negative index becomes 0; there is no upper limit here, so the number may be larger than the
// colour table.
inline constexpr ParamRange kColorIndex{0, 0, kMax};
// All negative numbers fold into -1, so there is one value to test for; \f-7 gives -1.
inline constexpr ParamRange kFontNumber{0, -1, kMax}; // a negative number names no font
inline constexpr ParamRange kFallbackCount{0, 0, 255};

// A word that stands for one value, whatever number it carries.
constexpr ParamRange fixed(std::int32_t value) { return {value, value, value}; }

} // namespace params

// What a word acts on: the handler it goes to in the body and notes.
enum class WordGroup : std::uint8_t { Destination, Document, Font, Color, Character, Paragraph, Text };

// What a look-up returns: the word to act on, the range to read its number with, and the handler's
// group, so that the reader needs no second table.
struct ControlWordInfo {
    std::string_view name;
    ControlWord word = ControlWord::Unknown;
    // By default any number passes unchanged and a missing one reads as 0.
    ParamRange range = {};
    char16_t character = 0; // for ControlWord::Character
    // Left alone in kNamed, whose rows name only the word; kEntries fills it in.
    WordGroup group = WordGroup::Destination; // its word's, from kKinds
};

// One row for each ControlWord, in the enum's order: its group, and whether
// reading only the plain text must act on it.
struct WordKind {
    ControlWord word;
    WordGroup group;
    // A row that does not set it is left out of kPlainTextWord, so a plain-text reading that uses
    // that filter can pass the word over.
    bool changesPlainText = false;
};

namespace control_words {

// Lets a row say in a word what a bare true would not; rows without it keep false.
inline constexpr bool kText = true;

// The marked font words bear on which code page turns bytes into characters, so even plain text
// depends on them, while the families do not. The table destinations are marked too, since their
// contents must not be taken for text.
inline constexpr WordKind kKinds[] = {
    {ControlWord::Unknown, WordGroup::Destination},
    {ControlWord::SkipDestination, WordGroup::Destination, kText},
    {ControlWord::FontTable, WordGroup::Destination, kText},
    {ControlWord::ColorTable, WordGroup::Destination, kText},
    {ControlWord::Footnote, WordGroup::Destination, kText},
    {ControlWord::DocumentCodePage, WordGroup::Document, kText},
    {ControlWord::DefaultFont, WordGroup::Document, kText},
    {ControlWord::Font, WordGroup::Font, kText},
    {ControlWord::AssocFont, WordGroup::Font, kText},
    {ControlWord::Charset, WordGroup::Font, kText},
    {ControlWord::CodePage, WordGroup::Font, kText},
    {ControlWord::FamilyNil, WordGroup::Font},
    {ControlWord::FamilyRoman, WordGroup::Font},
    {ControlWord::FamilySwiss, WordGroup::Font},
    {ControlWord::FamilyModern, WordGroup::Font},
    {ControlWord::FamilyScript, WordGroup::Font},
    {ControlWord::FamilyDecor, WordGroup::Font},
    {ControlWord::FamilyTech, WordGroup::Font},
    {ControlWord::FamilyBidi, WordGroup::Font},
    {ControlWord::Red, WordGroup::Color},
    {ControlWord::Green, WordGroup::Color},
    {ControlWord::Blue, WordGroup::Color},
    {ControlWord::Plain, WordGroup::Character, kText},
    {ControlWord::Bold, WordGroup::Character},
    {ControlWord::Italic, WordGroup::Character},
    {ControlWord::AssocBold, WordGroup::Character},
    {ControlWord::AssocItalic, WordGroup::Character},
    {ControlWord::Underline, WordGroup::Character},
    {ControlWord::UnderlineNone, WordGroup::Character},
    {ControlWord::FontSize, WordGroup::Character},
    {ControlWord::AssocFontSize, WordGroup::Character},
    {ControlWord::ColorIndex, WordGroup::Character},
    {ControlWord::Super, WordGroup::Character},
    {ControlWord::Sub, WordGroup::Character},
    {ControlWord::NoSuperSub, WordGroup::Character},
    {ControlWord::Up, WordGroup::Character},
    {ControlWord::Down, WordGroup::Character},
    {ControlWord::ExpandTwips, WordGroup::Character},
    {ControlWord::ExpandQuarterPoints, WordGroup::Character},
    {ControlWord::RtlChars, WordGroup::Character, kText},
    {ControlWord::HighOrDoubleByte, WordGroup::Character, kText},
    {ControlWord::LowAnsi, WordGroup::Character, kText},
    {ControlWord::LtrChars, WordGroup::Character, kText},
    {ControlWord::Hidden, WordGroup::Character, kText},
    {ControlWord::UnicodeSkip, WordGroup::Character, kText},
    {ControlWord::ParagraphDefault, WordGroup::Paragraph},
    {ControlWord::RtlParagraph, WordGroup::Paragraph},
    {ControlWord::LtrParagraph, WordGroup::Paragraph},
    {ControlWord::AlignLeft, WordGroup::Paragraph},
    {ControlWord::AlignRight, WordGroup::Paragraph},
    {ControlWord::AlignCenter, WordGroup::Paragraph},
    {ControlWord::AlignJustify, WordGroup::Paragraph},
    {ControlWord::AlignKashida, WordGroup::Paragraph},
    {ControlWord::LeftIndent, WordGroup::Paragraph},
    {ControlWord::RightIndent, WordGroup::Paragraph},
    {ControlWord::FirstIndent, WordGroup::Paragraph},
    {ControlWord::LeadingIndent, WordGroup::Paragraph},
    {ControlWord::TrailingIndent, WordGroup::Paragraph},
    {ControlWord::SpaceBefore, WordGroup::Paragraph},
    {ControlWord::SpaceAfter, WordGroup::Paragraph},
    {ControlWord::LineSpacing, WordGroup::Paragraph},
    {ControlWord::PageBreakBefore, WordGroup::Paragraph},
    {ControlWord::Unicode, WordGroup::Text, kText},
    {ControlWord::Paragraph, WordGroup::Text, kText},
    {ControlWord::Line, WordGroup::Text, kText},
    {ControlWord::Tab, WordGroup::Text, kText},
    {ControlWord::Cell, WordGroup::Text, kText},
    {ControlWord::Page, WordGroup::Text},
    {ControlWord::FootnoteMark, WordGroup::Text, kText},
    {ControlWord::Character, WordGroup::Text, kText},
};

// The rows are read by the enum's value: a value added without its row, or
// a row out of place, fails here.
static_assert(std::size(kKinds) == std::size_t(ControlWord::Character) + 1);
// The size check alone would pass two swapped rows; this compares each row's word with its own
// index.
static_assert([] {
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        if (kKinds[i].word != ControlWord(i))
            return false;
    return true;
}());

// An array access without a range check: the word must be one of the enumerators. The asserts
// above make the index and the row agree.
constexpr const WordKind& kindOf(ControlWord word)
{
    return kKinds[std::size_t(word)];
}

using Entry = ControlWordInfo;
using W = ControlWord;
using namespace params;

// The answer for a name that is not in the table. Look-ups return a reference to it, so their
// callers have no null to test for.
inline constexpr Entry kUnknown{};

// Names are written without the backslash and compared with case. No name may appear twice: equal
// names have equal keys and lengths, so they would fall into one slot under any multiplier and
// Table could not be built. A row without a range takes any number, as \ansicpg1256 gives 1256,
// while fixed() makes \mac give 10000 with or without a number.
inline constexpr Entry kNamed[] = {
    // Groups that hold no shown text.
    {"stylesheet", W::SkipDestination}, {"info", W::SkipDestination},
    {"listtable", W::SkipDestination}, {"listoverridetable", W::SkipDestination},
    {"rsidtbl", W::SkipDestination}, {"generator", W::SkipDestination},
    {"themedata", W::SkipDestination}, {"colorschememapping", W::SkipDestination},
    {"datastore", W::SkipDestination}, {"latentstyles", W::SkipDestination},
    {"pict", W::SkipDestination}, {"object", W::SkipDestination},
    {"objdata", W::SkipDestination}, {"shpinst", W::SkipDestination},
    {"shprslt", W::SkipDestination}, {"nonshppict", W::SkipDestination},
    {"header", W::SkipDestination}, {"headerl", W::SkipDestination},
    {"headerr", W::SkipDestination}, {"headerf", W::SkipDestination},
    {"footer", W::SkipDestination}, {"footerl", W::SkipDestination},
    {"footerr", W::SkipDestination}, {"footerf", W::SkipDestination},
    {"fldinst", W::SkipDestination}, {"xmlnstbl", W::SkipDestination},
    {"pgdsctbl", W::SkipDestination}, {"mmathPr", W::SkipDestination},
    {"bkmkstart", W::SkipDestination}, {"bkmkend", W::SkipDestination},
    {"filetbl", W::SkipDestination}, {"revtbl", W::SkipDestination},
    {"ftnsep", W::SkipDestination}, {"ftnsepc", W::SkipDestination},
    {"ftncn", W::SkipDestination}, {"aftnsep", W::SkipDestination},
    {"aftnsepc", W::SkipDestination}, {"aftncn", W::SkipDestination},
    {"userprops", W::SkipDestination}, {"docvar", W::SkipDestination},
    {"xe", W::SkipDestination}, {"tc", W::SkipDestination}, {"txe", W::SkipDestination},
    {"private", W::SkipDestination}, {"annotation", W::SkipDestination},
    {"atnid", W::SkipDestination}, {"atnauthor", W::SkipDestination},
    {"atrfstart", W::SkipDestination}, {"atrfend", W::SkipDestination},
    {"template", W::SkipDestination}, {"fchars", W::SkipDestination},
    {"lchars", W::SkipDestination}, {"pgptbl", W::SkipDestination},
    {"protusertbl", W::SkipDestination}, {"wgrffmtfilter", W::SkipDestination},
    {"pn", W::SkipDestination}, {"pnseclvl", W::SkipDestination},
    {"pntxta", W::SkipDestination}, {"pntxtb", W::SkipDestination},
    {"nonesttables", W::SkipDestination}, {"background", W::SkipDestination},
    {"panose", W::SkipDestination}, {"falt", W::SkipDestination},
    {"fontemb", W::SkipDestination}, {"fontfile", W::SkipDestination},
    {"do", W::SkipDestination}, {"passwordhash", W::SkipDestination},
    {"fonttbl", W::FontTable}, {"colortbl", W::ColorTable}, {"footnote", W::Footnote},
    // Document
    {"ansicpg", W::DocumentCodePage}, {"mac", W::DocumentCodePage, fixed(10000)},
    {"pc", W::DocumentCodePage, fixed(437)}, {"pca", W::DocumentCodePage, fixed(850)},
    {"deff", W::DefaultFont, kFontNumber},
    // Fonts
    {"f", W::Font, kFontNumber}, {"af", W::AssocFont, kFontNumber}, {"fcharset", W::Charset},
    {"cpg", W::CodePage}, {"fnil", W::FamilyNil}, {"froman", W::FamilyRoman},
    {"fswiss", W::FamilySwiss}, {"fmodern", W::FamilyModern}, {"fscript", W::FamilyScript},
    {"fdecor", W::FamilyDecor}, {"ftech", W::FamilyTech}, {"fbidi", W::FamilyBidi},
    // Colours
    {"red", W::Red, kColorComponent}, {"green", W::Green, kColorComponent},
    {"blue", W::Blue, kColorComponent},
    // Character formats
    {"plain", W::Plain}, {"b", W::Bold, kToggle}, {"i", W::Italic, kToggle},
    {"ab", W::AssocBold, kToggle}, {"ai", W::AssocItalic, kToggle}, {"ul", W::Underline, kToggle},
    {"uld", W::Underline, kToggle}, {"uldash", W::Underline, kToggle},
    {"uldashd", W::Underline, kToggle}, {"uldashdd", W::Underline, kToggle},
    {"uldb", W::Underline, kToggle}, {"ulth", W::Underline, kToggle}, {"ulw", W::Underline, kToggle},
    {"ulwave", W::Underline, kToggle}, {"ulhwave", W::Underline, kToggle},
    {"ululdbwave", W::Underline, kToggle}, {"ulthd", W::Underline, kToggle},
    {"ulthdash", W::Underline, kToggle}, {"ulldash", W::Underline, kToggle},
    {"ulnone", W::UnderlineNone}, {"fs", W::FontSize, kFontSize},
    {"afs", W::AssocFontSize, kAssocFontSize}, {"cf", W::ColorIndex, kColorIndex},
    {"super", W::Super, kToggle}, {"sub", W::Sub, kToggle}, {"nosupersub", W::NoSuperSub},
    {"up", W::Up, kRaise}, {"dn", W::Down, kRaise}, {"expndtw", W::ExpandTwips, kExpandTwips},
    {"expnd", W::ExpandQuarterPoints, kExpandQuarterPoints},
    {"rtlch", W::RtlChars}, {"ltrch", W::LtrChars},
    {"hich", W::HighOrDoubleByte}, {"dbch", W::HighOrDoubleByte}, {"loch", W::LowAnsi},
    {"v", W::Hidden, kToggle}, {"uc", W::UnicodeSkip, kFallbackCount}, {"u", W::Unicode},
    // Paragraph formats
    {"pard", W::ParagraphDefault}, {"rtlpar", W::RtlParagraph}, {"ltrpar", W::LtrParagraph},
    {"ql", W::AlignLeft}, {"qr", W::AlignRight}, {"qc", W::AlignCenter},
    {"qj", W::AlignJustify}, {"qd", W::AlignJustify}, {"qk", W::AlignKashida},
    {"li", W::LeftIndent, kTwips}, {"ri", W::RightIndent, kTwips}, {"fi", W::FirstIndent, kTwips},
    {"lin", W::LeadingIndent, kTwips}, {"rin", W::TrailingIndent, kTwips},
    {"sb", W::SpaceBefore, kSpacing}, {"sa", W::SpaceAfter, kSpacing},
    {"sl", W::LineSpacing, kTwips}, {"pagebb", W::PageBreakBefore, kToggle},
    // Breaks
    {"par", W::Paragraph}, {"sect", W::Paragraph}, {"row", W::Paragraph},
    {"nestrow", W::Paragraph}, {"line", W::Line}, {"tab", W::Tab}, {"cell", W::Cell},
    {"nestcell", W::Cell}, {"page", W::Page}, {"chftn", W::FootnoteMark},
    // Characters
    {"emdash", W::Character, {}, u'\u2014'}, {"endash", W::Character, {}, u'\u2013'},
    {"emspace", W::Character, {}, u'\u2003'}, {"enspace", W::Character, {}, u'\u2002'},
    {"qmspace", W::Character, {}, u'\u2005'}, {"bullet", W::Character, {}, u'\u2022'},
    {"lquote", W::Character, {}, u'\u2018'}, {"rquote", W::Character, {}, u'\u2019'},
    {"ldblquote", W::Character, {}, u'\u201C'}, {"rdblquote", W::Character, {}, u'\u201D'},
    {"zwj", W::Character, {}, u'\u200D'}, {"zwnj", W::Character, {}, u'\u200C'},
    {"ltrmark", W::Character, {}, u'\u200E'}, {"rtlmark", W::Character, {}, u'\u200F'},
    {"zwbo", W::Character, {}, u'\u200B'}, {"zwnbo", W::Character, {}, u'\uFEFF'},
};

// The rows by name, each with its word's group at hand.
inline constexpr auto kEntries = [] {
    // Sized from kNamed, so a row added there needs no change here.
    std::array<Entry, std::size(kNamed)> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = kNamed[i];
        // Copied while compiling, so that a look-up finds the group in the entry itself and does
        // not go on to kKinds.
        entries[i].group = kindOf(kNamed[i].word).group;
    }
    return entries;
}();

// A perfect hash over a power-of-two table, built while compiling: the
// multiplier is the first of a fixed sequence that gives every word a slot
// of its own, so that a look-up reads one slot. A slot holds its word's
// key, which names a word of fewer than 8 letters whole, so that most
// look-ups compare no text.
inline constexpr std::size_t kSlotBits = 12;
// 1 << 12 = 4096 slots. More slots than names are needed, as spare room is what makes it likely
// that some multiplier keeps all names apart.
inline constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;

// An empty slot has key 0 and points to kUnknown, so following the pointer is valid for any slot,
// and even a look-up with key 0 that lands on an empty one ends in kUnknown.
struct Slot {
    std::uint64_t key = 0; // no word's: a name begins with a letter
    const Entry* entry = &kUnknown;
};

// The product wraps modulo 2^64 and its top 12 bits are the slot: the shift is 64 - 12 = 52, so
// the result lies in 0 .. 4095 and needs no range check. The top bits are used because all lower
// bits of the key can reach them. Mixing in the length lets names with the same key but different
// lengths fall into different slots.
constexpr std::size_t slotOf(std::uint64_t multiplier, std::uint64_t key, std::size_t length)
{
    return std::size_t(((key ^ length) * multiplier) >> (64 - kSlotBits));
}

// The constructor first searches for a multiplier without touching the slots and fills them only
// once one is found. Building and looking up must both go through slotOf with the same key and
// length, or names would be sought in the wrong place.
struct Table {
    // Where the search starts; the constructor leaves the multiplier that worked, and look-ups
    // read it from here.
    std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    std::array<Slot, kSlots> slots{};

    constexpr Table()
    {
        // Computed once, since each attempt goes through all keys again.
        std::array<std::uint64_t, std::size(kEntries)> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = RtfTokenizer::wordKey(kEntries[i].name);
        // Each attempt marks the slots it takes with its own number.
        std::array<std::uint16_t, kSlots> taken{};
        // Attempts count from 1 because taken starts out as zeros, which must mean "not taken by
        // any attempt". The multiplier is changed in the body, before the next attempt tests it.
        for (std::uint16_t attempt = 1; !placesEveryWord(keys, taken, attempt); ++attempt) {
            // Stops before the 16-bit counter wraps to 0 and its old marks would be mistaken for
            // new ones. A throw reached while compiling is an error, so the build stops at this
            // message.
            if (attempt == std::numeric_limits<std::uint16_t>::max())
                throw "no multiplier places every control word: make kSlotBits larger";
            // The sum wraps modulo 2^64, and the | 1 keeps the multiplier odd. Multiplying by an
            // odd number is reversible modulo 2^64, so different inputs keep different products
            // before the shift.
            multiplier = (multiplier + 0x632BE59BD9B4E019ull) | 1;
        }
        // Uses the multiplier that has just passed, so no entry overwrites another. The slots
        // point into kEntries, which has static storage and outlives any look-up.
        for (std::size_t i = 0; i < keys.size(); ++i)
            slots[slotOf(multiplier, keys[i], kEntries[i].name.size())] = {keys[i], &kEntries[i]};
    }

private:
    // True if the current multiplier gives each name a slot of its own. It only marks slots in
    // taken; the table's own slots are filled afterwards.
    constexpr bool placesEveryWord(const std::array<std::uint64_t, std::size(kEntries)>& keys,
                                   std::array<std::uint16_t, kSlots>& taken, std::uint16_t attempt) const
    {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::uint16_t& slot = taken[slotOf(multiplier, keys[i], kEntries[i].name.size())];
            // Only a mark of this same attempt is a clash; older marks count as free. So an
            // attempt may stop halfway and leave its marks behind, and the 4096 entries need no
            // clearing in between, which keeps the work of the compiler small.
            if (slot == attempt)
                return false;
            slot = attempt;
        }
        return true;
    }
};

// Being constexpr, it forces the search to run while compiling; at run time the table is only
// read.
inline constexpr Table kTable;

// Filters before the table, for all words and for those that change the
// plain text: they turn most unknown words away before a look-up.
constexpr RtfTokenizer::WordFilter makeFilter(bool plainTextOnly)
{
    RtfTokenizer::WordFilter filter;
    // Goes through the same rows as the table, so a name added to kNamed is in the filter too. For
    // plain text only words marked in kKinds go in, so a word that starts to matter there needs
    // its mark as well.
    for (const Entry& entry : kEntries)
        if (!plainTextOnly || kindOf(entry.word).changesPlainText)
            filter.add(entry.name);
    return filter;
}

// Both are built while compiling. A word that passes is not thereby known: the look-up still
// decides and may give kUnknown.
inline constexpr RtfTokenizer::WordFilter kAnyWord = makeFilter(false);
inline constexpr RtfTokenizer::WordFilter kPlainTextWord = makeFilter(true);

} // namespace control_words

// Returns a reference to one of two constants, so it can be kept for as long as the reader likes.
inline const RtfTokenizer::WordFilter& controlWordFilter(bool plainTextOnly)
{
    return plainTextOnly ? control_words::kPlainTextWord : control_words::kAnyWord;
}

// By name, with the key the tokenizer gave it (RtfTokenizer::wordKey).
[[gnu::always_inline]] inline const ControlWordInfo& lookUpControlWord(std::string_view name, std::uint64_t key)
{
    using namespace control_words;
    // The key must be RtfTokenizer::wordKey of this same name. With another key the slot is an
    // unrelated one, and a known word comes back as unknown.
    const Slot& s = kTable.slots[slotOf(kTable.multiplier, key, name.size())];
    // The slot is the only place the name can be, so a different key settles that it is unknown.
    // For "par", with 3 letters, an equal key is enough; "footnote" has 8, so its key may not hold
    // the whole name and the text is compared too.
    return s.key == key && (name.size() < 8 || s.entry->name == name) ? *s.entry : kUnknown;
}

// For callers that have only the name; it works out the key, which the other overload expects
// ready from the tokenizer.
inline const ControlWordInfo& lookUpControlWord(std::string_view name)
{
    return lookUpControlWord(name, RtfTokenizer::wordKey(name));
}

} // namespace richtext
