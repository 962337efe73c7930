// SPDX-License-Identifier: MIT
// The built chapters: how they are stored, and the forms the reader and
// the search depend on.
#include "tools/chapters/EditionFacts.h"
#include "tools/chapters/tests/EditionFiles.h"
#include "tools/chapters/tests/RtfScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

namespace edition::test {
namespace {

// Stops at the opening of the font table, since what follows differs from chapter to chapter.
constexpr std::string_view kHeader =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0\\stshfdbch0\\stshfloch0\\stshfhich0\\stshfbi0"
    "\\deflang1033\\deflangfe1033{\\fonttbl";

std::string chapterBlob(int n) { return readAll(editionDir() / ("RTF.TRIAL" + std::to_string(n))); }
std::string inflatedCopy(int n) { return readAll(editionDir() / "inflated" / ("trial" + std::to_string(n) + ".rtf")); }

// Each chapter is scanned once for all the tests that look at it.
const ScannedRtf& scanned(int n)
{
    // References to elements of a std::map stay valid when others are inserted, so a result handed
    // out for one chapter survives the scanning of the next.
    static std::map<int, ScannedRtf> cache;
    auto it = cache.find(n);
    if (it == cache.end())
        it = cache.emplace(n, scanRtf(inflatedCopy(n))).first;
    return it->second;
}

// Stored as the program reads them, whichever book was built.
class ChapterStorage : public ::testing::TestWithParam<int> {};

TEST_P(ChapterStorage, IsOneZlibStreamAtTheStrongestLevelEndingAtItsChecksum)
{
    const int n = GetParam();
    const std::string blob = chapterBlob(n);
    // Two header bytes and the four of the Adler-32 are the least a zlib stream can have; the
    // check also guards the two index reads below.
    ASSERT_GE(blob.size(), 6u);
    // Deflate with a 32 KB window.
    EXPECT_EQ(static_cast<unsigned char>(blob[0]), 0x78);
    // The top two bits hold the level, here 3, the highest. The low bits make the header a
    // multiple of 31: 0x78DA is 30938, or 31 * 998.
    EXPECT_EQ(static_cast<unsigned char>(blob[1]), 0xDA);

    std::size_t consumed = 0;
    bool complete = false;
    const std::string inflated = inflateAll(blob, consumed, complete);
    EXPECT_TRUE(complete) << "the stream stops before its end";
    // inflateAll reports how much input it used; equality with the blob's length means that
    // nothing follows the checksum.
    EXPECT_EQ(consumed, blob.size()) << "bytes after the Adler-32";
    EXPECT_EQ(inflated, inflatedCopy(n)) << "the inspection copy differs from the stored chapter";
}

// Range leaves out its upper end, so this runs chapters 1 to 10.
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterStorage, ::testing::Range(1, 11));

// What the sample edition must show for one chapter. The ligature, footnote and left-to-right
// columns add up to the totals that SampleBook checks, so a change in a row needs the same change
// there.
struct ChapterCase {
    int n;
    std::size_t size;
    int ligatures;
    int footnotes;
    bool pageAtEnd;
    bool unicodeFont;
    int ltrParagraphs;
    std::string_view heading;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChapterCase; without it a failure would show the struct as raw bytes.
void PrintTo(const ChapterCase& c, std::ostream* os) { *os << "chapter " << c.n; }

const ChapterCase kChapters[] = {
    {1, 11288, 0, 0, false, false, 0, "مقدمة"},
    {2, 2920425, 5, 40, false, true, 0, "تفسير سورة الحجرات"},
    {3, 1886278, 2, 30, false, true, 0, "تفسير سورة (ق)"},
    {4, 384729, 2, 30, false, false, 0, "تفسير سورة الذاريات"},
    {5, 1440681, 0, 25, false, false, 0, "تفسير سورة الطور"},
    {6, 2377642, 2, 35, false, true, 0, "تفسير سورة النجم"},
    {7, 275509, 2, 20, true, false, 0, "تفسير سورة القمر"},
    {8, 166231, 2, 13, false, false, 0, "تفسير سورة الرحمن"},
    {9, 176774, 0, 14, true, false, 1, "تفسير سورة الواقعة"},
    {10, 501457, 24, 36, true, false, 0, "تفسير سورة الحديد"},
};

// Gives each test two views of its chapter: rtf_ holds the raw bytes for exact comparisons, scan()
// the parsed fonts, colours, control words and plain text from the shared cache.
class SampleChapter : public ::testing::TestWithParam<ChapterCase> {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the sample's figures are not held
        // against another book.
        if (!KITAB_SAMPLE_EDITION)
            GTEST_SKIP() << "built around a publisher's book";
        rtf_ = inflatedCopy(GetParam().n);
    }
    const ScannedRtf& scan() const { return scanned(GetParam().n); }
    // How often a control word occurs, looked up by its whole name, so that "v" does not match
    // longer words that begin with it. A word that is absent counts as 0.
    int words(const std::string& w) const
    {
        const auto it = scan().words.find(w);
        return it == scan().words.end() ? 0 : it->second;
    }
    std::string rtf_;
};

TEST_P(SampleChapter, HasItsCatalogueSizeHeaderAndEnding)
{
    EXPECT_EQ(rtf_.size(), GetParam().size);
    EXPECT_TRUE(rtf_.starts_with(kHeader));
    EXPECT_TRUE(rtf_.ends_with("\\par }}"));
}

TEST_P(SampleChapter, IsSevenBitAsciiWithCrLfLineEnds)
{
    for (std::size_t i = 0; i < rtf_.size(); ++i) {
        const auto c = static_cast<unsigned char>(rtf_[i]);
        // ASSERT stops at the first bad byte; with EXPECT a wrongly encoded chapter could print a
        // message for millions of them.
        ASSERT_LT(c, 0x80) << "at byte " << i;
        if (c == '\r') {
            // The bounds test comes first, so a CR as the last byte fails without a read past the
            // end.
            ASSERT_TRUE(i + 1 < rtf_.size() && rtf_[i + 1] == '\n') << "lone CR at byte " << i;
        }
        if (c == '\n') {
            ASSERT_TRUE(i > 0 && rtf_[i - 1] == '\r') << "lone LF at byte " << i;
        }
    }
}

TEST_P(SampleChapter, FontTableNamesTheFontsItsRunsUse)
{
    const auto& fonts = scan().fonts;
    EXPECT_GE(fonts.size(), 13u);
    EXPECT_LE(fonts.size(), 657u);
    ASSERT_TRUE(fonts.contains(0));
    EXPECT_EQ(fonts.at(0).name, "Times New Roman");
    EXPECT_EQ(fonts.at(0).charset, 0);

    // Fonts are looked up by name because their numbers change between chapters. The result is -1
    // when the name is missing, and the name must occur exactly once or the number would be
    // ambiguous.
    auto numberOf = [&](std::string_view name) {
        int number = -1;
        int found = 0;
        for (const auto& [n, f] : fonts)
            if (f.name == name) {
                number = n;
                ++found;
            }
        EXPECT_EQ(found, 1) << name;
        return number;
    };
    const int simplified = numberOf("Simplified Arabic");
    const int lotusArabic = numberOf("Lotus Linotype (Arabic)");
    const int unicode = numberOf("Arial Unicode MS (Arabic)");
    const int lotus = numberOf("Lotus Linotype");
    // Stop here if a font is missing, since fonts.at(-1) below would throw and hide the plain
    // message.
    ASSERT_GE(simplified, 0);
    ASSERT_GE(lotusArabic, 0);
    ASSERT_GE(unicode, 0);
    ASSERT_GE(lotus, 0);
    // 178 is the Arabic character set and 0 the ANSI one.
    EXPECT_EQ(fonts.at(simplified).charset, 178);
    EXPECT_EQ(fonts.at(lotusArabic).charset, 178);
    EXPECT_EQ(fonts.at(unicode).charset, 178);
    EXPECT_EQ(fonts.at(lotus).charset, 0);

    const auto& used = scan().bodyFonts;
    EXPECT_TRUE(used.contains(simplified));
    // Checked both ways: the Unicode font must be used where the table says so and unused
    // elsewhere.
    EXPECT_EQ(used.contains(unicode), GetParam().unicodeFont);
    // At least six fonts more than the body uses.
    EXPECT_GT(fonts.size(), used.size() + 5) << "few fonts that no run uses";
}

TEST_P(SampleChapter, ColourTableHasSixteenColoursWithBlueAndNavy)
{
    const auto& colours = scan().colours;
    ASSERT_EQ(colours.size(), 17u) << "the automatic entry and 16 colours";
    // The scan gives -1 for the automatic entry, which has no colour values of its own.
    EXPECT_EQ(colours[0].red, -1);
    // The index is the number that \cf takes, so these are the colours behind \cf2 and \cf9, which
    // the formatting test expects in each chapter.
    EXPECT_EQ(std::make_tuple(colours[2].red, colours[2].green, colours[2].blue), std::make_tuple(0, 0, 255));
    EXPECT_EQ(std::make_tuple(colours[9].red, colours[9].green, colours[9].blue), std::make_tuple(0, 0, 128));
}

TEST_P(SampleChapter, ArabicStandsOnlyInRightToLeftRunsOfArabicFonts)
{
    EXPECT_EQ(scan().arabicOutsideArabicRuns, 0);
    EXPECT_GT(countOf(rtf_, "\\'"), 0);
    // Beyond ASCII only Arabic script: a Latin-1 letter in the text would
    // look like a code page mix-up to any reader of it.
    const std::string& plain = scan().plain;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto lead = static_cast<unsigned char>(plain[i]);
        // ASCII needs no check, and a continuation byte belongs to a lead byte already judged.
        if (lead < 0x80 || (lead & 0xC0) == 0x80)
            continue;
        // The lead bytes D8 to DB cover U+0600 to U+06FF. U+FDFA lies outside that block and takes
        // three bytes, hence its own comparison.
        const bool arabic = lead == 0xD8 || lead == 0xD9 || lead == 0xDA || lead == 0xDB;
        const bool ligature = plain.compare(i, 3, "\uFDFA") == 0;
        ASSERT_TRUE(arabic || ligature) << "a character outside Arabic script at byte " << i;
    }
}

