// SPDX-License-Identifier: MIT
#pragma once

#include "tools/chapters/ChapterModel.h"
#include "tools/chapters/Sources.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace edition {

// What the sample edition makes of one chapter.
struct ChapterPlan {
    int number = 0;
    std::size_t inflatedSize = 0; // bytes of RTF, to the byte
    std::size_t textTarget = 0;   // visible characters to reach; chapter 1 is its own text
    int fontCount = 0;            // entries of the font table
    int footnotes = 0;
    int ligatures = 0;            // U+FDFA characters
    bool heavy = false;           // a run every word or two, as a much-edited document has
    bool unicodeFont = false;     // a few characters in "Arial Unicode MS (Arabic)"
    bool pageAtEnd = false;
    bool latinLine = false;       // the book's one left-to-right paragraph
    bool rareWord = false;        // holds the word found in exactly two chapters
    std::uint64_t seed = 0;
};

const std::array<ChapterPlan, 10>& samplePlans();

// The chapter's text and looks, assembled from the sources.
Chapter makeSampleChapter(const ChapterPlan& plan, const Sources& sources);

} // namespace edition
