// SPDX-License-Identifier: MIT
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/ControlWords.h"
#include "platform/richtext/FileBytes.h"
#include "platform/richtext/Footnotes.h"
#include "platform/richtext/KeyedHash.h"
#include "platform/richtext/RtfFonts.h"
#include "platform/richtext/RtfTokenizer.h"
#include "platform/richtext/RunFormats.h"
#include "platform/richtext/TextSink.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace richtext {

namespace {

using namespace rtf;
using Token = RtfTokenizer::Token;
using Kind = RtfTokenizer::Kind;

// The state stack never grows beyond this; deeper groups are read with
// the state of the deepest one kept.
constexpr std::size_t kMaxDepth = 1000;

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
    DecodeCache decode;
};

// The character of \uN: negative numbers count from 65536, as 16-bit
// writers give them.
char16_t unicodeCharacter(std::int32_t value)
{
    const std::int32_t v = value < 0 ? value + 65536 : value;
    return (v >= 0 && v <= 0xFFFF) ? char16_t(v) : u'\uFFFD';
}

// Most groups of a document open with the run header of the group before,
// word for word. Those words change only the group's own character state
// (the paragraph's is never among them), so the header last read is kept
// with the state it began in and the one it left, and a group that opens
// with the same bytes in the same state takes the state it left without
// reading them; the run's formats are looked up afresh from that state.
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

