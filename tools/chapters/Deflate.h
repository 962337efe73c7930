// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace edition {

// One zlib stream at the strongest level with the full 32 KiB window, as
// the program's chapters are stored: header 0x78 0xDA, Adler-32 last.
std::string deflateChapter(std::string_view data);

} // namespace edition
