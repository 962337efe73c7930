// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace content {

// The search hit opened last, in text positions of its chapter: written by
// the search window when it opens a hit in the reader, read by the reader
// each time it is shown. All 0 until the first hit is opened; never reset.
struct LastOpenedHit {
    std::int32_t found_start = 0;
    std::int32_t found_len = 0;
    std::int32_t found_chapter = 0;
};

} // namespace content
