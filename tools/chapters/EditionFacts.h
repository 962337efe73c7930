// SPDX-License-Identifier: MIT
#pragma once

// Facts of the sample edition that tests of the reader and the search can
// rely on. Counts are occurrences in a chapter's plain text, footnotes
// included, found as the search finds them (inside longer words too).
// The edition's own tests check them against the built chapters.

#include <array>
#include <cstddef>
#include <string_view>

namespace edition::facts {

inline constexpr int kChapters = 10;

// In every chapter; more than the search table's 1000 hits in all.
inline constexpr std::string_view kEveryChapterWord = "الكتاب";
inline constexpr std::array<int, kChapters> kEveryChapterCounts = {1, 218, 171, 137, 122, 212, 88, 61, 72, 227};
inline constexpr int kEveryChapterTotal = 1309;

// In every chapter, fewer than 1000 times in all.
inline constexpr std::string_view kCommonWord = "القراءة";
inline constexpr std::array<int, kChapters> kCommonCounts = {3, 136, 103, 90, 78, 133, 63, 36, 40, 154};
inline constexpr int kCommonTotal = 836;

// Once in chapter 4 and once in chapter 8, nowhere else.
inline constexpr std::string_view kTwoChapterWord = "الزعفران";
inline constexpr std::array<int, kChapters> kTwoChapterCounts = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0};

// Nowhere in the book.
inline constexpr std::string_view kNowhereWord = "البنفسج";

// Visible characters of each chapter, a paragraph end, a tab and a
// footnote mark counting one each. The reader's plain text differs a
// little: it numbers the marks, and a number can take two or three digits.
inline constexpr std::array<std::size_t, kChapters> kTextLengths = {
    870, 80349, 58267, 50149, 46143, 74187, 34150, 22108, 24119, 85225};

} // namespace edition::facts
