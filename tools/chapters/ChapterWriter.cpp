// SPDX-License-Identifier: MIT
#include "tools/chapters/ChapterWriter.h"

#include "platform/base/Failure.h"
#include "tools/chapters/Cp1256.h"
#include "tools/chapters/FontTable.h"
#include "tools/chapters/Prng.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace edition {
namespace {

// Turns a chapter into RTF of an exact byte length. writeChapterRtf builds the parts around the
// body, derives from the space left a budget of bytes per visible character, and hands it to
// BodyWriter, which opens extra runs whenever its output lags behind. Rsids supplies the session
// numbers the runs name, and last of all its table is stretched over the bytes that remain. If the
// body overshoots, everything is rebuilt from the same seed with a larger reserve. One generator
// serves fonts, identifiers, dates and runs, so moving a draw shifts the later ones.
constexpr std::string_view kHeader =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0\\stshfdbch0\\stshfloch0"
    "\\stshfhich0\\stshfbi0\\deflang1033\\deflangfe1033";

// The empty entry before the first semicolon is colour 0, so \cf1 is black and \cf2 blue.
// Look::colour indexes this order, up to 16.
constexpr std::string_view kColours =
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
    "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;"
    "\\red255\\green255\\blue255;\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;"
    "\\red128\\green0\\blue128;\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;"
    "\\red192\\green192\\blue192;}";

// Ends without a space because its users append either another control word or their own space.
constexpr std::string_view kParaTail =
    "\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0";

// The closing space ends the last control word; a reader swallows it, so it does not show up as
// text.
constexpr std::string_view kPlainLtr =
    "\\ltrch\\fcs0 \\fs24\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 ";

// The revision-save table's filler: entries of 13 bytes ("\rsid" and eight
// digits) and 12 bytes (seven digits), which together make any length from
// 132 bytes on.
constexpr std::size_t kMinFill = 200;

std::string num(long long v) { return std::to_string(v); }

// Keeps lines of the output short, breaking only before a control word or
// a group, where a line end means nothing to a reader.
class Output {
public:
    void put(std::string_view token)
    {
        // The length is tested before the token is added, so a line can run past 240, and a token
        // that starts with plain text is never broken before. The two bytes of the line end count
        // in size(), which the budget and the final sum rely on.
        if (lineLength_ > 240 && !token.empty() && (token[0] == '\\' || token[0] == '{')) {
            text_ += "\r\n";
            lineLength_ = 0;
        }
        text_ += token;
        lineLength_ += token.size();
    }
    void newline()
    {
        text_ += "\r\n";
        lineLength_ = 0;
    }
    std::size_t size() const { return text_.size(); }
    std::string& text() { return text_; }

private:
    std::string text_;
    std::size_t lineLength_ = 0;
};

// The revision-save identifiers of a chapter: a few editing sessions that
// runs and paragraphs name, plus those the table lists to fill it.
class Rsids {
public:
    // Needs at least one session, since front() is read at once. The first identifier doubles as
    // the document's root and as the session the text starts in.
    Rsids(int sessions, Prng& rng) : rng_(rng)
    {
        while (static_cast<int>(pool_.size()) < sessions)
            pool_.push_back(fresh(8));
        current_ = pool_.front();
    }

    long long root() const { return pool_.front(); }
    long long current() const { return current_; }
    // Draws from the whole pool, so it may return the current session again.
    long long other() { return pool_[static_cast<std::size_t>(rng_.below(static_cast<int>(pool_.size())))]; }

    // Now and then the text was typed in another session.
    void step(int percent)
    {
        if (rng_.chance(percent))
            current_ = other();
    }

    // Pool identifiers have eight digits, so each entry takes 5 + 8 = 13 bytes: 12 sessions make
    // 156 bytes, 48 make 624.
    std::size_t poolBytes() const { return pool_.size() * 13; }

