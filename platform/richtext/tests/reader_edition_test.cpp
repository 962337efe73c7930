// SPDX-License-Identifier: MIT
// The chapters of the built edition, as the reader and the search run
// read them.

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/tests/ReaderChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace richtext {
namespace {

std::string chapterPath(int n) { return std::string(KITAB_EDITION_DIR) + "/inflated/trial" + std::to_string(n) + ".rtf"; }

struct Chapter {
    int number;
    int sallallahu;      // U+FDFA
    int pageBreaks;      // chapters 7, 9 and 10 end with one
    int ltrParagraphs;   // one, in chapter 9
};

void PrintTo(const Chapter& c, std::ostream* os) { *os << "chapter " << c.number; }

class EditionChapter : public ::testing::TestWithParam<Chapter> {};

TEST_P(EditionChapter, ReadsWhole)
{
    const Chapter& c = GetParam();
    const RichDocument model = readRtfFile(chapterPath(c.number));
    test::expectWellFormed(model);
    ASSERT_FALSE(model.text.empty());
    EXPECT_EQ(std::count(model.text.begin(), model.text.end(), u'\uFDFA'), c.sallallahu);
    EXPECT_EQ(readRtfPlainTextFile(chapterPath(c.number)), model.text);
    // Nearly every run opens with the words of the one before, taken as read.
    test::expectSameModel(model, readRtfFile(chapterPath(c.number), {.wordByWord = true}));

    // Windows-1256 escapes under a 1252 document: a letter of Latin-1 or
    // a replacement character would mean the wrong code page decoded them,
    // and a brace or backslash that RTF leaked into the text.
    const auto bad = std::find_if(model.text.begin(), model.text.end(), [](char16_t ch) {
        return (ch >= 0x80 && ch <= 0xFF) || ch == u'\uFFFD' || ch == u'{' || ch == u'}' || ch == u'\\';
    });
    EXPECT_EQ(bad, model.text.end()) << "at " << (bad - model.text.begin());
    EXPECT_NE(model.text.find(u'\u0627'), std::u16string::npos) << "no Arabic letters";

    for (std::size_t i = 0; i < model.footnotes.size(); ++i) {
        const Footnote& f = model.footnotes[i];
        ASSERT_EQ(f.number, int(i) + 1);
        ASSERT_GT(f.markLength, 0);
        ASSERT_EQ(test::formatAt(model, f.markStart).verticalAlign, CharFormat::VerticalAlign::Superscript);
        const std::u16string number = test::u16(std::to_string(f.number));
        ASSERT_GT(f.noteLength, std::int32_t(number.size()));
        ASSERT_EQ(model.text.substr(std::size_t(f.noteStart), number.size()), number);
    }
    for (const CharFormat& format : model.formats)
        EXPECT_FALSE(format.fontName.empty());
    const auto count = [&](auto test) { return std::count_if(model.paragraphs.begin(), model.paragraphs.end(), test); };
    EXPECT_EQ(count([](const Paragraph& p) { return p.format.pageBreakBefore; }), c.pageBreaks);
    EXPECT_EQ(count([](const Paragraph& p) { return !p.format.rtl; }), c.ltrParagraphs);
    EXPECT_EQ(count([](const Paragraph& p) { return !p.format.rtl && p.format.align != ParagraphFormat::Align::Left; }), 0);
}

INSTANTIATE_TEST_SUITE_P(Chapters, EditionChapter,
                         ::testing::Values(Chapter{1, 0, 0, 0}, Chapter{2, 5, 0, 0}, Chapter{3, 2, 0, 0},
                                           Chapter{4, 2, 0, 0}, Chapter{5, 0, 0, 0}, Chapter{6, 2, 0, 0},
                                           Chapter{7, 2, 1, 0}, Chapter{8, 2, 0, 0}, Chapter{9, 0, 1, 1},
                                           Chapter{10, 24, 1, 0}),
                         [](const auto& info) { return "Chapter" + std::to_string(info.param.number); });

TEST(Edition, FootnotesInChaptersTwoToTen)
{
    std::size_t total = 0;
    for (int n = 1; n <= 10; ++n) {
        const std::size_t count = readRtfFile(chapterPath(n)).footnotes.size();
        if (n == 1)
            EXPECT_EQ(count, 0u);
        else
            EXPECT_GT(count, 0u) << "chapter " << n;
        total += count;
    }
    EXPECT_EQ(total, 243u);
}

} // namespace
} // namespace richtext
