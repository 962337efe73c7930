// SPDX-License-Identifier: MIT
// A shown view paints the first screen of a long chapter before it has
// read and built the rest; everything the windows ask of it meanwhile sees
// the whole chapter, and the finished document is the one a single pass
// builds.

#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RichView.h"
#include "platform/richtext/RtfReader.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace richtext;

namespace {

// The directory macro has to be a string literal, since it is joined to the rest of the path at
// compile time. The chapter number then fills in %1.
std::string chapterPath(int n)
{
    return QStringLiteral(KITAB_EDITION_DIR "/inflated/trial%1.rtf").arg(n).toStdString();
}

// Notes whether the view was complete when it was first painted.
class FirstPaint : public QObject {
public:
    // A scroll area paints its content in the viewport, so paint events arrive there and not at
    // the view itself. The view must outlive this object, which holds a reference to it.
    explicit FirstPaint(RichView& view) : view_(view) { view.viewport()->installEventFilter(this); }
    bool painted = false;
    bool completeThen = false;

protected:
    // An event filter runs before the widget handles the event, so completeThen is the state just
    // as the first paint is about to happen. Returning false lets the paint go on, and later
    // paints change nothing.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            completeThen = view_.isComplete();
        }
        return false;
    }

private:
    RichView& view_;
};

// Block by block and fragment by fragment: text, block and character
// formats.
QString firstDifference(const QTextDocument& a, const QTextDocument& b)
{
    QTextBlock x = a.begin();
    QTextBlock y = b.begin();
    // The loop goes on while either document still has a block, so a longer one is noticed on
    // either side. With 3 blocks against 4, the pass for block 3 finds one side invalid and
    // reports the count.
    for (int n = 0; x.isValid() || y.isValid(); ++n, x = x.next(), y = y.next()) {
        if (!x.isValid() || !y.isValid())
            return QStringLiteral("block count differs at %1").arg(n);
        if (x.text() != y.text() || x.blockFormat() != y.blockFormat() || x.charFormat() != y.charFormat())
            return QStringLiteral("block %1 differs").arg(n);
        auto i = x.begin();
        auto j = y.begin();
        for (; !i.atEnd() && !j.atEnd(); ++i, ++j) {
            const QTextFragment f = i.fragment();
            const QTextFragment g = j.fragment();
            // Equal text can still be cut into fragments at other places or with other formats,
            // which the block checks above cannot see.
            if (f.position() != g.position() || f.length() != g.length() || f.charFormat() != g.charFormat())
                return QStringLiteral("block %1: fragment at %2 differs").arg(n).arg(f.position());
        }
        // The inner loop stops at the shorter side, so fragments left over on one side are caught
        // only here.
        if (!i.atEnd() || !j.atEnd())
            return QStringLiteral("block %1: fragment count differs").arg(n);
    }
    return {};
}

// At the reader's size, on screen.
bool showAsTheReaderDoes(RichView& view)
{
    // The size matters to these tests, since it settles how much of a chapter makes up the first
    // screen.
    view.resize(711, 308);
    view.show();
    // The wait runs the event loop until the window is really on screen. The tests load only after
    // this, so the view is one that can paint.
    return QTest::qWaitForWindowExposed(&view);
}

QString pdfText(const QString& pdf)
{
    QProcess process;
    // The last argument, "-", sends the extracted text to standard output, where it is read back.
    // If the tool cannot be started the result is empty, which the print test catches by its
    // length check.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void printTo(RichView& view, const QString& pdf)
{
    // Printing goes to a PDF file, so that the printed text can be extracted and compared.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    view.print("chapter", printer);
}

} // namespace

class RichViewPiecesTest : public QObject {
    Q_OBJECT
private slots:
    void firstPaintComesBeforeTheRest_data();
    void firstPaintComesBeforeTheRest();
    void operationsDuringTheLoadSeeTheWholeChapter_data();
    void operationsDuringTheLoadSeeTheWholeChapter();
    void printDuringTheLoadPrintsTheWholeChapter();
    void nextLoadDuringTheLoadReplacesIt();
    void shortDocumentAfterALongOneHasNoScrollBar();
};

