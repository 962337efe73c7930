// SPDX-License-Identifier: MIT
// The scan of a small book made in the test: which hits, in which order,
// what happens to the folder and the file, and how a failing chapter ends
// the scan with the earlier hits kept.

#include "content/TemporaryFolder.h"
#include "platform/base/Failure.h"
#include "platform/base/tests/TestSupport.h"
#include "search/scan/BookScan.h"
#include "search/scan/tests/SmallBook.h"

#include <QTest>

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>

using search::Hit;
using namespace std::string_literals;
using testsupport::TestModule;

namespace {

namespace fs = std::filesystem;

using smallbook::chapterRtf;

// The ten chapters, each from text(n).
TestModule makeBook(const std::function<std::string(int)>& text)
{
    TestModule m;
    smallbook::addChapters(m, text);
    return m;
}

// Writes each hit as chapter:start+length, so {10, 4, 3} reads "3:10+4" in the message of a failed
// check.
QString describe(const std::vector<Hit>& hits)
{
    QStringList parts;
    for (const Hit& h : hits)
        parts << QStringLiteral("%1:%2+%3").arg(h.chapter).arg(h.start).arg(h.len);
    return parts.join(QLatin1Char(' '));
}

// What one scan gave. scan() turns a platform::Failure into text here, so a test can check the
// message together with the hits that were reported before it.
struct Outcome {
    std::vector<Hit> hits;          // in the order they were reported
    std::vector<int> chapters;      // chapters reported, in order
    int total = -1;                 // the returned count; -1 after a failure
    std::optional<std::string> failure;
};

} // namespace

// Lets a list of hits be a column of the data tables, which keep their cells by meta-type.
Q_DECLARE_METATYPE(std::vector<Hit>)

class ScanTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void hits_data();
    void hits();
    void sameViewTwiceGivesTheSameHits();
    void foldedHits_data();
    void foldedHits();
    void moreThanAThousandHits();
    void folderMadeOnlyWhenMissing_data();
    void folderMadeOnlyWhenMissing();
    void failingChapterEndsTheScan_data();
    void failingChapterEndsTheScan();

private:
    Outcome scan(const platform::ResourceModule& book, const std::u16string& query,
                 const std::function<void(int)>& afterChapter = {},
                 platform::MatchMode mode = platform::MatchMode::exact);
    std::string fileContent() const { return testsupport::readFile(folder->chapterFilePath()); }

    // Declared before folder, which lies inside it, so that at the end folder is destroyed first,
    // the order init() also keeps.
    std::optional<testsupport::ScratchDir> scratch;
    std::optional<content::TemporaryFolder> folder;
    richtext::RichView view; // never shown
    // Shared by the tests and const: a test that needs other chapters makes a module of its own.
    const TestModule book = makeBook(chapterRtf);
};

// Qt Test calls this before each test function and each row of its data, so no run finds the
// folder or file of another. The old folder goes first because it lies in the scratch directory
// that emplace() replaces. The view and the book live on from test to test.
void ScanTest::init()
{
    folder.reset();
    scratch.emplace();
    folder.emplace(platform::PrivateFolder(scratch->path() / "kitab"));
}

// Runs one scan in the current folder with the shared view and gathers what it reports. Only
// platform::Failure is caught; another exception passes through and can't be taken for an expected
// failure.
Outcome ScanTest::scan(const platform::ResourceModule& module, const std::u16string& query,
                       const std::function<void(int)>& afterChapter, platform::MatchMode mode)
{
    Outcome out;
    try {
        // If scanBook throws, this assignment never happens and total keeps its -1, while the
        // chapters and hits gathered so far stay in out.
        out.total = search::scanBook(module, *folder, view, query, [&](int chapter, std::span<const Hit> hits) {
            // Noted before the hits are looked at, so a chapter reported with no hits is listed
            // too.
            out.chapters.push_back(chapter);
            for (const Hit& h : hits) {
                if (h.chapter != chapter)
                    throw std::logic_error("hit reported with another chapter");
                out.hits.push_back(h);
            }
            // An empty std::function throws when called, and most tests pass none.
            if (afterChapter)
                afterChapter(chapter);
        }, mode);
    } catch (const platform::Failure& f) {
        out.failure = f.what();
    }
    return out;
}

