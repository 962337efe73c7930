// SPDX-License-Identifier: MIT
#include "tools/chapters/tests/RtfScan.h"

#include <cctype>
#include <cstdint>

namespace edition::test {
namespace {

// Windows-1256 0x80..0xFF, for turning the text back into UTF-8.
constexpr char16_t kHigh[128] = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0679, 0x2039, 0x0152,
    0x0686, 0x0698, 0x0688, 0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x06A9, 0x2122,
    0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, 0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, 0x06C1,
    0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D,
    0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, 0x0637, 0x0638, 0x0639,
    0x063A, 0x0640, 0x0641, 0x0642, 0x0643, 0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF, 0x064B, 0x064C, 0x064D, 0x064E, 0x00F4,
    0x064F, 0x0650, 0x00F7, 0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Where the characters of a group go: None is the body text, Skip drops them, and the two tables
// collect their entries.
enum class Dest { None, Skip, FontTable, ColourTable };

// The state that a '{' saves and its '}' brings back, so that a font or direction set inside a
// group ends with it.
struct Group {
    Dest dest = Dest::None;
    int font = 0;
    bool rtl = false;
    int depthInTable = 0; // inside the font table: 1 = an entry, 2 = a group inside an entry
};

} // namespace

// The search goes on from the end of each match, so "aaaa" holds "aa" twice. The needle must not
// be empty, or the search would never move on.
int countOf(std::string_view haystack, std::string_view needle)
{
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + needle.size()))
        ++n;
    return n;
}