void RichViewPiecesTest::firstPaintComesBeforeTheRest_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<bool>("deleted"); // the file, right after the load
    QTest::newRow("largest chapter") << 2 << false;
    QTest::newRow("a chapter with notes") << 8 << false;
    QTest::newRow("largest chapter, its file deleted") << 2 << true;
}

void RichViewPiecesTest::firstPaintComesBeforeTheRest()
{
    QFETCH(int, chapter);
    QFETCH(bool, deleted);
    std::string path = chapterPath(chapter);
    QVERIFY2(QFileInfo::exists(QString::fromStdString(path)), path.c_str());
    // The same file read in one go is the reference for the text and, further down, for the
    // formats.
    const RichDocument model = readRtfFile(path);
    QTemporaryDir dir;
    if (deleted) {
        // The deletion is done on a copy in the temporary directory, because the chapter itself is
        // needed by the other rows and tests.
        const QString copy = dir.filePath(QStringLiteral("5.rtf"));
        QVERIFY(QFile::copy(QString::fromStdString(path), copy));
        path = copy.toStdString();
    }

    RichView view;
    QVERIFY(showAsTheReaderDoes(view));
    // The filter is installed after the wait for exposure, so paints handled during that wait are
    // not taken for the chapter's first one.
    FirstPaint paint(view);
    view.loadFromFile(path);
    if (deleted)
        QVERIFY(QFile::remove(QString::fromStdString(path)));
    QVERIFY(!view.isComplete());
    // No event loop has run since the load, so this is what loadFromFile itself built: less than
    // half of the chapter.
    QVERIFY(view.document()->characterCount() < int(model.text.size()) / 2);
    // QTRY_VERIFY runs the event loop while it waits, which gives the view the chance both to
    // paint and to go on building.
    QTRY_VERIFY(paint.painted);
    QVERIFY(!paint.completeThen);

    QTRY_VERIFY(view.isComplete());
    QVERIFY(view.text() == model.text);
    QVERIFY(view.document()->toPlainText() == QString::fromStdU16String(model.text));
    // The caller owns the document that buildTextDocument returns. It is built in a single pass,
    // and the comparison shows that joining pieces leaves no trace in blocks, fragments or
    // formats.
    const std::unique_ptr<QTextDocument> onePass(buildTextDocument(model));
    const QString difference = firstDifference(*view.document(), *onePass);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void RichViewPiecesTest::operationsDuringTheLoadSeeTheWholeChapter_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("text") << "text";
    QTest::newRow("find") << "find";
    QTest::newRow("hit selected and in view") << "hit";
    QTest::newRow("copy") << "copy";
}

// Asked at once after the load, before the view has had a moment to build
// anything more.
void RichViewPiecesTest::operationsDuringTheLoadSeeTheWholeChapter()
{
    QFETCH(QString, operation);
    const std::string path = chapterPath(2);
    const RichDocument model = readRtfFile(path);
    // A word of the notes, the chapter's very end.
    const std::u16string word = model.text.substr(model.text.size() - 12, 6);
    // The last occurrence is taken, which is at most 12 characters from the end. The first screen
    // cannot contain it, so each operation has to reach past what has been built.
    const int deep = int(model.text.rfind(word));

    RichView view;
    QVERIFY(showAsTheReaderDoes(view));
    view.loadFromFile(path);
    QVERIFY(!view.isComplete());

    if (operation == "text") {
        QVERIFY(view.text() == model.text);
        QCOMPARE(view.textLength(), int(model.text.size()));
    } else if (operation == "find") {
        // The first occurrence may be anywhere in the chapter, so the expected value comes from
        // searching the model.
        QCOMPARE(view.findText(word, 0, int(model.text.size())), int(model.text.find(word)));
        // A range exactly as long as the word leaves only one possible answer, the one at the
        // chapter's end.
        QCOMPARE(view.findText(word, deep, int(word.size())), deep);
    } else if (operation == "hit") {
        // The view's cursor takes on the selection only while the view has the focus, and the
        // checks below read that cursor.
        view.setFocus();
        view.setSelStart(deep);
        view.setSelLength(int(word.size()));
        view.scrollCaret();
        QCOMPARE(view.selStart(), deep);
        QCOMPARE(view.selLength(), int(word.size()));
        const QTextCursor cursor = view.textCursor();
        QCOMPARE(cursor.selectionStart(), deep);
        QCOMPARE(cursor.selectionEnd(), deep + int(word.size()));
        QCOMPARE(cursor.selectedText(), QString::fromStdU16String(word));
        // The word's place has to be laid out already for this to hold, so scrolling cannot wait
        // for the rest of the load.
        QVERIFY(view.viewport()->rect().contains(view.cursorRect(cursor)));
    } else if (operation == "copy") {
        view.setSelStart(deep);
        view.setSelLength(int(word.size()));
        view.copyToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdU16String(word));
    }
    // QTextDocument counts one character more than the text, for the end of its last block. A
    // higher count would mean that a piece was put in twice.
    QVERIFY(view.document()->characterCount() <= int(model.text.size()) + 1);
    // The operation may have forced part or all of the build. Whatever was left must still arrive,
    // and for the hit it must not move the selection.
    QTRY_VERIFY(view.isComplete());
    QVERIFY(view.document()->toPlainText() == QString::fromStdU16String(model.text));
    if (operation == "hit")
        QCOMPARE(view.textCursor().selectionStart(), deep);
}

