#include "platform/richtext/RtfReader.h"

#include "platform/richtext/CodePages.h"
#include "platform/richtext/ControlWords.h"
#include "platform/richtext/FileBytes.h"
#include "platform/richtext/RtfTokenizer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace richtext {

namespace {

using Token = RtfTokenizer::Token;
using Kind = RtfTokenizer::Kind;

// Deeper groups are skipped whole; the state stack never grows beyond this.
constexpr std::size_t kMaxDepth = 1000;

constexpr int kFallbackCodePage = 1252;
constexpr int kPlainTextCodePage = 1256;

// Characters QTextDocument::toPlainText() would give back differently are
// stored as it gives them, so that the model's text is the view's.
constexpr char16_t forView(char16_t c)
{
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

class DecodeTables {
public:
    const DecodeTable* forCodePage(int codePage)
    {
        for (const auto& [page, table] : tables_)
            if (page == codePage)
                return table.get();
        auto table = std::make_unique<DecodeTable>();
        const char16_t* upper = codePageUpperHalf(codePage);
        for (int b = 0; b < 256; ++b) {
            char16_t c;
            if (b < 0x80)
                c = char16_t(b);
            else
                c = upper ? upper[b - 0x80] : u'\uFFFD';
            (*table)[std::size_t(b)] = forView(c);
        }
        tables_.emplace_back(codePage, std::move(table));
        return tables_.back().second.get();
    }

private:
    std::vector<std::pair<int, std::unique_ptr<DecodeTable>>> tables_;
};

struct Font {
    std::int32_t number = 0;
    int charset = 1;       // DEFAULT_CHARSET until the table says otherwise
    int codePage = 0;      // \cpg, 0 = by charset
    int family = 0;
    const DecodeTable* decode = nullptr; // by codePage or charset, else the document's
    std::u16string name16;
    std::string name;      // UTF-8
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
    ParaState para;
    Destination destination = Destination::Body;
    // By the picked font; none when a font word changed it, worked out when
    // text comes (every run names its fonts several times over).
    const DecodeTable* decode = nullptr;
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
    std::size_t operator()(const FormatKey& k) const
    {
        std::size_t h = std::size_t(k.font) * 0x9E3779B1u;
        h ^= std::size_t(k.halfPoints) * 0x85EBCA6Bu + (h << 6);
        h ^= std::size_t(k.color) * 0xC2B2AE35u + (h >> 2);
        h ^= std::size_t(k.raise * 31 + k.expand) + (h << 3);
        h ^= std::size_t(k.bold | k.italic << 1 | k.underline << 2 | k.rtl << 3
                         | int(k.verticalAlign) << 4);
        return h;
    }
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
    bool breakThis = false; // the open paragraph begins a new page
    bool breakNext = false; // so does the one after it

    std::int32_t size() const { return std::int32_t(text.size()); }
    bool paragraphEmpty() const { return separatorPending || size() == paragraphStart; }
};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

void trim(std::u16string& s)
{
    while (!s.empty() && s.back() == u' ')
        s.pop_back();
    std::size_t lead = 0;
    while (lead < s.size() && s[lead] == u' ')
        ++lead;
    s.erase(0, lead);
}

std::u16string numberText(std::int32_t number);

class RtfParser {
public:
    RtfParser(std::string_view input, bool rich)
        : tokens_(input), rich_(rich), filter_(controlWordFilter(!rich))
    {
        body_.text.reserve(input.size() / 8);
        stack_.reserve(64);
        stack_.emplace_back();
        documentDecode_ = decode_.forCodePage(kFallbackCodePage);
        stack_.back().decode = documentDecode_;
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

    void groupStart();
    void groupEnd();
    void skipRestOfGroup();
    void word(const Token& token);
    void symbol(char c);
    void text(std::string_view bytes);
    void hex(std::string_view escapes);

    // Output
    void writePendingSeparator(Sink& sink);
    void beginContent();
    void emit(char16_t c);
    void emitNumber(std::int32_t number, bool superscript);
    void closeParagraph(Sink& sink);
    void finishSink(Sink& sink);
    std::int32_t formatIndex(bool superscript);
    void addRun(Sink& sink, std::int32_t start, std::int32_t length, std::int32_t format);

    // Fonts and colours
    const Font* fontByNumber(std::int32_t number) const;
    void updateDecode(Frame& frame);
    const DecodeTable& decodeOf(Frame& frame);
    void resolveCodePages();
    void fontTableWord(ControlWord word, std::int32_t param);
    void fontTableText(const char16_t* chars, std::size_t count);
    void finishFontEntry();
    void finishFontTable();
    void colorTableText(std::string_view bytes);

    // Footnotes
    void footnoteMark();
    void footnoteStart();
    void footnoteEnd();
    void insertNoteNumber(const Footnote& note);

    ParagraphFormat resolvedParagraph(const ParaState& para) const;

    RtfTokenizer tokens_;
    const bool rich_;
    const RtfTokenizer::WordFilter& filter_; // the words this reader acts on
    std::vector<Frame> stack_;
    DecodeTables decode_;
    int documentCodePage_ = kFallbackCodePage;
    std::int32_t defaultFont_ = -1;

    std::vector<Font> fonts_;
    std::vector<std::int32_t> fontIndex_; // by number, -1 for none
    std::unordered_map<std::int32_t, std::int32_t> farFontIndex_;
    Font* fontEntry_ = nullptr;  // the entry being read, or none
    std::size_t fontEntryDepth_ = 0; // the stack depth its \f was read at
    bool fontEntryDone_ = false;

    struct Color {
        std::uint32_t rgb = 0;
        bool given = false;
    };
    std::vector<Color> colors_;
    Color colorEntry_;

    bool done_ = false;
    const DecodeTable* documentDecode_ = nullptr;
    bool assocForOtherScripts_ = false;
    std::int32_t skipCount_ = 0; // \uc fallback characters still to skip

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
    std::int32_t currentFormat_ = 0;
};

void RtfParser::run()
{
    // The document is the first group; what follows its end is not read.
    Token t = tokens_.next();
    if (t.kind != Kind::GroupStart)
        return;
    // While fallback characters are being skipped every word counts, so
    // none may be stepped over unseen.
    while (!done_) {
        t = tokens_.next(skipCount_ > 0 ? nullptr : &filter_);
        if (t.kind == Kind::End)
            break;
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
        case Kind::GroupStart: groupStart(); break;
        case Kind::GroupEnd:
            if (stack_.size() == 1)
                return;
            groupEnd();
            break;
        case Kind::Word: word(t); break;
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

void RtfParser::groupStart()
{
    if (stack_.size() >= kMaxDepth) {
        tokens_.skipGroup();
        return;
    }
    stack_.push_back(stack_.back());
}

void RtfParser::groupEnd()
{
    if (stack_.size() == 1)
        return; // the document's own group stays to the end
    const Destination leaving = top().destination;
    const Destination now = stack_[stack_.size() - 2].destination;
    if (leaving == Destination::Note && now != Destination::Note)
        footnoteEnd();
    if (leaving == Destination::FontTable && stack_.size() == fontEntryDepth_)
        finishFontEntry();
    stack_.pop_back();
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

inline const Font* RtfParser::fontByNumber(std::int32_t number) const
{
    if (number < 0)
        return nullptr;
    if (std::size_t(number) < fontIndex_.size()) {
        const std::int32_t i = fontIndex_[std::size_t(number)];
        return i >= 0 ? &fonts_[std::size_t(i)] : nullptr;
    }
    const auto it = farFontIndex_.find(number);
    return it == farFontIndex_.end() ? nullptr : &fonts_[std::size_t(it->second)];
}

// The font a run's direction picks: the associated font in a right-to-left
// run (when one was given), the ordinary font otherwise. It decodes the
// run's bytes and names its face.
static std::int32_t pickedFont(const CharState& c)
{
    return (c.rtl && c.assocFont >= 0) ? c.assocFont : c.font;
}

inline void RtfParser::updateDecode(Frame& frame)
{
    const Font* font = fontByNumber(pickedFont(frame.chars));
    frame.decode = font ? font->decode : documentDecode_;
}

inline const DecodeTable& RtfParser::decodeOf(Frame& frame)
{
    if (!frame.decode)
        updateDecode(frame);
    return *frame.decode;
}

void RtfParser::resolveCodePages()
{
    documentDecode_ = decode_.forCodePage(documentCodePage_);
    for (Font& font : fonts_) {
        int codePage = documentCodePage_;
        if (font.codePage > 0)
            codePage = font.codePage;
        else if (const int byCharset = codePageOfCharset(font.charset))
            codePage = byCharset;
        font.decode = decode_.forCodePage(codePage);
    }
    for (Frame& frame : stack_)
        updateDecode(frame);
}

void RtfParser::word(const Token& t)
{
    const ControlWordInfo info = lookUpControlWord(t.text, t.key);
    if (info.word == ControlWord::Unknown)
        return;
    const std::int32_t param = t.param();
    const bool on = !t.hasParam || param != 0;
    Frame& f = top();
    CharState& c = f.chars;
    ParaState& p = f.para;

    if (f.destination == Destination::FontTable) {
        fontTableWord(info.word, param);
        if (info.word == ControlWord::Unicode) {
            const char16_t ch = char16_t(param < 0 ? param + 65536 : param);
            fontTableText(&ch, 1);
            skipCount_ = c.unicodeSkip;
        }
        return;
    }
    if (f.destination == Destination::ColorTable) {
        const std::uint32_t v = std::uint32_t(std::clamp(param, 0, 255));
        switch (info.word) {
        case ControlWord::Red: colorEntry_.rgb = (colorEntry_.rgb & 0x00FFFF) | v << 16; colorEntry_.given = true; break;
        case ControlWord::Green: colorEntry_.rgb = (colorEntry_.rgb & 0xFF00FF) | v << 8; colorEntry_.given = true; break;
        case ControlWord::Blue: colorEntry_.rgb = (colorEntry_.rgb & 0xFFFF00) | v; colorEntry_.given = true; break;
        default: break;
        }
        return;
    }

    switch (info.word) {
    case ControlWord::SkipDestination:
        skipRestOfGroup();
        return;
    // A destination opens only from the body: one inside another (a note
    // inside a note, a font table inside a note) does not show, and its
    // group is skipped, so that every destination ends where it began.
    case ControlWord::FontTable:
        if (f.destination != Destination::Body) {
            skipRestOfGroup();
            return;
        }
        f.destination = Destination::FontTable;
        fontEntry_ = nullptr;
        return;
    case ControlWord::ColorTable:
        if (f.destination != Destination::Body) {
            skipRestOfGroup();
            return;
        }
        f.destination = Destination::ColorTable;
        colorEntry_ = {};
        return;
    case ControlWord::Footnote:
        if (stack_.size() == 1)
            return;
        if (f.destination != Destination::Body) {
            skipRestOfGroup();
            return;
        }
        f.destination = Destination::Note;
        footnoteStart();
        return;
    case ControlWord::AnsiCodePage:
        if (param > 0) {
            documentCodePage_ = param;
            resolveCodePages();
        }
        return;
    case ControlWord::DefaultFont:
        defaultFont_ = param;
        if (c.font < 0) {
            c.font = param;
            f.decode = nullptr;
        }
        return;
    case ControlWord::Font:
        c.font = std::max(param, -1); // negative numbers name no font
        f.decode = nullptr;
        break;
    case ControlWord::AssocFont:
        if (assocForOtherScripts_)
            return;
        c.assocFont = std::max(param, -1);
        f.decode = nullptr;
        break;
    case ControlWord::HighOrDoubleByte:
        // \hich\af and \dbch\af name fonts for other scripts, not the
        // right-to-left one.
        assocForOtherScripts_ = true;
        return;
    case ControlWord::LowAnsi:
        assocForOtherScripts_ = false;
        return;
    case ControlWord::Plain: {
        const std::int32_t skip = c.unicodeSkip;
        c = CharState{};
        c.unicodeSkip = skip;
        c.font = defaultFont_;
        f.decode = nullptr;
        break;
    }
    case ControlWord::Bold: c.bold = on; break;
    case ControlWord::Italic: c.italic = on; break;
    case ControlWord::AssocBold: c.assocBold = on; break;
    case ControlWord::AssocItalic: c.assocItalic = on; break;
    case ControlWord::Underline: c.underline = on; break;
    case ControlWord::UnderlineNone: c.underline = false; break;
    case ControlWord::FontSize: c.halfPoints = t.hasParam ? std::clamp(param, 1, 3276) : 24; break;
    case ControlWord::AssocFontSize: c.assocHalfPoints = t.hasParam ? std::clamp(param, 1, 3276) : 0; break;
    case ControlWord::ColorIndex: c.color = std::max(param, 0); break;
    case ControlWord::Super: c.verticalAlign = on ? CharFormat::VerticalAlign::Superscript : CharFormat::VerticalAlign::Baseline; break;
    case ControlWord::Sub: c.verticalAlign = on ? CharFormat::VerticalAlign::Subscript : CharFormat::VerticalAlign::Baseline; break;
    case ControlWord::NoSuperSub: c.verticalAlign = CharFormat::VerticalAlign::Baseline; break;
    case ControlWord::Up: c.raise = t.hasParam ? std::clamp(param, -3276, 3276) : 6; break;
    case ControlWord::Down: c.raise = -(t.hasParam ? std::clamp(param, -3276, 3276) : 6); break;
    case ControlWord::ExpandTwips: c.expand = std::clamp(param, -32767, 32767); break;
    case ControlWord::ExpandQuarterPoints: c.expand = std::clamp(param, -32767 / 5, 32767 / 5) * 5; break;
    case ControlWord::RtlChars:
        assocForOtherScripts_ = false;
        c.rtl = true;
        f.decode = nullptr;
        break;
    case ControlWord::LtrChars:
        assocForOtherScripts_ = false;
        c.rtl = false;
        f.decode = nullptr;
        break;
    case ControlWord::Hidden: c.hidden = on; break;
    case ControlWord::UnicodeSkip:
        c.unicodeSkip = std::clamp(param, 0, 255);
        return;
    case ControlWord::Unicode: {
        const std::int32_t v = param < 0 ? param + 65536 : param;
        const char16_t ch = (v >= 0 && v <= 0xFFFF) ? char16_t(v) : u'\uFFFD';
        if (showsText()) {
            if (ch >= 0x20 || ch == u'\t')
                emit(forView(ch));
            else if (ch == u'\n' || ch == u'\r')
                emit(u'\n');
        }
        skipCount_ = c.unicodeSkip;
        return;
    }
    case ControlWord::ParagraphDefault: p = ParaState{}; return;
    case ControlWord::RtlParagraph: p.format.rtl = true; return;
    case ControlWord::LtrParagraph: p.format.rtl = false; return;
    case ControlWord::AlignLeft: p.format.align = ParagraphFormat::Align::Left; p.alignGiven = true; return;
    case ControlWord::AlignRight: p.format.align = ParagraphFormat::Align::Right; p.alignGiven = true; return;
    case ControlWord::AlignCenter: p.format.align = ParagraphFormat::Align::Center; p.alignGiven = true; return;
    case ControlWord::AlignJustify: p.format.align = ParagraphFormat::Align::Justify; p.alignGiven = true; return;
    case ControlWord::AlignKashida:
        // Kashida justification: how a justified paragraph stretches. Alone
        // it justifies; after an alignment it keeps that alignment.
        if (!p.alignGiven) {
            p.format.align = ParagraphFormat::Align::Justify;
            p.alignGiven = true;
        }
        return;
    case ControlWord::LeftIndent: p.format.leftIndent = std::clamp(param, -31680, 31680); return;
    case ControlWord::RightIndent: p.format.rightIndent = std::clamp(param, -31680, 31680); return;
    case ControlWord::FirstIndent: p.format.firstIndent = std::clamp(param, -31680, 31680); return;
    case ControlWord::LeadingIndent: p.leading = std::clamp(param, -31680, 31680); return;
    case ControlWord::TrailingIndent: p.trailing = std::clamp(param, -31680, 31680); return;
    case ControlWord::SpaceBefore: p.format.spaceBefore = std::clamp(param, 0, 31680); return;
    case ControlWord::SpaceAfter: p.format.spaceAfter = std::clamp(param, 0, 31680); return;
    case ControlWord::LineSpacing: p.format.lineSpacing = std::clamp(param, -31680, 31680); return;
    case ControlWord::PageBreakBefore: p.format.pageBreakBefore = on; return;
    case ControlWord::Paragraph:
        if (f.destination == Destination::Body || f.destination == Destination::Note) {
            if (f.destination == Destination::Note)
                beginContent();
            closeParagraph(sink());
        }
        return;
    case ControlWord::Line:
        if (showsText())
            emit(u'\n');
        return;
    case ControlWord::Tab:
    case ControlWord::Cell:
        if (showsText())
            emit(u'\t');
        return;
    case ControlWord::Page:
        if (f.destination == Destination::Body || f.destination == Destination::Note) {
            Sink& s = sink();
            (s.paragraphEmpty() ? s.breakThis : s.breakNext) = true;
        }
        return;
    case ControlWord::FootnoteMark:
        if (showsText())
            footnoteMark();
        return;
    case ControlWord::Character:
        if (showsText())
            emit(info.character);
        return;
    default:
        return;
    }
    formatDirty_ = true;
}

void RtfParser::symbol(char ch)
{
    switch (ch) {
    case '*': {
        // An optional destination: skipped unless it is a note.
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
    Frame& f = top();
    switch (f.destination) {
    case Destination::Body:
    case Destination::Note: {
        if (f.chars.hidden)
            return;
        beginContent();
        Sink& s = sink();
        writePendingSeparator(s);
        const std::int32_t start = s.size();
        const std::size_t old = s.text.size();
        s.text.resize(old + bytes.size());
        char16_t* out = s.text.data() + old;
        const DecodeTable& table = decodeOf(f);
        for (char b : bytes)
            *out++ = table[static_cast<unsigned char>(b)];
        if (rich_)
            addRun(s, start, std::int32_t(bytes.size()), formatIndex(false));
        return;
    }
    case Destination::FontTable: {
        const DecodeTable& table = decodeOf(f);
        char16_t chars[64];
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), std::size(chars));
            for (std::size_t i = 0; i < n; ++i)
                chars[i] = table[static_cast<unsigned char>(bytes[i])];
            fontTableText(chars, n);
            bytes.remove_prefix(n);
        }
        return;
    }
    case Destination::ColorTable:
        colorTableText(bytes);
        return;
    }
}

void RtfParser::hex(std::string_view escapes)
{
    Frame& f = top();
    const DecodeTable& table = decodeOf(f);
    const std::size_t count = escapes.size() / 4;
    if (f.destination == Destination::FontTable) {
        for (std::size_t i = 0; i < count; ++i) {
            const char16_t c = table[RtfTokenizer::escapeByte(escapes, i)];
            fontTableText(&c, 1);
        }
        return;
    }
    if (!showsText())
        return;
    beginContent();
    Sink& s = sink();
    writePendingSeparator(s);
    const std::int32_t start = s.size();
    s.text.resize(s.text.size() + count);
    char16_t* out = s.text.data() + start;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = table[RtfTokenizer::escapeByte(escapes, i)];
    if (rich_)
        addRun(s, start, std::int32_t(count), formatIndex(false));
}

void RtfParser::writePendingSeparator(Sink& s)
{
    if (!s.separatorPending)
        return;
    const std::int32_t at = s.size();
    s.text += u'\n';
    if (rich_)
        addRun(s, at, 1, formatIndex(false));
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
    if (rich_)
        addRun(s, at, 1, formatIndex(false));
}

void RtfParser::emitNumber(std::int32_t number, bool superscript)
{
    Sink& s = sink();
    writePendingSeparator(s);
    const std::int32_t at = s.size();
    s.text += numberText(number);
    if (rich_)
        addRun(s, at, s.size() - at, formatIndex(superscript));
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

std::int32_t RtfParser::formatIndex(bool superscript)
{
    if (!formatDirty_ && !superscript)
        return currentFormat_;
    const CharState& c = top().chars;
    FormatKey key{};
    key.font = -1;
    if (const Font* font = fontByNumber(pickedFont(c)))
        key.font = std::int32_t(font - fonts_.data());
    const bool assoc = c.rtl;
    key.halfPoints = (assoc && c.assocHalfPoints > 0) ? c.assocHalfPoints : c.halfPoints;
    key.bold = (assoc && c.assocBold >= 0) ? c.assocBold : c.bold;
    key.italic = (assoc && c.assocItalic >= 0) ? c.assocItalic : c.italic;
    key.underline = c.underline;
    key.rtl = c.rtl;
    key.color = (c.color > 0 && std::size_t(c.color) < colors_.size() && colors_[std::size_t(c.color)].given)
        ? std::int32_t(colors_[std::size_t(c.color)].rgb) : -1;
    key.raise = c.raise;
    key.expand = c.expand;
    key.verticalAlign = superscript ? CharFormat::VerticalAlign::Superscript : c.verticalAlign;

    std::int32_t index;
    const auto it = formatIndex_.find(key);
    if (it != formatIndex_.end()) {
        index = it->second;
    } else {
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
        index = std::int32_t(formats_.size());
        formats_.push_back(std::move(format));
        formatIndex_.emplace(key, index);
    }
    if (!superscript) {
        currentFormat_ = index;
        formatDirty_ = false;
    }
    return index;
}

void RtfParser::closeParagraph(Sink& s)
{
    if (s.separatorPending) {
        // An empty paragraph between two marks.
        const std::int32_t at = s.size();
        s.text += u'\n';
        if (rich_)
            addRun(s, at, 1, formatIndex(false));
        s.paragraphStart = s.size();
    }
    if (rich_) {
        Paragraph paragraph;
        paragraph.start = s.paragraphStart;
        paragraph.length = s.size() - s.paragraphStart;
        paragraph.format = resolvedParagraph(top().para);
        paragraph.format.pageBreakBefore = paragraph.format.pageBreakBefore || s.breakThis;
        s.paragraphs.push_back(paragraph);
    }
    s.breakThis = s.breakNext;
    s.breakNext = false;
    s.separatorPending = true;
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
        emitNumber(noteNumber_, true);
        return;
    }
    Footnote note;
    note.number = std::int32_t(footnotes_.size()) + 1;
    writePendingSeparator(body_);
    note.markStart = body_.size();
    emitNumber(note.number, true);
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
    const std::u16string number = std::u16string(u"") + numberText(note.number) + u' ';
    const std::int32_t at = note.noteStart;
    const std::int32_t k = std::int32_t(number.size());
    notes_.text.insert(std::size_t(at), number);
    if (notes_.paragraphStart > at)
        notes_.paragraphStart += k;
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
    notes_.runs.insert(notes_.runs.begin() + std::ptrdiff_t(insertAt), CharRun{at, k, formatIndex(true)});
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

void RtfParser::fontTableWord(ControlWord word, std::int32_t param)
{
    switch (word) {
    case ControlWord::Font:
        finishFontEntry();
        fonts_.emplace_back();
        fontEntry_ = &fonts_.back();
        fontEntry_->number = param;
        fontEntryDepth_ = stack_.size();
        fontEntryDone_ = false;
        top().decode = decode_.forCodePage(documentCodePage_);
        return;
    default:
        break;
    }
    if (!fontEntry_)
        return;
    switch (word) {
    case ControlWord::Charset: fontEntry_->charset = param; break;
    case ControlWord::CodePage: fontEntry_->codePage = param; break;
    case ControlWord::FamilyNil: fontEntry_->family = 0; break;
    case ControlWord::FamilyRoman: fontEntry_->family = 1; break;
    case ControlWord::FamilySwiss: fontEntry_->family = 2; break;
    case ControlWord::FamilyModern: fontEntry_->family = 3; break;
    case ControlWord::FamilyScript: fontEntry_->family = 4; break;
    case ControlWord::FamilyDecor: fontEntry_->family = 5; break;
    case ControlWord::FamilyTech: fontEntry_->family = 6; break;
    case ControlWord::FamilyBidi: fontEntry_->family = 7; break;
    default: return;
    }
    if (word == ControlWord::Charset || word == ControlWord::CodePage) {
        // The name's own bytes decode by the entry's code page.
        int codePage = fontEntry_->codePage > 0 ? fontEntry_->codePage : codePageOfCharset(fontEntry_->charset);
        if (codePage == 0)
            codePage = documentCodePage_;
        top().decode = decode_.forCodePage(codePage);
    }
}

void RtfParser::fontTableText(const char16_t* chars, std::size_t count)
{
    if (!fontEntry_ || fontEntryDone_)
        return;
    const char16_t* nameEnd = std::find(chars, chars + count, u';');
    if (rich_) // a font's name shows only in the formats
        fontEntry_->name16.append(chars, nameEnd);
    if (nameEnd != chars + count) {
        finishFontEntry();
        fontEntryDone_ = true;
    }
}

void RtfParser::finishFontEntry()
{
    if (!fontEntry_)
        return;
    if (rich_) {
        trim(fontEntry_->name16);
        fontEntry_->name = toUtf8(fontEntry_->name16);
        fontEntry_->name16.clear();
        fontEntry_->name16.shrink_to_fit();
    }
    fontEntry_ = nullptr;
}

void RtfParser::finishFontTable()
{
    finishFontEntry();
    fontIndex_.clear();
    farFontIndex_.clear();
    constexpr std::int32_t kNearNumbers = 4096;
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const std::int32_t number = fonts_[i].number;
        if (number >= 0 && number < kNearNumbers) {
            if (std::size_t(number) >= fontIndex_.size())
                fontIndex_.resize(std::size_t(number) + 1, -1);
            fontIndex_[std::size_t(number)] = std::int32_t(i);
        } else {
            farFontIndex_[number] = std::int32_t(i);
        }
    }
    resolveCodePages();
    formatDirty_ = true;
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
    RichDocument doc;
    if (!footnotes_.empty() && !notes_.text.empty()) {
        // Below the body: a rule, then the notes in their order.
        finishSink(notes_);
        writePendingSeparator(body_);
        const std::int32_t ruleStart = body_.size();
        body_.text.append(12, u'\u2015');
        const std::int32_t offset = body_.size() + 1;
        body_.text += u'\n';
        if (rich_) {
            CharFormat ruleFormat;
            if (!formats_.empty())
                ruleFormat = formats_[std::size_t(notes_.runs.empty() ? 0 : notes_.runs.front().format)];
            ruleFormat.verticalAlign = CharFormat::VerticalAlign::Baseline;
            ruleFormat.bold = ruleFormat.italic = ruleFormat.underline = false;
            ruleFormat.raiseHalfPoints = 0;
            ruleFormat.expandTwips = 0;
            std::int32_t ruleIndex = -1;
            for (std::size_t i = 0; i < formats_.size(); ++i)
                if (formats_[i] == ruleFormat)
                    ruleIndex = std::int32_t(i);
            if (ruleIndex < 0) {
                ruleIndex = std::int32_t(formats_.size());
                formats_.push_back(ruleFormat);
            }
            addRun(body_, ruleStart, offset - ruleStart, ruleIndex);
            Paragraph rule;
            rule.start = ruleStart;
            rule.length = 12;
            if (!notes_.paragraphs.empty()) {
                rule.format = notes_.paragraphs.front().format;
                rule.format.firstIndent = 0;
                rule.format.pageBreakBefore = false;
                rule.format.align = rule.format.rtl ? ParagraphFormat::Align::Right : ParagraphFormat::Align::Left;
            }
            body_.paragraphs.push_back(rule);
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
    doc.text = std::move(body_.text);
    if (rich_) {
        doc.formats = std::move(formats_);
        doc.runs = std::move(body_.runs);
        doc.paragraphs = std::move(body_.paragraphs);
        doc.footnotes = std::move(footnotes_);
    }
    return doc;
}

std::u16string numberText(std::int32_t number)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", int(number));
    return std::u16string(digits, digits + n);
}

bool isRtf(std::string_view bytes)
{
    return bytes.substr(0, 5) == "{\\rtf";
}

// Bytes that are not RTF, as the plain text the platform's control made of
// them: Windows-1256, each CR LF, CR or LF a paragraph break.
RichDocument plainTextDocument(std::string_view bytes, bool rich)
{
    DecodeTables tables;
    const DecodeTable& table = *tables.forCodePage(kPlainTextCodePage);
    RichDocument doc;
    doc.text.reserve(bytes.size());
    std::int32_t paragraphStart = 0;
    auto endParagraph = [&] {
        if (rich)
            doc.paragraphs.push_back({paragraphStart, std::int32_t(doc.text.size()) - paragraphStart, {}});
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            endParagraph();
            doc.text += u'\n';
            paragraphStart = std::int32_t(doc.text.size());
        } else {
            doc.text += table[static_cast<unsigned char>(b)];
        }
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
