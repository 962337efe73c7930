// SPDX-License-Identifier: MIT
#include "platform/print/PrintSystem.h"

#include <QPrinter>

#include <cups/cups.h>

namespace richtext {

bool printSystemRefused(const QPrinter& printer)
{
    // As libcups judges its own print calls: anything from a redirection on
    // (not accepting jobs, no such queue, no server) is no job.
    return printer.outputFormat() == QPrinter::NativeFormat
        && cupsLastError() >= IPP_STATUS_REDIRECTION_OTHER_SITE;
}

} // namespace richtext
