// UTF-8 to UTF-16 and back: every length of sequence, the pairs beyond the
// basic plane, and what becomes U+FFFD.

#include "platform/base/Text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class BothWays : public testing::TestWithParam<Case> {};

TEST_P(BothWays, EachIsTheOther)
{
    EXPECT_EQ(platform::utf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(platform::utf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Text, BothWays, testing::Values(
    Case{"empty", "", u""},
    Case{"ASCII", "abc 1", u"abc 1"},
    Case{"Arabic, two bytes each", "\xd9\x84\xd8\xa7", u"\u0644\u0627"},
    Case{"three bytes", "\xef\xb7\xba", u"\uFDFA"},
    Case{"four bytes: a surrogate pair", "\xf0\x9f\x93\x96", u"\U0001F4D6"},
    Case{"the last code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
    Case{"a pair between letters", "a\xf0\x9d\x90\x80" "b", u"a\U0001D400b"}));

class DamagedUtf8 : public testing::TestWithParam<Case> {};

TEST_P(DamagedUtf8, BecomesTheReplacementCharacter)
{
    EXPECT_EQ(platform::utf16(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(Text, DamagedUtf8, testing::Values(
    Case{"a lone continuation byte", "a\x80" "b", u"a\uFFFDb"},
    Case{"a sequence cut short", "\xe2\x82" "A", u"\uFFFDA"},
    Case{"cut at the end", "x\xf0\x9f", u"x\uFFFD"},
    Case{"an overlong form", "\xc0\x80", u"\uFFFD\uFFFD"},
    Case{"a surrogate in UTF-8", "\xed\xa0\x80", u"\uFFFD"},
    Case{"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD"}));

TEST(Utf16, UnpairedSurrogatesBecomeTheReplacementCharacter)
{
    const std::string replacement = "\xef\xbf\xbd";
    EXPECT_EQ(platform::utf8(std::u16string{u'a', char16_t(0xD83D)}), "a" + replacement);
    EXPECT_EQ(platform::utf8(std::u16string{char16_t(0xDC96), u'b'}), replacement + "b");
    EXPECT_EQ(platform::utf8(std::u16string{char16_t(0xDC96), char16_t(0xD83D)}), replacement + replacement);
}

} // namespace
