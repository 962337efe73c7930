// SPDX-License-Identifier: MIT
// The view's text, find, selection, loading and clipboard: what the reader
// and the search run rely on.

#include "platform/base/Failure.h"
#include "platform/richtext/RichView.h"
#include "platform/richtext/tests/view_fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <fstream>

using namespace richtext;
using namespace richtext::testing;

namespace {

// Binary mode keeps the bytes as given, with no newline translation, which the Windows-1256 test
// relies on. The stream is a temporary that closes at the end of its statement, so the file is
// complete on disk before the path is returned and can be loaded or deleted at once.
std::string writeFile(const QTemporaryDir& dir, const char* name, std::string_view bytes)
{
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// The whole string goes in with one paragraph format and one run format, so the tests can use
// offsets in their own string as positions in the view, including those past a "\n".
RichDocument plainDocument(std::u16string text)
{
    return makeDocument({{std::move(text), rtlParagraph(), arabicRun()}});
}

// sendEvent delivers synchronously, so the view has handled the focus change when this returns and
// the event can live on the stack. It also spares the tests from depending on whether the window
// system really activates the window.
void sendFocus(QWidget& widget, QEvent::Type type, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    QFocusEvent event(type, reason);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

class RichViewModelTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs the private slots in the order they are declared. A slot whose name ends in _data
    // is not a test of its own: it runs first and supplies the rows for the slot named before the
    // suffix.
    void find_data();
    void find();
    void findWalksWithoutOverlap();
    void selection_data();
    void selection();
    void selectionMirrorsCursorOnlyWhileFocused();
    void scrollCaretScrollsOnlyWhenAsked();
    void loadReplacesContent();
    void loadedFileCanBeDeletedAtOnce();
    void loadNotRtfShowsBytesAsText();
    void loadMissingFileFailsAndKeepsContent();
    void hiddenViewNeverBuildsDocument();
    void hiddenViewBuildsOnShow();
    void hiddenLoadKeepsFormatsAfterTheFileIsGone();
    void hitLoadedHiddenIsInViewWhenShown_data();
    void hitLoadedHiddenIsInViewWhenShown();
    void copy_data();
    void copy();
};

// Expected values are positions in the whole text, not offsets from start, and -1 means no hit. In
// the row "before start" the search begins at 1 and the answer is 3.
void RichViewModelTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length"); // -1: to the end of the text
    QTest::addColumn<int>("expected");

    QTest::newRow("first of four") << QStringLiteral("aaaa") << QStringLiteral("aa") << 0 << -1 << 0;
    // A hit may begin at any position: from 1 the answer is 1, although that hit overlaps the one
    // at 0. Leaving out overlaps is up to the caller, as findWalksWithoutOverlap does.
    QTest::newRow("overlapping start") << QStringLiteral("aaaa") << QStringLiteral("aa") << 1 << -1 << 1;
    QTest::newRow("after first hit") << QStringLiteral("aaaa") << QStringLiteral("aa") << 2 << -1 << 2;
    // From 3 only one character is left, so a query of two cannot fit even though its first
    // character matches.
    QTest::newRow("one left") << QStringLiteral("aaaa") << QStringLiteral("aa") << 3 << -1 << -1;
    QTest::newRow("case counts") << QStringLiteral("Word word") << QStringLiteral("word") << 0 << -1 << 5;
    QTest::newRow("capitals miss") << QStringLiteral("word") << QStringLiteral("WORD") << 0 << -1 << -1;
    QTest::newRow("inside a word") << QStringLiteral("unbreakable") << QStringLiteral("break") << 0 << -1 << 2;
    // The first word carries the prefix of three letters at 0 to 2, so the query matches at 3
    // inside it and not at the second word.
    QTest::newRow("arabic inside a word") << QStringLiteral("والكتاب الكتاب") << QStringLiteral("كتاب") << 0 << -1 << 3;
    // The vowel mark is a character of its own at position 1, so the first word is mark-separated
    // and does not match. With the mark counted, the space is at 4 and the plain word begins at 5.
    QTest::newRow("no folding of marks") << QStringLiteral("كَتب كتب") << QStringLiteral("كتب") << 0 << -1 << 5;
    // A hit has to lie wholly inside the range, whose end is exclusive: 4 + 2 = 6 just fits a
    // range of 0 to 6. The next row shortens the range to 5, and the same hit is refused.
    QTest::newRow("ends at range end") << QStringLiteral("abcdef") << QStringLiteral("ef") << 0 << 6 << 4;
    QTest::newRow("crosses range end") << QStringLiteral("abcdef") << QStringLiteral("ef") << 0 << 5 << -1;
    QTest::newRow("before start") << QStringLiteral("abcabc") << QStringLiteral("abc") << 1 << -1 << 3;
    QTest::newRow("longer than range") << QStringLiteral("abcdef") << QStringLiteral("cdef") << 3 << 3 << -1;
    QTest::newRow("longer than text") << QStringLiteral("ab") << QStringLiteral("abc") << 0 << -1 << -1;
    // The range asks for 2 + 100 in a text of 6 characters. It is cut at the end of the text, and
    // the hit at 4 is still found.
    QTest::newRow("range past text end") << QStringLiteral("abcdef") << QStringLiteral("ef") << 2 << 100 << 4;
    // A start equal to the text length is a valid, empty range and gives no hit. This is the call
    // that find next makes once the last hit ends the text.
    QTest::newRow("start at text end") << QStringLiteral("abc") << QStringLiteral("c") << 3 << 0 << -1;
    // An empty query finds nothing, unlike std::u16string::find, which would report a match at the
    // start position. Without this a find-next loop would be handed hits of no length.
    QTest::newRow("empty query") << QStringLiteral("abc") << QStringLiteral("") << 0 << -1 << -1;
    QTest::newRow("empty text") << QStringLiteral("") << QStringLiteral("a") << 0 << 0 << -1;
    // Paragraphs are joined by one "\n" that counts as a character, so a query can run across the
    // break: "b" is at 1, the break at 2 and "c" at 3.
    QTest::newRow("across paragraphs") << QStringLiteral("ab\ncd") << QStringLiteral("b\nc") << 0 << -1 << 1;
}

void RichViewModelTest::find()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, expected);

    RichView view;
    view.setContent(plainDocument(text.toStdU16String()));
    // The length is worked out only after the content is set, because it comes from the view's own
    // text length. For "aaaa" and a start of 2, -1 becomes 2.
    if (length < 0)
        length = view.textLength() - start;
    QCOMPARE(view.findText(query.toStdU16String(), start, length), expected);
}

