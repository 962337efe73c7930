// SPDX-License-Identifier: MIT
#include "platform/richtext/RtfReader.h"

#include "platform/base/Text.h"
#include "platform/richtext/CodePages.h"
#include "platform/richtext/ControlWords.h"
#include "platform/richtext/FileBytes.h"
#include "platform/richtext/RtfTokenizer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace richtext {

namespace {

using Token = RtfTokenizer::Token;
using Kind = RtfTokenizer::Kind;

// The state stack never grows beyond this; deeper groups are read with
// the state of the deepest one kept.
constexpr std::size_t kMaxDepth = 1000;

constexpr int kFallbackCodePage = 1252;
constexpr int kPlainTextCodePage = 1256;

// Every format holds its font's name, so a longer name is cut here: no
// face has one, and memory stays in proportion to the input.
constexpr std::size_t kMaxFontName = 255;

// Characters QTextDocument::toPlainText() would give back differently are
// stored as it gives them, so that the model's text is the view's. A
// control character other than tab and the line ends gives 0: nothing.
constexpr char16_t forView(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' ? c : (c == u'\n' || c == u'\r') ? u'\n' : 0;
    switch (c) {
    case u'\u00A0': return u' ';
    case u'\u2028':
    case u'\u2029': return u'\n';
    case u'\uFDD0':
    case u'\uFDD1': return u'\uFFFD';
    default: return c;
    }
}

// A 256-entry decode table: ASCII as itself, the upper half by code page.
using DecodeTable = std::array<char16_t, 256>;

// One table for each code page that has one and one for all others, each
// made when first asked for.
class DecodeTables {
public:
    const DecodeTable& forCodePage(int codePage)
    {
        std::unique_ptr<DecodeTable>& table = tables_[std::size_t(codePageIndex(codePage))];
        if (!table) {
            table = std::make_unique<DecodeTable>();
            const char16_t* upper = codePageUpperHalf(codePage);
            for (int b = 0; b < 256; ++b)
                (*table)[std::size_t(b)] = forView(b < 0x80 ? char16_t(b) : upper ? upper[b - 0x80] : u'\uFFFD');
        }
        return *table;
    }

private:
    std::array<std::unique_ptr<DecodeTable>, kCodePageTables + 1> tables_;
};

// Control characters decode to 0 and are taken out again: seldom, so out
// of the loop's way.
[[gnu::noinline]] void eraseZeros(std::u16string& out, std::size_t from)
{
    out.erase(std::remove(out.begin() + std::ptrdiff_t(from), out.end(), u'\0'), out.end());
}

// Appends the characters of `count` bytes (byteAt(i) gives byte i) to
// `out`, all but those that give nothing.
template <typename ByteAt>
[[gnu::always_inline]] inline void decodeInto(std::u16string& out, const DecodeTable& table, std::size_t count, ByteAt byteAt)
{
    const std::size_t old = out.size();
    out.resize(old + count);
    char16_t* const begin = out.data() + old;
    bool dropped = false;
    for (std::size_t i = 0; i < count; ++i) {
        begin[i] = table[byteAt(i)];
        dropped |= begin[i] == 0;
    }
    if (dropped)
        eraseZeros(out, old);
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
        const bool letter = (c >= 0xC0 && c != 0xD7 && c != 0xF7 && (c < 0x2B9 || c >= 0x370)) || c == 0xAA
            || c == 0xB5 || c == 0xBA;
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

// A hash keyed by a seed of each reader's own, so that no choice of keys in
// the input (font numbers, formats) piles them into one bucket.
struct KeyedHash {
    std::uint64_t seed = 0;

    static std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::size_t operator()(std::int32_t key) const { return std::size_t(mix(std::uint32_t(key) ^ seed)); }
};

// Unknown to whoever wrote the input: where this reader lies and when it
// began.
std::uint64_t seedFor(const void* reader)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return KeyedHash::mix(reinterpret_cast<std::uintptr_t>(reader) ^ std::uint64_t(now));
}

struct Font {
    std::int32_t number = 0;
    int charset = 1;       // DEFAULT_CHARSET until the table says otherwise
    int codePage = 0;      // \cpg, 0 = by charset
    int family = 0;
    std::string name;      // UTF-8
    // The table of its own code page, once text first needs it after the
    // entry; none while the document's decodes it.
    const DecodeTable* decode = nullptr;
    bool resolved = false;

    // Its own code page, or 0 for the document's.
    int ownCodePage() const { return codePage > 0 ? codePage : codePageOfCharset(charset); }
};

// Fonts by number. Word processors number their fonts from 0 up, so most
// numbers index a table, which grows with the count of fonts but never
// beyond a few times it; the others are hashed.
class FontIndex {
public:
    explicit FontIndex(std::uint64_t seed) : far_(16, KeyedHash{seed}) {}

    void add(std::int32_t number, std::int32_t index)
    {
        ++count_;
        if (number >= 0 && std::size_t(number) < std::max<std::size_t>(4096, 8 * count_)) {
            if (std::size_t(number) >= near_.size())
                near_.resize(std::size_t(number) + 1, -1);
            near_[std::size_t(number)] = index;
        } else {
            far_[number] = index;
        }
    }

    // -1 for none. A number hashed while the table was smaller stays in the
    // hash until it is given again.
    std::int32_t find(std::int32_t number) const
    {
        if (number >= 0 && std::size_t(number) < near_.size() && near_[std::size_t(number)] >= 0)
            return near_[std::size_t(number)];
        if (far_.empty())
            return -1;
        const auto it = far_.find(number);
        return it == far_.end() ? -1 : it->second;
    }

private:
    std::size_t count_ = 0;
    std::vector<std::int32_t> near_;
    std::unordered_map<std::int32_t, std::int32_t, KeyedHash> far_;
};

struct CharState {
    std::int32_t font = -1;     // \f number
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

struct ParaState {
    ParagraphFormat format;
    bool alignGiven = false;
    std::int32_t leading = INT_MIN;  // \lin, INT_MIN: not given
    std::int32_t trailing = INT_MIN; // \rin
};

enum class Destination : std::uint8_t { Body, Note, FontTable, ColorTable };

struct Frame {
    CharState chars;
    Destination destination = Destination::Body;
    // The table the picked font decodes by, worked out when text comes
    // (every run names its fonts several times over): none after a font
    // word, stale when the fonts or the document's code page changed since.
    const DecodeTable* decode = nullptr;
    std::uint64_t fontsGeneration = 0;
};

// The key a run's format is interned by: the resolved state, with the font
// as a table index.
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
// a character first takes it, so that the document holds only those used.
struct ScriptFormats {
    std::array<FormatKey, 2> keys{};
    std::array<std::int32_t, 2> index = {-1, -1};
    bool split = false; // the two differ
};

// One text stream with its runs and paragraphs: the body, or the notes.
// A paragraph's separator is written only when something follows it, so a
// last paragraph mark leaves no empty paragraph behind.
struct Sink {
    std::u16string text;
    std::vector<CharRun> runs;
    std::vector<Paragraph> paragraphs;
    std::int32_t paragraphStart = 0;
    bool separatorPending = false;
    bool openStartsPage = false; // the open paragraph begins a new page
    bool nextStartsPage = false; // so does the one after it
    // The script of the open paragraph's last strong character (Weak: none
    // yet), as far as the text before `strongKnownTo` tells; the rest is
    // looked at only when a run needs it.
    Script lastStrong = Script::Weak;
    std::int32_t strongKnownTo = 0;

