// SPDX-License-Identifier: MIT
// libFuzzer target for the page view: no page may crash the preparation or
// the layout, hang them, keep a picture, or keep nesting the preparation
// flattens. Each input is also tried behind a page's usual head, so that
// most inputs reach the body.

#include "platform/web/PageLayout.h"
#include "platform/web/PageSource.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

int tableDepth(QTextFrame& frame)
{
    int deepest = 0;
    for (QTextFrame* child : frame.childFrames())
        deepest = std::max(deepest, tableDepth(*child) + (qobject_cast<QTextTable*>(child) ? 1 : 0));
    return deepest;
}

void showPage(std::string_view bytes)
{
    QTextDocument page;
    page.setUndoRedoEnabled(false);
    web::loadPage(page, bytes);
    page.setTextWidth(706);
    check(page.documentLayout()->documentSize().height() >= 0);
    check(tableDepth(*page.rootFrame()) <= web::maxTableDepth);
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            check(!it.fragment().charFormat().isImageFormat());
    }
}

} // namespace

// Fontconfig keeps its caches to the end of the process by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    showPage(bytes);
    std::string page = "<html dir=rtl><head><meta http-equiv=Content-Type content=\"text/html; "
                       "charset=windows-1256\"><style><!-- p { margin: 0cm; } --></style></head><body>";
    page.append(bytes);
    page += "</body></html>";
    showPage(page);
    return 0;
}