// The decode tables aside: a table held is the one of its frame's font.
bool sameFrame(const Frame& a, const Frame& b)
{
    return a.chars == b.chars && a.destination == b.destination;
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

// The group stack, the dispatch of words by their destination and group,
// and the text streams; the fonts, the formats and the notes keep their
// own state.
class RtfParser {
public:
    RtfParser(std::string_view input, bool rich, bool wordByWord)
        : input_(input)
        , tokens_(input)
        , rich_(rich)
        , replay_(!wordByWord)
        , filter_(controlWordFilter(!rich))
        , seed_(seedFor(this))
        , fonts_(seed_, rich)
        , formats_(seed_, fonts_)
    {
        body_.text.reserve(input.size() / 8);
        stack_.reserve(64);
        paragraphs_.reserve(rich ? 64 : 1);
        stack_.emplace_back();
        paragraphs_.emplace_back();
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
    void fontTableWord(ControlWord word, std::int32_t value);
    void closeFontTable();
    void symbol(char c);
    void text(std::string_view bytes);
    void hex(std::string_view escapes);
    template <typename ByteAt>
    void decodedText(std::size_t count, ByteAt byteAt);
    template <typename ByteAt>
    void fontNameOrOpeningText(std::size_t count, ByteAt byteAt);
    const DecodeTable& decodeOf(Frame& frame) { return fonts_.decodeOf(frame.decode, pickedFont(frame.chars)); }

    // Output
    void writePendingSeparator(Sink& sink);
    void beginContent();
    void emit(char16_t c);
    void emitMark(std::int32_t number);
    void closeParagraph(Sink& sink);
    void finishSink(Sink& sink);
    void addText(Sink& sink, std::int32_t start);
    void addRuns(Sink& sink, std::int32_t start, ScriptFormats& formats);
    ScriptFormats& currentFormats() { return formats_.current(top().chars); }
    std::int32_t superscriptFormat();
    ParagraphFormat resolvedParagraph(const ParaState& para) const;

    // Footnotes
    void footnoteMark();
    void footnoteEnd();

    // Run headers read again
    void openRunHeader();
    void runHeaderToken(const Token& t);
    void closeRunHeader(std::size_t whole);
    std::size_t repeatedLength(std::size_t at) const;

    void appendNotes();

    const std::string_view input_;
    RtfTokenizer tokens_;
    const bool rich_;
    const bool replay_; // run headers taken as read where they repeat
    const RtfTokenizer::WordFilter& filter_; // the words this reader acts on
    const std::uint64_t seed_;
    std::vector<Frame> stack_;
    // Each frame's paragraph state, which only the model needs: kept beside
    // the frames, so that the plain text copies none of it into a group.
    std::vector<ParaState> paragraphs_;
    std::size_t overflow_ = 0;       // open groups past the depth limit
    std::size_t lastGroupStart_ = 0; // input position after the last '{'
    std::int32_t defaultFont_ = -1;

    bool done_ = false;
    bool assocForOtherScripts_ = false;
    std::int32_t skipCount_ = 0; // \uc fallback characters still to skip
    std::u16string firstText_;   // text that opens a paragraph or a note, reused

    FontTable fonts_;
    RunFormats formats_;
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
    Footnotes footnotes_;
};

// Out of its caller, so that the token loop has the registers to itself.
[[gnu::noinline]] void RtfParser::run()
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
            if (replay_)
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
        && last.defaultFont == defaultFont_ && last.fontsGeneration == fonts_.generation();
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
    formats_.markStale();
    tokens_.skipTo(at + length);
    // Read on from there as if the header had been read word by word.
    readingActing_ = last.acting;
    readingReplayed_ = true;
}

// How far the bytes at `at` repeat the last header, to a place where
// reading may go on: its end, the end of a word after those acted on
// (which change nothing) or the start of one. 0 when not even those acted
// on repeat.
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
    // Between the words acted on and the header's end a digit can only be
    // in the number of a word stepped over (most often a revision number,
    // the one difference between two headers): the same word, whose number
    // runs on.
    if (same - 1 < last.whole && rtf_detail::isDigit(input_[at + same - 1])) {
        const char* end = input_.data() + input_.size();
        const char* p = rtf_detail::skipDigits(input_.data() + at + same, end);
        return std::size_t(p + (p < end && *p == ' ') - input_.data()) - at;
    }
    // A backslash read alike begins a word in both; the C library's scan
    // back is quicker than a loop over the bytes.
    const char* from = input_.data() + last.start + last.acting;
    const void* word = memrchr(from, '\\', same - last.acting);
    return word ? std::size_t(static_cast<const char*>(word) - input_.data()) - last.start : last.acting;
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
        last.fontsGeneration = fonts_.generation();
    }
    // The same words acted on, from the same state, leave the same state.
    if (!readingReplayed_ || readingActing_ != last.acting) {
        // With the table its text decodes by, which a replay then keeps.
        decodeOf(top());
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
    if (leaving == Destination::FontTable)
        fonts_.groupEnd(stack_.size());
    stack_.pop_back();
    if (rich_)
        paragraphs_.pop_back();
    formats_.markStale();
    if (leaving == Destination::FontTable && now != Destination::FontTable)
        closeFontTable();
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
    case Destination::FontTable: fonts_.openTable(); break;
    case Destination::ColorTable: formats_.openColorTable(); break;
    case Destination::Note: footnotes_.open(body_.size()); break;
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
    case Destination::ColorTable: formats_.colorWord(info.word, value); return;
    case Destination::Body:
    case Destination::Note: break;
    }
    // Most words of a document are its runs' character formats.
    if (group == WordGroup::Character || group == WordGroup::Font) {
        // The run headers' words first: most words are these.
        if (fontWord(info.word, value) || characterWord(info.word, value))
            formats_.markStale();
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
            fonts_.setDocumentCodePage(value);
        return;
    }
    defaultFont_ = value;
    Frame& f = top();
    if (f.chars.font < 0) {
        f.chars.font = value;
        f.decode = {};
        formats_.markStale();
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
        f.decode = {};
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

[[gnu::always_inline]] inline const ControlWordInfo& RtfParser::lookUp(const Token& t) const
{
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
        f.decode = {};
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
        formats_.colorText(bytes);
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
    if (showsText() && !s.separatorPending && (f.destination == Destination::Body || footnotes_.started())) {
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
        fonts_.nameBytes(count, byteAt);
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
        s.addRun(at, 1, formats_.formatFor(currentFormats(), Script::Other));
    s.separatorPending = false;
    s.paragraphStart = s.size();
}

// Everything shown in a note begins with the note's number: the note's own
// \chftn gives it, or it is put there.
void RtfParser::beginContent()
{
    if (top().destination != Destination::Note || footnotes_.started())
        return;
    writePendingSeparator(notes_);
    footnotes_.start(notes_.size());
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
    s.text += markText(number);
    if (rich_) {
        ScriptFormats superscript = formats_.formatsOf(top().chars, true);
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
        s.addRun(start, end - start, formats_.formatFor(formats, Script::Other));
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
            s.addRun(runStart, i - runStart, formats_.formatFor(formats, runScript));
            runStart = i;
        }
        runScript = script;
    }
    s.addRun(runStart, end - runStart, formats_.formatFor(formats, runScript));
}

void RtfParser::closeParagraph(Sink& s)
{
    writePendingSeparator(s); // an empty paragraph between two marks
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
        footnotes_.numbered();
        emitMark(footnotes_.number());
        return;
    }
    writePendingSeparator(body_);
    const std::int32_t start = body_.size();
    emitMark(footnotes_.nextNumber());
    footnotes_.marked(start, body_.size());
}

