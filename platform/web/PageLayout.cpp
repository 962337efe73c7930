// SPDX-License-Identifier: MIT
#include "platform/web/PageLayout.h"

#include "platform/richtext/FontMap.h"
#include "platform/web/PageSource.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <utility>
#include <vector>

namespace web {

namespace {

// The font table's families by kind (RTF's \froman, \fswiss, \fmodern),
// for the generic names of CSS.
constexpr int Roman = 1;
constexpr int Swiss = 2;
constexpr int Modern = 3;

QStringList familiesFor(const QString& asked)
{
    const QString name = asked.trimmed();
    int family = 0;
    if (name.compare(u"serif", Qt::CaseInsensitive) == 0)
        family = Roman;
    else if (name.compare(u"sans-serif", Qt::CaseInsensitive) == 0)
        family = Swiss;
    else if (name.compare(u"monospace", Qt::CaseInsensitive) == 0)
        family = Modern;
    return richtext::fontFamiliesFor(name.toStdString(), 0, family);
}

// The first face a format asks for; empty when it asks for none and the
// page's default font applies.
QString askedFamily(const QTextCharFormat& format)
{
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        return families.first();
    return format.stringProperty(QTextFormat::FontFamily);
}

bool mapFamilies(QTextCharFormat& format)
{
    const QString asked = askedFamily(format);
    if (asked.isEmpty())
        return false;
    format.clearProperty(QTextFormat::FontFamily);
    format.setFontFamilies(familiesFor(asked));
    return true;
}

// CSS's left and right are the sides of the page; Qt's, without
// AlignAbsolute, are mirrored in a right-to-left block. A justified block
// came marked by its user state; an alignment of its own wins.
bool settleAlignment(QTextBlock& block, QTextBlockFormat& format)
{
    const bool hasAlignment = format.hasProperty(QTextFormat::BlockAlignment);
    if (block.userState() == JustifiedBlockState) {
        block.setUserState(-1);
        if (!hasAlignment) {
            format.setAlignment(Qt::AlignJustify);
            return true;
        }
    }
    if (!hasAlignment)
        return false;
    const Qt::Alignment alignment = format.alignment();
    if (!(alignment & (Qt::AlignLeft | Qt::AlignRight)) || (alignment & Qt::AlignAbsolute))
        return false;
    format.setAlignment(alignment | Qt::AlignAbsolute);
    return true;
}

void settleBlocks(QTextDocument& document)
{
    struct Change {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Change> runs;
    std::vector<std::pair<int, QTextBlockFormat>> blocks;
    std::vector<std::pair<int, QTextCharFormat>> blockChars;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (settleAlignment(block, blockFormat))
            blocks.emplace_back(block.position(), blockFormat);
        QTextCharFormat blockChar = block.charFormat();
        if (mapFamilies(blockChar))
            blockChars.emplace_back(block.position(), blockChar);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (mapFamilies(format))
                runs.push_back({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(&document);
    for (const auto& [position, format] : blocks) {
        cursor.setPosition(position);
        cursor.setBlockFormat(format);
    }
    for (const auto& [position, format] : blockChars) {
        cursor.setPosition(position);
        cursor.setBlockCharFormat(format);
    }
    for (const Change& run : runs) {
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

// White space between a page's elements ends up at the end of the block
// before it, where a browser shows none; it would move centred lines off
// their middle. Spaces of preformatted blocks stay.
void dropTrailingSpaces(QTextDocument& document)
{
    std::vector<std::pair<int, int>> spaces; // position, length
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().nonBreakableLines())
            continue;
        const QString text = block.text();
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ')
            --end;
        if (end < text.size())
            spaces.emplace_back(block.position() + int(end), int(text.size() - end));
    }
    QTextCursor cursor(&document);
    for (auto it = spaces.rbegin(); it != spaces.rend(); ++it) {
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

// Qt leaves the space a justified right-to-left line breaks at on the
// line's right, a space away from the edge; counted in the line, it goes
// to the line's end at the left.
void countSpacesAtLineEnds(QTextDocument& document)
{
    QTextOption option = document.defaultTextOption();
    option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    document.setDefaultTextOption(option);
}

QTextCursor cellContent(const QTextTableCell& cell)
{
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor;
}

// A cell's left side becomes its right one.
void swapSides(QTextCharFormat& format)
{
    static constexpr std::pair<int, int> Sides[] = {
        {QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding},
        {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellRightBorder},
        {QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellRightBorderStyle},
        {QTextFormat::TableCellLeftBorderBrush, QTextFormat::TableCellRightBorderBrush},
    };
    for (const auto& [left, right] : Sides) {
        const QVariant leftValue = format.property(left);
        const QVariant rightValue = format.property(right);
        format.setProperty(left, rightValue); // an invalid value clears
        format.setProperty(right, leftValue);
    }
}

// Qt lays out every table from the left. A right-to-left table's first
// column belongs at the right, so its cells are moved to the mirrored
// columns, spans and widths with them.
void mirrorColumns(QTextTable& table)
{
    struct Cell {
        int row;
        int column;
        int rowSpan;
        int columnSpan;
        QTextCharFormat format;
        // An inserted fragment's first block takes the format of the block
        // it lands in.
        QTextBlockFormat firstBlock;
        QTextCharFormat firstBlockChar;
        QTextDocumentFragment content;
    };
    const int rows = table.rows();
    const int columns = table.columns();
    std::vector<Cell> cells;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue; // inside a span
            const QTextCursor first = cell.firstCursorPosition();
            cells.push_back({row, column, cell.rowSpan(), cell.columnSpan(), cell.format(),
                             first.blockFormat(), first.blockCharFormat(), cellContent(cell).selection()});
        }
    }

    for (const Cell& cell : cells) {
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table.splitCell(cell.row, cell.column, 1, 1);
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            cellContent(table.cellAt(row, column)).removeSelectedText();
    }
    QTextTableFormat tableFormat = table.format();
    QList<QTextLength> widths = tableFormat.columnWidthConstraints();
    std::reverse(widths.begin(), widths.end());
    tableFormat.setColumnWidthConstraints(widths);
    table.setFormat(tableFormat);

    for (Cell& cell : cells) {
        const int column = columns - cell.column - cell.columnSpan;
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table.mergeCells(cell.row, column, cell.rowSpan, cell.columnSpan);
        QTextTableCell target = table.cellAt(cell.row, column);
        swapSides(cell.format);
        target.setFormat(cell.format);
        QTextCursor cursor = target.firstCursorPosition();
        cursor.insertFragment(cell.content);
        cursor = target.firstCursorPosition();
        cursor.setBlockFormat(cell.firstBlock);
        cursor.setBlockCharFormat(cell.firstBlockChar);
    }
}

double horizontalPadding(const QTextTable& table, const QTextTableCell& cell)
{
    const QTextCharFormat format = cell.format();
    const double ofTable = table.format().cellPadding();
    const QVariant left = format.property(QTextFormat::TableCellLeftPadding);
    const QVariant right = format.property(QTextFormat::TableCellRightPadding);
    return (left.isValid() ? left.toDouble() : ofTable) + (right.isValid() ? right.toDouble() : ofTable);
}

// A browser adds a cell's padding to the width the page gives its column;
// Qt takes it out of that width, and narrow columns break their numbers.
void addPaddingToColumnWidths(QTextTable& table)
{
    QTextTableFormat format = table.format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    bool changed = false;
    for (int column = 0; column < widths.size() && column < table.columns(); ++column) {
        if (widths[column].type() != QTextLength::FixedLength)
            continue;
        double padding = 0;
        for (int row = 0; row < table.rows(); ++row) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.column() == column && cell.columnSpan() == 1)
                padding = std::max(padding, horizontalPadding(table, cell));
        }
        if (padding > 0) {
            widths[column] = QTextLength(QTextLength::FixedLength, widths[column].rawValue() + padding);
            changed = true;
        }
    }
    if (changed) {
        format.setColumnWidthConstraints(widths);
        table.setFormat(format);
    }
}

// Inner tables before the tables around them: moving an outer cell carries
// its inner table along as it stands.
void collectTables(QTextFrame& frame, std::vector<QPointer<QTextTable>>& tables)
{
    for (QTextFrame* child : frame.childFrames()) {
        collectTables(*child, tables);
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.emplace_back(table);
    }
}

void settleTables(QTextDocument& document)
{
    std::vector<QPointer<QTextTable>> tables;
    collectTables(*document.rootFrame(), tables);
    for (const QPointer<QTextTable>& table : tables) {
        if (!table)
            continue;
        addPaddingToColumnWidths(*table);
        if (table->format().layoutDirection() == Qt::RightToLeft)
            mirrorColumns(*table);
    }
}

// Whether Qt's parse kept to the bounds the preparation sets on tables.
bool tablesWithinBounds(QTextFrame& frame, int depth, int& count)
{
    for (QTextFrame* child : frame.childFrames()) {
        const bool table = qobject_cast<QTextTable*>(child) != nullptr;
        if (table && (depth >= maxTableDepth || ++count > maxTables))
            return false;
        if (!tablesWithinBounds(*child, depth + (table ? 1 : 0), count))
            return false;
    }
    return true;
}

// A picture that came through all the same (markup the preparation read
// otherwise than Qt's parser) is taken out: nothing a page names is drawn.
void dropPictures(QTextDocument& document)
{
    std::vector<int> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                for (int i = 0; i < fragment.length(); ++i)
                    pictures.push_back(fragment.position() + i);
            }
        }
    }
    QTextCursor cursor(&document);
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        cursor.setPosition(*it);
        cursor.setPosition(*it + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

} // namespace

QFont pageDefaultFont()
{
    QFont font;
    font.setFamilies(familiesFor(QStringLiteral("Times New Roman")));
    font.setPointSize(12);
    return font;
}

void loadPage(QTextDocument& document, std::string_view bytes)
{
    const auto withinBounds = [&document] {
        int tables = 0;
        return tablesWithinBounds(*document.rootFrame(), 0, tables);
    };
    document.setHtml(pageHtml(bytes));
    if (!withinBounds())
        document.setHtml(pageHtml(bytes, nullptr, PageTables::AsLines));
    // Nothing is laid out yet; a page that still holds tables past the
    // bounds is shown as its text alone.
    if (!withinBounds())
        document.setPlainText(document.toPlainText());
    settlePage(document);
}

void settlePage(QTextDocument& document)
{
    QTextCursor edit(&document);
    edit.beginEditBlock();
    dropPictures(document);
    // Blocks first: user states do not move with a cell's content.
    settleBlocks(document);
    dropTrailingSpaces(document);
    settleTables(document);
    edit.endEditBlock();
    countSpacesAtLineEnds(document);
}

} // namespace web
