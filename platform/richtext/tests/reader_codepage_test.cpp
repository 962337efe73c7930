// Every upper byte of the Windows code pages the reader decodes, through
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

class CodePage : public ::testing::TestWithParam<int> {};

TEST_P(CodePage, UpperBytesMatchIconv)
{
    const int page = GetParam();
    const std::string name = "CP" + std::to_string(page);
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    ASSERT_NE(cd, iconv_t(-1)) << "iconv lacks " << name;
    std::string rtf = "{\\rtf1\\ansi\\ansicpg" + std::to_string(page) + " ";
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
        EXPECT_EQ(int(text[std::size_t(b - 0x80)]), int(expected)) << name << " byte " << b;
    }
    iconv_close(cd);
}

INSTANTIATE_TEST_SUITE_P(Windows, CodePage,
                         ::testing::Values(1256, 1252, 1250, 1251, 1253, 1254, 1255, 1257, 874));

} // namespace
} // namespace richtext