    // The whole table, exactly `bytes` long.
    std::string table(std::size_t bytes)
    {
        // The pool comes first, so that the identifiers named by runs and paragraphs are listed in
        // the table; the filler follows.
        std::string out = "{\\*\\rsidtbl ";
        for (long long r : pool_)
            out += "\\rsid" + num(r);
        const std::size_t end = 1;
        // Guards the unsigned subtraction below and leaves the filler at least 132 bytes, the
        // length from which 12s and 13s can make up any sum.
        if (bytes < out.size() + end + 132)
            throw platform::Failure("The revision table has no room left");
        std::size_t left = bytes - out.size() - end;
        int onLine = 0;
        // Takes 13 bytes a turn, or 15 with a line end, so it stops with 286 to 300 bytes left
        // when it runs at all. That is well above the 132 the exact split below needs.
        while (left > 300) {
            if (onLine == 10) {
                out += "\r\n";
                left -= 2;
                onLine = 0;
            }
            out += "\\rsid" + num(fresh(8));
            left -= 13;
            ++onLine;
        }
        // As 13 leaves 1 when divided by 12, the number of long entries is the remainder of left
        // by 12, at most 11. With 290 bytes left, 2 long entries take 26 and 22 short ones take
        // the other 264.
        int eights = 0;
        while ((left - 13 * static_cast<std::size_t>(eights)) % 12 != 0)
            ++eights;
        for (int i = 0; i < eights; ++i)
            out += "\\rsid" + num(fresh(8));
        for (std::size_t i = 0; i < (left - 13 * static_cast<std::size_t>(eights)) / 12; ++i)
            out += "\\rsid" + num(fresh(7));
        out += "}";
        return out;
    }

private:
    // The range fixes the digit count, which the byte sums in table() and poolBytes() depend on.
    // used_ covers pool and filler together, so no identifier is listed twice; a repeat is simply
    // drawn again.
    long long fresh(int digits)
    {
        for (;;) {
            const long long low = digits == 8 ? 10000000 : 1000000;
            const long long high = digits == 8 ? 16777215 : 9999999;
            const long long r = low + static_cast<long long>(rng_.next() % static_cast<std::uint64_t>(high - low + 1));
            if (used_.insert(r).second)
                return r;
        }
    }

    Prng& rng_;
    std::vector<long long> pool_;
    std::set<long long> used_;
    long long current_ = 0;
};

std::string escapeText(std::u32string_view text, std::string_view where)
{
    std::string out;
    for (char32_t c : text) {
        if (c == U'\t') {
            out += "\\tab ";
        } else if (c == U'\uFDFA') {
            out += "\\u-518\\'3f";
        } else if (c == U'\\' || c == U'{' || c == U'}') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            const int b = Cp1256::byteFor(c);
            // Catches -1 for characters the code page lacks, and also control characters and
            // U+007F, which byteFor returns unchanged but which have no escape here.
            if (b < 0x80)
                throw platform::Failure::format("A character outside Windows-1256 in %s", where);
            static constexpr char kDigits[] = "0123456789abcdef";
            out += "\\'";
            out.push_back(kDigits[(b >> 4) & 0xF]);
            out.push_back(kDigits[b & 0xF]);
        }
    }
    return out;
}

