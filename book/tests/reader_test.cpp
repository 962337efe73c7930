// SPDX-License-Identifier: MIT
// The reader window as a user drives it: the chapter list, the show steps,
// find next, copy, print and typing Arabic into the search box.

#include "app/forms.h"
#include "book/book.h"
#include "book/tests/PrintedPdf.h"
#include "content/tests/ProgramFolder.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextZoom.h"
#include "platform/base/Resources.h"
#include "platform/base/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "search/search.h"
#include "tools/chapters/EditionFacts.h"

#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QMimeData>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using platform::Application;
using namespace testsupport;

namespace {

// Drives the two forms that createForms builds, bookf and searchf, with real clicks and keys, and
// checks the result against chapter text read straight from the RTF files. Both forms are globals
// shared by the test functions, so a loaded chapter outlives the test that loaded it; cleanup
// clears the stored hit and closes the window between tests. A typical test calls showReader,
// loads text through the list or from a scratch file, acts on a control, then compares selection()
// and the boxes a DialogCapture recorded. main sets the environment before it creates the
// application and the forms.
std::u16string chapterText(int n)
{
    return richtext::readRtfFile(std::string(KITAB_EDITION_DIR) + "/inflated/trial" + std::to_string(n) + ".rtf").text;
}

// Non-overlapping occurrences, as find next walks them.
std::vector<int> occurrences(const std::u16string& text, const std::u16string& query)
{
    std::vector<int> at;
    // Stepping by the query's length keeps hits from overlapping: "aa" in "aaaa" gives 0 and 2,
    // not 1. The query must not be empty, since a step of zero would find the same place for ever.
    for (auto p = text.find(query); p != std::u16string::npos; p = text.find(query, p + query.size()))
        at.push_back(static_cast<int>(p));
    return at;
}

// Takes a zero-based index and goes through a real mouse click, so the list's own click handling
// runs. The entry is scrolled into view first, because a click aimed at a rectangle outside the
// viewport would miss it.
void clickEntry(int index)
{
    auto* list = bookf->ListBox1;
    list->scrollTo(list->entry(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->entry(index)).center());
}

// The key goes straight to the given widget, whichever one has the focus, so tests that care about
// focus set or check it themselves.
void pressEnter(QWidget* on, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(on, Qt::Key_Return, modifiers);
}

// Start and length, not start and end, both in UTF-16 units, so they compare directly with
// positions from occurrences() and with a query's size().
std::pair<int, int> selection()
{
    return {bookf->RichEdit1->selStart(), bookf->RichEdit1->selLength()};
}

std::string writeFile(const QTemporaryDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before its path is returned. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const std::string noMatch = "ليس هناك نتائج للبحث";

// A printed PDF without the time it was made at, all that tells two prints
// of one chapter apart.
QByteArray pdfWithoutDate(const QString& pdf)
{
    QFile file(pdf);
    // An unreadable file gives an empty array, and two of those would compare equal;
    // printIgnoresTheTextSize therefore counts the pages of the second print before it compares
    // the bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
    // Latin-1 maps every byte to one character and back, so the binary streams in the PDF survive
    // the trip through QString; decoding as UTF-8 would alter them.
    return QString::fromLatin1(bytes).remove(date).toLatin1();
}

} // namespace

// QTest runs the slots in the order they are declared, and some rely on it: the first two need a
// reader that has never loaded a chapter. The scratch folder lasts for the whole run, so a file
// name used again by a later data row overwrites the earlier file.
class Reader : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;

    void showReader()
    {
        bookf->show();
        activateReader();
    }

    // The offscreen platform keeps its focus window across a hide or a
    // message box, so it sends no activation afterwards; a window manager
    // would.
    void activateReader()
    {
        // Clearing the active window first makes the next line a real change; setting a window
        // that is already active would send no activation.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(bookf);
        // A failed check in a helper returns from the helper alone. The calling test carries on
        // with the failure already recorded.
        QVERIFY(QTest::qWaitForWindowActive(bookf));
    }

