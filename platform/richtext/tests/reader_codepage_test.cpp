// SPDX-License-Identifier: MIT
// Every upper byte of the one-byte code pages the reader decodes, through
// the reader, against glibc's iconv as an independent reference.

#include "platform/richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <string>

namespace richtext {
namespace {

// The character iconv gives for one byte, or 0xFFFD when it has none.
char16_t referenceCharacter(iconv_t cd, unsigned char byte)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {char(byte)};
    char out[16] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1))
        return u'\uFFFD';
    // Code pages with combining marks may hold a character back.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    if (sizeof out - outLeft != 2)
        return u'\uFFFD';
    return char16_t(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
}

struct Page {
    int number;
    const char* iconvName;
    const char* header; // the header word that names it
};

void PrintTo(const Page& p, std::ostream* os) { *os << p.iconvName; }

class CodePage : public ::testing::TestWithParam<Page> {};

TEST_P(CodePage, UpperBytesMatchIconv)
{
    const Page& page = GetParam();
    const std::string name = page.iconvName;
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    ASSERT_NE(cd, iconv_t(-1)) << "iconv lacks " << name;
    std::string rtf = std::string("{\\rtf1") + page.header + " ";
    for (int b = 0x80; b <= 0xFF; ++b) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\'%02x", b);
        rtf += escape;
    }
    rtf += "}";
    const std::u16string text = readRtf(rtf).text;
    ASSERT_EQ(text.size(), 128u);
    for (int b = 0x80; b <= 0xFF; ++b) {
        char16_t expected = referenceCharacter(cd, static_cast<unsigned char>(b));
        if (expected == u'\u00A0')
            expected = u' '; // the view's plain text has no no-break space
        if (page.number == 10000 && b == 0xF0)
            expected = u'\uF8FF'; // the maker's logo: glibc has a private place of its own for it
        EXPECT_EQ(int(text[std::size_t(b - 0x80)]), int(expected)) << name << " byte " << b;
    }
    iconv_close(cd);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePage,
                         ::testing::Values(Page{1256, "CP1256", "\\ansi\\ansicpg1256"}, Page{1252, "CP1252", "\\ansi"},
                                           Page{1250, "CP1250", "\\ansicpg1250"}, Page{1251, "CP1251", "\\ansicpg1251"},
                                           Page{1253, "CP1253", "\\ansicpg1253"}, Page{1254, "CP1254", "\\ansicpg1254"},
                                           Page{1255, "CP1255", "\\ansicpg1255"}, Page{1257, "CP1257", "\\ansicpg1257"},
                                           Page{874, "CP874", "\\ansicpg874"}, Page{10000, "MACINTOSH", "\\mac"},
                                           Page{437, "CP437", "\\pc"}, Page{850, "CP850", "\\pca"}),
                         [](const auto& info) { return "CP" + std::to_string(info.param.number); });

} // namespace
} // namespace richtext
