// SPDX-License-Identifier: MIT
// kitab-pictures: paints the windows' background pictures and the icon into
// the edition folder, or takes a publisher's own pictures where they exist.
//
//   kitab-pictures --resources DIR [--book DIR] --out DIR

#include "platform/base/Failure.h"
#include "tools/pictures/Edition.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

namespace {

struct Options {
    std::optional<std::filesystem::path> resources;
    std::optional<std::filesystem::path> book;
    std::optional<std::filesystem::path> out;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (i + 1 >= argc)
            throw platform::Failure::format("Missing value after %s", name);
        const char* value = argv[++i];
        if (std::strcmp(name, "--resources") == 0)
            options.resources = value;
        else if (std::strcmp(name, "--book") == 0)
            options.book = value;
        else if (std::strcmp(name, "--out") == 0)
            options.out = value;
        else
            throw platform::Failure::format("Unknown option %s", name);
    }
    if (!options.out)
        throw platform::Failure("Usage: kitab-pictures --resources DIR [--book DIR] --out DIR");
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = parse(argc, argv);
        QGuiApplication application(argc, argv);  // the fonts need it
        pictures::buildPictures(*options.out, options.book);
    } catch (const platform::Failure& failure) {
        std::fprintf(stderr, "kitab-pictures: %s\n", failure.what());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kitab-pictures: out of memory\n");
        return 1;
    }
    return 0;
}
