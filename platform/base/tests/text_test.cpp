// SPDX-License-Identifier: MIT
// UTF-8 to UTF-16 and back: every length of sequence, the pairs beyond the
// basic plane, and what becomes U+FFFD; the strict decoding under both.

#include "platform/base/Text.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs strings through three conversions. Well-formed text must come back the same in both
// directions. Damaged UTF-8 is checked one way only, since U+FFFD cannot lead back to the bytes it
// replaced. The strict decoder gives either all the code points or nothing, so one bad sequence
// discards the good characters around it.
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

// Some literals are split, as in "\x80" "b", because a hex escape takes in every hex digit that
// follows it, and b and A are hex digits.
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

// The number of replacements is part of the expectation. E2 82 cut short gives one for its two
// bytes, and ED A0 80 and F4 90 80 80 give one for the whole sequence, while C0 80 gives two, one
// for each byte.
INSTANTIATE_TEST_SUITE_P(Text, DamagedUtf8, testing::Values(
    Case{"a lone continuation byte", "a\x80" "b", u"a\uFFFDb"},
    Case{"a sequence cut short", "\xe2\x82" "A", u"\uFFFDA"},
    Case{"cut at the end", "x\xf0\x9f", u"x\uFFFD"},
    Case{"an overlong form", "\xc0\x80", u"\uFFFD\uFFFD"},
    Case{"a surrogate in UTF-8", "\xed\xa0\x80", u"\uFFFD"},
    Case{"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD"}));

// The optional keeps two results apart: empty input decodes to an empty string, malformed input to
// no string at all.
struct Decoding {
    const char* label;
    std::string utf8;
    std::optional<std::u32string> codePoints; // nothing: malformed
};

void PrintTo(const Decoding& c, std::ostream* out) { *out << c.label; }

class StrictDecoding : public testing::TestWithParam<Decoding> {};

TEST_P(StrictDecoding, TakesOnlyWellFormedSequences)
{
    EXPECT_EQ(platform::codePoints(GetParam().utf8), GetParam().codePoints);
}

// The cases sit on both sides of each limit. C2 80 is U+0080, the first value that needs two
// bytes, while C0 AF would carry only 0x2F, which fits in one. ED 9F BF is U+D7FF; the next
// sequence, ED A0 80, would be the surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(Text, StrictDecoding, testing::Values(
    Decoding{"empty", "", U""},
    Decoding{"one byte", "a", U"a"},
    Decoding{"two bytes", "\xd9\x84", U"\u0644"},
    Decoding{"the smallest of two bytes", "\xc2\x80", U"\u0080"},
    Decoding{"three bytes", "\xef\xb7\xba", U"\uFDFA"},
    Decoding{"the smallest of three bytes", "\xe0\xa0\x80", U"\u0800"},
    Decoding{"just below the surrogates", "\xed\x9f\xbf", U"\uD7FF"},
    Decoding{"just above the surrogates", "\xee\x80\x80", U"\uE000"},
    Decoding{"four bytes", "\xf0\x9f\x93\x96", U"\U0001F4D6"},
    Decoding{"the last code point", "\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
    Decoding{"overlong '/' in two bytes", "\xc0\xaf", std::nullopt},
    Decoding{"overlong in two bytes, C1 lead", "\xc1\xbf", std::nullopt},
    Decoding{"overlong in three bytes", "\xe0\x80\xaf", std::nullopt},
    Decoding{"overlong in four bytes", "\xf0\x8f\xbf\xbf", std::nullopt},
    Decoding{"overlong NUL", "a\xc0\x80", std::nullopt},
    Decoding{"first high surrogate", "\xed\xa0\x80", std::nullopt},
    Decoding{"last low surrogate", "\xed\xbf\xbf", std::nullopt},
    Decoding{"a surrogate pair in UTF-8", "\xed\xa0\xbd\xed\xb2\x96", std::nullopt},
    Decoding{"beyond U+10FFFF", "\xf4\x90\x80\x80", std::nullopt},
    Decoding{"an F5 lead", "\xf5\x80\x80\x80", std::nullopt},
    Decoding{"a lone continuation byte", "\x80", std::nullopt},
    Decoding{"two bytes cut to one", "\xd9", std::nullopt},
    Decoding{"three bytes cut to two", "a\xe2\x82", std::nullopt},
    Decoding{"four bytes cut to three", "\xf0\x9f\x93", std::nullopt},
    Decoding{"a cut sequence before a letter", "\xe2\x82" "A", std::nullopt},
    Decoding{"the byte FF", "\xff", std::nullopt}));

TEST(Utf16, UnpairedSurrogatesBecomeTheReplacementCharacter)
{
    // U+FFFD in UTF-8.
    const std::string replacement = "\xef\xbf\xbd";
    // A high surrogate with nothing after it.
    EXPECT_EQ(platform::utf8(std::u16string{u'a', char16_t(0xD83D)}), "a" + replacement);
    // A low surrogate with no high one before it; the b that follows must survive.
    EXPECT_EQ(platform::utf8(std::u16string{char16_t(0xDC96), u'b'}), replacement + "b");
    // Both halves are here but in the wrong order, so each is replaced alone. High first, they
    // would make the single character U+1F496.
    EXPECT_EQ(platform::utf8(std::u16string{char16_t(0xDC96), char16_t(0xD83D)}), replacement + replacement);
}

} // namespace
