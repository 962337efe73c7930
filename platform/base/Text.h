#pragma once

// UTF-8 and UTF-16 text, one into the other. Qt code converts with QString's
// own fromUtf8 and fromStdU16String.

#include <string>
#include <string_view>

namespace platform {

// A malformed sequence, or one for a surrogate or beyond U+10FFFF, becomes
// U+FFFD.
std::u16string utf16(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string utf8(std::u16string_view utf16);

} // namespace platform