    std::int32_t size() const { return std::int32_t(text.size()); }
    bool paragraphEmpty() const { return separatorPending || size() == paragraphStart; }
};

void trim(std::u16string& s)
{
    while (!s.empty() && s.back() == u' ')
        s.pop_back();
    std::size_t lead = 0;
    while (lead < s.size() && s[lead] == u' ')
        ++lead;
    s.erase(0, lead);
}

// The character of \uN: negative numbers count from 65536, as 16-bit
// writers give them.
char16_t unicodeCharacter(std::int32_t value)
{
    const std::int32_t v = value < 0 ? value + 65536 : value;
    return (v >= 0 && v <= 0xFFFF) ? char16_t(v) : u'\uFFFD';
}

std::u16string numberText(std::int32_t number)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", int(number));
    return std::u16string(digits, digits + n);
}

// The font a run's direction picks: the associated font in a right-to-left
// run (when one was given), the ordinary font otherwise. It decodes the
// run's bytes.
std::int32_t pickedFont(const CharState& c)
{
    return (c.rtl && c.assocFont >= 0) ? c.assocFont : c.font;
}

// Most groups of a document open with the run header of the group before,
// word for word. For the plain text those words change only the group's
// own state, so the header last read is kept with the state it began in
// and the one it left, and a group that opens with the same bytes in the
// same state takes the state it left without reading them.
struct RunHeader {
    std::size_t start = 0;
    std::size_t acting = 0; // bytes to the end of the last word acted on
    std::size_t whole = 0;  // to the token after the header
    Frame before;
    Frame after;
    bool assocBefore = false;
    bool assocAfter = false;
    std::int32_t defaultFont = 0;
    std::uint64_t fontsGeneration = 0;
};

bool sameFrame(const Frame& a, const Frame& b)
{
    return a.chars == b.chars && a.destination == b.destination && a.decode == b.decode
        && a.fontsGeneration == b.fontsGeneration;
}

// The bytes after a header's end that decided how its last bytes read: a
// number may run on, a name may take a number ("-" and a digit), "\'" is
// dropped only when no two hex digits follow; a space or a line end closes
// a word within the header.
std::size_t lookAhead(std::string_view input, std::size_t end)
{
    const char last = input[end - 1];
    return rtf_detail::isDigit(last) ? 1 : (rtf_detail::isLetter(last) || last == '\'') ? 2 : 0;
}

// The length of the common start of a and b, of at most n bytes.
std::size_t commonPrefix(const char* a, const char* b, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            break;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

class RtfParser {
public:
    RtfParser(std::string_view input, bool rich)
        : input_(input), tokens_(input), rich_(rich), filter_(controlWordFilter(!rich)), seed_(seedFor(this)),
          fontIndex_(seed_), formatIndex_(16, FormatKeyHash{KeyedHash{seed_}})
    {
        body_.text.reserve(input.size() / 8);
        stack_.reserve(64);
        paragraphs_.reserve(rich ? 64 : 1);
        stack_.emplace_back();
        paragraphs_.emplace_back();
        documentDecode_ = &decode_.forCodePage(kFallbackCodePage);
    }

    void run();
    RichDocument takeDocument();

private:
    Frame& top() { return stack_.back(); }
    Sink& sink() { return top().destination == Destination::Note ? notes_ : body_; }
    bool showsText() const
    {
        const Frame& f = stack_.back();
        return (f.destination == Destination::Body || f.destination == Destination::Note)
            && !f.chars.hidden;
    }

    // Groups
    void groupStart();
    void groupEnd();
    void skipRestOfGroup();
    bool starOpensGroup() const;
    void openDestination(Destination destination);

    // Words, by where they stand and what they change
    const ControlWordInfo& lookUp(const Token& token) const;
    void word(const ControlWordInfo& info, const Token& token);
    void destinationWord(ControlWord word);
    void textWord(const ControlWordInfo& info, std::int32_t value);
    void documentWord(ControlWord word, std::int32_t value);
    void paragraphWord(ControlWord word, std::int32_t value);
    bool characterWord(ControlWord word, std::int32_t value);
    bool fontWord(ControlWord word, std::int32_t value);
    template <typename Change>
    bool changeFonts(Change change);
    void symbol(char c);
    void text(std::string_view bytes);
    void hex(std::string_view escapes);
    template <typename ByteAt>
    void decodedText(std::size_t count, ByteAt byteAt);
    template <typename ByteAt>
    void fontNameOrOpeningText(std::size_t count, ByteAt byteAt);

    // Output
    void writePendingSeparator(Sink& sink);
    void beginContent();
    void emit(char16_t c);
    void emitMark(std::int32_t number);
    void closeParagraph(Sink& sink);
    void finishSink(Sink& sink);
    void addText(Sink& sink, std::int32_t start);
    void addRuns(Sink& sink, std::int32_t start, ScriptFormats& formats);
    void addRun(Sink& sink, std::int32_t start, std::int32_t length, std::int32_t format);
    ScriptFormats formatsOf(const CharState& c, bool superscript) const;
    ScriptFormats& currentFormats();
    std::int32_t formatFor(ScriptFormats& formats, Script script);
    std::int32_t intern(const FormatKey& key);
    std::int32_t intern(const CharFormat& format);
    ParagraphFormat resolvedParagraph(const ParaState& para) const;

    // Fonts, code pages and colours
    Font* fontByNumber(std::int32_t number);
    std::int32_t fontPlace(std::int32_t number) const;
    const DecodeTable& decodeOf(Frame& frame);
    void resolveDecode(Frame& frame);
    const DecodeTable& fontNameDecode();
    void setDocumentCodePage(int codePage);
    void fontTableWord(ControlWord word, std::int32_t value);
    void startFontEntry(std::int32_t number);
    void fontTableText(const char16_t* chars, std::size_t count);
    void finishFontEntry();
    void finishFontTable();
    void colorTableWord(ControlWord word, std::int32_t value);
    void colorTableText(std::string_view bytes);

    // Footnotes
    void footnoteMark();
    void footnoteStart();
    void footnoteEnd();
    void insertNoteNumber(const Footnote& note);

    // Run headers read again (plain text only)
    void openRunHeader();
    void runHeaderToken(const Token& t);
    void closeRunHeader(std::size_t whole);
    std::size_t repeatedLength(std::size_t at) const;

    // The notes below the body
    void appendNotes();
    std::int32_t ruleFormat();
    Paragraph ruleParagraph(std::int32_t start) const;

    const std::string_view input_;
    RtfTokenizer tokens_;
    const bool rich_;
    const RtfTokenizer::WordFilter& filter_; // the words this reader acts on
    const std::uint64_t seed_;
    std::vector<Frame> stack_;
    // Each frame's paragraph state, which only the model needs: kept beside
    // the frames, so that the plain text copies none of it into a group.
    std::vector<ParaState> paragraphs_;
    std::size_t overflow_ = 0;       // open groups past the depth limit
    std::size_t lastGroupStart_ = 0; // input position after the last '{'
    DecodeTables decode_;
    const DecodeTable* documentDecode_ = nullptr;
    // Counts changes of the fonts and of the document's code page: tables
    // and formats worked out under an earlier count are stale.
    std::uint64_t fontsGeneration_ = 1;
    std::int32_t defaultFont_ = -1;

    std::vector<Font> fonts_;
    FontIndex fontIndex_;
    std::int32_t fontEntry_ = -1;    // the entry being read, or none
    std::size_t fontEntryDepth_ = 0; // the stack depth its \f was read at
    bool fontEntryDone_ = false;
    std::u16string fontText_;        // decoded bytes of a name, reused
    std::u16string fontName_;        // the entry's name so far

    struct Color {
        std::uint32_t rgb = 0;
        bool given = false;
    };
    std::vector<Color> colors_;
    Color colorEntry_;

    bool done_ = false;
    bool assocForOtherScripts_ = false;
    std::int32_t skipCount_ = 0; // \uc fallback characters still to skip
    std::u16string firstText_;   // text that opens a paragraph or a note, reused

    RunHeader header_; // the last one read, once acting > 0
    // The one being read: where it began, its length to the end of the last
    // word acted on, whether it began in the last one's state (if not, in
    // which) and whether it repeats the last one's words acted on.
    bool readingHeader_ = false;
    std::size_t readingStart_ = 0;
    std::size_t readingActing_ = 0;
    bool readingLast_ = false;
    bool readingReplayed_ = false;
    Frame readingBefore_;
    bool readingAssoc_ = false;

    Sink body_;
    Sink notes_;
    std::vector<Footnote> footnotes_;
    bool markPending_ = false;   // a body mark waits for its note
    std::int32_t noteNumber_ = 0;
    bool noteStarted_ = false;
    bool noteHasNumber_ = false;

    std::vector<CharFormat> formats_;
    std::unordered_map<FormatKey, std::int32_t, FormatKeyHash> formatIndex_;
    bool formatDirty_ = true;
    ScriptFormats currentFormats_;
    // What currentFormats_ were made from.
    CharState formatsState_;
    std::uint64_t formatsFontsGeneration_ = 0;
    std::size_t formatsColors_ = 0;
};

void RtfParser::run()
{
    // The document is the first group; what follows its end is not read.
    Token t = tokens_.next();
    if (t.kind != Kind::GroupStart)
        return;
    lastGroupStart_ = tokens_.position();
    // While fallback characters are being skipped every word counts, so
    // none may be stepped over unseen.
    while (!done_) {
        t = tokens_.next(skipCount_ > 0 ? nullptr : &filter_);
        if (t.kind == Kind::End)
            break;
        if (readingHeader_)
            runHeaderToken(t);
        if (skipCount_ > 0) {
            if (t.kind == Kind::GroupStart || t.kind == Kind::GroupEnd) {
                skipCount_ = 0;
            } else if (t.kind == Kind::Text || t.kind == Kind::Hex) {
                // Each byte, or each escape, is one fallback character.
                const std::size_t width = t.kind == Kind::Hex ? 4 : 1;
                const std::size_t n = std::min<std::size_t>(std::size_t(skipCount_), t.text.size() / width);
                skipCount_ -= std::int32_t(n);
                if (n * width == t.text.size())
                    continue;
                t.text.remove_prefix(n * width);
            } else {
                --skipCount_;
                continue;
            }
        }
        switch (t.kind) {
        case Kind::GroupStart:
            groupStart();
            if (!rich_)
                openRunHeader();
            break;
        case Kind::GroupEnd:
            if (stack_.size() == 1)
                return;
            groupEnd();
            break;
        case Kind::Word: word(lookUp(t), t); break;
        case Kind::Symbol: symbol(t.symbol); break;
        case Kind::Hex: hex(t.text); break;
        case Kind::Text: text(t.text); break;
        case Kind::Binary:
        case Kind::End: break;
        }
    }
    // A missing '}' at the end closes every open group.
    while (stack_.size() > 1)
        groupEnd();
}

// A group's first words are read as a run header, unless they are the
// last one's.
void RtfParser::openRunHeader()
{
    readingHeader_ = false;
    // In the tables the same words change the fonts and colours.
    const Destination destination = top().destination;
    if (overflow_ > 0 || skipCount_ > 0 || (destination != Destination::Body && destination != Destination::Note))
        return;
    const std::size_t at = tokens_.position();
    readingHeader_ = true;
    readingStart_ = at;
    readingActing_ = 0;
    readingReplayed_ = false;
    RunHeader& last = header_;
    readingLast_ = last.acting > 0 && sameFrame(last.before, top()) && last.assocBefore == assocForOtherScripts_
        && last.defaultFont == defaultFont_ && last.fontsGeneration == fontsGeneration_;
    if (!readingLast_) {
        readingBefore_ = top();
        readingAssoc_ = assocForOtherScripts_;
        return;
    }
    const std::size_t length = repeatedLength(at);
    if (length == 0)
        return;
    top() = last.after;
    assocForOtherScripts_ = last.assocAfter;
    formatDirty_ = true;
    tokens_.skipTo(at + length);
    // Read on from there as if the header had been read word by word.
    readingActing_ = last.acting;
    readingReplayed_ = true;
}

// How far the bytes at `at` repeat the last header, to a place where
// reading may go on: its end, or the start of one of the words after those
// acted on (which change nothing). 0 when not even those acted on repeat.
std::size_t RtfParser::repeatedLength(std::size_t at) const
{
    const RunHeader& last = header_;
    const std::size_t available = std::min(input_.size() - at, input_.size() - last.start);
    const std::size_t compared = std::min(available, last.whole + 2);
    const std::size_t same = commonPrefix(input_.data() + at, input_.data() + last.start, compared);
    if (same < last.acting + lookAhead(input_, last.start + last.acting))
        return 0;
    if (same >= last.whole + lookAhead(input_, last.start + last.whole))
        return last.whole;
    // A backslash read alike begins a word in both.
    const std::size_t word = input_.substr(last.start + last.acting, same - last.acting).rfind('\\');
    return word == std::string_view::npos ? last.acting : last.acting + word;
}

// A token while a header is read: a word that changes only the group's
// state goes on with it, anything else ends it where the token begins.
void RtfParser::runHeaderToken(const Token& t)
{
    const std::size_t at = tokens_.position();
    switch (t.kind) {
    case Kind::Word:
        if (const ControlWordInfo& info = lookUp(t);
            info.word == ControlWord::Unknown || info.group == WordGroup::Character || info.group == WordGroup::Font) {
            readingActing_ = at - readingStart_; // the word is acted on before the next token
            return;
        }
        closeRunHeader(readingActing_);
        return;
    case Kind::Text:
    case Kind::Hex: closeRunHeader(std::size_t(t.text.data() - input_.data()) - readingStart_); return;
    case Kind::GroupStart:
    case Kind::GroupEnd: closeRunHeader(at - 1 - readingStart_); return;
    default: closeRunHeader(readingActing_); return;
    }
}

// Runs before the token after the header is acted on: the state is the
// one the header left.
void RtfParser::closeRunHeader(std::size_t whole)
{
    readingHeader_ = false;
    if (readingActing_ == 0)
        return;
    RunHeader& last = header_;
    if (!readingLast_) {
        last.before = readingBefore_;
        last.assocBefore = readingAssoc_;
        last.defaultFont = defaultFont_;
        last.fontsGeneration = fontsGeneration_;
    }
    // The same words acted on, from the same state, leave the same state.
    if (!readingReplayed_ || readingActing_ != last.acting) {
        last.after = top();
        last.assocAfter = assocForOtherScripts_;
    }
    last.start = readingStart_;
    last.acting = readingActing_;
    last.whole = std::max(whole, readingActing_);
}

void RtfParser::groupStart()
{
    lastGroupStart_ = tokens_.position();
    if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
        ++overflow_;
        return;
    }
    stack_.push_back(stack_.back());
    if (rich_)
        paragraphs_.push_back(paragraphs_.back());
}

void RtfParser::groupEnd()
{
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.size() == 1)
        return; // the document's own group stays to the end
    const Destination leaving = top().destination;
    const Destination now = stack_[stack_.size() - 2].destination;
    if (leaving == Destination::Note && now != Destination::Note)
        footnoteEnd();
    if (leaving == Destination::FontTable && stack_.size() == fontEntryDepth_)
        finishFontEntry();
    stack_.pop_back();
    if (rich_)
        paragraphs_.pop_back();
    formatDirty_ = true;
    if (leaving == Destination::FontTable && now != Destination::FontTable)
        finishFontTable();
}

