// SPDX-License-Identifier: MIT
#pragma once

// A small RTF scanner for the edition's tests: enough to see what a reader
// would show and which fonts the text is set in, written apart from the
// builder so that the tests do not take the builder's word for it.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace edition::test {

struct FontEntry {
    std::string name;
    int charset = 0;
};

struct Colour {
    int red = -1, green = -1, blue = -1; // -1: the automatic entry
};

struct ScannedRtf {
    std::map<int, FontEntry> fonts;
    std::vector<Colour> colours;
    std::set<int> bodyFonts;          // \f numbers the text's runs select
    std::map<std::string, int> words; // control words outside destinations, by name and by name+parameter
    std::string plain;                // UTF-8: \par as '\n', \tab as '\t', a footnote mark as '#'
    std::size_t visible = 0;          // characters, a paragraph end, tab or footnote mark counting one
    int arabicOutsideArabicRuns = 0;  // \'xx text not in an \rtlch run of a charset 178 font
};

ScannedRtf scanRtf(std::string_view rtf);

// Occurrences of `needle` in `haystack`, not overlapping.
int countOf(std::string_view haystack, std::string_view needle);

} // namespace edition::test
