// SPDX-License-Identifier: MIT
#include "platform/print/Printing.h"

#include "platform/base/Failure.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/print/PrintSystem.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace richtext {

namespace {

constexpr int TwipsPerInch = 1440;
constexpr int RectDpi = 600;

int toTwips(int v) { return v * TwipsPerInch / RectDpi; }

// Draws each line on the page its box lies on, whole: glyphs that reach
// beyond a line's box still belong to that line, so no part of a line of
// the next or the previous page appears on this one. Lines come in document
// order, so one pass over the blocks serves every page.
class PagePainter {
public:
    PagePainter(QTextDocument& document, QPainter& painter, const QRectF& area)
        : document_(document), painter_(painter), area_(area), block_(document.begin())
    {
    }

    void paint(int page)
    {
        painter_.save();
        painter_.translate(area_.left(), area_.top() - page * area_.height());
        painter_.setPen(Qt::black);
        for (; block_.isValid(); block_ = block_.next(), line_ = 0) {
            const QTextLayout* layout = block_.layout();
            const QPointF at = layout->position();
            for (; line_ < layout->lineCount(); ++line_) {
                const QTextLine line = layout->lineAt(line_);
                if (pageOf(at.y() + line.y() + line.height() / 2) > page)
                    break;
                line.draw(&painter_, at);
            }
            if (line_ < layout->lineCount())
                break;
            paintRuler();
        }
        painter_.restore();
    }

private:
    int pageOf(qreal y) const { return int(std::floor(y / area_.height())); }

    // The short rule a block may carry below it, as the view draws it.
    void paintRuler()
    {
        const QTextBlockFormat format = block_.blockFormat();
        if (!format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            return;
        const QRectF box = document_.documentLayout()->blockBoundingRect(block_);
        const qreal width = format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(box.width());
        const qreal y = block_.length() == 1 ? box.center().y() : box.bottom();
        painter_.drawLine(QLineF(box.center().x() - width / 2, y, box.center().x() + width / 2, y));
    }

    QTextDocument& document_;
    QPainter& painter_;
    const QRectF area_;
    QTextBlock block_;
    int line_ = 0;
};

} // namespace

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
    document.setDocumentMargin(0);
    document.setPageSize(area.size());

    QPainter painter;
    if (!painter.begin(&printer))
        throw platform::Failure(platform::failures::printerCannotOpen);
    const int pages = document.pageCount();
    PagePainter paper(document, painter, area);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage())
            throw platform::Failure(platform::failures::printerCannotOpen);
        paper.paint(page);
    }
    // Ending hands the job to the print system, which may refuse it.
    if (!painter.end() || printSystemRefused(printer))
        throw platform::Failure(platform::failures::printingFailed);
    return pages;
}

} // namespace richtext
