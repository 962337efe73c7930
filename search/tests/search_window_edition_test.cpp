// SPDX-License-Identifier: MIT
// The search window on the edition the program carries, as a reader uses
// it: a word searched in the whole book, its hits opened one after another
// in the reader, each selected and in sight, at every text size, and the
// last opened hit kept once both windows are closed.

#include "app/forms.h"
#include "book/book.h"
#include "content/Catalogue.h"
#include "layouts/Reader.h"
#include "layouts/Widgets.h"
#include "platform/base/Resources.h"
#include "platform/base/tests/TestSupport.h"
#include "platform/richtext/TextZoom.h"
#include "platform/ui/Application.h"
#include "search/search.h"
#include "search/tests/SearchDriver.h"
#include "tools/chapters/EditionFacts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <string>

using platform::Application;
using searchtests::openAndClose;
namespace facts = edition::facts;

namespace {

std::string inflated(int n)
{
    return testsupport::readFile(std::string(KITAB_EDITION_DIR) + "/inflated/trial" + std::to_string(n) + ".rtf");
}

const std::string word(facts::kEveryChapterWord);
const QString query = QString::fromStdString(word);

// The list entry of the first and of the last hit in chapter n.
std::pair<int, int> entriesOf(int n)
{
    int first = -1, last = -1;
    for (int k = 0; k < searchf->ListBox1->count(); ++k) {
        if (ser_results[std::size_t(k + 1)].chapter == n) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    return {first, last};
}

// How a reader sets the text size in the view: keys, or notches of the
// wheel (negative: towards the reader) with Ctrl held.
struct SizeInput {
    Qt::Key key = Qt::Key_unknown;
    int times = 0;
    int notches = 0;
};

void setSize(richtext::RichView* view, const SizeInput& input)
{
    for (int i = 0; i < input.times; ++i)
        QTest::keyClick(view, input.key, Qt::ControlModifier);
    for (int i = 0; i < std::abs(input.notches); ++i) {
        const QPointF at = view->viewport()->rect().center();
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, {0, input.notches > 0 ? 120 : -120}, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    }
}

// The height of the line at a position, which grows with the text size.
int lineHeightAt(richtext::RichView* view, int position)
{
    QTextCursor at(view->document());
    at.setPosition(position);
    return view->cursorRect(at).height();
}

} // namespace

Q_DECLARE_METATYPE(SizeInput)

class SearchEdition : public QObject {
    Q_OBJECT

    // Entry k opened and closed, checked against the chapter of its hit.
    static void openEntry(int k)
    {
        const Tser_table hit = ser_results[std::size_t(k + 1)];
        openAndClose(k, hit, query, inflated(hit.chapter));
    }

private slots:
    void initTestCase()
    {
        searchf->show();
        searchtests::activate(searchf);
        searchtests::runFor(word);
    }

    // Every hit of the book, more than a thousand, each chapter's in order.
    void everyHitIsListedAndRecorded()
    {
        QCOMPARE(searchf->ListBox1->count(), facts::kEveryChapterTotal);
        std::array<int, facts::kChapters> counts{};
        int lastChapter = 1, lastStart = -1;
        for (int h = 1; h <= facts::kEveryChapterTotal; ++h) {
            const Tser_table& hit = ser_results[std::size_t(h)];
            ++counts[std::size_t(hit.chapter - 1)];
            QVERIFY(hit.chapter > lastChapter || (hit.chapter == lastChapter && hit.start > lastStart));
            QCOMPARE(hit.len, int(query.size()));
            QCOMPARE(hit.title, std::string(content::chapterTitle(hit.chapter)));
            lastChapter = hit.chapter;
            lastStart = hit.start;
        }
        QVERIFY(counts == facts::kEveryChapterCounts);
        QCOMPARE(searchf->ListBox1->itemText(facts::kEveryChapterTotal - 1),
                 word + std::string(21, ' ') + std::string(content::chapterTitle(10)));
    }

    void theFirstHit()
    {
        openEntry(0);
        QCOMPARE(searchf->found_chapter, 1);
    }

    // The chapter is loaded again for the second; its selection, far down
    // the chapter, replaces the first's near the top.
    void twoHitsOfOneChapterInTurn()
    {
        const auto [first, last] = entriesOf(6);
        openEntry(first);
        openEntry(last);
        QVERIFY(bookf->RichEdit1->verticalScrollBar()->value() > 0);
        QVERIFY(searchf->found_start > 70000);
    }

    void theLastHitOfChapter10()
    {
        openEntry(searchf->ListBox1->count() - 1);
        QCOMPARE(searchf->found_chapter, 10);
    }