TEST_P(SampleChapter, TheLigatureIsTheOnlyUnicodeEscape)
{
    EXPECT_EQ(countOf(rtf_, "\\u-518\\'3f"), GetParam().ligatures);
    int escapes = 0;
    for (std::size_t at = rtf_.find("\\u"); at != std::string::npos; at = rtf_.find("\\u", at + 2)) {
        const char next = at + 2 < rtf_.size() ? rtf_[at + 2] : ' ';
        if (next == '-' || (next >= '0' && next <= '9'))
            ++escapes;
    }
    // Equal to the ligature count found above, so no other character can have been written as an
    // escape.
    EXPECT_EQ(escapes, GetParam().ligatures);
    EXPECT_EQ(countOf(scan().plain, "\uFDFA"), GetParam().ligatures);
}

TEST_P(SampleChapter, FootnotesHaveAutomaticMarksInBodyAndNote)
{
    const int notes = GetParam().footnotes;
    EXPECT_EQ(countOf(rtf_, "{\\footnote \\pard"), notes);
    EXPECT_EQ(words("footnote"), notes);
    // One mark stands in the body and one opens the note, so the 40 notes of chapter 2 give 80.
    EXPECT_EQ(words("chftn"), 2 * notes);
    EXPECT_EQ(countOf(rtf_, "\\super\\chftn}"), 2 * notes);
}