void RichViewPiecesTest::printDuringTheLoadPrintsTheWholeChapter()
{
    const std::string path = chapterPath(8);
    QTemporaryDir dir;
    RichView whole;
    whole.loadFromFile(path); // hidden: read whole when it prints
    printTo(whole, dir.filePath(QStringLiteral("whole.pdf")));

    RichView view;
    QVERIFY(showAsTheReaderDoes(view));
    view.loadFromFile(path);
    QVERIFY(!view.isComplete());
    printTo(view, dir.filePath(QStringLiteral("during.pdf")));

    const QString expected = pdfText(dir.filePath(QStringLiteral("whole.pdf")));
    // Two empty extracts would compare equal, so this makes sure that there is real text to
    // compare.
    QVERIFY(expected.size() > 1000);
    // The extracted texts are compared and not the files, since a PDF also records things such as
    // its creation time.
    QCOMPARE(pdfText(dir.filePath(QStringLiteral("during.pdf"))), expected);
}

void RichViewPiecesTest::nextLoadDuringTheLoadReplacesIt()
{
    RichView view;
    QVERIFY(showAsTheReaderDoes(view));
    view.loadFromFile(chapterPath(2));
    QVERIFY(!view.isComplete());
    // No event loop runs between the two loads, so the first is still under way when the second
    // replaces it.
    view.loadFromFile(chapterPath(1)); // small: at once
    QVERIFY(view.isComplete());
    const RichDocument model = readRtfFile(chapterPath(1));
    QVERIFY(view.text() == model.text);
    // The wait runs the event loop, so a piece still queued from the first chapter would be added
    // to the document now and show up in the comparison below.
    QTest::qWait(100); // nothing of the first load is left to arrive
    QVERIFY(view.document()->toPlainText() == QString::fromStdU16String(model.text));
}

void RichViewPiecesTest::shortDocumentAfterALongOneHasNoScrollBar()
{
    RichDocument line;
    line.text = u"\u0643\u062a\u0627\u0628";
    // The long chapter is replaced once while it is still loading and once after it has finished,
    // each time in a fresh view, so nothing carries over from one case to the other.
    for (const bool waited : {false, true}) {
        RichView view;
        QVERIFY(showAsTheReaderDoes(view));
        view.loadFromFile(chapterPath(2));
        if (waited)
            QTRY_VERIFY(view.isComplete());
        // The bar has to be there first, or its absence below would prove nothing. Even while
        // loading, the part already built is taller than the view.
        QVERIFY(view.verticalScrollBar()->isVisible());
        view.setContent(line);
        // A short turn of the event loop lets the layout and scroll bar settle, and gives anything
        // left of the old load a chance to bring the bar back.
        QTest::qWait(10);
        QVERIFY2(!view.verticalScrollBar()->isVisible(), waited ? "after the load" : "during the load");
    }
}

QTEST_MAIN(RichViewPiecesTest)
#include "view_pieces_test.moc"