// The reader's find next: from the end of the selection, to the end of the
// text, selecting each hit.
void RichViewModelTest::findWalksWithoutOverlap()
{
    RichView view;
    view.setContent(plainDocument(u"aaaa"));
    const std::u16string query = u"aa";
    QList<int> hits;
    for (;;) {
        // The selection is the loop's only state. Nothing is selected at first, so the search
        // starts at 0; the hit at 0 moves it to 2, and the hit at 2 moves it to 4, where the range
        // is empty and findText ends the loop with -1.
        const int s = view.selLength() == 0 ? 0 : view.selStart() + view.selLength();
        const int p = view.findText(query, s, view.textLength() - s);
        if (p < 0)
            break;
        hits << p;
        // The start goes first, since setting it collapses the selection; in the other order the
        // length just set would be lost and the next search would begin at 0 again.
        view.setSelStart(p);
        view.setSelLength(int(query.size()));
    }
    // The overlapping match at 1 is not listed, because each search begins where the last hit
    // ended.
    QCOMPARE(hits, (QList<int>{0, 2}));
    // The last hit stays selected.
    QCOMPARE(view.selStart(), 2);
    QCOMPARE(view.selLength(), 2);
}

// Each row sets a start and then a length, and some set a second start after that, so the rows pin
// down how each setter treats what the other one left.
void RichViewModelTest::selection_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("newStart"); // -1: leave the start alone
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedLength");

    // Text of 10 characters.
    QTest::newRow("length keeps start") << 3 << 4 << -1 << 3 << 4;
    // Moving the start does not drag the old end along: 3 to 7 becomes a caret at 5 with length 0,
    // not the selection 5 to 7.
    QTest::newRow("start collapses") << 3 << 4 << 5 << 5 << 0;
    // The end is clamped, not the start: 7 + 50 is cut to the text's 10 characters, which leaves a
    // length of 3.
    QTest::newRow("length clamped to text") << 7 << 50 << -1 << 7 << 3;
    // 10 is the position after the last character and a valid place for a caret, so 40 is clamped
    // to it and not to 9.
    QTest::newRow("start clamped to text") << 0 << 0 << 40 << 10 << 0;
    QTest::newRow("negative start") << 0 << 0 << -5 << 0 << 0;
    // A negative length selects backwards from the start. From 6 with -2 it covers 4 to 6, which
    // reads back as start 4 and length 2.
    QTest::newRow("negative length reads lower end") << 6 << -2 << -1 << 4 << 2;
    QTest::newRow("zero length is a caret") << 6 << 0 << -1 << 6 << 0;
}