// Splits text into words and the spaces between them, where a run may end.
std::vector<std::u32string_view> pieces(std::u32string_view text)
{
    // The pieces are views into the caller's text, which must outlive them. They alternate between
    // spaces and other characters, and joined they give the text back: "ab  cd" becomes "ab", two
    // spaces, "cd". A tab counts as part of a word.
    std::vector<std::u32string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        const bool space = text[i] == U' ';
        while (j < text.size() && (text[j] == U' ') == space)
            ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// Writes paragraphs one after another and keeps the byte count near ratio times the characters
// written so far. It catches up by closing a run and opening another in the same look, which adds
// a run header without changing what is shown.
class BodyWriter {
public:
    BodyWriter(Output& out, const FontTable& fonts, Rsids& rsids, Prng& rng, bool heavy, double ratio, std::string where)
        : out_(out), fonts_(fonts), rsids_(rsids), rng_(rng), heavy_(heavy), ratio_(ratio),
          start_(out.size()), where_(std::move(where)) {}

    void paragraph(const Paragraph& p)
    {
        paragraphStart(p);
        // The paragraph mark takes the look of the last span, even when that is a note.
        const Look closing = p.spans.empty() ? Look{} : p.spans.back().look;
        bool parInRun = false;
        for (std::size_t i = 0; i < p.spans.size(); ++i) {
            const Span& span = p.spans[i];
            const bool last = i + 1 == p.spans.size();
            if (span.kind == Span::Kind::Note) {
                note(span);
            } else {
                // A light document that is on budget puts \par into its last text run. When
                // behind, or heavy, it gets a run of its own below, which spends more bytes.
                parInRun = text(span.text, span.look, last && !behind() && !heavy_);
            }
        }
        if (!parInRun) {
            out_.put(runHeader(closing, false));
            out_.put("\\par }");
        }
        chars_ += 1;
    }

    void pageBreak(const Look& look)
    {
        out_.put(runHeader(look, false));
        out_.put("\\page }");
    }

    // The document's last paragraph: an empty one after a page break.
    void finalParagraph(const Look& look)
    {
        // Stands outside paragraphStart, so its defaults are written out in full whatever kind
        // came before.
        out_.put("\\pard\\plain \\rtlpar\\qr\\qk0 \\li0\\ri0" + std::string(kParaTail) + "\\pararsid" +
                 num(rsids_.current()) + " \\rtlch\\fcs1 \\af" + num(fonts_.number(FontRole::Main)) +
                 "\\afs32\\alang1025 " + std::string(kPlainLtr));
        out_.put(runHeader(look, false));
        out_.put("\\par }");
        chars_ += 1;
    }

private:
    // With a ratio of 6, 1000 characters allow 6000 bytes, so 5400 written bytes count as behind.
    // Only bytes since start_ are measured, line ends included.
    bool behind() const { return static_cast<double>(out_.size() - start_) < ratio_ * static_cast<double>(chars_); }

    // Opens a group that the caller must close. Font, size and bold are given twice, after
    // \rtlch\fcs1 for right-to-left text and after \ltrch\fcs0 for the rest, so both halves have
    // to change together.
    std::string runHeader(const Look& look, bool charRsid)
    {
        const std::string f = num(fonts_.number(look.font));
        const std::string size = num(look.halfPoints);
        std::string s = "{\\rtlch\\fcs1 ";
        if (look.bold)
            s += "\\ab";
        s += "\\af" + f + "\\afs" + size;
        if (heavy_)
            s += "\\alang1025";
        s += " \\ltrch\\fcs0 ";
        if (look.bold)
            s += "\\b";
        s += "\\f" + f + "\\fs" + size;
        if (look.expandTwips != 0)
            s += "\\expnd" + num(look.expandTwips / 4) + "\\expndtw" + num(look.expandTwips);
        if (look.colour != 0)
            s += "\\cf" + num(look.colour);
        // Latin runs leave out the Arabic language tags here and below.
        if (look.font != FontRole::Latin)
            s += "\\lang1025\\langfe1033";
        if (heavy_)
            s += "\\kerning0";
        if (look.font != FontRole::Latin)
            s += "\\langnp1025";
        s += "\\insrsid" + num(rsids_.current());
        if (charRsid)
            s += "\\charrsid" + num(rsids_.other());
        if (look.superscript)
            s += "\\super";
        s += " ";
        return s;
    }

    void paragraphStart(const Paragraph& p)
    {
        // The session may change before the paragraph's identifier is written, so \pararsid and
        // the runs that follow start from the same one.
        rsids_.step(heavy_ ? 20 : 8);
        const std::string main = num(fonts_.number(FontRole::Main));
        // These 12 characters are what the replacement below cuts off, so the two must change
        // together. Dropping \plain there keeps the character defaults of the paragraph before,
        // which still hold because the runs sit in groups of their own.
        std::string s = "\\pard\\plain ";
        // This is the paragraph's default size in half-points; the runs set their own from their
        // Look.
        std::string size = "32";
        switch (p.kind) {
        case Paragraph::Kind::Heading:
            s += "\\rtlpar\\qc \\li0\\ri0\\sb240\\sa240\\keepn";
            size = "34";
            break;
        case Paragraph::Kind::SubHeading:
            s += "\\rtlpar\\qc \\li0\\ri0\\sb120\\sa120\\keepn";
            size = "28";
            break;
        case Paragraph::Kind::Body:
        case Paragraph::Kind::Small:
            s += p.kashida ? "\\rtlpar\\qr\\qk0 " : "\\rtlpar\\qr ";
            s += "\\fi567\\li0\\ri0\\sa120";
            if (p.kind == Paragraph::Kind::Small)
                size = "24";
            break;
        case Paragraph::Kind::Latin:
            s += "\\ltrpar\\ql \\li0\\ri0\\sa120";
            size = "24";
            break;
        }
        s += std::string(kParaTail) + "\\pararsid" + num(rsids_.current()) + " ";
        // Like a word processor, a light document restates the paragraph's
        // character defaults only where the kind of paragraph changes.
        if (heavy_ || !previous_ || *previous_ != p.kind)
            s += "\\rtlch\\fcs1 \\af" + main + "\\afs" + size + "\\alang1025 " + std::string(kPlainLtr);
        else
            s.replace(0, 12, "\\pard ");
        // Remembered for the next paragraph: of three Body paragraphs in a row, a light document
        // gives the defaults only in the first.
        previous_ = p.kind;
        out_.newline();
        out_.put(s);
    }

    // Returns whether the paragraph's \par went into the last run.
    bool text(std::u32string_view text, const Look& look, bool closeParagraph)
    {
        bool open = false;
        bool hasText = false;
        auto openRun = [&] {
            // Steps before the header is built, so that the header names the new session.
            rsids_.step(heavy_ ? 6 : 2);
            out_.put(runHeader(look, heavy_ && rng_.chance(40)));
            open = true;
            hasText = false;
        };
        for (std::u32string_view piece : pieces(text)) {
            // A run is split only between pieces and only after it holds one, so catching up adds
            // at most one header per word or space.
            if (!open) {
                openRun();
            } else if (hasText && behind()) {
                out_.put("}");
                openRun();
            }
            const std::string escaped = escapeText(piece, where_);
            // Escapes are the points a line may break at.
            std::size_t i = 0;
            while (i < escaped.size()) {
                // Cuts before the next backslash, so \'c7\'e1 goes out as two tokens and put() may
                // end the line between them.
                std::size_t j = escaped.find('\\', i + 1);
                // A Unicode escape keeps its fallback byte on its line.
                if (escaped.compare(i, 2, "\\u") == 0 && j != std::string::npos)
                    j = escaped.find('\\', j + 1);
                if (j == std::string::npos)
                    j = escaped.size();
                out_.put(std::string_view(escaped).substr(i, j - i));
                i = j;
            }
            // Counts characters of the source, not escaped bytes: an Arabic letter takes four
            // bytes as \'c7 but is one character of the budget.
            chars_ += piece.size();
            hasText = true;
        }
        // Empty text opens no run, and false tells paragraph() that it still has to write \par.
        if (!open)
            return false;
        if (closeParagraph) {
            out_.put("\\par }");
            return true;
        }
        out_.put("}");
        return false;
    }

    // Writes the mark in the body, then a \footnote group with the mark again, the text and its
    // own paragraph end. The note resets its formatting inside that group, so the surrounding
    // paragraph's defaults and previous_ stay as they were. Its text goes through text(), so long
    // notes are split to meet the budget too.
    void note(const Span& span)
    {
        const std::string f = num(fonts_.number(FontRole::Main));
        out_.put("{\\rtlch\\fcs1 \\af" + f + "\\afs32 \\ltrch\\fcs0 \\cs16\\f" + f + "\\fs32\\insrsid" +
                 num(rsids_.current()) + "\\super\\chftn}");
        chars_ += 1;
        out_.put("{\\footnote \\pard\\plain \\s15\\rtlpar\\qr\\qk0 \\li0\\ri0" + std::string(kParaTail) + "\\pararsid" +
                 num(rsids_.current()) + " \\rtlch\\fcs1 \\af" + f + "\\afs24\\alang1025 " + std::string(kPlainLtr));
        out_.put("{\\rtlch\\fcs1 \\af" + f + "\\afs24 \\ltrch\\fcs0 \\cs16\\f" + f + "\\fs24\\insrsid" +
                 num(rsids_.current()) + "\\super\\chftn}");
        chars_ += 1;
        // The space sets the note's text off from its mark.
        std::u32string body = U" ";
        body += span.text;
        text(body, span.look, false);
        out_.put(runHeader(span.look, false));
        // The first brace closes the run, the second the footnote group.
        out_.put("\\par }}");
        chars_ += 1;
    }

    Output& out_;
    const FontTable& fonts_;
    Rsids& rsids_;
    Prng& rng_;
    bool heavy_;
    double ratio_;
    std::size_t start_;
    std::size_t chars_ = 0;
    std::string where_;
    std::optional<Paragraph::Kind> previous_;
};

// note() refers to \s15 and \cs16 by number, so these definitions must keep theirs.
std::string stylesheet(const FontTable& fonts)
{
    const std::string f = num(fonts.number(FontRole::Main));
    return "{\\stylesheet{\\qr \\li0\\ri0" + std::string(kParaTail) + " \\rtlch\\fcs1 \\af" + f +
           "\\afs24\\alang1025 " + std::string(kPlainLtr) +
           "\\snext0 Normal;}{\\*\\cs10 \\additive \\ssemihidden Default Paragraph Font;}"
           "\r\n{\\s15\\qr \\li0\\ri0" +
           std::string(kParaTail) + " \\rtlch\\fcs1 \\af" + f + "\\afs20\\alang1025 \\ltrch\\fcs0 \\fs20\\lang1033"
           "\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\sbasedon0 \\snext15 \\ssemihidden footnote text;}"
           "\r\n{\\*\\cs16 \\additive \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\super \\sbasedon10 \\ssemihidden footnote reference;}}";
}

std::string infoGroup(const Chapter& chapter, std::size_t visible, Prng& rng)
{
    std::size_t words = 0;
    std::size_t letters = 0;
    for (const Paragraph& p : chapter.paragraphs)
        for (const Span& s : p.spans) {
            // Starts afresh in each span, so a word set in two looks counts as two. "ab cd" in one
            // span gives 2 words and 4 letters.
            bool inWord = false;
            for (char32_t c : s.text) {
                const bool space = c == U' ' || c == U'\t';
                if (!space) {
                    ++letters;
                    if (!inWord)
                        ++words;
                }
                inWord = !space;
            }
        }
    const int year = 2004 + rng.below(2);
    const int month = rng.between(1, 12);
    // Days stop at 28 so that they exist in February as well. The revision falls in the year after
    // creation, so it is later whichever months are drawn.
    auto time = [&](std::string_view name, int y, int mo) {
        return "{\\" + std::string(name) + "\\yr" + num(y) + "\\mo" + num(mo) + "\\dy" + num(rng.between(1, 28)) +
               "\\hr" + num(rng.between(8, 20)) + "\\min" + num(rng.between(0, 59)) + "}";
    };
    return "{\\info{\\title Chapter " + num(chapter.number) + " of the sample edition}"
           "{\\author Sample Editor}{\\operator Sample Editor}" +
           time("creatim", year, month) + time("revtim", year + 1, rng.between(1, 12)) + "{\\version" +
           num(rng.between(2, 40)) + "}{\\edmins" + num(rng.between(20, 4000)) + "}{\\nofpages" +
           num(visible / 1800 + 1) + "}{\\nofwords" + num(words) + "}{\\nofchars" + num(letters) +
           "}{\\*\\company Sample Foundation}{\\nofcharsws" + num(visible) + "}{\\vern24613}}";
}

std::string documentSettings(long long root, bool footnotes)
{
    const std::string r = num(root);
    auto separator = [&](std::string_view name, std::string_view mark) {
        return "{\\*\\" + std::string(name) + " \\pard\\plain \\rtlpar\\qr \\li0\\ri0" + std::string(kParaTail) +
               " \\rtlch\\fcs1 \\af0\\afs24\\alang1025 " + std::string(kPlainLtr) + "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid" +
               r + " \\" + std::string(mark) + "\r\n\\par }}";
    };
    // The settings end in a bare number. The body begins with a line end, which closes it off
    // before the first \pard.
    return "\\paperw11906\\paperh16838\\margl1797\\margr1797\\margt1440\\margb1440\\gutter0\\rtlgutter "
           "\\deftab720\\widowctrl\\ftnbj\\aenddoc\\hyphhotz425\\noxlattoyen\r\n\\expshrtn\\noultrlspc\\dntblnsbdb\\nospaceforul\\formshade"
           "\\horzdoc\\dgmargin\\dghspace180\\dgvspace180\\dghorigin1797\\dgvorigin1440\\dghshow1\\dgvshow1\\jexpand"
           "\\viewkind1\\viewscale100\\pgbrdrhead\\pgbrdrfoot\\splytwnine\\ftnlytwnine\\htmautsp\\nolnhtadjtbl"
           "\\useltbaln\\alntblind\\lytcalctblwd\r\n\\lyttblrtgr\\lnbrkrule\\nobrkwrptbl\\snaptogridincell"
           "\\allowfieldendsel\\wrppunct\\asianbrkrule\\rsidroot" + r +
           "\\newtblstyruls\\nogrowautofit \\fet0" +
           (footnotes ? separator("ftnsep", "chftnsep") + "\r\n" + separator("ftnsepc", "chftnsepc") + "\r\n" +
                            separator("aftnsep", "chftnsep") + "\r\n" + separator("aftnsepc", "chftnsepc")
                      : std::string()) +
           "\r\n\\sectd \\rtlsect\\linex0\\endnhere\\sectlinegrid360\\sectdefaultcl\\sftnbj\\sectrsid" + r;
}

} // namespace

