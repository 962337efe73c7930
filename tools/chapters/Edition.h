// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace edition {

struct EditionPaths {
    std::filesystem::path resources;
    std::optional<std::filesystem::path> book; // a publisher's folder in place of the sample
    std::filesystem::path out;
};

// Writes out/RTF.TRIAL1..10 (zlib streams), out/HTM.FIRST1..3, the
// chapter titles out/TXT.TITLES (the book's titles.txt, checked; empty
// without one) and the inflated chapters out/inflated/trial1..10.rtf.
// Throws platform::Failure naming the file at fault.
void buildEdition(const EditionPaths& paths);

} // namespace edition
