// SPDX-License-Identifier: MIT
// The three pages of the built edition in the view: the Arabic the reader
// sees must be the page's bytes as windows-1256 decodes them, right to left
// where the page says so, its tables as the page builds them.

#include "platform/web/HtmlView.h"
#include "platform/web/PageSource.h"

#include "WebTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using web::HtmlView;
using webtest::cellBox;
using webtest::cellText;

namespace {

// The three pages are files named HTM.FIRST1 to HTM.FIRST3. The folder is joined on as an adjacent
// literal, so the macro KITAB_EDITION_DIR must expand to a string literal.
QString pagePath(int page)
{
    return QStringLiteral(KITAB_EDITION_DIR "/HTM.FIRST%1").arg(page);
}

// A page that cannot be opened gives an empty array, not a failure. nothingIsFlattened takes
// emptiness to mean that the edition is not built, and skips.
QByteArray pageBytes(int page)
{
    QFile file(pagePath(page));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both sides of a comparison pass through here, so only the words and their order count, not how
// lines break. "a", a no-break space, a paragraph separator and "b" give the two words "a" and
// "b", and blank text gives an empty list.
QStringList words(QString text)
{
    for (QChar& c : text) {
        if (c == QChar::Nbsp || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u' ';
    }
    return text.simplified().split(u' ', Qt::SkipEmptyParts);
}

// The text of a piece of HTML as a browser shows it, by our own reading of
// the source: comments and tags dropped, the few entities the pages use.
QString sourceText(QString html)
{
    // Comments must go before tags: a comment may hold whole tags, and the tag pattern would stop
    // at the first > inside it and leave the rest as text. The match is the shortest one, so text
    // between two comments stays.
    html.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    html.replace(QStringLiteral("&nbsp;"), QString(QChar::Nbsp));
    // Entities are read only after the tags are gone. Done earlier, "&lt;b&gt;" would turn into a
    // tag and be dropped as one.
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // The ampersand comes last, so that "&amp;lt;" ends as "&lt;", which is what a browser shows,
    // and is not decoded a second time to "<".
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html;
}

QString bodyOf(const QString& source)
{
    // The search for > starts at the body tag, so the tag's attributes are passed over. In
    // "<body>ab</body>" open is 5 and close is 8, and the slice takes 2 characters from position
    // 6.
    const qsizetype open = source.indexOf(u'>', source.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive));
    const qsizetype close = source.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    return open < 0 || close < open ? QString() : source.sliced(open + 1, close - open - 1);
}

// Declared ahead because appendTable and appendReading call each other: a cell may hold a table,
// and a table holds cells.
void appendReading(QTextFrame::iterator it, QString& out);

// A table as its reader reads it: row by row, each row from the side its
// direction starts at.
void appendTable(const QTextTable& table, QString& out)
{
    // The document numbers columns from the left whatever the direction, so a right-to-left row of
    // three columns is read as 2, 1, 0.
    const bool fromRight = table.format().layoutDirection() == Qt::RightToLeft;
    for (int row = 0; row < table.rows(); ++row) {
        for (int i = 0; i < table.columns(); ++i) {
            const int column = fromRight ? table.columns() - 1 - i : i;
            const QTextTableCell cell = table.cellAt(row, column);
            // cellAt gives the same cell for each place a merged cell covers. Taking it only at
            // its own row and column reads its text once: a cell spanning columns 1 and 2 is
            // passed over at 2 and read at 1.
            if (cell.row() == row && cell.column() == column)
                appendReading(cell.begin(), out);
        }
    }
}

// Walks a frame's contents in document order and goes down into a table or other frame where it
// stands, so the text comes out in reading order. Each block ends with a line break, which keeps
// the last word of one from joining the first of the next.
void appendReading(QTextFrame::iterator it, QString& out)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (const auto* table = qobject_cast<QTextTable*>(frame))
                appendTable(*table, out);
            else
                appendReading(frame->begin(), out);
        } else {
            out += it.currentBlock().text() + u'\n';
        }
    }
}

// A table is listed before the tables inside it, the order in which their opening tags stand in
// the source. tablesAreThePagesTables pairs the two by index and depends on this.
void collectTables(QTextFrame& frame, QList<QTextTable*>& tables)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.append(table);
        collectTables(*child, tables);
    }
}



