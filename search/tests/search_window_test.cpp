// SPDX-License-Identifier: MIT
// The search window on a small book made in the test, driven as a user
// drives it: the query typed, the run started by the button or by Enter,
// the results list and the table behind it, and a hit opened in the
// reader. Hits lie only in chapters 3 and 7, except for "ab", which fills
// chapters 2 and 9 with more hits than the table was once made for. The
// book carries titles of its own, as a publisher's does.

#include "app/forms.h"
#include "app/tests/PlainPictures.h"
#include "book/book.h"
#include "content/Catalogue.h"
#include "content/tests/ProgramFolder.h"
#include "platform/base/tests/TestSupport.h"
#include "platform/richtext/RtfReader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "search/scan/tests/SmallBook.h"
#include "search/search.h"
#include "search/tests/SearchDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using platform::Application;
using searchtests::runFor;
using testsupport::TestModule;

namespace {

namespace fs = std::filesystem;

constexpr int abTimes2 = 600;
constexpr int abTimes9 = 500;

// The small book, with "ab " 600 times in chapter 2 and 500 times in
// chapter 9, and "end" after them.
std::string chapterRtf(int n)
{
    if (n != 2 && n != 9)
        return smallbook::chapterRtf(n);
    std::string body;
    for (int i = 0; i < (n == 2 ? abTimes2 : abTimes9); ++i)
        body += "ab ";
    return "{\\rtf1\\ansi " + body + "end\\par }}";
}

// The book's own title of chapter n, Latin first in one of them.
std::string title(int n)
{
    return n == 4 ? "4. Fourth" : "الجزء " + std::to_string(n);
}

void addTitles(TestModule& m)
{
    std::string titles;
    for (int n = 1; n <= content::chapterCount; ++n)
        titles += title(n) + "\n";
    m.add("TXT", "TITLES", titles);
}

// The windows' plain pictures, the ten chapters and their titles.
TestModule makeBook(const std::function<std::string(int)>& text)
{
    TestModule m = testsupport::plainPictures();
    smallbook::addChapters(m, text);
    addTitles(m);
    return m;
}

std::string line(const std::string& query, int chapter)
{
    return query + std::string(21, ' ') + title(chapter);
}

std::vector<std::string> listLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < searchf->ListBox1->count(); ++i)
        lines.push_back(searchf->ListBox1->itemText(i));
    return lines;
}

QString describe(const std::vector<Tser_table>& records)
{
    QStringList parts;
    for (const Tser_table& r : records)
        parts << QStringLiteral("%1:%2+%3 %4").arg(r.chapter).arg(r.start).arg(r.len).arg(QString::fromStdString(r.title));
    return parts.join(QLatin1Char(' '));
}

// Elements 1 to n of the table.
std::vector<Tser_table> firstRecords(std::size_t n)
{
    if (ser_results.size() <= n)
        return {};
    return std::vector<Tser_table>(ser_results.begin() + 1, ser_results.begin() + std::ptrdiff_t(n) + 1);
}

std::string chapterFile()
{
    return testsupport::readFile(testsupport::programFolder().chapterFilePath());
}

// Every message box of a run, with what the chapter file held when it was
// shown; each is answered with OK.
class Boxes {
public:
    struct Shown {
        QString text;
        QMessageBox::Icon icon;
        std::string fileThen;
    };

    Boxes()
    {
        previous_ = platform::setDialogObserver([this](QMessageBox& box) {
            std::error_code ignored;
            shown_.push_back(
                {box.text(), box.icon(),
                 fs::exists(testsupport::programFolder().chapterFilePath(), ignored) ? chapterFile() : std::string()});
            box.button(QMessageBox::Ok)->click();
        });
    }
    ~Boxes() { platform::setDialogObserver(std::move(previous_)); }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    const std::vector<Shown>& shown() const { return shown_; }

private:
    std::vector<Shown> shown_;
    platform::DialogObserver previous_;
};

