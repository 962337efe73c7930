// SPDX-License-Identifier: MIT
#include "tools/chapters/Pages.h"

#include "platform/base/Failure.h"
#include "tools/chapters/Cp1256.h"
#include "tools/chapters/Prng.h"
#include "tools/chapters/Sources.h"

#include <array>
#include <sstream>
#include <string_view>

namespace edition {
namespace {

// The size is the byte count of the finished page, which listDefinitions makes up to the last
// byte. The seed feeds the list ids alone, so changing it alters those digits but not the length.
const std::array<PagePlan, 3> kPages = {{
    {1, 17892, "./1.files/filelist.xml", 0x51},
    {2, 19710, "./2.files/filelist.xml", 0x52},
    {3, 63204, "./new1.files/filelist.xml", 0x53},
}};

void replaceAll(std::string& text, std::string_view key, std::string_view value)
{
    // The search goes on behind the inserted value, so a value that contains the key is not
    // replaced again.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

std::string crlf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 20);
    for (char c : text) {
        // Existing carriage returns go first, so a template saved with CR LF does not come out as
        // CR CR LF.
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "\r\n";
        else
            out.push_back(c);
    }
    return out;
}

// The width is written twice, as the attribute and in points in the style, and both must agree.
// The text goes in as HTML, without escaping.
std::string cell(std::string_view width, std::string_view align, std::string_view text, std::string_view size)
{
    std::string s = "  <td width=";
    s += width;
    s += " valign=top style='width:";
    s += width;
    s += ".0pt;border:solid windowtext 1.0pt;mso-border-alt:solid windowtext .5pt;padding:0cm 5.4pt 0cm 5.4pt'>\n"
         "  <p class=MsoNormal dir=RTL style='text-align:";
    s += align;
    s += ";direction:rtl;unicode-bidi:embed'><span lang=AR-SA style='font-size:";
    s += size;
    s += ";font-family:\"Simplified Arabic\"'>";
    s += text;
    s += "<o:p></o:p></span></p>\n  </td>\n";
    return s;
}

// The works of page 3: a table for each "@ subject", a row for each
// "title | note".
std::string worksTables(const std::filesystem::path& path)
{
    std::string out;
    int row = 0;
    int tables = 0;
    // Does nothing before the first subject, when no table is open yet. It runs at each new
    // subject and once after the last line.
    auto close = [&] {
        if (tables > 0)
            out += "</table>\n\n</div>\n\n";
    };
    for (const std::string& line : readLines(path)) {
        if (line.starts_with("@ ")) {
            close();
            ++tables;
            row = 0;
            out += "<p class=MsoNormal dir=RTL style='margin-top:12.0pt;text-align:right;direction:rtl;"
                   "unicode-bidi:embed'><b><span lang=AR-SA style='font-size:16.0pt;font-family:\"Simplified Arabic\";"
                   "color:navy'>" +
                   line.substr(2) + "<o:p></o:p></span></b></p>\n\n<div align=right>\n\n"
                   "<table class=MsoTableGrid dir=rtl border=1 cellspacing=0 cellpadding=0\n style='border-collapse:"
                   "collapse;border:none;mso-border-alt:solid windowtext .5pt;mso-yfti-tbllook:480;\n mso-padding-alt:"
                   "0cm 5.4pt 0cm 5.4pt;mso-border-insideh:.5pt solid windowtext;mso-border-insidev:\n .5pt solid "
                   "windowtext'>\n";
            continue;
        }
        // The first bar splits the line, so a later one stays in the note. A work before the first
        // subject has no table to go into and is refused too.
        const auto bar = line.find(" | ");
        if (bar == std::string::npos || tables == 0)
            throw platform::Failure::format("A line of %s is neither a subject nor a work", path.string());
        // The row index counts from 0, the number shown in the first cell from 1.
        out += " <tr style='mso-yfti-irow:" + std::to_string(row) + "'>\n";
        out += cell("30", "center", std::to_string(row + 1), "14.0pt");
        out += cell("250", "right", line.substr(0, bar), "14.0pt");
        out += cell("160", "right", line.substr(bar + 3), "12.0pt");
        out += " </tr>\n";
        ++row;
    }
    close();
    return out;
}

// Word processors list their numbering definitions in the page's style
// block; these fill the page to its size. Each template id takes 10 or 11
// bytes, so the last definition can take up any rest from 100 bytes on.
std::string listDefinitions(std::size_t bytes, Prng& rng, std::string_view where)
{
    // Gives exactly the digits asked for, with no leading zero: for 9 digits, 100000000 plus 0 to
    // 899999999. The byte counts below rest on this.
    auto id = [&](int digits) {
        long long low = digits == 10 ? 1000000000LL : 100000000LL;
        return std::to_string(low + static_cast<long long>(rng.next() % static_cast<std::uint64_t>(low * 9)));
    };
    // The length depends on the digits of n and the length of templates alone, as the list id has
    // ten digits. A definition can therefore be measured with one id and written with another.
    auto definition = [&](int n, std::string_view templates) {
        std::string s = "@list l" + std::to_string(n) + "\r\n\t{mso-list-id:" + id(10) +
                        ";\r\n\tmso-list-type:hybrid;\r\n\tmso-list-template-ids:" + std::string(templates) + ";}\r\n";
        s += "@list l" + std::to_string(n) + ":level1\r\n\t{mso-level-number-format:arabic-alpha;\r\n"
             "\tmso-level-tab-stop:36.0pt;\r\n\tmso-level-number-position:right;\r\n\ttext-indent:-18.0pt;}\r\n";
        return s;
    };
    std::string out;
    int n = 0;
    const std::size_t shortest = definition(0, id(10)).size();
    // A definition in this loop is at most 88 bytes longer than the shortest, for eight more ids
    // of 11 bytes, plus the extra digits of n. The margin keeps the unsigned difference from
    // wrapping and leaves the last definition well over 100 bytes.
    while (bytes - out.size() > 2 * shortest + 400) {
        std::string templates = id(10);
        for (int i = rng.between(2, 8); i > 0; --i)
            templates += " " + id(rng.chance(50) ? 10 : 9);
        out += definition(n++, templates);
    }
    const std::size_t fixedPart = definition(n, "").size();
    // Needed when the space is so small that the loop did not run. Written as a sum, because the
    // subtraction that follows would wrap below zero.
    if (bytes < out.size() + fixedPart + 100)
        throw platform::Failure::format("No room for the list definitions of %s", where);
    std::size_t rest = bytes - out.size() - fixedPart;
    // The first id has no leading space: write it as " " + id and drop the
    // space afterwards.
    rest += 1;
    int longer = 0;
    // An id with its space takes 11 or 10 bytes, so the count of long ones is the last digit of
    // rest, 9 at most. With 347 bytes free, rest is 348: 8 long ids take 88 and 26 short ones 260,
    // and dropping the first space gives 347.
    while ((rest - 11 * static_cast<std::size_t>(longer)) % 10 != 0)
        ++longer;
    std::string templates;
    for (int i = 0; i < longer; ++i)
        templates += " " + id(10);
    for (std::size_t i = 0; i < (rest - 11 * static_cast<std::size_t>(longer)) / 10; ++i)
        templates += " " + id(9);
    out += definition(n, std::string_view(templates).substr(1));
    return out;
}

} // namespace