void RtfParser::skipRestOfGroup()
{
    tokens_.skipGroup();
    if (stack_.size() == 1)
        done_ = true; // a destination at the top level: that was the document's end
    else
        groupEnd();
}

// Whether the \* just read follows the '{' of its group, with at most line
// ends between them.
bool RtfParser::starOpensGroup() const
{
    std::size_t at = tokens_.position() - 2;
    while (at > lastGroupStart_ && (input_[at - 1] == '\r' || input_[at - 1] == '\n' || input_[at - 1] == '\0'))
        --at;
    return at == lastGroupStart_;
}

// A destination opens only from the body: one inside another (a note
// inside a note, a font table inside a note) does not show, and its group
// is skipped, so that every destination ends where it began. Past the
// depth limit no group has a state of its own to open one in.
void RtfParser::openDestination(Destination destination)
{
    Frame& f = top();
    if (f.destination != Destination::Body || overflow_ > 0) {
        skipRestOfGroup();
        return;
    }
    f.destination = destination;
    switch (destination) {
    case Destination::FontTable: fontEntry_ = -1; break;
    case Destination::ColorTable: colorEntry_ = {}; break;
    case Destination::Note: footnoteStart(); break;
    case Destination::Body: break;
    }
}

ParagraphFormat RtfParser::resolvedParagraph(const ParaState& para) const
{
    ParagraphFormat out = para.format;
    if (!para.alignGiven)
        out.align = out.rtl ? ParagraphFormat::Align::Right : ParagraphFormat::Align::Left;
    if (para.leading != INT_MIN)
        (out.rtl ? out.rightIndent : out.leftIndent) = para.leading;
    if (para.trailing != INT_MIN)
        (out.rtl ? out.leftIndent : out.rightIndent) = para.trailing;
    return out;
}

