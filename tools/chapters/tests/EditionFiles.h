// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace edition::test {

std::filesystem::path editionDir();

// Whole file; fails the test (throws) when it cannot be read.
std::string readAll(const std::filesystem::path& path);

// The whole zlib stream inflated. `consumed` gets how many input bytes the
// stream took up to and including its Adler-32, so that bytes after it show.
// `complete` tells whether the stream reached its end.
std::string inflateAll(const std::string& stream, std::size_t& consumed, bool& complete);

} // namespace edition::test