void ScanTest::hits_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::vector<Hit>>("expected");

    // A hit is written start, length, chapter. The lists are compared as they stand, so the order
    // counts: by chapter, then by start.
    QTest::newRow("chapters 3 and 7, in order") << QStringLiteral("word")
        << std::vector<Hit>{{10, 4, 3}, {15, 4, 3}, {0, 4, 7}, {18, 4, 7}};
    // Hits at 0 and 2 mean that chapter 3 opens with four of the letter, so "aa" also stands at 1.
    // It is no hit, because the search goes on at 0 + 2, after the end of the hit before.
    QTest::newRow("overlapping occurrences skipped") << QStringLiteral("aa")
        << std::vector<Hit>{{0, 2, 3}, {2, 2, 3}, {5, 2, 7}, {7, 2, 7}};
    QTest::newRow("capitals match only capitals") << QStringLiteral("Word")
        << std::vector<Hit>{{5, 4, 3}};
    // The word at 10 is followed by a paragraph end and drops out; the one at 15 has its space at
    // 19. The space is part of the hit, hence length 5.
    QTest::newRow("trailing space only before a space") << QStringLiteral("word ")
        << std::vector<Hit>{{15, 5, 3}, {0, 5, 7}};
    QTest::newRow("two spaces") << QStringLiteral("  ") << std::vector<Hit>{{19, 2, 3}};
    QTest::newRow("arabic") << QStringLiteral("الكتاب") << std::vector<Hit>{{25, 6, 3}, {11, 6, 7}};
    // The query begins at the third letter of the word in the row above: 25 + 2 = 27 and 11 + 2 =
    // 13.
    QTest::newRow("inside a word") << QStringLiteral("كتا") << std::vector<Hit>{{27, 3, 3}, {13, 3, 7}};
    // A paragraph end counts as one character: 10 to 13, the break at 14, then 15 to 18, which
    // makes 4 + 1 + 4 = 9.
    QTest::newRow("across a paragraph end") << QStringLiteral("word\nword") << std::vector<Hit>{{10, 9, 3}};
    QTest::newRow("nowhere") << QStringLiteral("absent") << std::vector<Hit>{};
    // An empty query matches nothing, yet hits() still expects all ten chapters to be reported.
    QTest::newRow("empty query") << QString() << std::vector<Hit>{};
}

// Every chapter is scanned and reported, the file is left holding the last
// one, and the view never builds a display document.
void ScanTest::hits()
{
    QFETCH(QString, query);
    QFETCH(std::vector<Hit>, expected);

    const Outcome out = scan(book.module(), query.toStdU16String());
    QCOMPARE(out.failure, std::nullopt);
    QVERIFY2(out.hits == expected, qPrintable(describe(out.hits)));
    QCOMPARE(out.total, int(expected.size()));
    QCOMPARE(out.chapters, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QVERIFY(fileContent() == chapterRtf(10));
    QVERIFY(!view.hasDisplayDocument());
}

// The second run starts with the folder, the file and the view as the first one left them, and
// nothing of that may show in its hits.
void ScanTest::sameViewTwiceGivesTheSameHits()
{
    const Outcome first = scan(book.module(), u"word");
    const Outcome second = scan(book.module(), u"word");
    QVERIFY(first.hits == second.hits);
    // Two runs that both found nothing would also be equal; the count rules that out.
    QCOMPARE(second.total, 4);
}

// Chapter 4 written with marks, elongation and a hamzated alef:
// "كَتَبَ كـتب أكتب" (0 to 5, 7 to 10, 12 to 15), in Windows-1256 escapes.
void ScanTest::foldedHits_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("folded");
    QTest::addColumn<std::vector<Hit>>("expected");

    // A hit covers the marks and the elongation it passes over, so the same three letters give
    // lengths 6, 4 and 3. The first includes the mark after its last letter; the third starts at
    // 13, after the alef at 12.
    QTest::newRow("folded: every way it is written") << QStringLiteral("كتب") << true
        << std::vector<Hit>{{0, 6, 4}, {7, 4, 4}, {13, 3, 4}};
    QTest::newRow("folded: the alef form") << QStringLiteral("اكتب") << true << std::vector<Hit>{{12, 4, 4}};
    QTest::newRow("folded: the query's marks too") << QStringLiteral("كُتُب") << true
        << std::vector<Hit>{{0, 6, 4}, {7, 4, 4}, {13, 3, 4}};
    QTest::newRow("exact: only as typed") << QStringLiteral("كتب") << false << std::vector<Hit>{{13, 3, 4}};
    // The text has the hamzated alef at 12 and the query a bare one, which are different
    // characters unless folded.
    QTest::newRow("exact: the alef form counts") << QStringLiteral("اكتب") << false << std::vector<Hit>{};
}