// A number outside 1 to 3 makes at() throw std::out_of_range; 0 becomes a huge index and is caught
// the same way.
const PagePlan& samplePagePlan(int number) { return kPages.at(static_cast<std::size_t>(number - 1)); }

std::string buildSamplePage(int number, const std::filesystem::path& resources)
{
    const PagePlan& plan = samplePagePlan(number);
    const auto dir = resources / "pages";
    const auto bodyPath = dir / ("first" + std::to_string(number) + ".html.in");
    const std::string where = bodyPath.string();

    std::string head = readFile(dir / "head.html.in");
    std::string body = readFile(bodyPath);

    // The body's first line names the page: "@title ...".
    const auto eol = body.find('\n');
    if (!body.starts_with("@title ") || eol == std::string::npos)
        throw platform::Failure::format("No @title line in %s", where);
    const std::string title = body.substr(7, eol - 7);
    body.erase(0, eol + 1);
    // The tables go in before the count below, so their words are part of the totals.
    if (body.find("@WORKS@") != std::string::npos)
        replaceAll(body, "@WORKS@", worksTables(dir / "works.txt"));

    std::size_t words = 0;
    std::size_t letters = 0;
    bool inTag = false;
    bool inWord = false;
    for (char c : body) {
        if (c == '<')
            inTag = true;
        if (!inTag) {
            const bool space = c == ' ' || c == '\n';
            // UTF-8 continuation bytes are passed over, so an Arabic letter of two bytes counts
            // once. A tag neither counts nor ends a word: "<b>ab</b>c de" has five letters and two
            // words.
            if (!space && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++letters;
                if (!inWord)
                    ++words;
            }
            inWord = !space;
        }
        if (c == '>')
            inTag = false;
    }
    replaceAll(head, "@TITLE@", title);
    replaceAll(head, "@FILELIST@", plan.fileList);
    replaceAll(head, "@WORDS@", std::to_string(words));
    replaceAll(head, "@CHARACTERS@", std::to_string(letters));
    // Reckons one space for each word, so five letters in two words give 7.
    replaceAll(head, "@CHARACTERS_WITH_SPACES@", std::to_string(letters + words));

    // The conversion comes before the page is measured: it turns two-byte letters into single
    // bytes, and the line ends grow to CR LF. The list text is inserted afterwards and already has
    // its CR LF.
    std::string page = toCp1256(crlf(head + body), where);
    const std::string marker = "@LISTS@";
    const auto at = page.find(marker);
    if (at == std::string::npos)
        throw platform::Failure("No @LISTS@ place in the page head");
    page.erase(at, marker.size());
    // Keeps the unsigned difference passed to listDefinitions from wrapping.
    if (page.size() >= plan.size)
        throw platform::Failure::format("The page from %s is longer than its size", where);
    Prng rng(plan.seed);
    page.insert(at, listDefinitions(plan.size - page.size(), rng, where));
    if (page.size() != plan.size)
        throw platform::Failure::format("The size of the page from %s came out wrong", where);
    return page;
}

} // namespace edition
