#pragma once

// The RTF reader: bytes or a file in, the document model out.

#include "platform/richtext/RichDocument.h"

#include <string>
#include <string_view>

namespace richtext {

// How the reader reads what word processors write (see RichDocument for
// what the text holds):
// - \'xx decodes by the code page of the run's font: its \cpg, else its
//   \fcharset, else the document's \ansicpg (1252 when none is given).
//   Double-byte sets have no table here; their bytes become U+FFFD.
// - A run has two fonts, \f and the associated \af. In a right-to-left run
//   (\rtlch) the associated font, size (\afs), bold and italic (\ab, \ai)
//   apply where given, in a left-to-right run the ordinary ones. Word
//   closes every run header with \ltrch\fcs0 \fN, so its Arabic runs take
//   \f, the Arabic font they select. \af after \hich or \dbch is ignored.
// - \qkN (kashida justification) alone justifies; after \ql, \qr, \qc or
//   \qj it keeps that alignment. A paragraph without an alignment is
//   right-aligned when right-to-left.
// - Groups deeper than 1000 are skipped, as are destinations that never
//   show; unknown words are ignored; the document ends with its group.
//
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