const QString noResults = QStringLiteral("ليس هناك نتائج للبحث");

// What Enter pressed in the window finds once it reaches its control: the
// number of lines the list held then.
class KeyArrival : public QObject {
public:
    explicit KeyArrival(QWidget* control) : control_(control) { control->installEventFilter(this); }
    ~KeyArrival() override { control_->removeEventFilter(this); }

    std::vector<int> linesThen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && platform::isEnterKey(static_cast<QKeyEvent*>(event)->key()))
            linesThen.push_back(searchf->ListBox1->count());
        return false;
    }

private:
    QWidget* control_;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Tser_table>)

class SearchWindow : public QObject {
    Q_OBJECT

    // Entry k opened and closed again, the reader checked in between.
    static void openAndCheck(int k, const Tser_table& expected, const QString& query)
    {
        searchtests::openAndClose(k, expected, query, chapterRtf(expected.chapter));
    }

private slots:
    void initTestCase()
    {
        searchf->show();
        searchtests::activate(searchf);
    }

    void cleanup()
    {
        bookf->close();
        searchf->Edit1->setFocus();
    }

    // Must stay first: the state the program starts with.
    void nothingBeforeTheFirstRun()
    {
        QCOMPARE(searchf->found_start, 0);
        QCOMPARE(searchf->found_len, 0);
        QCOMPARE(searchf->found_chapter, 0);
        for (const std::string& t : chapter_titles)
            QVERIFY(t.empty());
        QCOMPARE(searchf->ListBox1->count(), 0);
        QCOMPARE(searchf->focusWidget(), searchf->Edit1); // first in the tab order
        QCOMPARE(searchf->Edit1->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(searchf->ListBox1->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(searchf->ListBox1->itemHeight(), 13);
        QCOMPARE(searchf->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
        for (int n = 1; n <= content::chapterCount; ++n)
            QCOMPARE(bookf->ListBox1->itemText(n - 1), title(n));

        // A double-click on the empty list opens nothing.
        Boxes boxes;
        QTest::mouseDClick(searchf->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(50, 5));
        QVERIFY(!bookf->isShown());
        QVERIFY(boxes.shown().empty());
        QCOMPARE(searchf->found_chapter, 0);
    }

    void runListsAndRecordsEveryHit_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::vector<Tser_table>>("expected");
        const auto hits = [](std::initializer_list<std::pair<int, int>> at, int len) {
            std::vector<Tser_table> out;
            for (const auto& [chapter, start] : at)
                out.push_back({start, len, chapter, title(chapter)});
            return out;
        };
        QTest::newRow("chapters 3 and 7 only, in order") << QStringLiteral("word")
            << hits({{3, 10}, {3, 15}, {7, 0}, {7, 18}}, 4);
        QTest::newRow("overlapping occurrences skipped") << QStringLiteral("aa")
            << hits({{3, 0}, {3, 2}, {7, 5}, {7, 7}}, 2);
        QTest::newRow("capitals match only capitals") << QStringLiteral("Word") << hits({{3, 5}}, 4);
        QTest::newRow("a trailing space only before a space") << QStringLiteral("word ") << hits({{3, 15}, {7, 0}}, 5);
        QTest::newRow("arabic, inside a word") << QStringLiteral("كتا") << hits({{3, 27}, {7, 13}}, 3);
    }

    // The lines are the query, 21 spaces and the title, in hit order; entry
    // k is element k + 1; the run leaves chapter 10 in the file and the
    // hidden view hidden and without the focus.
    void runListsAndRecordsEveryHit()
    {
        QFETCH(QString, query);
        QFETCH(std::vector<Tser_table>, expected);
        Boxes boxes;
        runFor(query.toStdString());
        QVERIFY(boxes.shown().empty());
        std::vector<std::string> lines;
        for (const Tser_table& hit : expected)
            lines.push_back(line(query.toStdString(), hit.chapter));
        QCOMPARE(listLines(), lines);
        const std::vector<Tser_table> recorded = firstRecords(expected.size());
        QVERIFY2(recorded == expected, qPrintable(describe(recorded)));
        for (int n = 1; n <= content::chapterCount; ++n)
            QCOMPARE(chapter_titles[std::size_t(n - 1)], title(n));
        QVERIFY(chapterFile() == chapterRtf(10));
        QVERIFY(!searchf->RichEdit1->isVisible());
        QVERIFY(!searchf->RichEdit1->hasDisplayDocument());
        QCOMPARE(searchf->focusWidget(), searchf->Edit1);
    }

    void nothingFoundShowsTheMessageOnceAndRecordsNothing_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("found nowhere") << QStringLiteral("absent");
        QTest::newRow("empty query") << QString();
        QTest::newRow("three spaces, where the text has two at most") << QStringLiteral("   ");
    }

    void nothingFoundShowsTheMessageOnceAndRecordsNothing()
    {
        QFETCH(QString, query);
        runFor("word");
        const std::vector<Tser_table> before = ser_results;
        Boxes boxes;
        runFor(query.toStdString());
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].text, noResults);
        QCOMPARE(boxes.shown()[0].icon, QMessageBox::NoIcon);
        QVERIFY(boxes.shown()[0].fileThen == chapterRtf(10)); // after all ten chapters
        QCOMPARE(searchf->ListBox1->count(), 0);
        QVERIFY(ser_results == before);
        QVERIFY(searchf->isShown());
    }

    // Far more hits than the table once held: all of them listed and
    // recorded, numbered on from chapter 2 into chapter 9, each line opening
    // its own element.
    void moreThanAThousandHits()
    {
        runFor("ab");
        constexpr int total = abTimes2 + abTimes9;
        QCOMPARE(searchf->ListBox1->count(), total);
        QVERIFY(ser_results.size() >= std::size_t(total) + 1);
        for (int h = 1; h <= total; ++h) {
            const bool second = h <= abTimes2;
            const Tser_table expected{3 * (second ? h - 1 : h - 1 - abTimes2), 2, second ? 2 : 9, title(second ? 2 : 9)};
            QVERIFY2(ser_results[std::size_t(h)] == expected, qPrintable(QStringLiteral("element %1").arg(h)));
        }
        QCOMPARE(searchf->ListBox1->itemText(total - 1), line("ab", 9));
        openAndCheck(total - 1, ser_results[total], QStringLiteral("ab"));
        openAndCheck(1000, ser_results[1001], QStringLiteral("ab"));

        // A new run shows its list from the top, wherever the old one was.
        searchf->ListBox1->scrollToBottom();
        runFor("ab");
        QApplication::processEvents();
        QCOMPARE(searchf->ListBox1->verticalScrollBar()->value(), 0);
    }

    // The list shows only the new lines; the table keeps the first run's
    // records above the new count, out of the list's reach.
    void secondRunWithFewerHitsKeepsTheHigherElements()
    {
        runFor("ab");
        const std::vector<Tser_table> first = ser_results;
        runFor("word");
        QCOMPARE(searchf->ListBox1->count(), 4);
        QCOMPARE(ser_results[1], (Tser_table{10, 4, 3, title(3)}));
        QCOMPARE(ser_results[4], (Tser_table{18, 4, 7, title(7)}));
        QVERIFY(std::equal(ser_results.begin() + 5, ser_results.end(), first.begin() + 5, first.end()));
        QCOMPARE(ser_results[5], (Tser_table{12, 2, 2, title(2)}));
        QCOMPARE(searchf->ListBox1->itemIndex(), -1);
        openAndCheck(3, ser_results[4], QStringLiteral("word"));
    }

    void folderMadeOnlyWhenMissing_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("missing: made by the run") << false;
        QTest::newRow("present: left as it is") << true;
    }

    void folderMadeOnlyWhenMissing()
    {
        QFETCH(bool, present);
        const fs::path folder = testsupport::programFolder().path();
        fs::remove_all(folder);
        if (present) {
            testsupport::programFolder().create();
            QVERIFY(testsupport::programFolder().exists());
            testsupport::writeFile(folder / "other.txt", "kept");
        }
        runFor("Word");
        QCOMPARE(searchf->ListBox1->count(), 1);
        QVERIFY(fs::is_directory(folder));
        QCOMPARE(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        QCOMPARE(fs::exists(folder / "other.txt"), present);
        QVERIFY(chapterFile() == chapterRtf(10));
    }

    // Opening a hit makes no folder: with the folder gone after the run the
    // failure is shown, and the reader, its caret and the last opened hit
    // stay as they were.
    void openingAHitWithTheFolderGoneShowsTheFailure()
    {
        runFor("word");
        openAndCheck(0, ser_results[1], QStringLiteral("word"));
        bookf->RichEdit1->setSelStart(3);
        fs::remove_all(testsupport::programFolder().path());
        Boxes boxes;
        searchtests::doubleClickEntry(2);
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown()[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.shown()[0].text,
                 QString::fromStdString("Cannot create file " + testsupport::programFolder().chapterFilePath().string()
                                        + "."));
        QVERIFY(!bookf->isShown());
        QVERIFY(!fs::exists(testsupport::programFolder().path()));
        QCOMPARE(bookf->RichEdit1->selStart(), 3);
        QCOMPARE(searchf->found_start, 10);
        QCOMPARE(searchf->found_chapter, 3);
    }

    // Two hits of one chapter in turn: the chapter loaded again, the second
    // selection in place of the first.
    void twoHitsOfOneChapterInTurn()
    {
        runFor("word");
        openAndCheck(0, ser_results[1], QStringLiteral("word"));
        openAndCheck(1, ser_results[2], QStringLiteral("word"));
        QCOMPARE(searchf->found_start, 15);
        QCOMPARE(searchf->found_chapter, 3);
    }

    void doubleClickWithNoLineSelectedDoesNothing()
    {
        runFor("word");
        openAndCheck(2, ser_results[3], QStringLiteral("word"));
        runFor("word"); // a run leaves no line selected
        QCOMPARE(searchf->ListBox1->itemIndex(), -1);
        Boxes boxes;
        // Below the last line: the list's own area, no line under it.
        QTest::mouseDClick(searchf->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(50, 130));
        QVERIFY(!bookf->isShown());
        QVERIFY(boxes.shown().empty());
        QCOMPARE(searchf->found_start, 0);
        QCOMPARE(searchf->found_chapter, 7);
    }

    void enterRunsTheSearchWithAnyModifier_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const std::pair<const char*, Qt::KeyboardModifiers> mods[] = {
            {"plain", Qt::NoModifier}, {"shift", Qt::ShiftModifier}, {"ctrl", Qt::ControlModifier},
            {"alt", Qt::AltModifier}};
        for (bool fromList : {false, true}) {
            for (const auto& [name, m] : mods)
                QTest::addRow("%s, %s", fromList ? "list" : "search box", name)
                    << fromList << int(Qt::Key_Return) << int(m);
            QTest::addRow("%s, keypad Enter", fromList ? "list" : "search box")
                << fromList << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        }
    }

    // The window sees the key first and runs the search; the key then
    // reaches the focused control, which finds the new lines there.
    void enterRunsTheSearchWithAnyModifier()
    {
        QFETCH(bool, fromList);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        runFor("Word");
        searchf->Edit1->setText("word");
        QWidget* control = fromList ? static_cast<QWidget*>(searchf->ListBox1) : searchf->Edit1;
        control->setFocus();
        KeyArrival arrival(control);
        Boxes boxes;
        QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(arrival.linesThen, std::vector<int>{4});
        QCOMPARE(searchf->Edit1->text(), std::string("word"));
        QVERIFY(boxes.shown().empty());
    }

    void otherKeysRunNothing()
    {
        runFor("word");
        searchf->Edit1->setFocus();
        QTest::keyClick(searchf->Edit1, Qt::Key_Backspace);
        QTest::keyClick(searchf->Edit1, Qt::Key_Tab);
        QCOMPARE(searchf->ListBox1->count(), 4);
        // The list comes after the box, then the search button and the
        // icons; the hidden view never has the focus.
        QCOMPARE(searchf->focusWidget(), searchf->ListBox1);
        for (QWidget* next :
             std::initializer_list<QWidget*>{searchf->Label4, searchf->Label1, searchf->Label2, searchf->Edit1}) {
            QTest::keyClick(searchf->focusWidget(), Qt::Key_Tab);
            QCOMPARE(searchf->focusWidget(), next);
        }
    }

    void typingInTheSearchBoxGivesArabic()
    {
        searchf->Edit1->setText("");
        searchf->Edit1->setFocus();
        QTest::keyClicks(searchf->Edit1, "hgsghl");
        QCOMPARE(searchf->Edit1->text(), std::string("السلام"));
    }

    void closingAndReopeningKeepsTheQueryAndTheList()
    {
        runFor("aa");
        searchf->ListBox1->setItemIndex(2);
        searchf->Label1->click();
        QVERIFY(!searchf->isShown());
        searchf->show();
        QCOMPARE(searchf->Edit1->text(), std::string("aa"));
        QCOMPARE(listLines(), (std::vector<std::string>{line("aa", 3), line("aa", 3), line("aa", 7), line("aa", 7)}));
        QCOMPARE(searchf->ListBox1->itemIndex(), 2);
    }
};

