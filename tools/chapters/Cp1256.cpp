// SPDX-License-Identifier: MIT
#include "tools/chapters/Cp1256.h"

#include "platform/base/Failure.h"
#include "platform/base/Text.h"
#include "platform/richtext/CodePages.h"

#include <optional>
#include <utility>

namespace edition {
namespace {

// The reader's own table, so that what the edition writes is what it reads.
const char16_t* high()
{
    // Both directions of the mapping read this one table, looked up on first use and then kept. It
    // holds the 128 characters of bytes 0x80 to 0xFF, since the lower half is plain ASCII.
    static const char16_t* const table = richtext::codePageUpperHalf(1256);
    return table;
}

} // namespace

int Cp1256::byteFor(char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    // Searches the upper half in order, so entry 0x47 gives byte 0xC7.
    for (int i = 0; i < 128; ++i)
        if (high()[i] == codePoint)
            return 0x80 + i;
    return -1;
}

char32_t Cp1256::codePointFor(unsigned char byte)
{
    return byte < 0x80 ? char32_t(byte) : char32_t(high()[byte - 0x80]);
}

std::u32string decodeUtf8(std::string_view text, std::string_view where)
{
    std::optional<std::u32string> decoded = platform::codePoints(text);
    if (!decoded)
        throw platform::Failure::format("Malformed UTF-8 in %s", where);
    return std::move(*decoded);
}

std::string toCp1256(std::string_view utf8, std::string_view where)
{
    std::string out;
    for (char32_t cp : decodeUtf8(utf8, where)) {
        // ASCII passes through unchanged, control characters included, so only a negative result
        // is refused.
        const int byte = Cp1256::byteFor(cp);
        if (byte < 0)
            throw platform::Failure::format("A character outside Windows-1256 in %s", where);
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

} // namespace edition
