// SPDX-License-Identifier: MIT
#include "platform/print/PrintSystem.h"

#include <QPrinter>

#include <cups/cups.h>

#include <dlfcn.h>

namespace richtext {

namespace {

// libcups comes with Qt's CUPS engine, the first time a job goes to a
// print system. It is not linked: loaded at every start, it and the TLS
// and Kerberos libraries it needs cost more than the rest of the program's
// libraries together. Not loaded, it has asked nothing and holds no answer.
ipp_status_t lastAnswer()
{
    void* cups = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups)
        return IPP_STATUS_OK;
    ipp_status_t answer = IPP_STATUS_OK;
    if (void* last = ::dlsym(cups, "cupsLastError"))
        answer = reinterpret_cast<decltype(&cupsLastError)>(last)();
    ::dlclose(cups);
    return answer;
}

} // namespace

bool printSystemRefused(const QPrinter& printer)
{
    // As libcups judges its own print calls: anything from a redirection on
    // (not accepting jobs, no such queue, no server) is no job.
    return printer.outputFormat() == QPrinter::NativeFormat && lastAnswer() >= IPP_STATUS_REDIRECTION_OTHER_SITE;
}

} // namespace richtext