TEST_P(SampleChapter, EndsWithAPageBreakWhereThePrintedBookDid)
{
    EXPECT_EQ(words("page"), GetParam().pageAtEnd ? 1 : 0);
    if (GetParam().pageAtEnd) {
        const std::string_view after = std::string_view(rtf_).substr(rtf_.rfind("\\page"));
        // The file's own ending holds this one "\par }"; a second would mean another paragraph
        // after the break.
        EXPECT_EQ(countOf(after, "\\par }"), 1) << "text after the page break";
    }
}

TEST_P(SampleChapter, ParagraphsAreRightToLeftBarTheOneLatinLine)
{
    EXPECT_EQ(countOf(rtf_, "\\ltrpar"), GetParam().ltrParagraphs);
    // The same count as the line above, so each left-to-right paragraph is also aligned left.
    EXPECT_EQ(countOf(rtf_, "\\ltrpar\\ql"), GetParam().ltrParagraphs);
    EXPECT_GT(countOf(rtf_, "\\rtlpar\\qr\\qk0"), words("pard") / 2) << "most paragraphs with \\qk0";
    EXPECT_GT(countOf(rtf_, "\\rtlpar\\qc"), 0);
}

TEST_P(SampleChapter, OpensWithItsCentredHeading)
{
    const std::string& plain = scan().plain;
    const std::string first = plain.substr(0, plain.find('\n'));
    EXPECT_EQ(first, GetParam().heading);
    // The search for the first paragraph starts at the section, so that a \pard in the tables
    // before it cannot be taken for the heading's.
    const std::size_t body = rtf_.find("\\sectd");
    ASSERT_NE(body, std::string::npos);
    const std::size_t pard = rtf_.find("\\pard", body);
    constexpr std::string_view kCentred = "\\pard\\plain \\rtlpar\\qc";
    EXPECT_EQ(rtf_.compare(pard, kCentred.size(), kCentred), 0);
}

TEST_P(SampleChapter, UsesTheFormattingOfTheOriginalExport)
{
    for (const char* w : {"fs24", "fs28", "fs32", "fs34", "b", "cf2", "cf9", "expndtw", "tab", "insrsid", "pararsid",
                          "lang1025"})
        EXPECT_GT(words(w), 0) << "\\" << w;
    // Chapter 1 has no notes and so must have no superscript at all.
    EXPECT_EQ(words("super") > 0, GetParam().footnotes > 0) << "superscript only for footnote marks";
    for (const char* group : {"{\\info{\\title ", "{\\*\\generator ", "{\\*\\rsidtbl \\rsid", "{\\stylesheet{",
                              "{\\*\\company "})
        EXPECT_NE(rtf_.find(group), std::string::npos) << group;
    // \fs counts half points, so fs32 is 16 points and fs24 is 12. The comparison is between uses
    // of the words, not between lengths of text.
    EXPECT_GT(words("fs32"), words("fs24")) << "most text at 16 points";
}

