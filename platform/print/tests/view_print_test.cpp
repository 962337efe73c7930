// SPDX-License-Identifier: MIT
// Printing: through Qt's printer into PDF files, read back with pdftotext.

#include "platform/base/Failure.h"
#include "platform/print/Printing.h"
#include "platform/richtext/RichView.h"
#include "platform/richtext/tests/view_fixtures.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace richtext;
using namespace richtext::testing;

using Align = ParagraphFormat::Align;

namespace {

// In points from the printable area's corner these edges are 12, 12, 516 and 768 (4300 * 72 / 600
// = 516), the numbers the tests below add to PageMargin to get places on the page.
const PageRect ReaderRect{100, 100, 4300, 6400};
// With it the text area runs from 18 + 12 = 30 to 18 + 768 = 786 points down the page, still on a
// Letter sheet of 792.
constexpr qreal PageMargin = 18; // points, all round

// Gives what the tool wrote to its standard output. An empty string stands for a tool that is not
// on the path, one that did not start or finish, and one that wrote nothing; the exit code is not
// looked at.
QString run(const QString& tool, const QStringList& args)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return {};
    QProcess process;
    process.start(path, args);
    // False both on a time-out (60 seconds) and when the process could not start, so one check
    // covers the two.
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages count from 1. The same number as first and last page limits the text to that page, and the
// closing "-" sends it to standard output instead of a file.
QString pageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    return run(QStringLiteral("pdftotext"), {"-f", n, "-l", n, "-layout", pdf, "-"});
}

