#pragma once

// Single-byte Windows code pages, decoded by table.

namespace richtext {

// The 128 characters of bytes 0x80..0xFF in a Windows code page (874,
// 1250..1258), or nullptr for a code page without a table here (the
// double-byte ones among them). Undefined bytes give U+FFFD.
const char16_t* codePageUpperHalf(int codePage);

// The code page of an RTF \fcharset; 0 for "the document's code page"
// (DEFAULT_CHARSET and unknown sets).
int codePageOfCharset(int charset);

} // namespace richtext