void RichViewModelTest::selection()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, newStart);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedLength);

    RichView view;
    view.setContent(plainDocument(u"0123456789"));
    view.setSelStart(start);
    view.setSelLength(length);
    if (newStart != -1)
        view.setSelStart(newStart);
    QCOMPARE(view.selStart(), expectedStart);
    QCOMPARE(view.selLength(), expectedLength);
}

void RichViewModelTest::selectionMirrorsCursorOnlyWhileFocused()
{
    RichView view;
    view.setContent(plainDocument(u"0123456789"));
    // Showing the view is what gives it a display document. Before that the text cursor would have
    // nothing to select in, and the checks on it would say nothing.
    view.show();
    QVERIFY(view.hasDisplayDocument());
    view.setSelStart(2);
    view.setSelLength(5);
    // The view already holds the selection 2 to 7, but no focus event has reached it, so the
    // cursor that the user would see has none.
    QVERIFY(!view.textCursor().hasSelection());

    sendFocus(view, QEvent::FocusIn);
    QCOMPARE(view.textCursor().selectionStart(), 2);
    QCOMPARE(view.textCursor().selectionEnd(), 7);

    // A pop-up menu keeps it in sight; losing the focus otherwise hides it
    // and keeps it.
    sendFocus(view, QEvent::FocusOut, Qt::PopupFocusReason);
    QVERIFY(view.textCursor().hasSelection());
    sendFocus(view, QEvent::FocusOut);
    QVERIFY(!view.textCursor().hasSelection());
    QCOMPARE(view.selStart(), 2);
    QCOMPARE(view.selLength(), 5);
    sendFocus(view, QEvent::FocusIn);
    // The cursor was cleared when the focus left. Getting the same characters back, positions 2 to
    // 6, shows that it is set again from the selection the view kept.
    QCOMPARE(view.textCursor().selectedText(), QStringLiteral("23456"));

    // A selection made by the user is the view's selection.
    QTextCursor user = view.textCursor();
    // The anchor is at 8 and the cursor ends at 4, as when dragging backwards. The view must
    // report the lower end as its start, so 4 with length 4, not 8.
    user.setPosition(8);
    user.setPosition(4, QTextCursor::KeepAnchor);
    view.setTextCursor(user);
    QCOMPARE(view.selStart(), 4);
    QCOMPARE(view.selLength(), 4);
}

void RichViewModelTest::scrollCaretScrollsOnlyWhenAsked()
{
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"سطر من النص\n";
    text += u"النهاية";
    RichView view;
    // At a height of 200 the 201 lines cannot all fit, so the scroll bar has room to move and a
    // value of 0 really means the top.
    view.resize(400, 200);
    view.setContent(plainDocument(text));
    view.show();
    QScrollBar* bar = view.verticalScrollBar();

    // The selection lies at the very end of the text, far out of sight. Setting it must leave the
    // bar at 0, so that code can select without making the view jump.
    view.setSelStart(int(text.size()) - 3);
    view.setSelLength(3);
    QCOMPARE(bar->value(), 0);
    view.scrollCaret();
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    // cursorRect is given in viewport coordinates, so it can be compared with the viewport's
    // rectangle directly.
    QVERIFY(view.viewport()->rect().contains(view.cursorRect()));
    view.scrollCaret(); // already in view: no move
    QCOMPARE(bar->value(), scrolled);

    // A caret a few lines up is still in view: as little as needed is nothing.
    view.setSelStart(int(text.size()) - 30);
    // Each repeated line has 12 characters with its break, and the text has 200 * 12 + 7 = 2407.
    // The caret is now at 2377, two paragraphs above the last, and the view is tall enough to show
    // it still.
    view.scrollCaret();
    QCOMPARE(bar->value(), scrolled);
}

