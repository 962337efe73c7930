// The search window on the edition the program carries, as a reader uses
// it: a word searched in the whole book, its hits opened one after another
// in the reader, each selected and in sight, and the last opened hit kept
// once both windows are closed.

#include "app/forms.h"
#include "book/book.h"
#include "content/Catalogue.h"
#include "platform/base/Resources.h"
#include "platform/base/tests/TestSupport.h"
#include "platform/ui/Application.h"
#include "search/search.h"
#include "search/tests/SearchDriver.h"
#include "tools/chapters/EditionFacts.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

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
    createForms(app, platform::programModule());
    SearchEdition test;
    return QTest::qExec(&test, argc, argv) | runFoldTests(argc, argv);
}

#include "search_window_edition_test.moc"
