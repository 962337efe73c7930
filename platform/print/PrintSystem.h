// SPDX-License-Identifier: MIT
#pragma once

class QPrinter;

namespace richtext {

// Whether the print system refused the job that ending a print on printer
// has just handed to it. Qt's CUPS engine submits the job as its painter
// ends and drops the answer; libcups keeps it, for this thread, until the
// next request. A printer that writes a file has no print system behind it.
bool printSystemRefused(const QPrinter& printer);

} // namespace richtext