// Names the first place where the lists part, counting from 0. If one list is the start of the
// other, the place is just past its end and its word is left empty: 2 words against 3 report word
// 2.
QString firstDifference(const QStringList& shown, const QStringList& expected)
{
    qsizetype i = 0;
    while (i < shown.size() && i < expected.size() && shown[i] == expected[i])
        ++i;
    // The two words go in through one call of arg, so a percent sign with a digit in a page's word
    // is not taken for another placeholder.
    return QStringLiteral("%1 and %2 words; word %3 shown \"%4\", in the page \"%5\"")
        .arg(shown.size()).arg(expected.size()).arg(i)
        .arg(i < shown.size() ? shown[i] : QString(), i < expected.size() ? expected[i] : QString());
}

} // namespace

class HtmlViewEditionTest : public QObject {
    Q_OBJECT
private slots:
    void textIsThePagesWindows1256Text_data() { addPages(); }
    void textIsThePagesWindows1256Text();
    void blocksStandAtTheirSide_data() { addPages(); }
    void blocksStandAtTheirSide();
    void tablesAreThePagesTables_data() { addPages(); }
    void tablesAreThePagesTables();
    void nothingIsFlattened_data() { addPages(); }
    void nothingIsFlattened();

private:
    static void addPages();
    static bool load(HtmlView& view, int page);
};

// The column's name and type must match the QFETCH in each test. The rows are named first1 to
// first3.
void HtmlViewEditionTest::addPages()
{
    QTest::addColumn<int>("page");
    for (int page = 1; page <= 3; ++page)
        QTest::newRow(qPrintable(QStringLiteral("first%1").arg(page))) << page;
}

// Reports by its result because QSKIP returns only from the function it stands in, so the test
// itself has to skip. The view is sized and shown before it navigates, as the line boxes measured
// later depend on its width.
bool HtmlViewEditionTest::load(HtmlView& view, int page)
{
    if (!QFile::exists(pagePath(page)))
        return false;
    view.resize(706, 481);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    view.navigate(pagePath(page).toStdString());
    return true;
}

// A word processor's page nests no deeper than the viewer lays out: the
// bounds flatten only what no page needs.
void HtmlViewEditionTest::nothingIsFlattened()
{
    QFETCH(int, page);
    const QByteArray bytes = pageBytes(page);
    if (bytes.isEmpty())
        QSKIP("the edition has not been built");
    // Starting at -1 tells a count of 0 from a count never written.
    int flattened = -1;
    web::pageHtml(std::string_view(bytes.constData(), std::size_t(bytes.size())), &flattened);
    QCOMPARE(flattened, 0);
}

void HtmlViewEditionTest::textIsThePagesWindows1256Text()
{
    QFETCH(int, page);
    HtmlView view;
    if (!load(view, page))
        QSKIP("the edition has not been built");

    // The expected text is decoded by iconv and the view's by its own way, so a mistake in the
    // view's decoding cannot appear on both sides and cancel out.
    const QString source = webtest::decodeWithIconv(pageBytes(page), "WINDOWS-1256");
    QVERIFY(!source.isEmpty());
    const QString body = sourceText(bodyOf(source));
    // An entity left over by sourceText, such as "&eacute;", stops the test here with its own
    // message instead of showing up below as a puzzling difference of words.
    QVERIFY2(!body.contains(QRegularExpression(QStringLiteral("&#?\\w+;"))), "an entity the test does not read");
    const QStringList expected = words(body);
    // A page with hardly any text would let two nearly empty lists compare as equal.
    QVERIFY(expected.size() > 50);

    QString shown;
    appendReading(view.document()->rootFrame()->begin(), shown);
    const QStringList shownWords = words(shown);
    QVERIFY2(shownWords == expected, qPrintable(firstDifference(shownWords, expected)));
}

