// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace edition {

// Windows-1256 (Arabic), the code page the chapters' escapes and the pages'
// bytes are written in.
class Cp1256 {
public:
    // The byte for a code point, or -1 when the code page has none.
    static int byteFor(char32_t codePoint);
    static char32_t codePointFor(unsigned char byte);
};

// The sources' UTF-8 as code points, by the platform's one decoder
// (platform::codePoints); throws platform::Failure naming `where` on a
// malformed sequence.
std::u32string decodeUtf8(std::string_view text, std::string_view where);

// UTF-8 text as Windows-1256 bytes; throws platform::Failure naming `where`
// for a character the code page lacks.
std::string toCp1256(std::string_view utf8, std::string_view where);

} // namespace edition
