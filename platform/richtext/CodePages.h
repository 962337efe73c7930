// SPDX-License-Identifier: MIT
#pragma once

// One-byte code pages, decoded by table: the Windows ones (874,
// 1250..1258), Mac Roman (10000) and the IBM PC pages 437 and 850. The
// double-byte pages (932, 936, 949, 950, 1361) have none.

namespace richtext {

inline constexpr int kCodePageTables = 13;

// The code page's place among those with a table (0 .. kCodePageTables - 1),
// or kCodePageTables for any other, in constant time.
int codePageIndex(int codePage);

// The 128 characters of bytes 0x80..0xFF, or nullptr for a code page
// without a table. Undefined bytes give U+FFFD.
const char16_t* codePageUpperHalf(int codePage);

// The code page of an RTF \fcharset; 0 for "the document's code page"
// (DEFAULT_CHARSET and unknown sets).
int codePageOfCharset(int charset);

} // namespace richtext
