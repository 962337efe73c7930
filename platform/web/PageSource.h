#pragma once

// A page file's bytes, made ready for Qt's HTML parser.

#include <QString>

#include <string_view>

namespace web {

// The text of the page, decoded by the character set the page declares
// (a byte-order mark or its meta element; UTF-8 when it names none or one
// that is not known), with its style sheets and style attributes put in
// terms Qt's parser reads.
QString pageHtml(std::string_view bytes);

// Qt's CSS has no text-align:justify; blocks the page justifies carry this
// user state instead, until settlePage justifies them.
constexpr int JustifiedBlockState = 0x4a55;

} // namespace web
