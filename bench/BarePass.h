// SPDX-License-Identifier: MIT
#pragma once

// The bare limit for reading a chapter: one pass over the RTF bytes that
// only turns \'xx escapes and plain bytes into text. Braces dropped, words
// and their numbers stepped over, escapes decoded by one table: no state,
// no destinations, no formats.

#include "platform/richtext/CodePages.h"

#include <array>
#include <string>
#include <string_view>

namespace bench {

inline int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

inline std::u16string barePass(std::string_view in)
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        const char16_t* upper = richtext::codePageUpperHalf(1256);
        for (int b = 0; b < 256; ++b)
            t[std::size_t(b)] = b < 0x80 ? char16_t(b) : upper[b - 0x80];
        return t;
    }();
    std::u16string out;
    out.reserve(in.size() / 8);
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n;) {
        const char c = in[i];
        if (c == '\\' && i + 1 < n) {
            if (in[i + 1] == '\'' && i + 3 < n) {
                out += table[std::size_t(hexDigit(in[i + 2]) * 16 + hexDigit(in[i + 3]))];
                i += 4;
                continue;
            }
            i += 1;
            while (i < n && isLetter(in[i]))
                ++i;
            while (i < n && (in[i] == '-' || (in[i] >= '0' && in[i] <= '9')))
                ++i;
            if (i < n && in[i] == ' ')
                ++i;
            continue;
        }
        if (c != '{' && c != '}' && c != '\r' && c != '\n')
            out += table[static_cast<unsigned char>(c)];
        ++i;
    }
    return out;
}

} // namespace bench