// The chapter must hold at least one paragraph: its size is a divisor below, and the last
// paragraph is read for its look.
std::string writeChapterRtf(const Chapter& chapter, const ChapterPlan& plan, const Sources& sources)
{
    const std::string where = "chapter " + num(plan.number);
    const std::size_t visible = visibleLength(chapter);

    // Bytes held back from the body's budget, because runs are added in whole headers and can
    // overshoot it.
    std::size_t reserve = 1500;
    for (int attempt = 0; attempt < 8; ++attempt) {
        Prng rng(plan.seed * 2654435761u + 17);
        const FontTable fonts(plan.fontCount, sources.fontFamilies, rng);
        Rsids rsids(plan.heavy ? 48 : 12, rng);

        std::string head = std::string(kHeader) + fonts.rtf() + "\r\n" + std::string(kColours) + "\r\n" +
                           stylesheet(fonts) + "\r\n";
        std::string middle = "\r\n{\\*\\generator kitab-chapters 1.0;}" + infoGroup(chapter, visible, rng) + "\r\n" +
                             documentSettings(rsids.root(), plan.footnotes > 0);

        // The 16 covers the revision table's opening and closing, 12 + 1 bytes, with a little to
        // spare; the 1 is the document's last brace.
        const std::size_t fixed = head.size() + middle.size() + rsids.poolBytes() + 16 + 1;
        if (plan.inflatedSize < fixed + reserve)
            throw platform::Failure::format("The text of %s leaves no room for its formatting",
                                            where + " (" + num(static_cast<long long>(fixed)) + " bytes fixed)");
        // With 60000 bytes in all, 8000 fixed, 1500 in reserve and 5000 characters, the body may
        // spend 50500 / 5000 = 10.1 bytes a character. The check above keeps the unsigned
        // difference from wrapping.
        const double ratio = static_cast<double>(plan.inflatedSize - fixed - reserve) / static_cast<double>(visible);

        Output body;
        BodyWriter writer(body, fonts, rsids, rng, plan.heavy, ratio, where);
        for (const Paragraph& p : chapter.paragraphs)
            writer.paragraph(p);
        const Look last = chapter.paragraphs.back().spans.empty() ? Look{} : chapter.paragraphs.back().spans.back().look;
        if (chapter.pageAtEnd) {
            writer.pageBreak(last);
            writer.finalParagraph(last);
        }
        body.put("}");

        const std::size_t used = head.size() + middle.size() + body.size();
        // kMinFill exceeds the 132 bytes table() insists on, so a body that passes here leaves it
        // enough room.
        const std::size_t needed = used + rsids.poolBytes() + 16 + kMinFill;
        if (needed > plan.inflatedSize) {
            // Every character takes at least one byte, so below 1.0 the budget is already less
            // than the bare text and a larger reserve cannot help.
            if (ratio < 1.0)
                break;
            // An overshoot of 400 bytes raises the reserve from 1500 to 2900, which lowers the
            // ratio and so the number of extra runs.
            reserve += needed - plan.inflatedSize + 1000;
            continue;
        }
        // The table can be sized only now, when the other parts are final, though it stands
        // between head and middle.
        std::string rtf = head + rsids.table(plan.inflatedSize - used) + middle + body.text();
        if (rtf.size() != plan.inflatedSize)
            throw platform::Failure::format("The size of %s came out wrong", where);
        return rtf;
    }
    throw platform::Failure::format("The text of %s does not fit its size", where + " (" + num(static_cast<long long>(visible)) + " characters)");
}

} // namespace edition
