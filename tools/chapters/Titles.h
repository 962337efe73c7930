// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace edition {

// A publisher's chapter titles, the bytes of titles.txt in the book folder:
// UTF-8, ten lines, one title each, in chapter order. Gives what the
// program carries of them: the ten titles as they are written, each ended
// by '\n'. Throws platform::Failure naming the file and, where one is at
// fault, its line.
std::string titlesBlob(std::string_view bytes, const std::filesystem::path& file);

} // namespace edition