// Runs while the note's own frame is still on top, so that its last
// paragraph closes with its own format.
void RtfParser::footnoteEnd()
{
    beginContent();
    if (footnotes_.numberMissing())
        footnotes_.insertNumber(notes_, rich_ ? superscriptFormat() : -1);
    if (!notes_.separatorPending)
        closeParagraph(notes_);
    footnotes_.close(notes_.size());
}

// A number put before a note, in the note's state.
std::int32_t RtfParser::superscriptFormat()
{
    ScriptFormats superscript = formats_.formatsOf(top().chars, true);
    return formats_.formatFor(superscript, Script::Other);
}

void RtfParser::fontTableWord(ControlWord word, std::int32_t value)
{
    if (word == ControlWord::Unicode) {
        const char16_t shown = forView(unicodeCharacter(value));
        if (shown)
            fonts_.nameText(&shown, 1);
        skipCount_ = top().chars.unicodeSkip;
        return;
    }
    fonts_.entryWord(word, value, stack_.size());
}

void RtfParser::closeFontTable()
{
    fonts_.closeTable();
    formats_.markStale();
}

RichDocument RtfParser::takeDocument()
{
    finishSink(body_);
    if (!footnotes_.empty() && !notes_.text.empty())
        appendNotes();
    RichDocument doc;
    doc.text = std::move(body_.text);
    if (rich_) {
        doc.formats = formats_.take();
        doc.runs = std::move(body_.runs);
        doc.paragraphs = std::move(body_.paragraphs);
        doc.footnotes = footnotes_.take();
    }
    return doc;
}

// Below the body: a rule, then the notes in their order.
void RtfParser::appendNotes()
{
    finishSink(notes_);
    writePendingSeparator(body_);
    footnotes_.appendBelow(body_, notes_, rich_ ? &formats_ : nullptr);
}

bool isRtf(std::string_view bytes)
{
    return bytes.substr(0, 5) == "{\\rtf";
}

// Bytes that are not RTF, as plain text: each CR LF, CR or LF a paragraph
// break.
RichDocument plainTextDocument(std::string_view bytes, int codePage, bool rich)
{
    DecodeTables tables;
    const DecodeTable& table = tables.forCodePage(codePage);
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

RichDocument read(std::string_view bytes, const ReadOptions& options, bool rich)
{
    if (!isRtf(bytes))
        return plainTextDocument(bytes, options.plainTextCodePage, rich);
    RtfParser parser(bytes, rich, options.wordByWord);
    parser.run();
    return parser.takeDocument();
}

} // namespace

RichDocument readRtf(std::string_view bytes, const ReadOptions& options)
{
    return read(bytes, options, true);
}

std::u16string readRtfPlainText(std::string_view bytes, const ReadOptions& options)
{
    return std::move(read(bytes, options, false).text);
}

RichDocument readRtfFile(const std::string& path, const ReadOptions& options)
{
    return readRtf(readFileBytes(path), options);
}

std::u16string readRtfPlainTextFile(const std::string& path, const ReadOptions& options)
{
    return readRtfPlainText(readFileBytes(path), options);
}

} // namespace richtext