inline std::int32_t RtfParser::fontPlace(std::int32_t number) const
{
    return number < 0 ? -1 : fontIndex_.find(number);
}

inline Font* RtfParser::fontByNumber(std::int32_t number)
{
    const std::int32_t place = fontPlace(number);
    return place >= 0 ? &fonts_[std::size_t(place)] : nullptr;
}

inline const DecodeTable& RtfParser::decodeOf(Frame& frame)
{
    if (!frame.decode || frame.fontsGeneration != fontsGeneration_)
        resolveDecode(frame);
    return *frame.decode;
}

void RtfParser::resolveDecode(Frame& frame)
{
    Font* font = fontByNumber(pickedFont(frame.chars));
    if (font && !font->resolved) {
        const int codePage = font->ownCodePage();
        font->decode = codePage ? &decode_.forCodePage(codePage) : nullptr;
        font->resolved = true;
    }
    frame.decode = font && font->decode ? font->decode : documentDecode_;
    frame.fontsGeneration = fontsGeneration_;
}

// A font's name decodes by the entry's own code page, as far as it is known.
const DecodeTable& RtfParser::fontNameDecode()
{
    const int codePage = fontEntry_ >= 0 ? fonts_[std::size_t(fontEntry_)].ownCodePage() : 0;
    return codePage ? decode_.forCodePage(codePage) : *documentDecode_;
}

void RtfParser::setDocumentCodePage(int codePage)
{
    documentDecode_ = &decode_.forCodePage(codePage);
    ++fontsGeneration_;
}

// Every word goes to its handler here: by the destination it stands in,
// then by its group in the table.
inline void RtfParser::word(const ControlWordInfo& info, const Token& t)
{
    if (info.word == ControlWord::Unknown)
        return;
    // Past the depth limit the deepest kept group's state holds: only
    // text and the groups that hold none count.
    const WordGroup group = info.group;
    if (overflow_ > 0 && group != WordGroup::Text && group != WordGroup::Destination)
        return;
    const std::int32_t value = info.range.of(t);
    switch (top().destination) {
    case Destination::FontTable: fontTableWord(info.word, value); return;
    case Destination::ColorTable: colorTableWord(info.word, value); return;
    case Destination::Body:
    case Destination::Note: break;
    }
    // Most words of a document are its runs' character formats.
    if (group == WordGroup::Character || group == WordGroup::Font) {
        // The run headers' words first: most words are these.
        if (fontWord(info.word, value) || characterWord(info.word, value))
            formatDirty_ = true;
        return;
    }
    switch (group) {
    case WordGroup::Font:
    case WordGroup::Character: return;
    case WordGroup::Destination: destinationWord(info.word); return;
    case WordGroup::Document: documentWord(info.word, value); return;
    case WordGroup::Paragraph: paragraphWord(info.word, value); return;
    case WordGroup::Text: textWord(info, value); return;
    case WordGroup::Color: return;
    }
}

void RtfParser::destinationWord(ControlWord word)
{
    switch (word) {
    case ControlWord::FontTable: openDestination(Destination::FontTable); return;
    case ControlWord::ColorTable: openDestination(Destination::ColorTable); return;
    case ControlWord::Footnote:
        if (stack_.size() > 1)
            openDestination(Destination::Note);
        return;
    default: skipRestOfGroup(); return;
    }
}