int pageCount(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 equals no real count, so a file that was not written or could not be read fails the
    // callers' comparisons.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The box of a word in points, from the top-left of the page.
QRectF wordBox(const QString& pdf, const QString& word)
{
    // With -bbox the tool writes one element for each word, with its edges in points, which the
    // expression below picks apart.
    const QString html = run(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    // The first match wins, so a word looked up here should occur once in the document. A word
    // that is not found gives a null rectangle, which the caller has to check before using its
    // edges.
    const auto m = re.match(html);
    if (!m.hasMatch())
        return {};
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

// Page size and margins are physical sizes, so the resolution changes only the number of device
// pixels. The default of 600 is the unit of PageRect, where one of its pixels is one of the
// printer's.
void setUpPdf(QPrinter& printer, const QString& file, int dpi = 600)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(PageMargin, PageMargin, PageMargin, PageMargin), QPageLayout::Point);
}

CharFormat latinRun()
{
    CharFormat format;
    format.fontName = "Times New Roman";
    format.fontFamily = 1;
    // 24 half-points are 12 points.
    format.halfPoints = 24;
    return format;
}

ParagraphFormat ltr(Align align)
{
    ParagraphFormat format;
    format.align = align;
    return format;
}

// A chapter of some pages: Arabic body between two Latin markers.
RichDocument longChapter()
{
    RichDocument doc = makeDocument({{u"FIRSTMARK", ltr(Align::Left), latinRun()}});
    const std::u16string body = u"\nوقوله تعالى الحمد لله رب العالمين، هذا نص طويل يملأ الصفحات سطرا بعد سطر حتى تنتهي الصفحة";
    for (int i = 0; i < 120; ++i) {
        // The body opens with the newline that ends the paragraph before it, and the + 1 steps
        // over it: with 9 characters in the text the newline lands at index 9 and the paragraph
        // starts at 10. Taken before the text grows, or it would point past the new paragraph.
        const auto start = std::int32_t(doc.text.size() + 1);
        doc.text += body;
        doc.formats.push_back(arabicRun());
        // The length leaves out the newline, and the last number is the index of the format just
        // pushed, so the format has to go in first.
        doc.runs.push_back({start, std::int32_t(body.size() - 1), std::int32_t(doc.formats.size() - 1)});
        doc.paragraphs.push_back({start, std::int32_t(body.size() - 1), rtlParagraph(Align::Justify)});
    }
    const auto start = std::int32_t(doc.text.size() + 1);
    doc.text += u"\nLASTMARK";
    doc.formats.push_back(latinRun());
    // 8 is the length of LASTMARK; it has to change along with the word.
    doc.runs.push_back({start, 8, std::int32_t(doc.formats.size() - 1)});
    doc.paragraphs.push_back({start, 8, ltr(Align::Left)});
    return doc;
}

// Words whose box is not centred inside the text area of its page, which a
// page can only show when it draws a line of another page.
QStringList wordsOutsideTheArea(const QString& pdf, qreal top, qreal bottom)
{
    const QString html = run(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    // Unlike wordBox, this accepts a minus sign, since a line drawn partly above the sheet has a
    // negative top.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[-\\d.]+\" yMin=\"([-\\d.]+)\" xMax=\"[-\\d.]+\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QStringList outside;
    const QStringList pages = html.split(QStringLiteral("<page "));
    // Piece 0 is what stands before the first page element, so the pages begin at 1 and the index
    // is also the page number. Output without pages gives an empty list, which is why the caller
    // checks the page count first.
    for (qsizetype page = 1; page < pages.size(); ++page) {
        for (const auto& m : word.globalMatch(pages[page])) {
            // The middle is compared, not the edges, since the box of a line that belongs here may
            // reach a little over the area. With a top of 30, a box from 24 to 38 has its centre
            // at 31 and passes; one from 20 to 34 has it at 27 and is reported.
            const qreal centre = (m.captured(1).toDouble() + m.captured(2).toDouble()) / 2;
            if (centre < top || centre > bottom)
                outside << QStringLiteral("page %1 at %2: %3").arg(page).arg(centre).arg(m.captured(3));
        }
    }
    return outside;
}

QString largestChapter()
{
    QString largest;
    // Below any file size, so that even an empty file is taken over none. Without a match the path
    // stays empty, which the caller tests for.
    qint64 size = -1;
    for (const QFileInfo& file : QDir(QStringLiteral(KITAB_EDITION_DIR "/inflated")).entryInfoList({"trial*.rtf"})) {
        if (file.size() > size) {
            size = file.size();
            largest = file.filePath();
        }
    }
    return largest;
}

bool haveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

} // namespace

// Qt Test runs the private slots in the order declared and takes the rows of a test from the slot
// of the same name with _data added. The tests share only the temporary folder, and each builds
// its own view and printer.
class RichViewPrintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void printsEveryPageFromTheFirstCharacter();
    void pageBreakStartsNewPage_data();
    void everyPageHoldsOnlyItsOwnLines_data();
    void everyPageHoldsOnlyItsOwnLines();
    void pageBreakStartsNewPage();
    void viewDoesNotMove();
    void noDocumentPrintsOneBlankPage();
    void textAreaIsTheSameAtEveryResolution_data();
    void textAreaIsTheSameAtEveryResolution();
    void noDefaultPrinterFails();
    void printerThatCannotOpenFails();

private:
    // Holds the PDF files and the RTF file of the tests; the folder is deleted together with this
    // object.
    QTemporaryDir dir_;
    QString pdf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
};

void RichViewPrintTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    // A skip in initTestCase skips the whole class, so the tests need not look for the tools
    // themselves.
    if (!haveTools())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
}