void ScanTest::foldedHits()
{
    QFETCH(QString, query);
    QFETCH(bool, folded);
    QFETCH(std::vector<Hit>, expected);
    // Only chapter 4 is replaced. The word in chapters 3 and 7 has an alef between its second and
    // last root letters, so it adds no hit for these queries even when folded.
    const TestModule vowelled = makeBook([](int n) {
        if (n != 4)
            return chapterRtf(n);
        return "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fcharset178 Arial;}}\\rtlpar {\\rtlch\\f0 "
               "\\'df\\'f3\\'ca\\'f3\\'c8\\'f3 \\'df\\'dc\\'ca\\'c8 \\'c3\\'df\\'ca\\'c8}\\par }}"s;
    });
    const Outcome out = scan(vowelled.module(), query.toStdU16String(), {},
                             folded ? platform::MatchMode::folded : platform::MatchMode::exact);
    QCOMPARE(out.failure, std::nullopt);
    QVERIFY2(out.hits == expected, qPrintable(describe(out.hits)));
    QCOMPARE(out.total, int(expected.size()));
}

// Far more hits than the window's fixed table ever held: all are reported,
// numbered on from chapter 3 into chapter 7.
void ScanTest::moreThanAThousandHits()
{
    const TestModule many = makeBook([](int n) {
        std::string body;
        // The two counts add up to the 1350 expected below; the other chapters hold only "end",
        // which has no "ab" in it.
        const int count = n == 3 ? 700 : n == 7 ? 650 : 0;
        for (int i = 0; i < count; ++i)
            body += "ab ";
        return "{\\rtf1\\ansi " + body + "end\\par }}";
    });
    const Outcome out = scan(many.module(), u"ab");
    QCOMPARE(out.failure, std::nullopt);
    QCOMPARE(out.total, 1350);
    QCOMPARE(int(out.hits.size()), 1350);
    for (std::size_t i = 0; i < out.hits.size(); ++i) {
        // Starts count from 0 again in each chapter, at three characters for each "ab ": hit 699
        // is at 2097 in chapter 3, hit 700 at 0 in chapter 7.
        const int inChapter = i < 700 ? int(i) : int(i) - 700;
        const Hit expected{3 * inChapter, 2, i < 700 ? 3 : 7};
        QVERIFY2(out.hits[i] == expected, qPrintable(QStringLiteral("hit %1").arg(i)));
    }
}

void ScanTest::folderMadeOnlyWhenMissing_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("missing: made before chapter 1") << false;
    QTest::newRow("present: left as it is") << true;
}