void RtfParser::textWord(const ControlWordInfo& info, std::int32_t value)
{
    switch (info.word) {
    case ControlWord::Unicode: {
        const char16_t shown = forView(unicodeCharacter(value));
        if (shown && showsText())
            emit(shown);
        skipCount_ = top().chars.unicodeSkip;
        return;
    }
    case ControlWord::Paragraph:
        beginContent();
        closeParagraph(sink());
        return;
    case ControlWord::Page: {
        Sink& s = sink();
        (s.paragraphEmpty() ? s.openStartsPage : s.nextStartsPage) = true;
        return;
    }
    default:
        break;
    }
    if (!showsText())
        return;
    switch (info.word) {
    case ControlWord::Line: emit(u'\n'); return;
    case ControlWord::Tab:
    case ControlWord::Cell: emit(u'\t'); return;
    case ControlWord::FootnoteMark: footnoteMark(); return;
    case ControlWord::Character: emit(info.character); return;
    default: return;
    }
}

void RtfParser::documentWord(ControlWord word, std::int32_t value)
{
    if (word == ControlWord::DocumentCodePage) {
        if (value > 0)
            setDocumentCodePage(value);
        return;
    }
    defaultFont_ = value;
    Frame& f = top();
    if (f.chars.font < 0) {
        f.chars.font = value;
        f.decode = nullptr;
        formatDirty_ = true;
    }
}

void RtfParser::paragraphWord(ControlWord word, std::int32_t value)
{
    using Align = ParagraphFormat::Align;
    ParaState& p = paragraphs_.back();
    const auto align = [&p](Align a) {
        p.format.align = a;
        p.alignGiven = true;
    };
    switch (word) {
    case ControlWord::ParagraphDefault: p = ParaState{}; return;
    case ControlWord::RtlParagraph: p.format.rtl = true; return;
    case ControlWord::LtrParagraph: p.format.rtl = false; return;
    case ControlWord::AlignLeft: align(Align::Left); return;
    case ControlWord::AlignRight: align(Align::Right); return;
    case ControlWord::AlignCenter: align(Align::Center); return;
    case ControlWord::AlignJustify: align(Align::Justify); return;
    case ControlWord::AlignKashida:
        // Kashida justification: how a justified paragraph stretches. Alone
        // it justifies; after an alignment it keeps that alignment.
        if (!p.alignGiven)
            align(Align::Justify);
        return;
    case ControlWord::LeftIndent: p.format.leftIndent = value; return;
    case ControlWord::RightIndent: p.format.rightIndent = value; return;
    case ControlWord::FirstIndent: p.format.firstIndent = value; return;
    case ControlWord::LeadingIndent: p.leading = value; return;
    case ControlWord::TrailingIndent: p.trailing = value; return;
    case ControlWord::SpaceBefore: p.format.spaceBefore = value; return;
    case ControlWord::SpaceAfter: p.format.spaceAfter = value; return;
    case ControlWord::LineSpacing: p.format.lineSpacing = value; return;
    case ControlWord::PageBreakBefore: p.format.pageBreakBefore = value != 0; return;
    default: return;
    }
}

// The run's fonts and direction pick the table its bytes decode by; the one
// worked out holds while the same font is picked.
template <typename Change>
inline bool RtfParser::changeFonts(Change change)
{
    Frame& f = top();
    const std::int32_t picked = pickedFont(f.chars);
    change(f.chars);
    if (pickedFont(f.chars) != picked)
        f.decode = nullptr;
    return true;
}

inline bool RtfParser::fontWord(ControlWord word, std::int32_t value)
{
    switch (word) {
    case ControlWord::Font: return changeFonts([value](CharState& c) { c.font = value; });
    case ControlWord::AssocFont:
        if (assocForOtherScripts_)
            return false;
        return changeFonts([value](CharState& c) { c.assocFont = value; });
    case ControlWord::RtlChars:
    case ControlWord::LtrChars:
        assocForOtherScripts_ = false;
        return changeFonts([rtl = word == ControlWord::RtlChars](CharState& c) { c.rtl = rtl; });
    default: return false;
    }
}

// Every run header names its direction and fonts: most words of a document
// are these, so they are known by their key before the table is asked.
struct HeaderWord {
    std::uint64_t key;
    std::size_t length;
    const ControlWordInfo* info;
};

consteval HeaderWord headerWordNamed(std::string_view name)
{
    return {RtfTokenizer::wordKey(name), name.size(), &controlWord(name)};
}

constexpr std::array<HeaderWord, 4> kRunHeaderWords = {headerWordNamed("rtlch"), headerWordNamed("af"),
                                                       headerWordNamed("ltrch"), headerWordNamed("f")};

[[gnu::always_inline]] inline const ControlWordInfo& RtfParser::lookUp(const Token& t) const
{
    for (const HeaderWord& w : kRunHeaderWords)
        if (t.key == w.key && t.text.size() == w.length)
            return *w.info;
    return lookUpControlWord(t.text, t.key);
}

bool RtfParser::characterWord(ControlWord word, std::int32_t value)
{
    using VAlign = CharFormat::VerticalAlign;
    Frame& f = top();
    CharState& c = f.chars;
    const bool on = value != 0;
    switch (word) {
    case ControlWord::HighOrDoubleByte:
        // \hich\af and \dbch\af name fonts for other scripts, not the
        // right-to-left one.
        assocForOtherScripts_ = true;
        return false;
    case ControlWord::LowAnsi:
        assocForOtherScripts_ = false;
        return false;
    case ControlWord::Plain: {
        const std::int32_t skip = c.unicodeSkip;
        c = CharState{};
        c.unicodeSkip = skip;
        c.font = defaultFont_;
        f.decode = nullptr;
        return true;
    }
    case ControlWord::Bold: c.bold = on; return true;
    case ControlWord::Italic: c.italic = on; return true;
    case ControlWord::AssocBold: c.assocBold = on; return true;
    case ControlWord::AssocItalic: c.assocItalic = on; return true;
    case ControlWord::Underline: c.underline = on; return true;
    case ControlWord::UnderlineNone: c.underline = false; return true;
    case ControlWord::FontSize: c.halfPoints = value; return true;
    case ControlWord::AssocFontSize: c.assocHalfPoints = value; return true;
    case ControlWord::ColorIndex: c.color = value; return true;
    case ControlWord::Super: c.verticalAlign = on ? VAlign::Superscript : VAlign::Baseline; return true;
    case ControlWord::Sub: c.verticalAlign = on ? VAlign::Subscript : VAlign::Baseline; return true;
    case ControlWord::NoSuperSub: c.verticalAlign = VAlign::Baseline; return true;
    case ControlWord::Up: c.raise = value; return true;
    case ControlWord::Down: c.raise = -value; return true;
    case ControlWord::ExpandTwips: c.expand = value; return true;
    case ControlWord::ExpandQuarterPoints: c.expand = value * 5; return true;
    case ControlWord::Hidden: c.hidden = on; return true;
    case ControlWord::UnicodeSkip: c.unicodeSkip = value; return false;
    default: return false;
    }
}

