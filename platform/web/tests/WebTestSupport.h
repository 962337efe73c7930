// SPDX-License-Identifier: MIT
#pragma once

// What the view's tests share: an independent decoder, where a line stands
// in its line box, and table cells.

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <iconv.h>

#include <algorithm>

#include <vector>

namespace webtest {

// The bytes decoded by glibc's iconv, not by Qt; a null string when iconv
// does not know the character set or the bytes do not decode.
inline QString decodeWithIconv(const QByteArray& bytes, const char* charset)
{
    const iconv_t converter = iconv_open("UTF-16LE", charset);
    if (converter == iconv_t(-1))
        return {};
    std::vector<char16_t> out(std::size_t(bytes.size()) * 2 + 1);
    char* in = const_cast<char*>(bytes.constData());
    std::size_t inLeft = std::size_t(bytes.size());
    char* to = reinterpret_cast<char*>(out.data());
    std::size_t toLeft = out.size() * sizeof(char16_t);
    const std::size_t done = iconv(converter, &in, &inLeft, &to, &toLeft);
    iconv_close(converter);
    if (done == std::size_t(-1))
        return {};
    return QString::fromUtf16(out.data(), qsizetype(out.size() - toLeft / sizeof(char16_t)));
}

// The room left of and right of a line's text inside the line's box.
struct LineGaps {
    qreal left = 0;
    qreal right = 0;
};

inline LineGaps lineGaps(const QTextBlock& block, int line = 0)
{
    const QTextLine textLine = block.layout()->lineAt(line);
    const QRectF text = textLine.naturalTextRect();
    return {text.left() - textLine.x(), textLine.x() + textLine.width() - text.right()};
}

// How far a right-to-left line's first letter stands from the right edge
// of the line's box: the natural text rectangle of a justified line spans
// the box whatever the letters do. -1 when the line starts with no
// right-to-left letter.
inline qreal startGap(const QTextBlock& block, int line = 0)
{
    const QTextLine textLine = block.layout()->lineAt(line);
    const QChar first = block.text().at(textLine.textStart());
    if (first.direction() != QChar::DirR && first.direction() != QChar::DirAL)
        return -1;
    return textLine.x() + textLine.width() - textLine.cursorToX(textLine.textStart());
}

// The room left of and right of the letters of a line of one direction,
// white space at its ends left out: where a reader sees the line stand.
inline LineGaps letterGaps(const QTextBlock& block, int line = 0)
{
    const QTextLine textLine = block.layout()->lineAt(line);
    const QString text = block.text();
    int first = textLine.textStart();
    int end = first + textLine.textLength();
    while (first < end && text[first].isSpace())
        ++first;
    while (end > first && text[end - 1].isSpace())
        --end;
    const qreal a = textLine.cursorToX(first);
    const qreal b = textLine.cursorToX(end);
    return {std::min(a, b) - textLine.x(), textLine.x() + textLine.width() - std::max(a, b)};
}

inline QString cellText(const QTextTable& table, int row, int column)
{
    const QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Where a cell's first paragraph stands on the page.
inline QRectF cellBox(const QTextTable& table, int row, int column)
{
    const QTextBlock block = table.cellAt(row, column).firstCursorPosition().block();
    return table.document()->documentLayout()->blockBoundingRect(block);
}

} // namespace webtest