void RichViewModelTest::loadReplacesContent()
{
    QTemporaryDir dir;
    RichView view;
    view.show();
    view.loadFromFile(writeFile(dir, "a.rtf", "{\\rtf1\\ansi first chapter text\\par}"));
    // A selection of 3 to 7 is set so that the zeros checked below can only come from the second
    // load resetting it.
    view.setSelStart(3);
    view.setSelLength(4);
    view.loadFromFile(writeFile(dir, "b.rtf", "{\\rtf1\\ansi second\\par}"));
    QCOMPARE(QString::fromStdU16String(view.text()), QStringLiteral("second"));
    // The closing \par ends the paragraph but adds no break to the text, so the length is 6 and
    // not 7.
    QCOMPARE(view.textLength(), 6);
    QCOMPARE(view.selStart(), 0);
    QCOMPARE(view.selLength(), 0);
    QCOMPARE(view.document()->toPlainText(), QStringLiteral("second"));
}

void RichViewModelTest::loadedFileCanBeDeletedAtOnce()
{
    QTemporaryDir dir;
    const std::string path = writeFile(dir, "5.rtf", "{\\rtf1\\ansi text\\par}");
    RichView view;
    view.loadFromFile(path);
    QVERIFY(QFile::remove(QString::fromStdString(path)));
    // The text is asked for only after the file is gone, so it has to come from what the load took
    // into memory and cannot be read from the path on demand.
    QCOMPARE(QString::fromStdU16String(view.text()), QStringLiteral("text"));
}

void RichViewModelTest::loadNotRtfShowsBytesAsText()
{
    QTemporaryDir dir;
    // The code page given here decides how bytes outside ASCII are read when the content is not
    // RTF.
    RichView view(nullptr, {1256});
    view.show();
    // Windows-1256: "بسم".
    view.loadFromFile(writeFile(dir, "plain.rtf", "abc \xC8\xD3\xE3"));
    QCOMPARE(QString::fromStdU16String(view.text()), QStringLiteral("abc بسم"));
    QCOMPARE(view.document()->toPlainText(), QStringLiteral("abc بسم"));
}

void RichViewModelTest::loadMissingFileFailsAndKeepsContent()
{
    QTemporaryDir dir;
    RichView view;
    view.setContent(plainDocument(u"kept"));
    // The caret is moved off 0 so that a failed load which reset the selection would show in the
    // last check.
    view.setSelStart(1);
    // A missing file, and a folder where the file should be.
    for (const std::string& path : {dir.filePath(QStringLiteral("none.rtf")).toStdString(), dir.path().toStdString()}) {
        try {
            view.loadFromFile(path);
            // Getting here means the load returned normally. QFAIL records the failure and leaves
            // the test.
            QFAIL("no failure");
        } catch (const platform::Failure& failure) {
            // The folder must give the same message as the missing file. On some systems a folder
            // can be opened for reading and only the read fails, so the two cases may take
            // different paths in the loader.
            QCOMPARE(std::string(failure.what()), "Cannot open file " + path);
        }
    }
    QCOMPARE(QString::fromStdU16String(view.text()), QStringLiteral("kept"));
    QCOMPARE(view.selStart(), 1);
}

// The search window's view: loads, finds and selects, and is never shown.
void RichViewModelTest::hiddenViewNeverBuildsDocument()
{
    QTemporaryDir dir;
    RichView view;
    view.loadFromFile(writeFile(dir, "5.rtf", "{\\rtf1\\ansi one two one\\par}"));
    // The search begins at 1 to step past the "one" at 0. With "two" at 4 to 6, the next one is at
    // 8.
    const int hit = view.findText(u"one", 1, view.textLength() - 1);
    QCOMPARE(hit, 8);
    view.setSelStart(hit);
    view.setSelLength(3);
    // On a view that has no display document, scrolling has to be accepted without building one
    // and without touching the selection.
    view.scrollCaret();
    QCOMPARE(view.selStart(), 8);
    QCOMPARE(view.selLength(), 3);
    QVERIFY(!view.hasDisplayDocument());
    // The base class's own document stays empty too, so all the answers above came from the model
    // alone.
    QVERIFY(view.document()->isEmpty());

    // setContent takes a ready model instead of a file, and it must put off the build in the same
    // way.
    view.setContent(plainDocument(u"model"));
    QVERIFY(!view.hasDisplayDocument());
    QVERIFY(view.document()->isEmpty());
}

