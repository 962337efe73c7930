// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class ResourceModule;
}

// The book's documents as the program carries them: ten chapters (zlib
// streams of RTF, type "rtf", names "trial1".."trial10"), three pages
// (HTML stored as it is, type "htm", names "first1".."first3") and, where
// the publisher gave them, the chapters' titles (type "txt", name
// "titles": ten lines of UTF-8, each ended by '\n'; empty when not given).
namespace content {

inline constexpr int chapterCount = 10;
inline constexpr int pageCount = 3;

inline constexpr std::string_view chapterType = "rtf";
// A chapter whose bytes are not RTF is read as plain text in Windows-1256,
// the ANSI code page of the book's readers.
inline constexpr int chapterPlainTextCodePage = 1256;
inline constexpr std::string_view pageType = "htm";

inline constexpr std::string_view titlesName = "titles";
inline constexpr std::string_view titlesType = "txt";

using Titles = std::array<std::string_view, chapterCount>;

// The ten chapter titles in chapter order, UTF-8, that the reader's list
// and the search run show: the publisher's, where the edition carries
// them, else the program's own. The views last as long as the edition.
// Throws platform::Failure when the edition's titles are not ten lines.
Titles chapterTitles(const platform::ResourceModule& edition);

// The program's own ten titles, those of the book it was written for.
std::span<const std::string_view> chapterTitles() noexcept;

// The program's own title of chapter n, 1 to 10; std::out_of_range for any
// other number.
std::string_view chapterTitle(int n);

// "trial" followed by n, no leading zero: the chapter's resource name as
// asked. Any number forms a name; only 1 to 10 are found.
std::string chapterName(int n);

// "first" followed by k.
std::string pageName(int k);

} // namespace content
