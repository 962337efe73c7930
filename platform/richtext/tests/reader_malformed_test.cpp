// SPDX-License-Identifier: MIT
// Bad input: the reader never crashes, hangs or grows without bound, and
// still gives what can be read.

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/tests/ReaderChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace richtext {
namespace {

using test::utf8;

using test::nested;
using test::TextCase;

// Feeds cut, oversized, deeply nested and random RTF to the reader and checks what comes out. The
// table gives each damaged input the exact text that must survive, and every row runs as a test of
// its own through expectReads. The random test cannot know its text beforehand, so it checks
// properties instead: a well-formed model, agreement between the two readers and a bound on the
// output's size. This helper repeats a piece to build groups nested thousands deep.
std::string repeated(std::size_t times, const std::string& piece)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

class Malformed : public ::testing::TestWithParam<TextCase> {};

TEST_P(Malformed, ReadsWhatCanBeRead)
{
    const TextCase& c = GetParam();
    test::expectReads(c.rtf, c.expected);
}

const TextCase kBadCases[] = {
    {"ExtraClosingBracesEndTheDocument", R"({\rtf1 {a}}}b})", "a"},
    {"MissingClosingBraces", R"({\rtf1 {\b a{\i b)", "ab"},
    {"MissingBracesInsideNote", R"({\rtf1 a{\footnote {note)", "a\n\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\n1 note"},
    {"MissingBracesInsideFontTable", R"({\rtf1 {\fonttbl{\f0\fcharset178 A)", ""},
    {"MissingBracesInsideSkippedGroup", R"({\rtf1 a{\info{\title x)", "a"},
    {"CutHexEscape", R"({\rtf1 a\')", "a"},
    {"CutHexEscapeOneDigit", R"({\rtf1 a\'4)", "a4"},
    {"BadHexDigits", R"({\rtf1 a\'4xb\'zz})", "a4xbzz"},
    {"CutBackslash", "{\\rtf1 a\\", "a"},
    {"CutUnicode", R"({\rtf1 a\u)", "a"},
    {"CutUnicodeMinus", R"({\rtf1 a\u-)", "a"},
    {"CutUnicodeFallback", R"({\rtf1 a\uc3\u1575)", "a\u0627"},
    {"MinusWithoutDigitsIsText", R"({\rtf1 \fs-x})", "-x"},
    {"HugeParameter", R"({\rtf1 \fs99999999999999999999999999 \li-99999999999999 a})", "a"},
    {"HugeUnicode", R"({\rtf1 \u99999999999 ?\u-99999999999 ?a})", "\uFFFD\uFFFDa"},
    {"HugeFallbackCount", R"({\rtf1 \uc99999999999 \u1575 abc}d)", "\u0627"},
    {"NegativeFallbackCount", R"({\rtf1 \uc-5\u1575 a})", "\u0627a"},
    // A negative font number names no font: the document's code page decodes.
    {"HugeAndNegativeFontNumbers", R"({\rtf1{\fonttbl{\f99999999999\fcharset178 A;}{\f-3\fcharset204 B;}}\f99999999999 \'c7\f-3 \'cc})", "\u0627\u00CC"},
    {"UnknownFont", R"({\rtf1\ansicpg1256 \f7 \'c7})", "\u0627"},
    {"HugeColourIndex", R"({\rtf1{\colortbl;\red999\green-5\blue0;}\cf99999999999 a\cf1 b})", "ab"},
    {"BinaryLongerThanData", R"({\rtf1 a\bin999 xyz})", "a"},
    {"BinaryInSkippedGroupLongerThanData", R"({\rtf1 a{\pict\bin99999999999 xyz)", "a"},
    {"NegativeBinary", R"({\rtf1 a\bin-5 b})", "ab"},
    {"HugeBinaryParameterInText", R"({\rtf1 a\bin99999999999999999 b})", "a"},
    {"NulBytes", std::string("{\\rtf1 a\0b\\'c7\0}", 16), "ab\u00C7"},
    {"NoGroupAfterMagic", "{\\rtf", ""},
    {"JustTheMagic", "{\\rtf1", ""},
    {"DeepNesting", "{\\rtf1 " + nested(50000, "x") + "y}", "xy"},
    {"DeepNestingUnclosed", "{\\rtf1 a" + std::string(50000, '{') + "x", "ax"},
    {"DeepNestingOfSkippedGroups", "{\\rtf1 a{\\*\\x" + nested(50000, "x") + "}b}", "ab"},
    // 1000 groups with the document's own.
    {"NestingJustInsideTheLimit", "{\\rtf1 " + nested(999, "x") + "}", "x"},
    {"NestingJustBeyondTheLimit", "{\\rtf1 " + nested(1000, "x") + "y}", "xy"},
    // Destinations inside one another: the inner one's group is skipped.
    {"FontTableInsideNote", R"({\rtf1 a{\footnote b\fonttbl c}d})", "ad\n\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\n1 b"},
    {"FontTableInsideNoteUnclosed", "{\\rtf1 {\\footnote\xff\\fonttbl}{\\footnote\\par", "\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\n1 \u00FF\n2 "},
    {"NoteInsideFontTable", R"({\rtf1 {\fonttbl{\f0 A;}\footnote x}b})", "b"},
    {"ColourTableInsideNote", R"({\rtf1 {\footnote n{\colortbl;\red1;}m}})", "\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\n1 nm"},
    {"DeepFootnoteNesting", "{\\rtf1 a" + repeated(2000, "{\\footnote b") + std::string(2000, '}') + "}", "a\n\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\n1 b"},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Malformed, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random streams of RTF pieces and bytes: every one reads into a sound
// model, and the plain text agrees with the model's.
TEST(ReaderRandom, AnyInputGivesASoundModel)
{
    // Whole control words, because purely random bytes would seldom form one. Some lack the space
    // or digits that would end them, so they run on into whatever piece follows.
    const char* pieces[] = {"{", "}", "\\par ", "\\line", "\\tab", "\\'c7", "\\'", "\\u-518", "\\u1575?",
                            "\\uc2 ", "\\uc0", "\\bin3 ", "\\*", "\\footnote ", "\\chftn", "\\fonttbl",
                            "\\f1 ", "\\fcharset178 ", ";", "\\colortbl", "\\red9", "\\cf1", "\\b", "\\super",
                            "\\page", "\\pard", "\\rtlpar\\qr", "\\qk0", "\\v", "\\v0", "\\pict", "\\info",
                            "\\plain", "\\rtlch\\af1", "\\~", "\\-", "\\\\", "\\{", "\r\n", "x", "\xc7", "\x00",
                            "\\fldrslt", "\\field", "\\sect", "\\cell", "\\row", "\\li-99999999999", "  "};
    // The seed is fixed and the standard defines this generator's output, so a failing round comes
    // back on the next run.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 3000; ++round) {
        // The magic is put in front so that the input starts as RTF. No closing brace is added, so
        // the document may end with groups still open.
        std::string rtf = "{\\rtf1 ";
        const int count = int(rng() % 120);
        for (int i = 0; i < count; ++i) {
            // About one step in eight adds a raw byte of any value, NUL included, in place of a
            // piece.
            if (rng() % 8 == 0)
                rtf += char(rng() % 256);
            else
                rtf += pieces[rng() % std::size(pieces)];
        }
        // Prints the generated input along with any failure in this round.
        SCOPED_TRACE(rtf);
        const RichDocument model = readRtf(rtf);
        // A fatal failure inside the helper returns only from the helper; the wrapper ends this
        // test too, at the first bad round.
        ASSERT_NO_FATAL_FAILURE(test::expectWellFormed(model));
        ASSERT_EQ(readRtfPlainText(rtf), model.text);
        // Guards against output that grows out of proportion: the text may have at most one UTF-16
        // unit for each input byte, plus 64. The fixed part leaves room for text that the reader
        // adds itself, such as the twelve-character rule before the notes.
        ASSERT_LE(model.text.size(), rtf.size() + 64);
    }
}

} // namespace
} // namespace richtext