// The reader's view gets a chapter and a caret while its window is hidden
// (opening a search hit), and shows both when the window shows.
void RichViewModelTest::hiddenViewBuildsOnShow()
{
    QTemporaryDir dir;
    QWidget window;
    auto* view = new RichView(&window);
    // The window is shown first so that the view gets a built document, which the hidden load then
    // has to drop. A view that had never been shown would not test that.
    window.show();
    view->loadFromFile(writeFile(dir, "a.rtf", "{\\rtf1\\ansi old\\par}"));
    QVERIFY(view->hasDisplayDocument());
    window.hide();

    view->loadFromFile(writeFile(dir, "b.rtf", "{\\rtf1\\ansi alpha\\par beta\\par}"));
    // The document built for "old" must not linger, or the window would show the earlier chapter
    // when it comes back.
    QVERIFY(!view->hasDisplayDocument());
    // In "alpha\nbeta" the break is at 5, so "beta" starts at 6.
    view->setSelStart(6);
    view->setSelLength(4);
    window.show();
    QVERIFY(view->hasDisplayDocument());
    QCOMPARE(view->document()->toPlainText(), QString::fromStdU16String(view->text()));
    QCOMPARE(view->selStart(), 6);
    QCOMPARE(view->selLength(), 4);
    // The cursor takes on the selection only while the view has the focus, so the focus event has
    // to come before the cursor is read.
    sendFocus(*view, QEvent::FocusIn);
    QCOMPARE(view->textCursor().selectedText(), QStringLiteral("beta"));
}

// The file is deleted right after loading; copying from the hidden view and
// showing it later still have the document's formats.
void RichViewModelTest::hiddenLoadKeepsFormatsAfterTheFileIsGone()
{
    QTemporaryDir dir;
    const std::string path = writeFile(dir, "5.rtf", "{\\rtf1\\ansi plain {\\b bold} end\\par}");
    QWidget window;
    auto* view = new RichView(&window);
    view->loadFromFile(path);
    // The file goes before anything has asked for formats. Copying and showing below can use only
    // what the view holds in memory.
    QVERIFY(QFile::remove(QString::fromStdString(path)));
    QCOMPARE(QString::fromStdU16String(view->text()), QStringLiteral("plain bold end"));
    // In "plain bold end" the bold word covers 6 to 9, which is also the selection copied next.
    QVERIFY(view->findText(u"bold", 0, view->textLength()) == 6);

    view->setSelStart(6);
    view->setSelLength(4);
    view->copyToClipboard();
    QVERIFY(QGuiApplication::clipboard()->mimeData()->html().contains(QStringLiteral("font-weight")));
    // The HTML with its formats was made without giving the view a display document, so copying
    // from a hidden view does not bring on the full build.
    QVERIFY(!view->hasDisplayDocument());

    window.show();
    QVERIFY(view->hasDisplayDocument());
    QTextCursor at(view->document());
    // QTextCursor::charFormat gives the format of the character before the position. Position 8
    // therefore reads the "o" inside the bold word, and position 2 reads a character of "plain".
    at.setPosition(8);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    at.setPosition(2);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Normal));
}

// Two flags make four rows: whether the view was already shown once with other content, and
// whether the hit is selected and scrolled to before or after the window appears. Scrolling needs
// a layout, which does not exist yet in the first case, so the request has to be kept until the
// view is shown.
void RichViewModelTest::hitLoadedHiddenIsInViewWhenShown_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("stepsBeforeAppearing");
    // A window's on-show steps run before its controls become visible.
    QTest::newRow("first showing, steps before appearing") << false << true;
    QTest::newRow("later showing, steps before appearing") << true << true;
    QTest::newRow("first showing, steps after appearing") << false << false;
    QTest::newRow("later showing, steps after appearing") << true << false;
}

