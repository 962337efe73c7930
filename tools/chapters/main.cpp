// SPDX-License-Identifier: MIT
// kitab-chapters: builds the edition's chapters and pages.
//   kitab-chapters --resources DIR [--book DIR] --out DIR
#include "platform/base/Failure.h"
#include "tools/chapters/Edition.h"

#include <cstdio>
#include <string_view>

namespace {

// Reads the command line as pairs of option and value, hands the paths to edition::buildEdition
// and turns the outcome into an exit code: 0 when built, 1 for a platform::Failure, 2 for a
// command line it cannot use.
int usage()
{
    std::fprintf(stderr, "usage: kitab-chapters --resources DIR [--book DIR] --out DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    edition::EditionPaths paths;
    bool haveResources = false;
    bool haveOut = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string_view option = argv[i];
        // An option at the end without its value; argv[i + 1] would be the closing null pointer.
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[i + 1];
        if (option == "--resources") {
            paths.resources = value;
            haveResources = true;
        } else if (option == "--book") {
            paths.book = value;
        } else if (option == "--out") {
            paths.out = value;
            haveOut = true;
        } else {
            return usage();
        }
    }
    // --out is required, while --resources may be left out when --book is given.
    if (!haveOut || (!haveResources && !paths.book))
        return usage();
    try {
        edition::buildEdition(paths);
    } catch (const platform::Failure& failure) {
        std::fprintf(stderr, "kitab-chapters: %s\n", failure.what());
        return 1;
    }
    return 0;
}