void RichViewPrintTest::printsEveryPageFromTheFirstCharacter()
{
    RichView view;
    view.setContent(longChapter());
    view.setSelStart(400); // ignored: the whole document prints
    view.setSelLength(30);
    QPrinter printer;
    const QString file = pdf("long.pdf");
    setUpPdf(printer, file);
    view.setPageRect(ReaderRect);
    view.print("print", printer);

    const int pages = pageCount(file);
    // With a single page the first and last page would be the same, and the checks for the two
    // markers would contradict each other.
    QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
    QVERIFY(pageText(file, 1).contains(QStringLiteral("FIRSTMARK")));
    QVERIFY(!pageText(file, 1).contains(QStringLiteral("LASTMARK")));
    QVERIFY(pageText(file, pages).contains(QStringLiteral("LASTMARK")));
    // The name passed to print must become the PDF's title; the newline right after it rules out a
    // longer one.
    QVERIFY(run(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Title:\\s+print\\n"))));
}

void RichViewPrintTest::pageBreakStartsNewPage_data()
{
    QTest::addColumn<bool>("loadedHidden");
    QTest::newRow("model") << false;
    // Such a view has read only the text; printing reads the rest, though
    // the file is gone.
    QTest::newRow("file loaded while hidden") << true;
}

void RichViewPrintTest::everyPageHoldsOnlyItsOwnLines_data()
{
    QTest::addColumn<bool>("fromEdition");
    QTest::newRow("pages of one paragraph after another") << false;
    QTest::newRow("the edition's largest chapter") << true;
}

// A line that begins a page has glyphs reaching above its box; drawn on the
// page before as well, they showed there as a sliver below the text.
void RichViewPrintTest::everyPageHoldsOnlyItsOwnLines()
{
    QFETCH(bool, fromEdition);
    RichView view;
    if (fromEdition) {
        const QString chapter = largestChapter();
        QVERIFY2(!chapter.isEmpty(), "the edition has no chapters");
        view.loadFromFile(chapter.toStdString());
    } else {
        view.setContent(longChapter());
    }
    QPrinter printer;
    const QString file = pdf("own-lines.pdf");
    setUpPdf(printer, file);
    view.setPageRect(ReaderRect);
    view.print("print", printer);

    QVERIFY(pageCount(file) > 1);
    // 30 to 786 points, the text area on the sheet.
    const QStringList outside = wordsOutsideTheArea(file, PageMargin + 12, PageMargin + 768);
    // value(0) gives an empty string for an empty list, so the message can be built whether or not
    // the check holds.
    QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("%1 words, first %2").arg(outside.size()).arg(outside.value(0))));
}

void RichViewPrintTest::pageBreakStartsNewPage()
{
    QFETCH(bool, loadedHidden);
    RichView view;
    if (loadedHidden) {
        const QString rtf = dir_.filePath(QStringLiteral("5.rtf"));
        QFile out(rtf);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("{\\rtf1\\ansi PAGEONE\\par\\page PAGETWO\\par}");
        out.close();
        view.loadFromFile(rtf.toStdString());
        // With the file gone before print is called, the formats can only come from what the view
        // kept when it loaded.
        QVERIFY(QFile::remove(rtf));
    } else {
        ParagraphFormat broken = ltr(Align::Left);
        broken.pageBreakBefore = true;
        view.setContent(makeDocument({{u"PAGEONE", ltr(Align::Left), latinRun()}, {u"PAGETWO", broken, latinRun()}}));
    }
    QPrinter printer;
    const QString file = pdf("break.pdf");
    setUpPdf(printer, file);
    view.print("print", printer);
    QCOMPARE(pageCount(file), 2);
    QVERIFY(pageText(file, 1).contains(QStringLiteral("PAGEONE")));
    QVERIFY(!pageText(file, 1).contains(QStringLiteral("PAGETWO")));
    QVERIFY(pageText(file, 2).contains(QStringLiteral("PAGETWO")));
    // Printing must work from a document of its own: a view that had none for display still has
    // none afterwards.
    QVERIFY(!view.hasDisplayDocument());
}

void RichViewPrintTest::viewDoesNotMove()
{
    RichView view;
    view.resize(711, 308);
    view.setContent(longChapter());
    view.show();
    view.setSelStart(3000);
    view.setSelLength(12);
    view.scrollCaret();
    const int scroll = view.verticalScrollBar()->value();
    // At a scroll position of 0 the comparison after printing could not tell an unmoved view from
    // one reset to the top.
    QVERIFY(scroll > 0);
    QTextDocument* shown = view.document();
    const int blocks = shown->blockCount();
    // Laying out the shown document for the page would change this width, so it is compared as
    // well as the pointer and the block count.
    const qreal width = shown->textWidth();

    QPrinter printer;
    setUpPdf(printer, pdf("unmoved.pdf"));
    view.print("print", printer);

    QCOMPARE(view.selStart(), 3000);
    QCOMPARE(view.selLength(), 12);
    QCOMPARE(view.verticalScrollBar()->value(), scroll);
    QCOMPARE(view.document(), shown);
    QCOMPARE(shown->blockCount(), blocks);
    QCOMPARE(shown->textWidth(), width);
}

