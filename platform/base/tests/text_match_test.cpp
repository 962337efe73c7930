// SPDX-License-Identifier: MIT
// The matcher's hits, exact and with the marks folded: which spans of the
// original text a query covers, walked as the finds walk them (each next
// one after the last).

#include "platform/base/TextMatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::MatchMode;
using platform::TextMatcher;
using platform::TextSpan;

// Passes pairs of text and query through one helper that gathers the matcher's spans into a
// vector, compared whole with the expected list, so a missing, extra or shifted hit fails alike. A
// span is a start and a length in UTF-16 units of the unfolded text, which is why a folded hit can
// be longer or shorter than its query. Two further tests start a walk past the beginning of the
// text and sweep the folding function over a block of characters.
struct Case {
    const char* label;
    std::u16string text;
    std::u16string query;
    MatchMode mode;
    std::vector<TextSpan> spans;
};

// googletest finds this by argument-dependent lookup and prints the label for a failing case
// instead of a dump of the fields.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.label;
}

// The start goes both to the matcher and to the first call of next. For four alefs and a query of
// two, next(0) gives {0, 2}, next(2) gives {2, 2} and next(4) finds nothing, which ends the walk.
std::vector<TextSpan> walk(std::u16string_view text, std::u16string_view query, MatchMode mode, std::size_t from = 0)
{
    const TextMatcher matcher(text, query, mode, from);
    std::vector<TextSpan> spans;
    // Resuming at the end of a hit keeps hits from overlapping. A hit of length 0 would ask for
    // the same position forever, so the loop relies on empty queries, and folded queries of marks
    // only, finding nothing.
    for (TextSpan s = matcher.next(from); s.found(); s = matcher.next(std::size_t(s.start + s.length)))
        spans.push_back(s);
    return spans;
}

class Spans : public testing::TestWithParam<Case> {};

TEST_P(Spans, AreTheOnesExpected)
{
    const Case& c = GetParam();
    EXPECT_EQ(walk(c.text, c.query, c.mode), c.spans);
}

constexpr MatchMode folded = MatchMode::folded;
constexpr MatchMode exact = MatchMode::exact;

// ك ت ب with fatha (U+064E), damma (U+064F), kasra (U+0650), shadda
// (U+0651), tanween (U+064B, U+064C); elongation U+0640.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Fold, Spans, testing::Values(
    Case{"marks in the text only", u"\u0643\u064E\u062A\u064E\u0628\u064E", u"\u0643\u062A\u0628", folded, {{0, 6}}},
    Case{"marks in the query only", u"\u0643\u062A\u0628", u"\u0643\u064E\u062A\u064E\u0628\u064E", folded, {{0, 3}}},
    Case{"other marks in both", u"\u0643\u064F\u062A\u0650\u0628\u064E", u"\u0643\u064E\u062A\u0651\u0628", folded, {{0, 6}}},
    Case{"exact: marks count", u"\u0643\u064E\u062A\u064E\u0628\u064E", u"\u0643\u062A\u0628", exact, {}},
    Case{"elongation inside a word", u"\u0643\u0640\u0640\u0640\u062A\u0628", u"\u0643\u062A\u0628", folded, {{0, 6}}},
    Case{"elongation in the query", u"\u0643\u062A\u0628", u"\u0643\u0640\u062A\u0628", folded, {{0, 3}}},
    Case{"elongation is no mark of the last letter", u"\u0643\u062A\u0628\u0640\u064E", u"\u0643\u062A\u0628", folded, {{0, 3}}},
    Case{"each alef form is alef", u"\u0623 \u0625 \u0622 \u0671 \u0627", u"\u0627", folded, {{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 1}}},
    Case{"an alef form in the query", u"\u0627\u062D\u0645\u062F", u"\u0623\u062D\u0645\u062F", folded, {{0, 4}}},
    Case{"exact: alef forms differ", u"\u0623 \u0627", u"\u0627", exact, {{2, 1}}},
    Case{"the dagger alef is a mark", u"\u0647\u0670\u0630\u0627", u"\u0647\u0630\u0627", folded, {{0, 4}}},
    Case{"a hit at the end followed by marks", u"\u0641\u064A \u0643\u062A\u0628\u064C\u0651", u"\u0643\u062A\u0628", folded, {{3, 5}}},
    Case{"marks before the first letter stay out", u"\u064E\u0643\u062A\u0628 \u06D6", u"\u0643\u062A\u0628", folded, {{1, 3}}},
    Case{"Quranic marks after the word", u"\u0643\u062A\u0628\u06DA\u06ED.", u"\u0643\u062A\u0628", folded, {{0, 5}}},
    Case{"a query of marks only finds nothing", u"\u0643\u064E\u062A\u064E", u"\u064E", folded, {}},
    Case{"exact: a query of marks finds them", u"\u0643\u064E\u062A\u064E", u"\u064E", exact, {{1, 1}, {3, 1}}},
    Case{"hits never overlap", u"\u0627\u0623\u0627\u0622", u"\u0627\u0627", folded, {{0, 2}, {2, 2}}},
    Case{"alef maqsura is not ya", u"\u0639\u0644\u0649", u"\u0639\u0644\u064A", folded, {}},
    Case{"ta marbuta is not ha", u"\u0631\u062D\u0645\u0629", u"\u0631\u062D\u0645\u0647", folded, {}},
    Case{"hamza on waw is not hamza on ya", u"\u0645\u0624\u0645\u0646", u"\u0645\u0626\u0645\u0646", folded, {}},
    Case{"U+FDFA is one character", u"\u0645\u062D\u0645\u062F \uFDFA", u"\uFDFA", folded, {{5, 1}}},
    Case{"U+FDFA is not its words", u"\uFDFA", u"\u0635\u0644\u0649", folded, {}},
    Case{"Latin case counts", u"Kitab kitab", u"kitab", folded, {{6, 5}}},
    Case{"an empty query finds nothing", u"abc", u"", folded, {}},
    Case{"exact: an empty query finds nothing", u"abc", u"", exact, {}}));
