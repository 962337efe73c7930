// SPDX-License-Identifier: MIT
// Groups that open with the same words as the group before, as word
// processors write every run: the reader takes the state such a header
// left once, and must give what reading it again word by word gives.

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/tests/ReaderChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace richtext {
namespace {

using test::TextCase;

// \'c7 is Alef in the Arabic fonts (1 and 12), C cedilla in the others.
std::string doc(const std::string& body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Latin;}{\\f1\\fcharset178 Arabic;}"
           "{\\f11\\fcharset0 Latin2;}{\\f12\\fcharset178 Arabic2;}}"
        + body + "}";
}

class RepeatedHeader : public ::testing::TestWithParam<TextCase> {};

TEST_P(RepeatedHeader, ReadsAsWordByWord)
{
    test::expectReads(doc(GetParam().rtf), GetParam().expected);
}

const TextCase kCases[] = {
    {"Same", R"({\f1\lang5\insrsid7 \'c7}{\f1\lang5\insrsid7 \'c7}{\f1\lang5\insrsid7 \'c7})", "ااا"},
    {"OtherFontOfTheSameLength", R"({\f1 \'c7}{\f0 \'c7}{\f0 \'c7}{\f1 \'c7})", "اÇÇا"},
    {"NumberRunsOn", R"({\f1\'c7}{\f11\'c7}{\f1\'c7}{\f12\'c7})", "اÇاا"},
    {"SignThenDigitIsANumber", R"({\v-\'c7}{\v-0\'c7})", "Ç"},
    {"LaterWordsDiffer", R"({\f1\lang5\insrsid1 \'c7}{\f1\lang5\insrsid2 \'c7}{\f1\lang6\insrsid2 \'c7})", "ااا"},
    {"WordActedOnAfterThem", R"({\f1\insrsid1 \'c7}{\f1\insrsid2\f0 \'c7}{\f1\insrsid2\f0\'c7})", "اÇÇ"},
    {"FewerWords", R"({\rtlch\af1\f1\'c7}{\rtlch\af1\'c7}{\f1 \'c7})", "ااا"},
    {"OtherStateBefore", R"({\v{\f1 \'c7}}{\f1 \'c7}{\v{\f1 \'c7}})", "ا"},
    {"OtherAssociatedRuleBefore", R"(\rtlch\f0\hich{\af1 \'c7}\loch{\af1 \'c7})", "Çا"},
    {"OtherDefaultFontBefore", R"({\plain\'c7}\deff1{\plain\'c7})", "Çا"},
    {"LineEndsInside", "{\\f1\r\n\\'c7}{\\f1\n\\'c7}{\\f0\r\n\\'c7}", "ااÇ"},
    {"UnicodeEndsIt", R"({\uc2\f1 \'c7}{\uc2\f1\u1576 \'c7\'c7x}{\uc2\f1\u1576\'c7 y})", "ابxبy"},
    {"DroppedEscapeAtItsEnd", R"({\ltrch\'{\ltrch\'ec}})", "ì"},
    {"AtTheEnd", R"({\f1 \'c7}{\f1)", "ا"},
    {"Nested", R"({\f1 \'c7{\f0 \'c7}{\f0 \'c7}\'c7}{\f1 \'c7{\f0 \'c7}})", "اÇÇااÇ"},
};

INSTANTIATE_TEST_SUITE_P(Headers, RepeatedHeader, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In a font table the same words make fonts: nothing is taken as read there.
TEST(RepeatedHeader, InAFontTableIsReadAgain)
{
    test::expectReads("{\\rtf\\deff{\\fonttbl{\\f0p{{\\f0p}}\\cpg4}}\x9c", "œ");
}

// Groups of a few headers, repeated, cut and changed a byte at a time,
// from pieces that end words, numbers and escapes in every way, inside and
// outside the tables and notes.
TEST(RepeatedHeader, RandomHeadersReadAsWordByWord)
{
    // clang-format off
    const std::string_view pieces[] = {
        "\\f1", "\\f0", "\\f11", "\\f12", "\\f", "\\f-", "\\f-1", "\\af1", "\\af0", "\\rtlch", "\\ltrch",
        "\\hich", "\\loch", "\\dbch", "\\plain", "\\v", "\\v0", "\\uc2", "\\uc0", "\\u1576", "\\insrsid1",
        "\\insrsid12", "\\lang5", "\\fs24", "\\b", " ", "  ", "\r\n", "\n", "\\'c7", "\\'e1", "\\'c", "\\'",
        "x", "-", "1", "{", "}", "\\par", "\\deff1", "\\deff0", "\\*\\bkmkstart a", "\\\\", "\\{", "\\~",
        "\\bin2 ab", "\\pard", "\\f1 ", "\\f0 ", "{\\fonttbl", "{\\colortbl", "{\\footnote", "\\fcharset178", ";",
        "\\ansicpg1256", "\\chftn"};
    // clang-format on
    std::mt19937 random(21);
    const auto piece = [&] { return pieces[random() % std::size(pieces)]; };
    for (int n = 0; n < 50000; ++n) {
        std::string headers[4];
        for (std::string& header : headers)
            for (unsigned i = 0, k = 1 + random() % 5; i < k; ++i)
                header += piece();
        std::string body;
        for (unsigned g = 0, groups = 1 + random() % 12; g < groups; ++g) {
            std::string header = headers[random() % 4];
            if (random() % 4 == 0 && !header.empty())
                header[random() % header.size()] = "0123456789 -\\{}f'\n"[random() % 18];
            if (random() % 5 == 0)
                body += piece();
            body += "{" + header + std::string(piece()) + std::string(piece());
            if (random() % 3 != 0)
                body += "}";
        }
        const std::string rtf = doc(body);
        const RichDocument wordByWord = readRtf(rtf, {.wordByWord = true});
        ASSERT_EQ(readRtfPlainText(rtf), wordByWord.text) << rtf;
        SCOPED_TRACE(rtf);
        test::expectSameModel(readRtf(rtf), wordByWord);
        if (HasFatalFailure())
            return;
    }
}

// The fuzzer's seeds, as they are and behind the RTF magic, as it reads them.
TEST(PlainText, IsTheModelsForEveryFuzzSeed)
{
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KITAB_RTF_SEEDS)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        for (const std::string& input : {bytes.str(), "{\\rtf1 " + bytes.str()}) {
            const RichDocument wordByWord = readRtf(input, {.wordByWord = true});
            EXPECT_EQ(readRtfPlainText(input), wordByWord.text);
            test::expectSameModel(readRtf(input), wordByWord);
        }
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

} // namespace
} // namespace richtext