void RtfParser::symbol(char ch)
{
    switch (ch) {
    case '*': {
        // An optional destination, skipped unless it is a note; \* marks
        // one only where it opens a group, and means nothing elsewhere.
        if (!starOpensGroup())
            return;
        RtfTokenizer ahead = tokens_;
        const Token t = ahead.next();
        if (t.kind == Kind::Word && lookUpControlWord(t.text, t.key).word == ControlWord::Footnote)
            return;
        skipRestOfGroup();
        return;
    }
    case '{':
    case '}':
    case '\\': {
        const char byte[1] = {ch};
        text(std::string_view(byte, 1));
        return;
    }
    case '~':
        if (showsText())
            emit(u' ');
        return;
    case '_':
        if (showsText())
            emit(u'\u2011');
        return;
    case '-': // an optional hyphen: nothing in the text
    default:
        return;
    }
}

void RtfParser::text(std::string_view bytes)
{
    if (top().destination == Destination::ColorTable) {
        colorTableText(bytes);
        return;
    }
    decodedText(bytes.size(), [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); });
}

void RtfParser::hex(std::string_view escapes)
{
    decodedText(escapes.size() / 4, [escapes](std::size_t i) { return RtfTokenizer::escapeByte(escapes, i); });
}

// The common case inline: shown text inside an open paragraph.
template <typename ByteAt>
[[gnu::always_inline]] inline void RtfParser::decodedText(std::size_t count, ByteAt byteAt)
{
    Frame& f = top();
    Sink& s = sink();
    if (showsText() && !s.separatorPending && (f.destination == Destination::Body || noteStarted_)) {
        const std::int32_t start = s.size();
        decodeInto(s.text, decodeOf(f), count, byteAt);
        addText(s, start);
        return;
    }
    fontNameOrOpeningText(count, byteAt);
}

// The rest: a font's name in the table, hidden text, and text that opens a
// paragraph or a note.
template <typename ByteAt>
[[gnu::noinline]] void RtfParser::fontNameOrOpeningText(std::size_t count, ByteAt byteAt)
{
    Frame& f = top();
    if (f.destination == Destination::FontTable) {
        if (fontEntry_ < 0 || fontEntryDone_)
            return;
        fontText_.clear();
        decodeInto(fontText_, fontNameDecode(), count, byteAt);
        fontTableText(fontText_.data(), fontText_.size());
        return;
    }
    if (!showsText())
        return;
    const DecodeTable& table = decodeOf(f);
    Sink& s = sink();
    // What opens a paragraph or a note opens it only if anything of it
    // shows.
    firstText_.clear();
    decodeInto(firstText_, table, count, byteAt);
    if (firstText_.empty())
        return;
    beginContent();
    writePendingSeparator(s);
    const std::int32_t start = s.size();
    s.text += firstText_;
    addText(s, start);
}

void RtfParser::writePendingSeparator(Sink& s)
{
    if (!s.separatorPending)
        return;
    const std::int32_t at = s.size();
    s.text += u'\n';
    if (rich_)
        addRun(s, at, 1, formatFor(currentFormats(), Script::Other));
    s.separatorPending = false;
    s.paragraphStart = s.size();
}

// Everything shown in a note begins with the note's number: the note's own
// \chftn gives it, or it is put there.
void RtfParser::beginContent()
{
    if (top().destination != Destination::Note || noteStarted_)
        return;
    noteStarted_ = true;
    writePendingSeparator(notes_);
    footnotes_.back().noteStart = notes_.size();
}

void RtfParser::emit(char16_t c)
{
    beginContent();
    Sink& s = sink();
    writePendingSeparator(s);
    const std::int32_t at = s.size();
    s.text += c;
    addText(s, at);
}

// A footnote's number, as a superscript mark.
void RtfParser::emitMark(std::int32_t number)
{
    Sink& s = sink();
    writePendingSeparator(s);
    const std::int32_t at = s.size();
    s.text += numberText(number);
    if (rich_) {
        ScriptFormats superscript = formatsOf(top().chars, true);
        addRuns(s, at, superscript);
    }
}

inline void RtfParser::addText(Sink& s, std::int32_t start)
{
    if (rich_)
        addRuns(s, start, currentFormats());
}

// The runs of the characters from `start` to the end of the sink, just
// written: by each character's script where the two formats differ.
void RtfParser::addRuns(Sink& s, std::int32_t start, ScriptFormats& formats)
{
    const std::int32_t end = s.size();
    if (!formats.split) {
        addRun(s, start, end - start, formatFor(formats, Script::Other));
        return;
    }
    for (std::int32_t i = start; i-- > s.strongKnownTo;) {
        const Script script = scriptOf(s.text[std::size_t(i)]);
        if (script != Script::Weak) {
            s.lastStrong = script;
            break;
        }
    }
    s.strongKnownTo = end;
    std::int32_t runStart = start;
    Script runScript = Script::Other;
    for (std::int32_t i = start; i < end; ++i) {
        Script script = scriptOf(s.text[std::size_t(i)]);
        if (script == Script::Weak)
            script = s.lastStrong == Script::Weak ? Script::Other : s.lastStrong;
        else
            s.lastStrong = script;
        if (script != runScript && i > runStart) {
            addRun(s, runStart, i - runStart, formatFor(formats, runScript));
            runStart = i;
        }
        runScript = script;
    }
    addRun(s, runStart, end - runStart, formatFor(formats, runScript));
}

void RtfParser::addRun(Sink& s, std::int32_t start, std::int32_t length, std::int32_t format)
{
    if (length <= 0)
        return;
    if (!s.runs.empty()) {
        CharRun& last = s.runs.back();
        if (last.format == format && last.start + last.length == start) {
            last.length += length;
            return;
        }
    }
    s.runs.push_back({start, length, format});
}

// In a right-to-left run every character takes the associated properties
// where given; in another run only those of right-to-left scripts do.
ScriptFormats RtfParser::formatsOf(const CharState& c, bool superscript) const
{
    FormatKey ordinary{};
    ordinary.font = fontPlace(c.font);
    ordinary.halfPoints = c.halfPoints;
    ordinary.bold = c.bold;
    ordinary.italic = c.italic;
    ordinary.underline = c.underline;
    ordinary.rtl = c.rtl;
    ordinary.color = (c.color > 0 && std::size_t(c.color) < colors_.size() && colors_[std::size_t(c.color)].given)
        ? std::int32_t(colors_[std::size_t(c.color)].rgb) : -1;
    ordinary.raise = c.raise;
    ordinary.expand = c.expand;
    ordinary.verticalAlign = superscript ? CharFormat::VerticalAlign::Superscript : c.verticalAlign;

    FormatKey associated = ordinary;
    if (c.assocFont >= 0 && c.assocFont != c.font)
        associated.font = fontPlace(c.assocFont);
    if (c.assocHalfPoints > 0)
        associated.halfPoints = c.assocHalfPoints;
    if (c.assocBold >= 0)
        associated.bold = c.assocBold;
    if (c.assocItalic >= 0)
        associated.italic = c.assocItalic;

    ScriptFormats formats;
    formats.split = !c.rtl && !(associated == ordinary);
    formats.keys = {c.rtl ? associated : ordinary, associated};
    return formats;
}

