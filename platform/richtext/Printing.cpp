/*
 * Prints a document model by building a separate QTextDocument, laying it out for the printer and
 * painting it page by page. The page rectangle is converted to twips and then to device pixels,
 * and its size becomes the document's page size. Failures are thrown as platform::Failure;
 * otherwise the number of pages is returned.
 */
#include "platform/richtext/Printing.h"

#include "platform/base/Failure.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RichView.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

namespace richtext {

namespace {

constexpr int TwipsPerInch = 1440;
constexpr int RectDpi = 600;

int toTwips(int v) { return v * TwipsPerInch / RectDpi; }

// The layout is one tall strip: with a height of 1000, page 2 is the part from 2000 to 3000. The
// translation comes before the clip, which is given in document coordinates.
void paintPage(QTextDocument& document, QPainter& painter, const QRectF& area, int page)
{
    painter.save();
    const QRectF view(0, page * area.height(), area.width(), area.height());
    painter.translate(area.left(), area.top() - view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace

// The width is the difference of the converted edges, so rounding cannot move the right edge: 2
// and 5 become 4 and 12, a width of 8, where converting 3 alone would give 7.
QRect pageRectTwips(const PageRect& rect)
{
    const int left = toTwips(rect.left);
    const int top = toTwips(rect.top);
    return QRect(left, top, toTwips(rect.right) - left, toTwips(rect.bottom) - top);
}

QRectF textAreaPixels(const PageRect& rect, int dpiX, int dpiY)
{
    const QRect twips = pageRectTwips(rect);
    const double sx = double(dpiX) / TwipsPerInch;
    const double sy = double(dpiY) / TwipsPerInch;
    return QRectF(twips.left() * sx, twips.top() * sy, twips.width() * sx, twips.height() * sy);
}

int printDocument(const RichDocument& model, const PageRect& rect, const QString& title,
                  QPrinter& printer)
{
    const QRectF area = textAreaPixels(rect, printer.logicalDpiX(), printer.logicalDpiY());
    if (area.width() < 1 || area.height() < 1)
        throw platform::Failure(platform::failures::emptyPageRect);

    printer.setDocName(title);
    printer.setFullPage(false);

    // A document of its own: the view on screen keeps its layout, selection
    // and scroll position.
    QTextDocument document;
    fillTextDocument(model, document);
    document.documentLayout()->setPaintDevice(&printer);
    // Qt's default margin would push the text in from the edges of the area.
    document.setDocumentMargin(0);
    document.setPageSize(area.size());

    QPainter painter;
    if (!painter.begin(&printer))
        throw platform::Failure(platform::failures::printerCannotOpen);
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        // Beginning to paint already opens the first page.
        if (page > 0 && !printer.newPage())
            throw platform::Failure(platform::failures::printerCannotOpen);
        paintPage(document, painter, area, page);
    }
    if (!painter.end())
        throw platform::Failure(platform::failures::printingFailed);
    return pages;
}

} // namespace richtext
