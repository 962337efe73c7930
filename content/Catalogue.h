#pragma once

#include <span>
#include <string>
#include <string_view>

// The book's documents as the program carries them: ten chapters (zlib
// streams of RTF, type "rtf", names "trial1".."trial10") and three pages
// (HTML stored as it is, type "htm", names "first1".."first3").
namespace content {

inline constexpr int chapterCount = 10;
inline constexpr int pageCount = 3;

inline constexpr std::string_view chapterType = "rtf";
inline constexpr std::string_view pageType = "htm";

// The ten chapter titles in chapter order, UTF-8: the reader's list and the
// search run's titles.
std::span<const std::string_view> chapterTitles() noexcept;

// The title of chapter n, 1 to 10; std::out_of_range for any other number.
std::string_view chapterTitle(int n);

// "trial" followed by n, no leading zero: the chapter's resource name as
// asked. Any number forms a name; only 1 to 10 are found.
std::string chapterName(int n);

// "first" followed by k.
std::string pageName(int k);

} // namespace content