// Opening a search hit: the chapter and the caret go into the hidden
// reader, whose show steps then select the hit and scroll it into view.
void RichViewModelTest::hitLoadedHiddenIsInViewWhenShown()
{
    QFETCH(bool, shownBefore);
    QFETCH(bool, stepsBeforeAppearing);
    std::u16string text;
    for (int i = 0; i < 400; ++i)
        text += u"سطر من النص\n";
    // The 400 lines of 12 characters make 4800, so the hit starts at 4804, a little way into the
    // next paragraph.
    const int hit = int(text.size()) + 4;
    text += u"في الكلمة المطلوبة";
    // Fifty more lines follow, more than the view can show, so simply scrolling to the end would
    // leave the hit out of sight.
    for (int i = 0; i < 50; ++i)
        text += u"\nسطر بعدها";

    QWidget window;
    window.resize(500, 300);
    auto* view = new RichView(&window);
    view->setGeometry(10, 10, 400, 200);
    if (shownBefore) {
        view->setContent(plainDocument(u"before"));
        window.show();
        window.hide();
    }
    view->setContent(plainDocument(text));
    // Only the caret is set while hidden. The length is left to the show steps, which extend the
    // selection from this start.
    view->setSelStart(hit);
    const auto showSteps = [&] {
        view->setSelLength(6);
        view->scrollCaret();
    };
    if (stepsBeforeAppearing)
        showSteps();
    window.show();
    if (!stepsBeforeAppearing)
        showSteps();
    QVERIFY(view->hasDisplayDocument());
    QCoreApplication::processEvents(); // the rest of the layout

    // Separate cursors mark the two ends of the hit in the display document. The view's own cursor
    // would not do, as it shows the selection only while the view has the focus.
    QTextCursor first(view->document());
    first.setPosition(hit);
    QTextCursor last(view->document());
    last.setPosition(hit + 6);
    const QRect viewport = view->viewport()->rect();
    // Both ends must be in view, not just the caret's line. The message adds the scroll position,
    // which tells a view that never scrolled from one that scrolled to the wrong place.
    QVERIFY2(viewport.contains(view->cursorRect(first)) && viewport.contains(view->cursorRect(last)),
             qPrintable(QStringLiteral("hit at y %1, scroll %2 of %3")
                            .arg(view->cursorRect(first).y())
                            .arg(view->verticalScrollBar()->value())
                            .arg(view->verticalScrollBar()->maximum())));
    QCOMPARE(view->selStart(), hit);
    QCOMPARE(view->selLength(), 6);
}

void RichViewModelTest::copy_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown view") << true;
    QTest::newRow("hidden view") << false;
}

void RichViewModelTest::copy()
{
    QFETCH(bool, shown);
    RichView view;
    CharFormat bold = arabicRun();
    bold.bold = true;
    // The first paragraph has 9 characters, with its last word at 6 to 8, and the break is at 9. A
    // selection of 6 from position 6 thus takes that word, the break and the first two letters of
    // the next paragraph.
    view.setContent(makeDocument({{u"الحمد لله", rtlParagraph(), bold}, {u"رب العالمين", rtlParagraph(), arabicRun()}}));
    if (shown)
        view.show();

    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text on the clipboard shows that copying with nothing selected leaves it alone and
    // does not empty it.
    clipboard->setText(QStringLiteral("before"));
    view.copyToClipboard(); // nothing selected
    QCOMPARE(clipboard->text(), QStringLiteral("before"));

    view.setSelStart(6);
    view.setSelLength(6);
    view.copyToClipboard();
    const QMimeData* data = clipboard->mimeData();
    QVERIFY(data);
    // The break arrives as a plain "\n", not as the U+2029 separator that
    // QTextCursor::selectedText would give.
    QCOMPARE(data->text(), QStringLiteral("لله\nرب"));
    QVERIFY(data->hasHtml());
    QVERIFY(data->html().contains(QStringLiteral("لله")));
    // Only the first paragraph is bold, so the weight shows that the formats of the selected part
    // were carried over along with the text.
    QVERIFY(data->html().contains(QStringLiteral("font-weight")));
    // The view is not disturbed.
    QCOMPARE(view.selStart(), 6);
    QCOMPARE(view.selLength(), 6);
    // Copying must not change whether the view has a display document: the shown view keeps its
    // own and the hidden one still has none.
    QCOMPARE(view.hasDisplayDocument(), shown);
}

// The macro sets up the QApplication that widgets need before it runs the slots. The .moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(RichViewModelTest)
#include "view_model_test.moc"