// A book whose chapter 5 cannot be read: the run ends there through the
// failure box, keeping what it listed and recorded before.
class FailingChapter : public QObject {
    Q_OBJECT

private slots:
    void failingChapterEndsTheRun_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("failure");
        QTest::newRow("chapter 5 damaged") << QStringLiteral("damaged") << QStringLiteral("error.");
        QTest::newRow("chapter 5 missing") << QStringLiteral("missing") << QStringLiteral("Resource trial5 not found.");
    }

    void failingChapterEndsTheRun()
    {
        QFETCH(QString, how);
        QFETCH(QString, failure);
        TestModule broken = testsupport::plainPictures();
        addTitles(broken);
        for (int n = 1; n <= content::chapterCount; ++n) {
            std::string stream = testsupport::deflateStream(chapterRtf(n));
            if (n == 5 && how == QStringLiteral("missing"))
                continue;
            if (n == 5)
                stream[stream.size() - 2] = char(stream[stream.size() - 2] ^ 0x5a); // the checksum
            broken.add("RTF", "TRIAL" + std::to_string(n), stream);
        }
        const platform::ResourceModule module = broken.module();
        Tsearchf window(module, testsupport::programFolder());
        window.setReader(*bookf, *bookf->RichEdit1);
        window.show();
        ser_results.assign(1, {});
        window.Edit1->setText("word");
        Boxes boxes;
        QTest::mouseClick(window.Label4, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), std::size_t(1)); // no message that nothing was found
        QCOMPARE(boxes.shown()[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.shown()[0].text, failure);
        QCOMPARE(window.ListBox1->count(), 2);
        QCOMPARE(window.ListBox1->itemText(1), line("word", 3));
        QCOMPARE(ser_results.size(), std::size_t(3));
        QCOMPARE(ser_results[2], (Tser_table{15, 4, 3, title(3)}));
        QVERIFY(window.isShown());
    }
};

int main(int argc, char** argv)
{
    // The program's temporary folder goes to a folder of this run's own.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    Application app(argc, argv);
    const TestModule book = makeBook(chapterRtf);
    const platform::ResourceModule module = book.module();
    createForms(app, module, testsupport::programFolder());
    SearchWindow window;
    FailingChapter failing;
    return QTest::qExec(&window, argc, argv) | QTest::qExec(&failing, argc, argv);
}

#include "search_window_test.moc"