TEST_P(SampleChapter, HoldsNoPicturesObjectsFieldsBookmarksTablesHiddenTextOrBinary)
{
    for (const char* w : {"pict", "object", "field", "fldinst", "bkmkstart", "bkmkend", "trowd", "cell", "row", "v",
                          "bin", "shp"})
        EXPECT_EQ(words(w), 0) << "\\" << w;
}

INSTANTIATE_TEST_SUITE_P(Chapters, SampleChapter, ::testing::ValuesIn(kChapters));

class SampleBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!KITAB_SAMPLE_EDITION)
            GTEST_SKIP() << "built around a publisher's book";
    }
};

TEST_F(SampleBook, CarriesItsLigaturesFootnotesAndOneLatinParagraph)
{
    int ligatures = 0, notes = 0, ltr = 0;
    for (int n = 1; n <= 10; ++n) {
        const std::string rtf = inflatedCopy(n);
        ligatures += countOf(rtf, "\\u-518\\'3f");
        notes += countOf(rtf, "{\\footnote ");
        ltr += countOf(rtf, "\\ltrpar");
    }
    EXPECT_EQ(ligatures, 39);
    EXPECT_EQ(notes, 243);
    EXPECT_EQ(ltr, 1);
}

TEST_F(SampleBook, FontTablesDifferFromChapterToChapter)
{
    std::set<std::size_t> counts;
    std::set<int> simplifiedNumbers;
    for (int n = 1; n <= 10; ++n) {
        counts.insert(scanned(n).fonts.size());
        for (const auto& [number, f] : scanned(n).fonts)
            if (f.name == "Simplified Arabic")
                simplifiedNumbers.insert(number);
    }
    // Ten different counts for ten chapters: no two font tables are of equal size.
    EXPECT_EQ(counts.size(), 10u);
    EXPECT_GT(simplifiedNumbers.size(), 3u);
}

TEST_F(SampleBook, TextLengthsRunFromTheShortIntroductionToTheLongLastChapter)
{
    std::vector<std::size_t> lengths;
    for (int n = 1; n <= 10; ++n)
        lengths.push_back(scanned(n).visible);
    // Positions count from 0, so 0 is chapter 1 and 9 is chapter 10.
    EXPECT_EQ(std::min_element(lengths.begin(), lengths.end()) - lengths.begin(), 0);
    EXPECT_EQ(std::max_element(lengths.begin(), lengths.end()) - lengths.begin(), 9);
    const std::size_t total = std::accumulate(lengths.begin(), lengths.end(), std::size_t{0});
    EXPECT_GE(total, 450000u);
    EXPECT_LE(total, 550000u);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(lengths[static_cast<std::size_t>(n - 1)], facts::kTextLengths[static_cast<std::size_t>(n - 1)])
            << "chapter " << n;
        // The visible text must stay under a quarter of the file's bytes; the rest is markup and
        // the escapes of the letters.
        EXPECT_LT(lengths[static_cast<std::size_t>(n - 1)] * 4, inflatedCopy(n).size()) << "chapter " << n;
    }
}

struct WordCase {
    std::string_view word;
    // Points at an array that must outlive the tests; those used below have static storage.
    const std::array<int, facts::kChapters>* counts;
    int total;
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.total << " hits"; }

// Zero for each chapter, so that the word found nowhere goes through the same comparison as the
// others.
constexpr std::array<int, facts::kChapters> kNowhere{};

class SampleWords : public ::testing::TestWithParam<WordCase> {
protected:
    void SetUp() override
    {
        if (!KITAB_SAMPLE_EDITION)
            GTEST_SKIP() << "built around a publisher's book";
    }
};

TEST_P(SampleWords, OccurAsTheEditionFactsSay)
{
    int total = 0;
    for (int n = 1; n <= 10; ++n) {
        const int hits = countOf(scanned(n).plain, GetParam().word);
        EXPECT_EQ(hits, (*GetParam().counts)[static_cast<std::size_t>(n - 1)]) << "chapter " << n;
        total += hits;
    }
    // The total is stated apart from the counts, so this also catches edition facts that disagree
    // with each other.
    EXPECT_EQ(total, GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, SampleWords,
    ::testing::Values(WordCase{facts::kEveryChapterWord, &facts::kEveryChapterCounts, facts::kEveryChapterTotal},
                      WordCase{facts::kCommonWord, &facts::kCommonCounts, facts::kCommonTotal},
                      WordCase{facts::kTwoChapterWord, &facts::kTwoChapterCounts, 2},
                      WordCase{facts::kNowhereWord, &kNowhere, 0}));

} // namespace
} // namespace edition::test
