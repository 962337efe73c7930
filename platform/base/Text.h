// SPDX-License-Identifier: MIT
#pragma once

// UTF-8 and UTF-16 text, one into the other. Qt code converts with QString's
// own fromUtf8 and fromStdU16String.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The one UTF-8 decoder. A sequence is well formed when its lead byte
// announces its length, every byte after it is a continuation byte, it is
// the shortest form of its code point (no overlong form), and the code point
// is no surrogate and not beyond U+10FFFF.

// The code point of the sequence at text[at], at moved past it; nothing for
// a malformed one, at then moved past its lead and the continuation bytes
// read before the fault.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at);

// Every code point of text; nothing when any sequence is malformed.
std::optional<std::u32string> codePoints(std::string_view utf8);

// A malformed sequence, or one for a surrogate or beyond U+10FFFF, becomes
// U+FFFD.
std::u16string utf16(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string utf8(std::u16string_view utf16);

} // namespace platform
