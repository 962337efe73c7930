// SPDX-License-Identifier: MIT
// The builder's parts where an off-by-one would go unseen in the sample
// edition: the code page table and the fitting of documents to their sizes.
#include "platform/base/Failure.h"
#include "tools/chapters/ChapterWriter.h"
#include "tools/chapters/Cp1256.h"
#include "tools/chapters/Pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace edition {
namespace {

namespace fs = std::filesystem;

// The round trip also shows that no two bytes share a code point: if they did, byteFor could give
// back just one of them and the other would fail here.
TEST(Cp1256, EveryByteMapsToACodePointAndBack)
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(Cp1256::byteFor(Cp1256::codePointFor(static_cast<unsigned char>(b))), b) << "byte " << b;
}

struct Letter {
    char32_t codePoint;
    // The expected result of byteFor; -1 stands for a code point the page has no byte for.
    int byte;
};

class Cp1256Letters : public ::testing::TestWithParam<Letter> {};

TEST_P(Cp1256Letters, SitWhereTheCodePageHasThem)
{
    EXPECT_EQ(Cp1256::byteFor(GetParam().codePoint), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Arabic, Cp1256Letters,
                         ::testing::Values(Letter{U'\u0627', 0xC7},  // alef
                                           Letter{U'\u0637', 0xD8},  // tah, after the multiplication sign
                                           Letter{U'\u0644', 0xE1},  // lam
                                           Letter{U'\u0649', 0xEC},  // alef maksura
                                           Letter{U'\u064A', 0xED},  // yeh
                                           Letter{U'\u0640', 0xDC},  // tatweel
                                           Letter{U'\u064B', 0xF0},  // fathatan
                                           Letter{U'\u064E', 0xF3},  // fatha
                                           Letter{U'\u0651', 0xF8},  // shadda
                                           Letter{U'\u0652', 0xFA},  // sukun
                                           Letter{U'\u060C', 0xA1},  // Arabic comma
                                           Letter{U'\u061F', 0xBF},  // Arabic question mark
                                           Letter{U'\uFDFA', -1},    // not in the code page
                                           Letter{U'\u05D0', -1}));  // Hebrew alef

// Malformed input and well-formed text outside the code page both end in platform::Failure, but at
// different steps: the first five cases fail in decodeUtf8, the Hebrew one in toCp1256.
TEST(Cp1256, RejectsMalformedUtf8AndCharactersItLacks)
{
    // 0xD8 opens a two-byte sequence, and the input ends before its second byte.
    EXPECT_THROW(decodeUtf8("\xD8", "x"), platform::Failure);
    // 0x41 is a plain 'A', not a continuation byte in the range 0x80 to 0xBF.
    EXPECT_THROW(decodeUtf8("\xD8\x41", "x"), platform::Failure);
    EXPECT_THROW(decodeUtf8("\xFF", "x"), platform::Failure);
    EXPECT_THROW(decodeUtf8("\xC0\xAF", "x"), platform::Failure);     // overlong '/'
    EXPECT_THROW(decodeUtf8("\xED\xA0\x80", "x"), platform::Failure); // a surrogate
    EXPECT_THROW(toCp1256("\xD7\x90", "x"), platform::Failure); // Hebrew alef
    // D8 A7 decodes to U+0627 and becomes C7; D9 84 decodes to U+0644 and becomes E1, the same
    // pairs as in the table above.
    EXPECT_EQ(toCp1256("\xD8\xA7\xD9\x84", "x"), "\xC7\xE1");
}

Sources smallSources()
{
    Sources s;
    for (int i = 0; i < 12; ++i)
        s.fontFamilies.push_back({"froman", "", "Family " + std::to_string(i)});
    return s;
}

// One heading and thirty equal paragraphs, each with a footnote. The body text mixes Arabic
// letters, U+FDFA (which has no Windows-1256 byte), a tab and digits, so the writer's different
// ways of encoding a character all add to the size.
Chapter smallChapter()
{
    Chapter c;
    c.number = 4;
    Paragraph heading;
    heading.kind = Paragraph::Kind::Heading;
    heading.spans.push_back({Span::Kind::Text, U"\u0641\u0635\u0644", Look{FontRole::Main, 34, true, 9, 0, false}});
    c.paragraphs.push_back(heading);
    for (int i = 0; i < 30; ++i) {
        Paragraph p;
        p.spans.push_back({Span::Kind::Text, U"\u0643\u062A\u0627\u0628 \u062C\u062F\u064A\u062F \uFDFA\t12", Look{}});
        p.spans.push_back({Span::Kind::Note, U"\u062D\u0627\u0634\u064A\u0629", Look{FontRole::Main, 24}});
        c.paragraphs.push_back(p);
    }
    return c;
}

TEST(ChapterWriter, FitsEveryByteCountExactly)
{
    const Sources sources = smallSources();
    const Chapter chapter = smallChapter();
    for (bool heavy : {false, true}) {
        // Twenty-six consecutive sizes leave the writer a different remainder to fill each time,
        // so padding that works just in steps of several bytes would miss some of them.
        for (std::size_t size = 80000; size < 80026; ++size) {
            ChapterPlan plan;
            plan.number = 4;
            plan.inflatedSize = size;
            plan.fontCount = 20;
            plan.heavy = heavy;
            plan.seed = 7;
            const std::string rtf = writeChapterRtf(chapter, plan, sources);
            EXPECT_EQ(rtf.size(), size) << (heavy ? "heavy " : "light ") << size;
            // A file cut short or padded after its end could still have the right length; the
            // closing braces show that the filling lies inside the document.
            EXPECT_TRUE(rtf.ends_with("\\par }}"));
        }
    }
}

TEST(ChapterWriter, RefusesASizeTooSmallForTheText)
{
    ChapterPlan plan;
    plan.number = 4;
    // Thirty paragraphs with their notes do not fit in 4000 bytes, and the writer must throw
    // rather than drop text or exceed the size.
    plan.inflatedSize = 4000;
    plan.fontCount = 13;
    EXPECT_THROW(writeChapterRtf(smallChapter(), plan, smallSources()), platform::Failure);
}

TEST(Pages, FitTheirSizeWhateverTheLengthOfTheirText)
{
    // The process id in the name keeps test runs at the same time from writing into each other's
    // directory.
    const fs::path resources = fs::temp_directory_path() / ("kitab-pages-" + std::to_string(getpid()));
    fs::create_directories(resources / "pages");
    fs::copy_file(fs::path(KITAB_RESOURCES_DIR) / "pages" / "head.html.in", resources / "pages" / "head.html.in",
                  fs::copy_options::overwrite_existing);
    // The body grows by one byte a round while the planned size stays put, so the filling has to
    // shrink by exactly one byte each time.
    for (int extra = 0; extra < 24; ++extra) {
        std::ofstream body(resources / "pages" / "first1.html.in", std::ios::trunc);
        body << "@title t\n<p dir=RTL>" << std::string(static_cast<std::size_t>(extra), 'x') << "</p>\n</html>\n";
        // Closing flushes the stream; otherwise buildSamplePage could read a file whose last bytes
        // are still in the buffer.
        body.close();
        const std::string page = buildSamplePage(1, resources);
        EXPECT_EQ(page.size(), samplePagePlan(1).size) << "with " << extra << " more bytes of text";
    }
    // EXPECT_EQ does not leave the function, so a wrong size in the loop still reaches this
    // cleanup.
    fs::remove_all(resources);
}

} // namespace
} // namespace edition