// Most runs repeat the formats of the one before, which then keep their
// places without a look-up.
inline ScriptFormats& RtfParser::currentFormats()
{
    if (formatDirty_) {
        const CharState& c = top().chars;
        if (!(c == formatsState_) || formatsFontsGeneration_ != fontsGeneration_ || formatsColors_ != colors_.size()) {
            currentFormats_ = formatsOf(c, false);
            formatsState_ = c;
            formatsFontsGeneration_ = fontsGeneration_;
            formatsColors_ = colors_.size();
        }
        formatDirty_ = false;
    }
    return currentFormats_;
}

inline std::int32_t RtfParser::formatFor(ScriptFormats& formats, Script script)
{
    const std::size_t i = formats.split && script == Script::RightToLeft ? 1 : 0;
    if (formats.index[i] < 0)
        formats.index[i] = intern(formats.keys[i]);
    return formats.index[i];
}

std::int32_t RtfParser::intern(const FormatKey& key)
{
    const auto [it, added] = formatIndex_.try_emplace(key, std::int32_t(formats_.size()));
    if (!added)
        return it->second;
    CharFormat format;
    if (key.font >= 0) {
        const Font& font = fonts_[std::size_t(key.font)];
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

// A format no key names (the rule's): the one equal to it, or a new one.
std::int32_t RtfParser::intern(const CharFormat& format)
{
    const auto it = std::find(formats_.begin(), formats_.end(), format);
    if (it != formats_.end())
        return std::int32_t(it - formats_.begin());
    formats_.push_back(format);
    return std::int32_t(formats_.size()) - 1;
}

void RtfParser::closeParagraph(Sink& s)
{
    if (s.separatorPending) {
        // An empty paragraph between two marks.
        const std::int32_t at = s.size();
        s.text += u'\n';
        if (rich_)
            addRun(s, at, 1, formatFor(currentFormats(), Script::Other));
        s.paragraphStart = s.size();
    }
    if (rich_) {
        Paragraph paragraph;
        paragraph.start = s.paragraphStart;
        paragraph.length = s.size() - s.paragraphStart;
        paragraph.format = resolvedParagraph(paragraphs_.back());
        paragraph.format.pageBreakBefore = paragraph.format.pageBreakBefore || s.openStartsPage;
        s.paragraphs.push_back(paragraph);
    }
    s.openStartsPage = s.nextStartsPage;
    s.nextStartsPage = false;
    s.separatorPending = true;
    s.lastStrong = Script::Weak;
    s.strongKnownTo = s.size();
}

void RtfParser::finishSink(Sink& s)
{
    if (!s.separatorPending && s.size() > s.paragraphStart)
        closeParagraph(s);
}

void RtfParser::footnoteMark()
{
    if (top().destination == Destination::Note) {
        beginContent();
        noteHasNumber_ = true;
        emitMark(noteNumber_);
        return;
    }
    Footnote note;
    note.number = std::int32_t(footnotes_.size()) + 1;
    writePendingSeparator(body_);
    note.markStart = body_.size();
    emitMark(note.number);
    note.markLength = body_.size() - note.markStart;
    footnotes_.push_back(note);
    markPending_ = true;
}

void RtfParser::footnoteStart()
{
    if (!markPending_) {
        Footnote note;
        note.number = std::int32_t(footnotes_.size()) + 1;
        note.markStart = body_.size();
        footnotes_.push_back(note);
    }
    markPending_ = false;
    noteNumber_ = footnotes_.back().number;
    noteStarted_ = false;
    noteHasNumber_ = false;
}

// Runs while the note's own frame is still on top, so that its last
// paragraph closes with its own format.
void RtfParser::footnoteEnd()
{
    beginContent();
    Footnote& note = footnotes_.back();
    if (!noteHasNumber_)
        insertNoteNumber(note);
    if (!notes_.separatorPending)
        closeParagraph(notes_);
    note.noteLength = notes_.size() - note.noteStart;
    noteNumber_ = 0;
}

// A note without a mark of its own is led by its number, as if it had one.
void RtfParser::insertNoteNumber(const Footnote& note)
{
    const std::u16string number = numberText(note.number) + u' ';
    const std::int32_t at = note.noteStart;
    const std::int32_t k = std::int32_t(number.size());
    notes_.text.insert(std::size_t(at), number);
    if (notes_.paragraphStart > at)
        notes_.paragraphStart += k;
    if (notes_.strongKnownTo > at)
        notes_.strongKnownTo += k;
    if (!rich_)
        return;
    // A run the separator shares with the note's first characters is cut
    // where the note begins.
    for (std::size_t i = notes_.runs.size(); i-- > 0;) {
        CharRun& run = notes_.runs[i];
        if (run.start < at) {
            if (run.start + run.length > at) {
                const CharRun tail{at, run.start + run.length - at, run.format};
                run.length = at - run.start;
                notes_.runs.insert(notes_.runs.begin() + std::ptrdiff_t(i) + 1, tail);
            }
            break;
        }
    }
    std::size_t insertAt = notes_.runs.size();
    for (std::size_t i = notes_.runs.size(); i-- > 0;) {
        if (notes_.runs[i].start < at)
            break;
        notes_.runs[i].start += k;
        insertAt = i;
    }
    ScriptFormats superscript = formatsOf(top().chars, true);
    notes_.runs.insert(notes_.runs.begin() + std::ptrdiff_t(insertAt),
                       CharRun{at, k, formatFor(superscript, Script::Other)});
    for (std::size_t i = notes_.paragraphs.size(); i-- > 0;) {
        Paragraph& paragraph = notes_.paragraphs[i];
        if (paragraph.start < at)
            break;
        if (paragraph.start == at)
            paragraph.length += k;
        else
            paragraph.start += k;
    }
}

void RtfParser::fontTableWord(ControlWord word, std::int32_t value)
{
    if (word == ControlWord::Font) {
        startFontEntry(value);
        return;
    }
    if (word == ControlWord::Unicode) {
        const char16_t shown = forView(unicodeCharacter(value));
        if (shown)
            fontTableText(&shown, 1);
        skipCount_ = top().chars.unicodeSkip;
        return;
    }
    if (fontEntry_ < 0)
        return;
    Font& font = fonts_[std::size_t(fontEntry_)];
    switch (word) {
    case ControlWord::Charset: font.charset = value; break;
    case ControlWord::CodePage: font.codePage = value; break;
    case ControlWord::FamilyNil: font.family = 0; break;
    case ControlWord::FamilyRoman: font.family = 1; break;
    case ControlWord::FamilySwiss: font.family = 2; break;
    case ControlWord::FamilyModern: font.family = 3; break;
    case ControlWord::FamilyScript: font.family = 4; break;
    case ControlWord::FamilyDecor: font.family = 5; break;
    case ControlWord::FamilyTech: font.family = 6; break;
    case ControlWord::FamilyBidi: font.family = 7; break;
    default: break;
    }
}

// A font is known from its \f on, so that its number costs one entry in
// the index however many tables there are; a later entry of the same
// number takes its place.
void RtfParser::startFontEntry(std::int32_t number)
{
    finishFontEntry();
    fontEntry_ = std::int32_t(fonts_.size());
    fonts_.emplace_back().number = number;
    fontIndex_.add(number, fontEntry_);
    ++fontsGeneration_;
    fontEntryDepth_ = stack_.size();
    fontEntryDone_ = false;
}

void RtfParser::fontTableText(const char16_t* chars, std::size_t count)
{
    if (fontEntry_ < 0 || fontEntryDone_)
        return;
    const char16_t* nameEnd = std::find(chars, chars + count, u';');
    if (rich_) // a font's name shows only in the formats
        fontName_.append(chars, std::min<std::size_t>(std::size_t(nameEnd - chars), kMaxFontName - std::min(kMaxFontName, fontName_.size())));
    if (nameEnd != chars + count) {
        finishFontEntry();
        fontEntryDone_ = true;
    }
}

void RtfParser::finishFontEntry()
{
    if (fontEntry_ < 0)
        return;
    Font& font = fonts_[std::size_t(fontEntry_)];
    if (rich_) {
        trim(fontName_);
        font.name = platform::utf8(fontName_);
        fontName_.clear();
    }
    fontEntry_ = -1;
}

void RtfParser::finishFontTable()
{
    finishFontEntry();
    ++fontsGeneration_;
    formatDirty_ = true;
}

void RtfParser::colorTableWord(ControlWord word, std::int32_t value)
{
    const std::uint32_t v = std::uint32_t(value);
    switch (word) {
    case ControlWord::Red: colorEntry_.rgb = (colorEntry_.rgb & 0x00FFFF) | v << 16; break;
    case ControlWord::Green: colorEntry_.rgb = (colorEntry_.rgb & 0xFF00FF) | v << 8; break;
    case ControlWord::Blue: colorEntry_.rgb = (colorEntry_.rgb & 0xFFFF00) | v; break;
    default: return;
    }
    colorEntry_.given = true;
}

void RtfParser::colorTableText(std::string_view bytes)
{
    for (char b : bytes) {
        if (b == ';') {
            colors_.push_back(colorEntry_);
            colorEntry_ = {};
        }
    }
}

RichDocument RtfParser::takeDocument()
{
    finishSink(body_);
    if (!footnotes_.empty() && !notes_.text.empty())
        appendNotes();
    RichDocument doc;
    doc.text = std::move(body_.text);
    if (rich_) {
        doc.formats = std::move(formats_);
        doc.runs = std::move(body_.runs);
        doc.paragraphs = std::move(body_.paragraphs);
        doc.footnotes = std::move(footnotes_);
    }
    return doc;
}

// Below the body: a rule, then the notes in their order.
void RtfParser::appendNotes()
{
    finishSink(notes_);
    writePendingSeparator(body_);
    const std::int32_t ruleStart = body_.size();
    body_.text.append(12, u'\u2015');
    body_.text += u'\n';
    const std::int32_t offset = body_.size();
    if (rich_) {
        addRun(body_, ruleStart, offset - ruleStart, ruleFormat());
        body_.paragraphs.push_back(ruleParagraph(ruleStart));
        for (CharRun run : notes_.runs) {
            run.start += offset;
            body_.runs.push_back(run);
        }
        for (Paragraph paragraph : notes_.paragraphs) {
            paragraph.start += offset;
            body_.paragraphs.push_back(paragraph);
        }
    }
    body_.text += notes_.text;
    for (Footnote& note : footnotes_)
        if (note.noteLength > 0)
            note.noteStart += offset;
}

// The rule is in the notes' first format, plain.
std::int32_t RtfParser::ruleFormat()
{
    CharFormat format;
    if (!formats_.empty())
        format = formats_[std::size_t(notes_.runs.empty() ? 0 : notes_.runs.front().format)];
    format.verticalAlign = CharFormat::VerticalAlign::Baseline;
    format.bold = format.italic = format.underline = false;
    format.raiseHalfPoints = 0;
    format.expandTwips = 0;
    return intern(format);
}

// The rule stands on the side the notes begin at.
Paragraph RtfParser::ruleParagraph(std::int32_t start) const
{
    Paragraph rule;
    rule.start = start;
    rule.length = 12;
    if (!notes_.paragraphs.empty()) {
        rule.format = notes_.paragraphs.front().format;
        rule.format.firstIndent = 0;
        rule.format.pageBreakBefore = false;
        rule.format.align = rule.format.rtl ? ParagraphFormat::Align::Right : ParagraphFormat::Align::Left;
    }
    return rule;
}

bool isRtf(std::string_view bytes)
{
    return bytes.substr(0, 5) == "{\\rtf";
}

// Bytes that are not RTF, as plain text: Windows-1256, each CR LF, CR or LF
// a paragraph break.
RichDocument plainTextDocument(std::string_view bytes, bool rich)
{
    DecodeTables tables;
    const DecodeTable& table = tables.forCodePage(kPlainTextCodePage);
    RichDocument doc;
    doc.text.reserve(bytes.size());
    std::int32_t paragraphStart = 0;
    auto endParagraph = [&] {
        if (rich)
            doc.paragraphs.push_back({paragraphStart, std::int32_t(doc.text.size()) - paragraphStart, {}});
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t lineEnd = std::min(bytes.find_first_of("\r\n", i), bytes.size());
        const std::string_view line = bytes.substr(i, lineEnd - i);
        decodeInto(doc.text, table, line.size(), [line](std::size_t k) { return static_cast<unsigned char>(line[k]); });
        if (lineEnd == bytes.size())
            break;
        i = lineEnd + (bytes.substr(lineEnd, 2) == "\r\n" ? 2 : 1);
        endParagraph();
        doc.text += u'\n';
        paragraphStart = std::int32_t(doc.text.size());
    }
    if (rich) {
        endParagraph();
        doc.formats.push_back(CharFormat{});
        if (!doc.text.empty())
            doc.runs.push_back({0, std::int32_t(doc.text.size()), 0});
    }
    return doc;
}

RichDocument read(std::string_view bytes, bool rich)
{
    if (!isRtf(bytes))
        return plainTextDocument(bytes, rich);
    RtfParser parser(bytes, rich);
    parser.run();
    return parser.takeDocument();
}

} // namespace

RichDocument readRtf(std::string_view bytes) { return read(bytes, true); }

std::u16string readRtfPlainText(std::string_view bytes) { return std::move(read(bytes, false).text); }

RichDocument readRtfFile(const std::string& path) { return readRtf(readFileBytes(path)); }

std::u16string readRtfPlainTextFile(const std::string& path)
{
    return readRtfPlainText(readFileBytes(path));
}

} // namespace richtext
