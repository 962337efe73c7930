// SPDX-License-Identifier: MIT
// The scan over the edition the program carries: the known counts of
// several words, and every hit, found in the never-shown view, selecting
// exactly the query in a shown view of the reader's kind loaded with the
// same chapter, and in sight when opened there as a hit is opened.

#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/TemporaryFolder.h"
#include "platform/base/Resources.h"
#include "platform/base/Text.h"
#include "platform/base/tests/TestSupport.h"
#include "search/scan/BookScan.h"
#include "tools/chapters/EditionFacts.h"

#include <QFocusEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <array>
#include <map>

using search::Hit;
namespace facts = edition::facts;

namespace {

struct Word {
    std::string_view text;
    std::array<int, facts::kChapters> counts;
};

// With "في" below, which occurs several thousand times.
const std::array<Word, 4> words{{
    {facts::kEveryChapterWord, facts::kEveryChapterCounts},
    {facts::kCommonWord, facts::kCommonCounts},
    {facts::kTwoChapterWord, facts::kTwoChapterCounts},
    {facts::kNowhereWord, {}},
}};

// Non-overlapping occurrences, each looked for after the one before.
std::vector<int> occurrences(const std::u16string& text, const std::u16string& query)
{
    std::vector<int> at;
    for (auto p = text.find(query); p != std::u16string::npos; p = text.find(query, p + query.size()))
        at.push_back(int(p));
    return at;
}

} // namespace

class ScanEditionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void countsPerChapter();
    void programsOwnFolder();
    void everyHitSelectsTheQueryInTheReadersView();
    void commonWordsInBothModes();

private:
    std::vector<Hit> scan(std::string_view word, platform::MatchMode mode = platform::MatchMode::exact);

    testsupport::ScratchDir scratch;
    content::TemporaryFolder folder{platform::PrivateFolder(scratch.path() / "kitab")};
    richtext::RichView hidden;
    std::map<std::string_view, std::vector<Hit>> found;
};

std::vector<Hit> ScanEditionTest::scan(std::string_view word, platform::MatchMode mode)
{
    std::vector<Hit> hits;
    const int total = search::scanBook(
        platform::programModule(), folder, hidden, platform::utf16(word),
        [&](int, std::span<const Hit> chapter) { hits.insert(hits.end(), chapter.begin(), chapter.end()); }, mode);
    if (total != int(hits.size()))
        qFatal("the count returned differs from the hits reported");
    return hits;
}

void ScanEditionTest::initTestCase()
{
    for (const Word& w : words)
        found[w.text] = scan(w.text);
    found["في"] = scan("في");
    QVERIFY(!hidden.hasDisplayDocument());
}

void ScanEditionTest::countsPerChapter()
{
    for (const Word& w : words) {
        std::array<int, facts::kChapters> counts{};
        for (const Hit& h : found[w.text])
            ++counts[std::size_t(h.chapter - 1)];
        QVERIFY2(counts == w.counts, w.text.data());
    }
    QCOMPARE(int(found[facts::kEveryChapterWord].size()), facts::kEveryChapterTotal);
}

// In the program's own folder, with its own folder step (pointed at a
// scratch runtime folder, so that the test leaves the real one alone).
void ScanEditionTest::programsOwnFolder()
{
    const testsupport::ScratchDir runtime;
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().c_str());
    std::vector<Hit> hits;
    const auto collect = [&](int, std::span<const Hit> chapter) {
        hits.insert(hits.end(), chapter.begin(), chapter.end());
    };
    content::TemporaryFolder own;
    const int total =
        search::scanBook(platform::programModule(), own, hidden, platform::utf16(facts::kEveryChapterWord), collect);
    const std::string file = own.chapterFilePath().string();
    const bool inRuntime = file.starts_with(runtime.path().string());
    const bool holdsChapter10 = testsupport::readFile(file)
        == testsupport::readFile(std::string(KITAB_EDITION_DIR) + "/inflated/trial10.rtf");
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", saved);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(total, facts::kEveryChapterTotal);
    QVERIFY(hits == found[facts::kEveryChapterWord]);
    QVERIFY(inRuntime);
    QVERIFY(holdsChapter10);
}

