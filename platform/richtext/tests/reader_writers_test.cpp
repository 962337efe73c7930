// SPDX-License-Identifier: MIT
// RTF as other word processors and mail programs write it: the faults
// their files showed, each as the smallest piece that shows it, with the
// text it must give.

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/tests/ReaderChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace richtext {
namespace {

using test::nested;
using test::TextCase;

class WrittenElsewhere : public ::testing::TestWithParam<TextCase> {};

TEST_P(WrittenElsewhere, GivesItsText)
{
    const TextCase& c = GetParam();
    test::expectReads(c.rtf, c.expected);
}

const TextCase kWriterCases[] = {
    // \* marks a destination only where it opens a group.
    {"StarInsideGroupIsIgnored", R"({\rtf1 {\b\*\cs7 kept} after})", "kept after"},
    {"StarInsideGroupKeepsTheRest", R"({\rtf1 a{\b \*\unknownword b{c}d}e})", "abcde"},
    {"StarAfterIgnoredWordIsInsideGroup", R"({\rtf1 {\insrsid5\*\cs7 kept}})", "kept"},
    {"StarOpeningGroupSkipsIt", R"({\rtf1 a{\*\unknownword b{c}d}e})", "ae"},
    {"StarAfterLineEndOpensGroup", "{\\rtf1 a{\r\n\\*\\unknownword b}c}", "ac"},
    {"EscapedBraceIsNoGroup", R"({\rtf1 a\{\*\unknownword b})", "a{b"},
    // Past the depth limit the text stays.
    {"DeepMessageKeepsItsWords", "{\\rtf1 one " + nested(2714, "two") + " three}", "one two three"},
    {"PastTheLimitBreaksAndCharacters", "{\\rtf1 " + nested(1500, "a\\par b\\tab c\\emdash\\u1575?") + "}",
     "a\nb\tc\u2014\u0627"},
    {"PastTheLimitDestinationsStaySkipped",
     "{\\rtf1 " + nested(1500, "a{\\*\\bkmkstart x}b{\\pict y}c{\\footnote n}d{\\fonttbl z}e") + "}", "abcde"},
    {"PastTheLimitUnclosed", "{\\rtf1 a" + std::string(3000, '{') + "b{\\*\\x y}c", "abc"},
    // Mac and DOS character sets.
    {"MacHeader", R"({\rtf1\mac that\'d5s \'a5})", "that\u2019s \u2022"},
    {"MacCharset", R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset77 Helvetica;}}\f0 that\'d5s})", "that\u2019s"},
    {"PcHeader", R"({\rtf1\pc \'82\'c4\'9b})", "\u00E9\u2500\u00A2"},
    {"PcaHeader", R"({\rtf1\pca \'82\'9b})", "\u00E9\u00F8"},
    {"AnsiCodePageAfterMac", R"({\rtf1\mac\ansicpg1256 \'c7})", "\u0627"},
    {"OemCharset", R"({\rtf1{\fonttbl{\f0\fcharset255 Terminal;}}\f0 \'b0})", "\u2591"},
    // Control characters: by escape, by \u or raw, none but tab and the
    // line ends reaches the text.
    {"ControlEscapesDropped", R"({\rtf1 a\'00b\'01\'1fc\'09d})", "abc\td"},
    {"ControlUnicodeDropped", R"({\rtf1 a\u0?b\u31?c\u9?d})", "abc\td"},
    {"RawControlBytesDropped", std::string("{\\rtf1 a\x01\x0b" "b\x1f\tc}"), "ab\tc"},
    {"LineEndEscapesBreakTheLine", R"({\rtf1 a\'0db\'0ac\u13?d})", "a\nb\nc\nd"},
    {"ControlCharacterOpensNoParagraph", R"({\rtf1 a\par \'01\'02})", "a"},
    {"ControlCharacterOpensNoNote", R"({\rtf1 a{\footnote \'01}})", "a\n\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\n1 "},
};

INSTANTIATE_TEST_SUITE_P(Cases, WrittenElsewhere, ::testing::ValuesIn(kWriterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Past the depth limit, text takes the state of the deepest group kept:
// words in deeper groups change nothing.
TEST(ReaderDepth, PastTheLimitTheDeepestStateHolds)
{
    const std::string rtf = "{\\rtf1 " + nested(999, "\\b\\fs40 a{\\i\\fs20 b}{\\plain c}d") + " e}";
    const RichDocument model = readRtf(rtf);
    test::expectWellFormed(model);
    ASSERT_EQ(test::utf8(model.text), "abcd e");
    for (std::int32_t i = 0; i < 4; ++i) {
        const CharFormat& f = test::formatAt(model, i);
        EXPECT_TRUE(f.bold) << i;
        EXPECT_FALSE(f.italic) << i;
        EXPECT_EQ(f.halfPoints, 40) << i;
    }
    EXPECT_FALSE(test::formatAt(model, 5).bold) << "the groups close again";
}

} // namespace
} // namespace richtext
