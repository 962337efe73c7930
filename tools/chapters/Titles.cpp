// SPDX-License-Identifier: MIT
#include "tools/chapters/Titles.h"

#include "platform/base/Failure.h"
#include "platform/base/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace edition {
namespace {

// Checks a publisher's titles and packs them into one string. titlesBlob cuts the bytes into
// lines, demands ten, and lets checkTitle pass each one before appending it. The first fault
// throws platform::Failure, so no partial list is returned.
constexpr std::size_t titleCount = 10;

[[noreturn]] void fail(const std::filesystem::path& file, std::size_t line, std::string_view what)
{
    throw platform::Failure(file.string() + ": line " + std::to_string(line) + " " + std::string(what));
}

bool isControl(char32_t c)
{
    // The ranges are C0, then DEL with C1; 0xA0, the no-break space, lies just outside and is
    // allowed.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// A title is kept byte for byte; what it may not hold is named.
void checkTitle(std::string_view title, const std::filesystem::path& file, std::size_t line)
{
    const std::optional<std::u32string> letters = platform::codePoints(title);
    if (!letters)
        fail(file, line, "is not UTF-8; save the file as UTF-8");
    // Starts true so that a title with no characters at all is also refused as empty.
    bool blank = true;
    for (const char32_t c : *letters) {
        if (isControl(c))
            fail(file, line,
                 "holds a control character (a tab, for one); write each title as plain text on its own line");
        blank = blank && (c == u' ' || c == 0xA0);
    }
    if (blank)
        fail(file, line, "is empty; every chapter needs its title");
}

} // namespace

std::string titlesBlob(std::string_view bytes, const std::filesystem::path& file)
{
    // Left in place, the mark would become part of the first title.
    if (bytes.starts_with("\xEF\xBB\xBF")) // the mark some editors begin UTF-8 with
        bytes.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        // Without a final '\n' the rest is the last line; with one, nothing is left and no extra
        // line is made. Both "a\nb" and "a\nb\n" give two lines, but a blank line after the tenth
        // title counts as an eleventh.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    if (lines.size() != titleCount) {
        throw platform::Failure(file.string() + ": " + std::to_string(lines.size())
                                + " lines; it must have ten, one title for each chapter");
    }
    std::string titles;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        checkTitle(lines[i], file, i + 1);
        // checkTitle has refused control characters, so '\n' occurs only as the end of a title.
        titles.append(lines[i]).push_back('\n');
    }
    return titles;
}

} // namespace edition