// Goes through the bytes once. g is the state of the current group and stack holds those around
// it; control words change g, and characters go to the text lambda, which sorts them by g.dest.
// The font table has to come before the body, since the check of Arabic runs looks up fonts
// already stored.
ScannedRtf scanRtf(std::string_view rtf)
{
    ScannedRtf out;
    std::vector<Group> stack;
    Group g;
    // -1 means that no \f number has been seen for the current entry; its closing brace then
    // stores nothing.
    int entryNumber = -1;
    FontEntry entry;
    Colour colour;
    int skipFallback = 0;

    auto text = [&](char32_t c, bool escaped) {
        if (g.dest != Dest::None) {
            // Only depth 1 adds to the name, so text in a group nested inside an entry stays out
            // of it.
            if (g.dest == Dest::FontTable && g.depthInTable == 1)
                entry.name.push_back(static_cast<char>(c));
            // Each ';' ends one colour, even with no component given: ";\red255\green0\blue0;"
            // yields an automatic entry, then red.
            if (g.dest == Dest::ColourTable && c == U';') {
                out.colours.push_back(colour);
                colour = Colour{};
            }
            return;
        }
        if (escaped) {
            // An escaped byte counts as misplaced if the run is not \rtlch, its font is not in the
            // table, or that font's charset is not 178.
            const auto font = out.fonts.find(g.font);
            if (!g.rtl || font == out.fonts.end() || font->second.charset != 178)
                ++out.arabicOutsideArabicRuns;
        }
        appendUtf8(out.plain, c);
        ++out.visible;
    };

    std::size_t i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            // Saved before the depth goes up, so the matching '}' restores the outer depth. In
            // {\fonttbl{\f0 Arial;}} the table's own group is at depth 0 and the entry at 1.
            stack.push_back(g);
            if (g.dest == Dest::FontTable)
                ++g.depthInTable;
            ++i;
            continue;
        }
        if (c == '}') {
            // The entry must be stored before the state is popped, while the depth still says that
            // an entry is closing. "Arial;" is stored as "Arial".
            if (g.dest == Dest::FontTable && g.depthInTable == 1 && entryNumber >= 0) {
                if (!entry.name.empty() && entry.name.back() == ';')
                    entry.name.pop_back();
                out.fonts[entryNumber] = entry;
                entryNumber = -1;
                entry = FontEntry{};
            }
            // A '}' with no open group ends the scan, and whatever follows is ignored.
            if (stack.empty())
                break;
            g = stack.back();
            stack.pop_back();
            ++i;
            continue;
        }
        // Raw line ends in RTF are not text; paragraph ends come from \par.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            if (skipFallback > 0)
                --skipFallback;
            else
                text(static_cast<unsigned char>(c), false);
            ++i;
            continue;
        }
        // A control symbol or word.
        if (i + 1 >= rtf.size())
            break;
        const char next = rtf[i + 1];
        if (next == '\'') {
            const int byte = std::stoi(std::string(rtf.substr(i + 2, 2)), nullptr, 16);
            // Steps over the backslash, the quote and two hex digits, also when the character is
            // dropped as a fallback.
            i += 4;
            if (skipFallback > 0) {
                --skipFallback;
                continue;
            }
            text(byte < 0x80 ? char32_t(byte) : char32_t(kHigh[byte - 0x80]), byte >= 0x80);
            continue;
        }
        // \* marks a destination a reader may ignore, so the rest of its group is skipped. Inside
        // a table the destination stays as it is, which keeps the entry tracking intact.
        if (next == '*') {
            if (g.dest == Dest::None)
                g.dest = Dest::Skip;
            i += 2;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            // These three stand for themselves; the other symbols add no text here.
            if (next == '\\' || next == '{' || next == '}')
                text(static_cast<unsigned char>(next), false);
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
            ++j;
        const std::string word(rtf.substr(i + 1, j - i - 1));
        std::string param;
        if (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) {
            const std::size_t k = j;
            ++j;
            while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j])))
                ++j;
            param = std::string(rtf.substr(k, j - k));
        }
        // One space ends a control word and belongs to it; a second one would be text. "\f12 ab"
        // gives the word "f", the parameter "12" and the text "ab".
        if (j < rtf.size() && rtf[j] == ' ')
            ++j;
        i = j;
        const int value = param.empty() ? 0 : std::stoi(param);

        if (g.dest == Dest::FontTable) {
            // The depth test keeps an \f in a nested group from renumbering the entry.
            if (word == "f" && g.depthInTable == 1)
                entryNumber = value;
            else if (word == "fcharset")
                entry.charset = value;
            continue;
        }
        if (g.dest == Dest::ColourTable) {
            if (word == "red")
                colour.red = value;
            else if (word == "green")
                colour.green = value;
            else if (word == "blue")
                colour.blue = value;
            continue;
        }
        if (g.dest != Dest::None)
            continue;

        if (word == "fonttbl") {
            g.dest = Dest::FontTable;
            g.depthInTable = 0;
            continue;
        }
        if (word == "colortbl") {
            g.dest = Dest::ColourTable;
            continue;
        }
        if (word == "stylesheet" || word == "info" || word == "pict" || word == "object") {
            g.dest = Dest::Skip;
            // Counted here because the skipped group never reaches the general count below.
            if (word == "pict" || word == "object")
                ++out.words[word];
            continue;
        }
        ++out.words[word];
        // \fs24 counts under both "fs" and "fs24", so a test can ask for the word or for one exact
        // value.
        if (!param.empty())
            ++out.words[word + param];
        if (word == "f") {
            g.font = value;
            out.bodyFonts.insert(value);
        } else if (word == "plain") {
            g.font = 0;
        } else if (word == "rtlch") {
            // Nothing sets this back to false but the end of the group, which restores the outer
            // state.
            g.rtl = true;
        } else if (word == "par") {
            out.plain.push_back('\n');
            ++out.visible;
        } else if (word == "tab") {
            out.plain.push_back('\t');
            ++out.visible;
        } else if (word == "chftn") {
            out.plain.push_back('#');
            ++out.visible;
        } else if (word == "u") {
            appendUtf8(out.plain, static_cast<char32_t>(static_cast<std::uint16_t>(value)));
            ++out.visible;
            skipFallback = 1;
        }
    }
    return out;
}

} // namespace edition::test