void ScanTest::folderMadeOnlyWhenMissing()
{
    QFETCH(bool, present);
    // Gives both rows the same start, whether or not anything has made the folder by now.
    fs::remove_all(folder->path());
    if (present) {
        folder->create();
        QVERIFY(folder->exists());
        // A marker: it would be lost if the scan removed the folder and made it anew.
        testsupport::writeFile(folder->folder().filePath("other.txt"), "kept");
    }
    const Outcome out = scan(book.module(), u"Word");
    QCOMPARE(out.failure, std::nullopt);
    QCOMPARE(out.total, 1);
    // lstat doesn't follow a symbolic link, so a link to a directory would fail the check below.
    struct stat st {};
    QCOMPARE(::lstat(folder->path().c_str(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QCOMPARE(fs::exists(folder->folder().filePath("other.txt")), present);
    QVERIFY(fileContent() == chapterRtf(10));
}

void ScanTest::failingChapterEndsTheScan_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("failing");
    QTest::newRow("chapter 5 missing") << QStringLiteral("missing") << 5;
    QTest::newRow("chapter 5 damaged") << QStringLiteral("damaged") << 5;
    QTest::newRow("folder gone after chapter 4") << QStringLiteral("folder removed") << 5;
    // The first chapter and the last are extracted apart from the rest.
    QTest::newRow("chapter 1 damaged") << QStringLiteral("damaged") << 1;
    QTest::newRow("chapter 2 missing") << QStringLiteral("missing") << 2;
    QTest::newRow("chapter 10 damaged") << QStringLiteral("damaged") << 10;
    QTest::newRow("folder gone after chapter 9") << QStringLiteral("folder removed") << 10;
}

// The scan stops at the failing chapter; the hits of the chapters before it
// were already reported, and nothing after the failure is.
void ScanTest::failingChapterEndsTheScan()
{
    QFETCH(QString, how);
    QFETCH(int, failing);
    TestModule broken;
    for (int n = 1; n <= 10; ++n) {
        std::string stream = testsupport::deflateStream(chapterRtf(n));
        if (n == failing && how == QStringLiteral("missing"))
            continue;
        // XOR with a value other than zero is sure to change the byte, and the length of the
        // stream stays the same.
        if (n == failing && how == QStringLiteral("damaged"))
            stream[stream.size() - 2] = char(stream[stream.size() - 2] ^ 0x5a); // the checksum
        broken.add("RTF", "TRIAL" + std::to_string(n), stream);
    }
    // Made once, before chapter 1: a folder removed later is not made again.
    const auto removeFolder = [&](int chapter) {
        // Runs once the chapter before the failing one has been reported, so the next extraction
        // is the first to find no folder.
        if (chapter == failing - 1 && how == QStringLiteral("folder removed"))
            fs::remove_all(folder->path());
    };

    const Outcome out = scan(broken.module(), u"word", removeFolder);
    const std::string expectedFailure = how == QStringLiteral("missing")
        ? "Resource trial" + std::to_string(failing) + " not found"
        : how == QStringLiteral("damaged") ? "error"
        : "Cannot create file " + folder->chapterFilePath().string();
    QCOMPARE(out.failure, std::optional(expectedFailure));
    // The failing chapter itself must not be reported, not even with an empty list.
    std::vector<int> reported;
    for (int n = 1; n < failing; ++n)
        reported.push_back(n);
    QCOMPARE(out.chapters, reported);
    std::vector<Hit> expectedHits;
    // The hits of the intact book, cut at the failing chapter: none for 1 or 2, the two of chapter
    // 3 for 5, all four for 10.
    for (const Hit& hit : std::vector<Hit>{{10, 4, 3}, {15, 4, 3}, {0, 4, 7}, {18, 4, 7}}) {
        if (hit.chapter < failing)
            expectedHits.push_back(hit);
    }
    QVERIFY2(out.hits == expectedHits, qPrintable(describe(out.hits)));
    // A failure leaves the folder in place; it is gone only where the test removed it, which also
    // shows that the scan didn't make it again.
    QCOMPARE(fs::exists(folder->path()), how != QStringLiteral("folder removed"));
}

QTEST_MAIN(ScanTest)
#include "scan_test.moc"
