// SPDX-License-Identifier: MIT
#pragma once

// A page file's bytes, made ready for Qt's HTML parser.

#include <QString>

#include <string_view>

namespace web {

// The text of the page, decoded by the character set the page declares
// (a byte-order mark or its meta element; UTF-8 when it names none or one
// that is not known), with its style sheets and style attributes put in
// terms Qt's parser reads. Nothing the page names is to be read: pictures
// stand as their alternative text. Tables, lists and blocks nested deeper
// than a page can show sensibly lose the tags below that depth, as do
// tables past the most a page holds; flattened, when given, tells how many
// elements did. AsLines flattens every table.
enum class PageTables { Kept, AsLines };
inline constexpr int maxTableDepth = 4;
inline constexpr int maxTables = 1000;
QString pageHtml(std::string_view bytes, int* flattened = nullptr, PageTables tables = PageTables::Kept);

// Qt's CSS has no text-align:justify; blocks the page justifies carry this
// user state instead, until settlePage justifies them.
constexpr int JustifiedBlockState = 0x4a55;

} // namespace web