void RichViewPrintTest::noDocumentPrintsOneBlankPage()
{
    RichView view;
    QPrinter printer;
    const QString file = pdf("blank.pdf");
    setUpPdf(printer, file);
    view.print("print", printer);
    QCOMPARE(pageCount(file), 1);
    // pdftotext ends a page with a form feed, which trimmed() removes as white space.
    QCOMPARE(pageText(file, 1).trimmed(), QString());
}

void RichViewPrintTest::textAreaIsTheSameAtEveryResolution_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("600 dpi") << 600;
    QTest::newRow("1200 dpi") << 1200;
}

// The rectangle is read as 600-dpi pixels: 1/6 inch to 7 1/6 inches across,
// 1/6 inch to 10 2/3 inches down from the printable area's top-left.
void RichViewPrintTest::textAreaIsTheSameAtEveryResolution()
{
    QFETCH(int, dpi);
    const QRectF area = textAreaPixels(ReaderRect, dpi, dpi);
    // At 300 dpi the left edge is 100 * 300 / 600 = 50 pixels, and 50 * 72 / 300 = 12 points; at
    // 1200 dpi it is 200 pixels and again 12 points.
    const qreal toPoints = 72.0 / dpi;
    QCOMPARE(QRectF(area.topLeft() * toPoints, area.size() * toPoints), QRectF(QPointF(12, 12), QPointF(516, 768)));

    RichView view;
    view.setContent(makeDocument({{u"LEFTWORD", ltr(Align::Left), latinRun()},
                                  {u"RIGHTWORD", ltr(Align::Right), latinRun()}}));
    QPrinter printer;
    const QString file = pdf(qPrintable(QStringLiteral("area%1.pdf").arg(dpi)));
    setUpPdf(printer, file, dpi);
    // Makes sure the printer took the resolution; otherwise the rows could all test the same one.
    QCOMPARE(printer.logicalDpiX(), dpi);
    // No setPageRect call comes before this, so the edges below, which are those of ReaderRect,
    // also pin down the rectangle a view starts with.
    view.print("print", printer);

    const QRectF left = wordBox(file, QStringLiteral("LEFTWORD"));
    const QRectF right = wordBox(file, QStringLiteral("RIGHTWORD"));
    // A missing word has a null box, whose zero edges would make the messages below misleading.
    QVERIFY(!left.isNull() && !right.isNull());
    const qreal tolerance = 1.5;
    QVERIFY2(qAbs(left.left() - (PageMargin + 12)) <= tolerance, qPrintable(QString::number(left.left())));
    QVERIFY2(qAbs(right.right() - (PageMargin + 516)) <= tolerance, qPrintable(QString::number(right.right())));
    // The first line's top sits just below the area's top.
    QVERIFY2(left.top() >= PageMargin + 12 - tolerance && left.top() < PageMargin + 12 + 8,
             qPrintable(QString::number(left.top())));
}

void RichViewPrintTest::noDefaultPrinterFails()
{
    // Here there is no print queue; the test is about that case.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer");
    RichView view;
    view.setContent(makeDocument({{u"text", ltr(Align::Left), latinRun()}}));
    view.setSelStart(1);
    try {
        view.print("print");
        // Reached only if print returned without throwing.
        QFAIL("no failure");
    } catch (const platform::Failure& failure) {
        QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("There is no default printer"));
    }
    // A failed print must leave selection and text as they were.
    QCOMPARE(view.selStart(), 1);
    QCOMPARE(QString::fromStdU16String(view.text()), QStringLiteral("text"));
}

void RichViewPrintTest::printerThatCannotOpenFails()
{
    RichView view;
    view.setContent(makeDocument({{u"text", ltr(Align::Left), latinRun()}}));
    QPrinter printer;
    // The folder does not exist, so the printer cannot create its file.
    setUpPdf(printer, dir_.filePath(QStringLiteral("no-such-folder/out.pdf")));
    QVERIFY_THROWS_EXCEPTION(platform::Failure, view.print("print", printer));
    QCOMPARE(QString::fromStdU16String(view.text()), QStringLiteral("text"));
}

QTEST_MAIN(RichViewPrintTest)
#include "view_print_test.moc"
