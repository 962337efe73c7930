// SPDX-License-Identifier: MIT
#pragma once

// The RTF reader: bytes or a file in, the document model out.

#include "platform/richtext/RichDocument.h"

#include <string>
#include <string_view>

namespace richtext {

// How the reader reads what word processors write (see RichDocument for
// what the text holds):
// - \'xx decodes by the code page of the font the run's direction picks
//   (\af in a \rtlch run, else \f): its \cpg, else its \fcharset, else
//   the document's \ansicpg or the set its header names (\mac: 10000, \pc:
//   437, \pca: 850), 1252 when none is given. Every one-byte code page has
//   a table (CodePages.h); double-byte sets have none here, their bytes
//   become U+FFFD.
// - No control character but tab and the line breaks reaches the text:
//   \'00 to \'1f, \uN below 32 and such raw bytes give nothing, CR and LF
//   a line break.
// - A run has ordinary properties (\f, \fs, \b, \i) and associated ones
//   (\af, \afs, \ab, \ai), each of which stands in for its ordinary one
//   where given. In a right-to-left run (\rtlch) every character takes the
//   associated; in another run, as word processors show it, the characters
//   of right-to-left scripts do (Hebrew, Arabic, Syriac, Thaana and their
//   presentation forms), the other letters take the ordinary, and digits,
//   spaces and punctuation go with the strong character before them in
//   their paragraph (the ordinary when there is none). LibreOffice writes
//   its Arabic runs so; Word closes every run header with \ltrch\fcs0 \fN
//   with the \af of its Arabic runs equal to \f, and looks the same either
//   way. \af after \hich or \dbch is ignored.
// - \qkN (kashida justification) alone justifies; after \ql, \qr, \qc or
//   \qj it keeps that alignment. A paragraph without an alignment is
//   right-aligned when right-to-left.
// - \* marks a destination only where it opens a group ({\*\word), and
//   means nothing elsewhere; destinations that never show are skipped,
//   unknown words ignored, and the document ends with its group.
// - Past 1000 nested groups the text is read with the state of the
//   deepest group kept: words in deeper groups change nothing, and their
//   destinations are skipped.
// - Time and memory grow in proportion to the input, whatever it holds.
//
// What the bytes cannot tell the reader: the caller knows its documents.
struct ReadOptions {
    // The code page of input that is not RTF; by default the one of RTF
    // that names none.
    int plainTextCodePage = 1252;
    // Every group's opening words read one by one, also where they repeat
    // those of the group before: slower, with the same result. What the
    // quicker reading is checked against.
    bool wordByWord = false;
};

// Reads RTF bytes into the document model. Input that does not begin with
// "{\rtf" is not RTF: its bytes become plain text in the options' code
// page (control characters go as above). Never throws on bad input.
RichDocument readRtf(std::string_view bytes, const ReadOptions& options = {});

// Only the plain text, exactly as readRtf(bytes, options).text, for a view
// that is never shown and so needs nothing else.
std::u16string readRtfPlainText(std::string_view bytes, const ReadOptions& options = {});

// Reads the whole file (closed on return) and then as readRtf. Throws
// platform::Failure "Cannot open file %s" with the path.
RichDocument readRtfFile(const std::string& path, const ReadOptions& options = {});
std::u16string readRtfPlainTextFile(const std::string& path, const ReadOptions& options = {});

} // namespace richtext