// clang-format on

TEST(Matcher, FoldedFromTheMiddleSeesOnlyTheRest)
{
    // The first word takes units 0 to 2, the space is 3, and the second word takes 4 to 7 with its
    // fatha at 5. From 1 the first word is already cut, so folded finds only {4, 4}, and exact
    // finds nothing because the fatha breaks the second word.
    const std::u16string text = u"\u0643\u062A\u0628 \u0643\u064E\u062A\u0628";
    EXPECT_EQ(walk(text, u"\u0643\u062A\u0628", folded, 1), (std::vector<TextSpan>{{4, 4}}));
    EXPECT_EQ(walk(text, u"\u0643\u062A\u0628", exact, 1), (std::vector<TextSpan>{}));
}

TEST(Matcher, FoldsExactlyTheListedCharacters)
{
    std::u16string dropped;
    std::u16string changed;
    for (char16_t c = 0x0600; c <= 0x06FF; ++c) {
        // A result of 0 means the character is dropped. The strings collect the source characters,
        // not what they fold to.
        const char16_t f = platform::foldChar(c);
        if (f == 0)
            dropped += c;
        else if (f != c)
            changed += c;
    }
    std::u16string expected;
    // Both ends are included. A last of 0xFFFF would never end the loop, as the counter would wrap
    // to 0.
    const auto add = [&expected](char16_t first, char16_t last) {
        for (char16_t c = first; c <= last; ++c)
            expected += c;
    };
    add(0x0640, 0x0640);
    add(0x064B, 0x065F);
    add(0x0670, 0x0670);
    // The gaps between these ranges are checked too: U+06DD, U+06DE, U+06E5, U+06E6 and U+06E9
    // must not be dropped.
    add(0x06D6, 0x06DC);
    add(0x06DF, 0x06E4);
    add(0x06E7, 0x06E8);
    add(0x06EA, 0x06ED);
    EXPECT_EQ(dropped, expected);
    // In code point order, as the sweep meets them. This shows only that they change; that they
    // become plain alef is shown by the alef cases in the table.
    EXPECT_EQ(changed, u"\u0622\u0623\u0625\u0671");
    EXPECT_EQ(platform::foldChar(u'A'), u'A');
    EXPECT_EQ(platform::foldChar(0xFDFA), 0xFDFA);
}

} // namespace
