#pragma once

// Interface of the RTF reader. Names are fixed; the implementation may add
// members and helpers.

#include "platform/richtext/RichDocument.h"

#include <string>
#include <string_view>

namespace richtext {

// Reads RTF bytes into the document model. Input that does not begin with
// "{\rtf" is not RTF: its bytes become plain text (Windows-1256, the ANSI
// code page of the book's readers). Never throws on bad input.
RichDocument readRtf(std::string_view bytes);

// Only the plain text, exactly as readRtf(bytes).text, for a view that is
// never shown and so needs nothing else.
std::u16string readRtfPlainText(std::string_view bytes);

// Reads the whole file (closed on return) and then as readRtf. Throws
// platform::Failure "Cannot open file %s" with the path.
RichDocument readRtfFile(const std::string& path);
std::u16string readRtfPlainTextFile(const std::string& path);

} // namespace richtext
