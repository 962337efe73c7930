// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace edition {

// The three information pages in a word processor's web-page export:
// Windows-1256 bytes, CR LF, exactly the catalogue's size.
struct PagePlan {
    int number = 0;
    std::size_t size = 0;
    const char* fileList = "";
    unsigned seed = 0;
};

const PagePlan& samplePagePlan(int number);

// Page `number` (1 to 3) from resources/pages.
std::string buildSamplePage(int number, const std::filesystem::path& resources);

} // namespace edition
