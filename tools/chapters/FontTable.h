// SPDX-License-Identifier: MIT
#pragma once

#include "tools/chapters/ChapterModel.h"
#include "tools/chapters/Prng.h"
#include "tools/chapters/Sources.h"

#include <string>
#include <vector>

namespace edition {

// A chapter's font table as a word processor writes it: the fonts the runs
// name, many more that no run uses, and the character-set variants it lists
// for each family. Numbers differ from chapter to chapter.
class FontTable {
public:
    FontTable(int entries, const std::vector<FontFamily>& families, Prng& rng);

    const std::string& rtf() const { return rtf_; }
    int count() const { return count_; }
    int number(FontRole role) const;

private:
    std::string rtf_;
    int count_ = 0;
    int main_ = 0;
    int lotus_ = 0;
    int unicode_ = 0;
    int latin_ = 0;
};

} // namespace edition
