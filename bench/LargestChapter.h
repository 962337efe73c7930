// SPDX-License-Identifier: MIT
#pragma once

// The largest chapter of the built edition as its RTF, read once.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

inline const std::string& largestChapter()
{
    static const std::string bytes = [] {
        const std::string path = std::string(KITAB_EDITION_DIR) + "/inflated/trial2.rtf";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            std::exit(1);
        }
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return bytes;
}

} // namespace bench
