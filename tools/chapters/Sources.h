// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace edition {

// A family of the font tables: the RTF family word, its PANOSE digits (may
// be empty) and its name.
struct FontFamily {
    std::string family;
    std::string panose;
    std::string name;
};

// The text sources of the sample edition, read from the resources folder.
struct Sources {
    std::vector<std::u32string> sentences; // the bank the chapters are assembled from
    std::vector<std::u32string> notes;     // footnote texts
    std::vector<std::u32string> headings;  // sub-headings
    std::vector<std::u32string> ligatureSentences; // each holds U+FDFA once
    std::vector<std::u32string> rareSentences;     // hold the word of exactly two chapters
    std::vector<std::u32string> chapterHeadings;   // ten, the heading each chapter opens with
    std::vector<std::u32string> introduction;      // chapter 1, one line per paragraph
    std::u32string latinLine;
    std::vector<FontFamily> fontFamilies;

    static Sources load(const std::filesystem::path& resources);
};

// Whole file as bytes; throws platform::Failure naming the path.
std::string readFile(const std::filesystem::path& path);

// The non-empty lines of a UTF-8 text file, "#" lines left out.
std::vector<std::string> readLines(const std::filesystem::path& path);

} // namespace edition
