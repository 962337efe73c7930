// SPDX-License-Identifier: MIT
#include "tools/chapters/Sources.h"

#include "platform/base/Failure.h"
#include "tools/chapters/Cp1256.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace edition {
namespace {

// Turns the resources folder into one Sources value. Text files go through readFile for the bytes,
// readLines to drop blank and "#" lines, and textLines to decode UTF-8 and demand a least number
// of lines; the font list stops at readLines and is split into fields by Sources::load. A file
// that cannot be opened or is too short throws platform::Failure with its path, so load either
// fills each list to its minimum or returns nothing.
std::vector<std::u32string> textLines(const std::filesystem::path& path, std::size_t atLeast)
{
    std::vector<std::u32string> lines;
    for (const std::string& line : readLines(path))
        lines.push_back(decodeUtf8(line, path.string()));
    if (lines.size() < atLeast)
        throw platform::Failure::format("Too few lines in %s", path.string());
    return lines;
}

} // namespace

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw platform::Failure::format("Cannot open file %s", path.string());
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw platform::Failure::format("Cannot read file %s", path.string());
    return bytes;
}

std::vector<std::string> readLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary, so a CRLF ending leaves its '\r' here. It goes before the
        // empty test, so that a line holding only "\r" counts as empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        lines.push_back(line);
    }
    return lines;
}

Sources Sources::load(const std::filesystem::path& resources)
{
    const auto text = resources / "text";
    Sources s;
    s.sentences = textLines(text / "sentences.txt", 1);
    s.notes = textLines(text / "notes.txt", 1);
    s.headings = textLines(text / "headings.txt", 1);
    s.ligatureSentences = textLines(text / "ligature.txt", 1);
    s.rareSentences = textLines(text / "rare.txt", 2);
    s.chapterHeadings = textLines(text / "chapter-headings.txt", 10);
    s.introduction = textLines(text / "introduction.txt", 1);
    // front() needs the minimum of one line that textLines has just enforced.
    s.latinLine = textLines(text / "latin.txt", 1).front();

    const auto fonts = resources / "fonts" / "families.txt";
    for (const std::string& line : readLines(fonts)) {
        std::istringstream in(line);
        FontFamily f;
        in >> f.family >> f.panose;
        // The name is the rest of the line and may hold spaces: "roman - Times New Roman" gives
        // the family "roman", no PANOSE digits and the name "Times New Roman".
        std::getline(in >> std::ws, f.name);
        if (f.name.empty())
            throw platform::Failure::format("A font line without a name in %s", fonts.string());
        // The fields are split at blanks, so an absent PANOSE needs a "-" to hold its place.
        if (f.panose == "-")
            f.panose.clear();
        s.fontFamilies.push_back(f);
    }
    if (s.fontFamilies.empty())
        throw platform::Failure::format("No fonts in %s", fonts.string());
    return s;
}

} // namespace edition