    // At every text size a hit opens selected and in sight, find next walks
    // on from it, copy gives it, and the text is drawn at that size in the
    // view's own rectangle; the size stays for the next chapter loaded, and
    // the search run's hidden view keeps the document's own.
    void hitsAtEveryTextSize_data()
    {
        QTest::addColumn<SizeInput>("input");
        QTest::addColumn<int>("percent");
        QTest::newRow("200%, Ctrl+plus") << SizeInput{Qt::Key_Plus, 5} << 200;
        QTest::newRow("300% and no more, Ctrl+equals") << SizeInput{Qt::Key_Equal, 9} << 300;
        QTest::newRow("50% and no less, Ctrl+minus") << SizeInput{Qt::Key_Minus, 7} << 50;
        QTest::newRow("150%, Ctrl+wheel away") << SizeInput{.notches = 3} << 150;
        QTest::newRow("75%, Ctrl+wheel towards") << SizeInput{.notches = -3} << 75;
        QTest::newRow("the document's own, Ctrl+0") << SizeInput{Qt::Key_Plus, 3} << 100;
    }

    void hitsAtEveryTextSize()
    {
        QFETCH(SizeInput, input);
        QFETCH(int, percent);
        const auto [first, last] = entriesOf(6);
        const int middle = (first + last) / 2; // far from either end of the chapter
        const Tser_table hit = ser_results[std::size_t(middle + 1)];
        const Tser_table next = ser_results[std::size_t(middle + 2)];
        auto* view = bookf->RichEdit1;

        searchtests::openHit(middle, hit, query, inflated(6));
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        const int ownHeight = lineHeightAt(view, hit.start);
        setSize(view, input);
        if (percent == 100)
            QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(view->zoom().percent(), percent);
        const double grown = double(lineHeightAt(view, hit.start)) / ownHeight;
        QVERIFY2(std::abs(grown * 100 - percent) <= percent / 8.0, qPrintable(QString::number(grown)));
        QCOMPARE(view->geometry(), layouts::bounds(layouts::spot(layouts::reader, "RichEdit1").rect));

        // The hit stays selected and in sight, and find next goes on from it.
        QCOMPARE(view->selStart(), hit.start);
        QCOMPARE(view->textCursor().selectedText(), query);
        QTextCursor at(view->document());
        at.setPosition(hit.start);
        QVERIFY(view->viewport()->rect().contains(view->cursorRect(at)));
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), query);
        bookf->Edit1->setText(word);
        QTest::mouseClick(bookf->Label4, Qt::LeftButton);
        QCOMPARE(view->selStart(), next.start);
        QCOMPARE(view->textCursor().selectedText(), query);
        at.setPosition(next.start);
        QVERIFY(view->viewport()->rect().contains(view->cursorRect(at)));
        bookf->Label1->click();

        // Another load, far down the chapter, at the same size.
        openAndClose(last, ser_results[std::size_t(last + 1)], query, inflated(6));
        QCOMPARE(view->zoom().percent(), percent);
        QCOMPARE(searchf->RichEdit1->zoom().percent(), 100);
    }

    // Both windows closed: the last opened hit stays, and the reader opened
    // again (as from the main menu) marks its chapter and selects it again.
    void theLastOpenedHitOutlivesBothWindows()
    {
        const auto [first, last] = entriesOf(4);
        openEntry(last);
        const Tser_table hit = ser_results[std::size_t(last + 1)];
        searchf->Label1->click();
        QVERIFY(!searchf->isShown());
        QCOMPARE(searchf->found_start, hit.start);
        QCOMPARE(searchf->found_len, hit.len);
        QCOMPARE(searchf->found_chapter, 4);

        bookf->show();
        searchtests::activate(bookf);
        QCOMPARE(bookf->ListBox1->itemIndex(), 3);
        QCOMPARE(bookf->RichEdit1->selStart(), hit.start);
        QCOMPARE(bookf->RichEdit1->selLength(), hit.len);
        QCOMPARE(bookf->RichEdit1->textCursor().selectedText(), query);
        bookf->Label1->click();

        searchf->show();
        QCOMPARE(searchf->ListBox1->itemIndex(), last);
        QCOMPARE(searchf->ListBox1->count(), facts::kEveryChapterTotal);
    }
};

int runFoldTests(int argc, char** argv); // search_fold_test.cpp

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    Application app(argc, argv);
    createForms(app, platform::programModule(), testsupport::programFolder());
    SearchEdition test;
    return QTest::qExec(&test, argc, argv) | runFoldTests(argc, argv);
}

#include "search_window_edition_test.moc"