    // The reader's print, with its page rectangle, into a PDF file instead
    // of the default printer.
    QString printToPdf(const char* name)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = scratch.filePath(QString::fromLatin1(name));
        printer.setOutputFileName(pdf);
        // The same rectangle that a click on Label5 leaves in the view, as
        // printHotSpotWithoutAPrinterShowsTheFailure checks, so this file is laid out on the
        // reader's own page.
        bookf->RichEdit1->setPageRect({100, 100, 4300, 6400});
        bookf->RichEdit1->print("print", printer);
        return pdf;
    }

    // Chapters count from 1 and entries from 0: loadChapter(6) clicks entry 5 and expects the text
    // of trial6.rtf. Comparing lengths is enough to show that the load happened;
    // choosingAnEntryLoadsItsChapter compares the text itself.
    void loadChapter(int n)
    {
        clickEntry(n - 1);
        QCOMPARE(bookf->RichEdit1->textLength(), static_cast<int>(chapterText(n).size()));
    }

private slots:
    // QTest calls this after every test function and every data row, failed ones included. A hit
    // left in searchf would make the next show mark its entry and select its length, and a window
    // left open would not go through its show steps again.
    void cleanup()
    {
        searchf->found_chapter = 0;
        searchf->found_len = 0;
        bookf->close();
    }

    // Must stay first: the state the program starts with.
    void firstOpening()
    {
        showReader();
        QCOMPARE(bookf->size(), QSize(800, 600));
        QCOMPARE(bookf->geometry().center(), bookf->screen()->geometry().center());
        QCOMPARE(bookf->ListBox1->itemIndex(), -1);
        QCOMPARE(bookf->RichEdit1->textLength(), 0);
        QCOMPARE(bookf->focusWidget(), bookf->RichEdit1);
        QCOMPARE(bookf->Edit1->text(), std::string());
        QCOMPARE(bookf->ListBox1->count(), 10);
        QCOMPARE(bookf->ListBox1->itemText(0), std::string("مقدمة"));
        QCOMPARE(bookf->ListBox1->itemText(9), std::string("تفسير سورة الحديد"));

        // With no chapter every find shows the message.
        platform::DialogCapture boxes;
        bookf->Edit1->setText("الكتاب");
        pressEnter(bookf->Edit1);
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].text.toStdString(), noMatch);
        QCOMPARE(boxes.shown()[0].icon, QMessageBox::NoIcon);
    }

    // Has to run before any test loads a chapter, because closing the reader keeps its text and
    // the view would no longer be blank.
    void printWithoutChapterSendsOneBlankPage()
    {
        SKIP_WITHOUT_PDF_TOOLS();
        showReader();
        const QString pdf = printToPdf("blank.pdf");
        QCOMPARE(pdfPages(pdf), 1);
        QCOMPARE(pdfText(pdf).trimmed(), QString());
    }

    void choosingAnEntryLoadsItsChapter_data()
    {
        QTest::addColumn<int>("entry");
        QTest::newRow("entry 0: the introduction") << 0;
        QTest::newRow("entry 1") << 1;
        QTest::newRow("entry 9: the last chapter") << 9;
    }

    void choosingAnEntryLoadsItsChapter()
    {
        QFETCH(int, entry);
        showReader();
        // A marker with no meaning of its own: it has to be still there after the load.
        bookf->Edit1->setText("x");
        bookf->ListBox1->setFocus();
        clickEntry(entry);
        QVERIFY(bookf->RichEdit1->text() == chapterText(entry + 1));
        QCOMPARE(selection(), std::make_pair(0, 0));
        QCOMPARE(bookf->RichEdit1->verticalScrollBar()->value(), 0);
        // The load goes through a temporary chapter file in the program folder, and that file must
        // be gone once the text is in the view.
        QVERIFY(!std::filesystem::exists(testsupport::programFolder().chapterFilePath()));
        QCOMPARE(bookf->Edit1->text(), std::string("x")); // the load touches nothing else
        QCOMPARE(bookf->focusWidget(), bookf->ListBox1);
    }

    void keyboardMovesLoadEveryEntryPassed()
    {
        showReader();
        clickEntry(0);
        // n is the chapter expected after each press, so the entry is n - 1: the first Down goes
        // from entry 0 to entry 1 and loads chapter 2. The loop ends on chapter 4, from where one
        // Up gives chapter 3.
        for (int n = 2; n <= 4; ++n) {
            QTest::keyClick(bookf->ListBox1, Qt::Key_Down);
            QCOMPARE(bookf->ListBox1->itemIndex(), n - 1);
            QVERIFY(bookf->RichEdit1->text() == chapterText(n));
        }
        QTest::keyClick(bookf->ListBox1, Qt::Key_Up);
        QVERIFY(bookf->RichEdit1->text() == chapterText(3));
    }

    void reopeningKeepsTheChapterAndCollapsesTheSelection()
    {
        showReader();
        loadChapter(2);
        bookf->RichEdit1->setSelStart(5000);
        bookf->RichEdit1->setSelLength(12);
        bookf->Edit1->setText("نص");
        bookf->Label1->click();
        QVERIFY(!bookf->isShown());
        showReader();
        QVERIFY(bookf->RichEdit1->text() == chapterText(2));
        // With no hit stored, found_chapter and found_len are both 0. The show then marks no
        // entry, empties the search box and sets the selection length to 0, while the start stays
        // at 5000.
        QCOMPARE(bookf->ListBox1->itemIndex(), -1);
        QCOMPARE(selection(), std::make_pair(5000, 0));
        QCOMPARE(bookf->Edit1->text(), std::string());
        QVERIFY(bookf->RichEdit1->verticalScrollBar()->value() > 0); // the caret was scrolled into view
    }

    void showStepsApplyTheLastOpenedHit()
    {
        showReader();
        loadChapter(6); // a chapter chosen later than the hit's
        bookf->Label3->click();
        // Stands in for a hit opened from the search window. The chapter counts from 1, so 3 marks
        // entry 2; the length becomes the selection's length, and its start is whatever the text
        // view holds, here 400. Both fields have to be set before the show that reads them.
        searchf->found_chapter = 3;
        searchf->found_len = 7;
        bookf->RichEdit1->setSelStart(400);
        showReader();
        QCOMPARE(bookf->ListBox1->itemIndex(), 2);
        QVERIFY(bookf->RichEdit1->text() == chapterText(6)); // marking the entry loads nothing
        QCOMPARE(selection(), std::make_pair(400, 7));
        QCOMPARE(bookf->focusWidget(), bookf->RichEdit1);
    }

    void findNextWalksToTheLastOccurrenceWithoutWrapping()
    {
        showReader();
        loadChapter(8);
        const std::u16string query = platform::utf16(edition::facts::kCommonWord);
        const auto expected = occurrences(bookf->RichEdit1->text(), query);
        // The counts are indexed from 0, so [7] belongs to chapter 8. Checking the total first
        // keeps a wrong or empty list of positions from passing the walk below.
        QCOMPARE(static_cast<int>(expected.size()), edition::facts::kCommonCounts[7]);
        bookf->Edit1->setText(std::string(edition::facts::kCommonWord));
        bookf->Edit1->setFocus();

        platform::DialogCapture boxes;
        // Each find leaves its hit selected, and the next one goes on from the end of that
        // selection. The focus moves to the text after every hit although the key is sent to the
        // search box.
        for (int at : expected) {
            pressEnter(bookf->Edit1);
            QCOMPARE(selection(), std::make_pair(at, static_cast<int>(query.size())));
            QCOMPARE(bookf->focusWidget(), bookf->RichEdit1);
        }
        QVERIFY(boxes.shown().empty());
        // Twice, because one failed find must not make the next start over: each press adds one
        // box and the last hit stays selected.
        for (int again = 0; again < 2; ++again) {
            pressEnter(bookf->RichEdit1);
            QCOMPARE(boxes.shown().size(), std::size_t(again + 1));
            QCOMPARE(selection(), std::make_pair(expected.back(), static_cast<int>(query.size())));
        }

        // A click into the text leaves no selection: the next find starts at 0.
        activateReader();
        QTest::mouseClick(bookf->RichEdit1->viewport(), Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(bookf->RichEdit1->selLength(), 0);
        bookf->Label4->click();
        QCOMPARE(selection(), std::make_pair(expected.front(), static_cast<int>(query.size())));
    }

    void findStartsAfterAUserSelectionAndAtZeroForACaret()
    {
        showReader();
        loadChapter(4);
        const std::u16string query = platform::utf16(edition::facts::kCommonWord);
        const auto at = occurrences(bookf->RichEdit1->text(), query);
        // Guards the indexing below, which reads up to at[2].
        QVERIFY(at.size() > 3);
        bookf->Edit1->setText(std::string(edition::facts::kCommonWord));

        // The selection covers at[1] + 1 to at[1] + 4. The second occurrence begins before it and
        // is passed over, so the third is the next hit.
        bookf->RichEdit1->setSelStart(at[1] + 1); // a selection over the second occurrence's tail
        bookf->RichEdit1->setSelLength(3);
        bookf->Label4->click();
        QCOMPARE(bookf->RichEdit1->selStart(), at[2]);

        // Setting the start alone leaves a length of 0. The caret's place is then ignored and the
        // find begins at 0, although at[2] + 10 lies well past the first hit.
        bookf->RichEdit1->setSelStart(at[2] + 10); // a caret alone starts at the beginning
        bookf->Label4->click();
        QCOMPARE(bookf->RichEdit1->selStart(), at[0]);
    }

    // Each row lists the starts of the expected hits in order. In "rebook bookish" the first
    // "book" follows "re" at 2, and the second begins after the space at 6, so at 7. An empty list
    // means that the very first find must already fail.
    void findRule_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("hits");
        QTest::newRow("four identical characters") << R"({\rtf1\ansi aaaa\par})" << "aa" << QList<int>{0, 2};
        QTest::newRow("case counts") << R"({\rtf1\ansi Book book\par})" << "BOOK" << QList<int>{};
        QTest::newRow("inside longer words") << R"({\rtf1\ansi rebook bookish\par})" << "book" << QList<int>{2, 7};
        QTest::newRow("up to the end of the text") << R"({\rtf1\ansi ab ab\par})" << "ab" << QList<int>{0, 3};
        QTest::newRow("empty query finds nothing") << R"({\rtf1\ansi text\par})" << "" << QList<int>{};
    }

    void findRule()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, query);
        QFETCH(QList<int>, hits);
        showReader();
        bookf->RichEdit1->loadFromFile(writeFile(scratch, "find.rtf", rtf.toStdString()));
        bookf->Edit1->setText(query.toStdString());
        platform::DialogCapture boxes;
        for (int at : hits) {
            pressEnter(bookf->Edit1);
            QCOMPARE(selection(), std::make_pair(at, static_cast<int>(query.size())));
        }
        // Taken after the last hit, or straight after the load when a row expects none. The one
        // extra find must show a single box and leave this selection alone.
        const auto before = selection();
        pressEnter(bookf->Edit1);
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].text.toStdString(), noMatch);
        QCOMPARE(selection(), before);
    }

    // Crosses three controls with four modifiers into twelve rows. The control column is an index
    // into an array in the test that must keep the same order as the names here.
    void enterRunsFindFromEveryControlWithAnyModifier_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("modifiers");
        const std::pair<const char*, Qt::KeyboardModifiers> mods[] = {
            {"plain", Qt::NoModifier}, {"shift", Qt::ShiftModifier}, {"ctrl", Qt::ControlModifier}, {"alt", Qt::AltModifier}};
        const char* controls[] = {"list", "text", "search box"};
        for (int c = 0; c < 3; ++c)
            for (const auto& [name, m] : mods)
                QTest::addRow("%s, %s", controls[c], name) << c << static_cast<int>(m);
    }

    void enterRunsFindFromEveryControlWithAnyModifier()
    {
        QFETCH(int, control);
        QFETCH(int, modifiers);
        showReader();
        // Loaded afresh for each row, so that no selection from the row before is left; with the
        // first "one" still selected, the find would go on to the second at 8 instead of giving 0
        // and 3.
        bookf->RichEdit1->loadFromFile(writeFile(scratch, "enter.rtf", R"({\rtf1\ansi one two one\par})"));
        bookf->Edit1->setText("one");
        QWidget* controls[] = {bookf->ListBox1, bookf->RichEdit1, bookf->Edit1};
        controls[control]->setFocus();
        pressEnter(controls[control], Qt::KeyboardModifiers(modifiers));
        QCOMPARE(selection(), std::make_pair(0, 3));
        QCOMPARE(bookf->Edit1->text(), std::string("one")); // the key reached the box unchanged
    }

    void copyPutsTheSelectionOnTheClipboard()
    {
        showReader();
        loadChapter(3);
        QCOMPARE(bookf->PopupMenu1->menu().actions().size(), 1);
        QCOMPARE(bookf->PopupMenu1->menu().actions()[0]->text(), QString("نسخ"));
        QClipboard* clipboard = QGuiApplication::clipboard();

        // A known value shows that copying with nothing selected leaves the clipboard as it was,
        // rather than emptying it.
        clipboard->setText("before");
        bookf->RichEdit1->setSelStart(0);
        bookf->PopupMenu1->menu().actions()[0]->trigger();
        QCOMPARE(clipboard->text(), QString("before"));

        bookf->RichEdit1->setSelStart(10);
        bookf->RichEdit1->setSelLength(40);
        bookf->PopupMenu1->menu().actions()[0]->trigger();
        const std::u16string expected = bookf->RichEdit1->text().substr(10, 40);
        QCOMPARE(clipboard->text(), QString::fromStdU16String(expected));
        // The copy carries formatting beside the plain text, so a paste into a rich editor can
        // keep it.
        QVERIFY(clipboard->mimeData()->hasHtml());
    }

    void rightClickInTheTextOpensTheCopyMenu()
    {
        showReader();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 100), bookf->RichEdit1->viewport()->mapToGlobal(QPoint(100, 100)));
        QStringList items;
        // Queued before the event is sent, since a menu that runs its own event loop would not
        // return from sendEvent until closed. The timer fires inside such a loop, or in the wait
        // below if the menu does not block.
        QTimer::singleShot(0, [&items] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* action : menu->actions())
                    items << action->text();
                menu->close();
            }
        });
        QCoreApplication::sendEvent(bookf->RichEdit1->viewport(), &event);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(items, QStringList{QString("نسخ")});
    }

    // The keysym is passed as the event's native virtual key. In the third row the Qt key is 0, so
    // the keysym is all the reader has to recognise the key by.
    void menuKeysOpenTheCopyMenuAtTheCaret_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<quint32>("keysym");
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 0u;
        QTest::newRow("the keyboard's menu key") << int(Qt::Key_MenuKB) << 0 << 0x1008ff65u;
        QTest::newRow("the context-menu key, unnamed in Qt") << 0 << 0 << 0x100811b6u;
        QTest::newRow("the Menu key, as the platform reports it") << int(Qt::Key_Menu) << 0 << 0xff67u;
    }

    void menuKeysOpenTheCopyMenuAtTheCaret()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(quint32, keysym);
        showReader();
        loadChapter(2);
        bookf->RichEdit1->setFocus();
        bookf->RichEdit1->setSelStart(700);
        bookf->RichEdit1->setSelLength(9);
        bookf->RichEdit1->scrollCaret();
        // Global coordinates, taken before the menu opens, so that they compare directly with the
        // popup's geometry.
        const QPoint caret = bookf->RichEdit1->viewport()->mapToGlobal(bookf->RichEdit1->cursorRect().center());

        if (key == Qt::Key_Menu) {
            // The platform turns the Menu key into a menu request of its own,
            // placed where it likes.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(3, 3), bookf->RichEdit1->mapToGlobal(QPoint(3, 3)));
            QCoreApplication::sendEvent(bookf->RichEdit1, &request);
        } else {
            QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), 0, keysym, 0);
            QCoreApplication::sendEvent(bookf->RichEdit1, &press);
        }
        // Read straight after the event, with no timer as in the right-click test: here the menu
        // has to open without blocking, or this line would not be reached until it closed.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QRect at = menu->geometry();
        menu->close();
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QString("نسخ"));
        // The menu may extend to either side of the caret, so the check asks that its top is level
        // with the caret and that its width spans the caret, each within 2 pixels.
        QVERIFY2(qAbs(at.top() - caret.y()) <= 2 && at.left() - 2 <= caret.x() && caret.x() <= at.right() + 2,
                 qPrintable(QString("menu at %1,%2, caret at %3,%4").arg(at.left()).arg(at.top()).arg(caret.x()).arg(caret.y())));
        QCOMPARE(selection(), std::make_pair(700, 9));
    }

    void printingAChapterPrintsEveryPageAndLeavesTheView()
    {
        SKIP_WITHOUT_PDF_TOOLS();
        showReader();
        loadChapter(9);
        // A selection and a scroll position away from the start, so that a print which reset
        // either would show in the last two checks.
        bookf->RichEdit1->setSelStart(3000);
        bookf->RichEdit1->setSelLength(5);
        bookf->RichEdit1->scrollCaret();
        const int scroll = bookf->RichEdit1->verticalScrollBar()->value();

        const QString pdf = printToPdf("chapter9.pdf");

        const int pages = pdfPages(pdf);
        QVERIFY(pages > 3);
        // The heading opens the first page and the last word ends the last one.
        const QString last = lastReadableWord(QString::fromStdU16String(bookf->RichEdit1->text()));
        QVERIFY(!last.isEmpty());
        QVERIFY(pdfText(pdf, 1, 1).contains(QString::fromUtf8("تفسير سورة الواقعة")));
        QVERIFY2(pdfText(pdf, pages, pages).contains(last), qPrintable(last));
        // Without this, a last word that also stood on the first page would say little about the
        // print having reached the end.
        QVERIFY(!pdfText(pdf, 1, 1).contains(last));
        QCOMPARE(selection(), std::make_pair(3000, 5));
        QCOMPARE(bookf->RichEdit1->verticalScrollBar()->value(), scroll);
    }

    // The print is the document's own at any text size the reader chose.
    void printIgnoresTheTextSize()
    {
        SKIP_WITHOUT_PDF_TOOLS();
        showReader();
        loadChapter(4);
        auto* view = bookf->RichEdit1;
        // Ctrl+0 goes back to the document's own size, so the first print does not depend on a
        // zoom left by an earlier test.
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        const QByteArray own = pdfWithoutDate(printToPdf("own-size.pdf"));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(view->zoom().percent(), 200);
        const QString larger = printToPdf("at-200.pdf");
        // The view is shared with later tests, so the zoom goes back before the last checks, which
        // would skip this line if they failed.
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(pdfPages(larger) > 1);
        QVERIFY(pdfWithoutDate(larger) == own);
    }

    void printHotSpotWithoutAPrinterShowsTheFailure()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is reachable; this test never prints on a real one");
        showReader();
        loadChapter(1);
        platform::DialogCapture boxes;
        bookf->Label5->click();
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].icon, QMessageBox::Critical);
        QVERIFY(!boxes.shown()[0].text.isEmpty());
        QVERIFY(bookf->isEnabled()); // input comes back after the print
        // The click sets the page rectangle before the print is tried, so it is there even though
        // the print failed.
        QCOMPARE(bookf->RichEdit1->pageRect(), (richtext::PageRect{100, 100, 4300, 6400}));
    }

    void printHotSpotLeavesTheViewAsItWas_data()
    {
        QTest::addColumn<bool>("printerThere");
        QTest::newRow("printed") << true;
        QTest::newRow("failed: no printer") << false;
    }

    void printHotSpotLeavesTheViewAsItWas()
    {
        QFETCH(bool, printerThere);
        if (!printerThere && !QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is reachable; this test never prints on a real one");
        showReader();
        loadChapter(3);
        auto* view = bookf->RichEdit1;
        view->setFocus();
        view->setSelStart(2000);
        view->setSelLength(25);
        view->scrollCaret();
        // Halving the value moves the view away from where scrollCaret put it. A print that merely
        // scrolled back to the selection would end at a different place and fail the check on
        // scroll.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() / 2); // the reader scrolled on
        const int scroll = view->verticalScrollBar()->value();
        const QString selected = QString::fromStdU16String(view->text().substr(2000, 25));

        const QString pdf = scratch.filePath("hot-spot.pdf");
        platform::DialogCapture boxes;
        {
            // The redirection lasts only for this block and is gone before the checks. In the
            // failing row it stays empty, so the click looks for a real printer and finds none.
            std::optional<richtext::PrintToFile> redirected;
            if (printerThere)
                redirected.emplace(pdf);
            QTest::mouseClick(bookf->Label5, Qt::LeftButton);
        }
        if (printerThere) {
            QVERIFY(boxes.shown().empty());
            QVERIFY(pdfPages(pdf) > 1);
        } else {
            QCOMPARE(boxes.shown().size(), std::size_t(1));
            QCOMPARE(boxes.shown()[0].icon, QMessageBox::Critical);
            // The failure box took the activation; a window manager gives it
            // back when the box closes.
            if (QApplication::activeWindow() != bookf)
                activateReader();
        }

        QCOMPARE(bookf->focusWidget(), view);
        // Stricter than the line above: focusWidget() is the child the window remembers, while
        // hasFocus() also needs the window to be active.
        QVERIFY(view->hasFocus());
        QCOMPARE(selection(), std::make_pair(2000, 25));
        QCOMPARE(view->textCursor().selectionStart(), 2000); // drawn as selected
        QCOMPARE(view->textCursor().selectionEnd(), 2025);
        QCOMPARE(view->verticalScrollBar()->value(), scroll);
        // Emptied first, so that text from an earlier copy cannot pass for the result of this
        // Ctrl+C.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
        QTest::keyClick(bookf, Qt::Key_Down); // reaches the text, not the list
        // Entry 2 is chapter 3, still the one loaded. Had the list taken the key, the index would
        // be 3 and chapter 4 would be in the view.
        QCOMPARE(bookf->ListBox1->itemIndex(), 2);
        QVERIFY(view->text() == chapterText(3));
    }

    void typingInTheSearchBoxGivesArabic()
    {
        showReader();
        bookf->Edit1->setFocus();
        // The box turns each Latin key into the letter on the same key of an Arabic keyboard: h
        // gives ا, g gives ل, s gives س and l gives م, so the six keys spell the word below.
        QTest::keyClicks(bookf->Edit1, "hgsghl");
        QCOMPARE(bookf->Edit1->text(), std::string("السلام"));
    }
};

int main(int argc, char** argv)
{
    // The reader's temporary file goes to a folder of this run's own.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // Prints go into PDF files. With no print server to ask, the system has
    // no printer either, so not even a fault of ours can reach a real one.
    qputenv("CUPS_SERVER", runtime.filePath("no-print-server").toUtf8());
    // Comes after the environment is set, so that everything the application and the forms start
    // sees the folder and print server above. The folder object is declared earlier and so is
    // removed only after the application has gone.
    Application app(argc, argv);
    // Creates the forms behind bookf and searchf, which the tests use without checking, so it must
    // run before qExec.
    createForms(app, platform::programModule(), testsupport::programFolder());
    Reader test;
    return QTest::qExec(&test, argc, argv);
}

#include "reader_test.moc"