// Right-aligned and unaligned right-to-left blocks end at the right edge of
// their line box, line by line, their first letter at the edge; justified
// right-to-left ones too, filling every line but the last; centred ones
// stand in the middle.
void HtmlViewEditionTest::blocksStandAtTheirSide()
{
    QFETCH(int, page);
    HtmlView view;
    if (!load(view, page))
        QSKIP("the edition has not been built");

    int atRight = 0;
    int justified = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().trimmed().isEmpty())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        // alignment() answers left for a block that has none set, so only the property itself
        // tells a block aligned to the left from one that follows its direction.
        const bool aligned = format.hasProperty(QTextFormat::BlockAlignment);
        const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
        const bool centred = aligned && alignment == Qt::AlignHCenter;
        const bool justify = aligned && alignment == Qt::AlignJustify && rightToLeft;
        // A right-to-left block set to the left is none of the three kinds and is passed over
        // below. Justified and right are separate flags, so no block is counted twice.
        const bool right = aligned ? bool(alignment & Qt::AlignRight) : rightToLeft;
        if (!centred && !justify && !right)
            continue;
        atRight += right;
        justified += justify;
        const int lines = block.layout()->lineCount();
        for (int line = 0; line < lines; ++line) {
            const webtest::LineGaps gaps = webtest::lineGaps(block, line);
            const QString where = QStringLiteral("\"%1\" line %2: gaps %3 / %4")
                                      .arg(block.text().left(30)).arg(line).arg(gaps.left).arg(gaps.right);
            if (centred) {
                QVERIFY2(qAbs(gaps.left - gaps.right) < 2, qPrintable(where));
            } else {
                QVERIFY2(gaps.right < 1, qPrintable(where));
                QVERIFY2(webtest::startGap(block, line) < 1, qPrintable(where));
            }
            // The last line of a justified block is not stretched, so its left gap may be of any
            // width.
            if (justify && line < lines - 1)
                QVERIFY2(gaps.left < 1, qPrintable(where));
        }
    }
    // Without this, a page whose blocks were all passed over would succeed with nothing measured.
    // Centred blocks are not counted.
    QVERIFY(atRight + justified > 3);
}

// Counted from the page source: each table, its rows, its cells per row,
// and the row's first cell at the right.
void HtmlViewEditionTest::tablesAreThePagesTables()
{
    QFETCH(int, page);
    HtmlView view;
    if (!load(view, page))
        QSKIP("the edition has not been built");

    const QString source = webtest::decodeWithIconv(pageBytes(page), "WINDOWS-1256");
    // The character after the name must be white space or >, which for rows keeps "<track" from
    // matching "<tr". A match ends at the first closing tag, so the count holds for tables that do
    // not stand in one another.
    const QRegularExpression tableElement(QStringLiteral("<table[\\s>].*?</table>"),
                                          QRegularExpression::DotMatchesEverythingOption
                                              | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression rowElement(QStringLiteral("<tr[\\s>].*?</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption
                                            | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression cellElement(QStringLiteral("<td[\\s>].*?</td>"),
                                         QRegularExpression::DotMatchesEverythingOption
                                             | QRegularExpression::CaseInsensitiveOption);

    QList<QTextTable*> tables;
    collectTables(*view.document()->rootFrame(), tables);
    qsizetype t = 0;
    for (auto table = tableElement.globalMatch(source); table.hasNext(); ++t) {
        const QString tableSource = table.next().captured();
        QVERIFY2(t < tables.size(), "fewer tables than the page has");
        const QTextTable& shown = *tables[t];
        QCOMPARE(shown.format().layoutDirection(), Qt::RightToLeft);
        int row = 0;
        for (auto rows = rowElement.globalMatch(tableSource); rows.hasNext(); ++row) {
            const QString rowSource = rows.next().captured();
            QStringList cells;
            for (auto each = cellElement.globalMatch(rowSource); each.hasNext();)
                cells.append(words(sourceText(each.next().captured())).join(u' '));
            QVERIFY(row < shown.rows());
            // Each row must have as many cells as the table has columns, so a row with a merged
            // cell would fail here.
            QCOMPARE(shown.columns(), int(cells.size()));
            // In the document the first cell of a right-to-left row stands in the last column: of
            // 3 columns, at index 2.
            const int last = shown.columns() - 1;
            QCOMPARE(words(cellText(shown, row, last)).join(u' '), cells.first());
            QVERIFY(cellBox(shown, row, last).left() > cellBox(shown, row, 0).right());
        }
        QCOMPARE(shown.rows(), row);
    }
    // The loop finds missing tables; this finds surplus ones.
    QCOMPARE(tables.size(), t);
    // Page 3 must have a table, or the whole test could succeed without comparing one.
    if (page == 3)
        QVERIFY(t > 0);
}

QTEST_MAIN(HtmlViewEditionTest)
#include "web_edition_test.moc"
