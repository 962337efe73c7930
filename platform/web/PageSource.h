#pragma once

// A page file's bytes, made ready for Qt's HTML parser.

#include <QString>

#include <string_view>

namespace web {

// The text of the page, decoded by the character set the page declares
// (a byte-order mark or its meta element; UTF-8 when it names none or one
// that is not known), with its style sheets readable by Qt's parser.
QString pageHtml(std::string_view bytes);

} // namespace web