// The reader's view gets the chapter while hidden, the caret at the hit,
// and its show steps before it appears; then every hit of every word in
// that chapter is selected in it and must read as the word.
void ScanEditionTest::everyHitSelectsTheQueryInTheReadersView()
{
    QWidget window;
    window.resize(800, 600);
    auto* reader = new richtext::RichView(&window);
    reader->setGeometry(45, 243, 711, 308);
    window.show(); // so that each chapter comes at a later showing
    int checked = 0;
    for (int n = 1; n <= content::chapterCount; ++n) {
        window.hide();
        content::ExtractChapter(n, platform::programModule(), folder);
        const std::string file = folder.chapterFilePath().string();
        reader->loadFromFile(file);
        hidden.loadFromFile(file);
        QVERIFY(reader->text() == hidden.text());

        // The last hit of the common word, opened as a hit is opened.
        const std::vector<Hit>& common = found[facts::kEveryChapterWord];
        const auto last = std::find_if(common.rbegin(), common.rend(), [n](const Hit& h) { return h.chapter == n; });
        QVERIFY(last != common.rend());
        reader->setSelStart(last->start);
        reader->setSelLength(last->len);
        reader->scrollCaret();
        window.show();
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(reader, &focus);
        QTextCursor at(reader->document());
        at.setPosition(last->start);
        QVERIFY2(reader->viewport()->rect().contains(reader->cursorRect(at)),
                 qPrintable(QStringLiteral("chapter %1: hit at %2, scroll %3 of %4")
                                .arg(n).arg(last->start)
                                .arg(reader->verticalScrollBar()->value())
                                .arg(reader->verticalScrollBar()->maximum())));

        for (const auto& [word, hits] : found) {
            const QString query = QString::fromUtf8(word.data(), qsizetype(word.size()));
            std::vector<int> starts;
            for (const Hit& h : hits) {
                if (h.chapter != n)
                    continue;
                starts.push_back(h.start);
                QCOMPARE(h.len, int(query.size()));
                reader->setSelStart(h.start);
                reader->setSelLength(h.len);
                QCOMPARE(reader->textCursor().selectedText(), query);
                ++checked;
            }
            QVERIFY2(starts == occurrences(reader->text(), query.toStdU16String()), word.data());
        }
    }
    QCOMPARE(checked, [&] {
        int all = 0;
        for (const auto& entry : found)
            all += int(entry.second.size());
        return all;
    }());
}

// Five common words, typed as people type them (without marks, alef for
// hamzated alef where they would): their counts in the book as it is
// written and with the marks ignored; and every folded hit, read in its
// chapter, is the query with marks and alef forms, whole letters only.
void ScanEditionTest::commonWordsInBothModes()
{
    struct Counts {
        std::string_view word;
        int exact;
        int folded;
    };
    const std::array<Counts, 5> table{{
        {"الى", 0, 976},
        {"قال", 116, 145},
        {"في", 4672, 4767},
        {"من", 3479, 3511},
        {"على", 1098, 1161},
    }};
    std::array<std::u16string, content::chapterCount> texts;
    for (int n = 1; n <= content::chapterCount; ++n) {
        content::ExtractChapter(n, platform::programModule(), folder);
        hidden.loadFromFile(folder.chapterFilePath().string());
        texts[std::size_t(n - 1)] = hidden.text();
    }
    for (const Counts& row : table) {
        const std::vector<Hit> exact = scan(row.word);
        const std::vector<Hit> folded = scan(row.word, platform::MatchMode::folded);
        QCOMPARE(int(exact.size()), row.exact);
        QCOMPARE(int(folded.size()), row.folded);
        const std::u16string query = platform::foldText(platform::utf16(row.word));
        for (const Hit& h : folded) {
            const std::u16string& text = texts[std::size_t(h.chapter - 1)];
            const std::u16string_view span = std::u16string_view(text).substr(std::size_t(h.start), std::size_t(h.len));
            QVERIFY(platform::foldText(span) == query);
            QVERIFY(platform::foldChar(span.front()) != 0);
            const std::size_t after = std::size_t(h.start + h.len);
            QVERIFY(after == text.size() || text[after] == u'\u0640' || platform::foldChar(text[after]) != 0);
        }
    }
}

QTEST_MAIN(ScanEditionTest)
#include "scan_edition_test.moc"
