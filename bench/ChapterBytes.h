/*
 * The first call loads the file into a static string, which later calls share by reference without
 * touching the disk.
 */
#pragma once

// The bytes of the built edition's largest chapter, read once.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline const std::string& largestChapter()
{
    static const std::string bytes = [] {
        const std::string path = std::string(KITAB_EDITION_DIR) + "/inflated/trial2.rtf";
        std::ifstream in(path, std::ios::binary);
        // Ends the process here, since going on would keep an empty string for every later call.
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
