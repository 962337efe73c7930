// SPDX-License-Identifier: MIT
// The tokenizer's control words and escapes at every distance from the end
// of the input, where a name, a number or an escape may be cut short and
// no read may pass the end.

#include "platform/richtext/RtfTokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace richtext {
namespace {

using Kind = RtfTokenizer::Kind;
using Token = RtfTokenizer::Token;

// The input in a heap block of its exact size, so that AddressSanitizer
// reports any read past its end.
class ExactInput {
public:
    // The copy has no terminating zero. A std::string keeps one after its last character, so a
    // read one byte too far would go unnoticed there.
    explicit ExactInput(const std::string& bytes)
        : size_(bytes.size()), data_(std::make_unique<char[]>(bytes.size()))
    {
        std::memcpy(data_.get(), bytes.data(), bytes.size());
    }

    // The view points into this object's block, so the object has to outlive the tokenizer that
    // reads from it.
    std::string_view view() const { return {data_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> data_;
};

// One control word and what must be read from it. The pieces add up: name, digits and left, in
// that order, spell out written, as "li-x" is "li", no digits and "-x".
struct WordCase {
    const char* label;
    std::string written; // after the backslash
    std::string_view name;
    std::string_view digits; // empty: no number
    // Zero where the word has no number, and the nearest 32-bit limit where the number does not
    // fit.
    std::int32_t param;
    std::string_view left; // what the word leaves as text
};

// Makes GoogleTest show the label in its messages. It is found through the namespace of WordCase,
// so it has to stay in that namespace.
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.label; }

// The names run from one letter to sixteen, with lengths around eight covered closely. For
// "x99999999999" the digits come back in full while the value stops at 2147483647. A minus sign
// belongs to the number only when a digit follows; otherwise the word ends before it and the sign
// is text.
const WordCase kWords[] = {
    {"OneLetter", "b", "b", "", 0, ""},
    {"Number", "fs24", "fs", "24", 24, ""},
    {"Negative", "u-1234", "u", "-1234", -1234, ""},
    {"SevenLettersNegative", "abcdefg-1", "abcdefg", "-1", -1, ""},
    {"SevenLettersEightDigits", "insrsid12076394", "insrsid", "12076394", 12076394, ""},
    {"EightLetters", "charrsid1", "charrsid", "1", 1, ""},
    {"SixteenLetters", "abcdefghijklmnop99", "abcdefghijklmnop", "99", 99, ""},
    {"MixedCase", "mmathPr", "mmathPr", "", 0, ""},
    {"NumberClamped", "x99999999999", "x", "99999999999", 2147483647, ""},
    {"SignAloneIsText", "f-", "f", "", 0, "-"},
    {"SignBeforeLetterIsText", "li-x", "li", "", 0, "-x"},
};

class TokenizerWord : public ::testing::TestWithParam<WordCase> {};

// Tails of many lengths (of a byte that cannot continue a word), and the
// delimiters a word may meet.
std::vector<std::string> tails()
{
    std::vector<std::string> out = {"", " ", "  ", "}", " }", " x", "\\par"};
    // Moves the end of the input from 1 to 20 bytes past the word, so a tokenizer that looks
    // several bytes ahead is tried on both sides of its limit.
    for (std::size_t n = 1; n <= 20; ++n)
        out.push_back(std::string(n, ';'));
    out.push_back(" " + std::string(20, ';'));
    return out;
}

TEST_P(TokenizerWord, ReadsNameNumberAndDelimiter)
{
    const WordCase& c = GetParam();
    for (const std::string& tail : tails()) {
        SCOPED_TRACE("tail \"" + tail + "\"");
        const ExactInput input("\\" + c.written + tail);
        RtfTokenizer tokens(input.view());
        const Token word = tokens.next();
        ASSERT_EQ(word.kind, Kind::Word);
        EXPECT_EQ(word.text, c.name);
        // The key must not depend on how near the end of the input the word stands.
        EXPECT_EQ(word.key, RtfTokenizer::wordKey(c.name));
        EXPECT_EQ(word.hasParam, !c.digits.empty());
        EXPECT_EQ(word.digits, c.digits);
        EXPECT_EQ(word.param(), c.param);

        // One space after a word is its delimiter; anything else is read on.
        std::string rest = std::string(c.left) + tail;
        // With the tail " x", "\b" leaves "x", since the space is used up. "\f-" leaves "- x",
        // because the minus sign comes between the word and the space. Of two spaces, one stays.
        if (c.left.empty() && !rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        std::string text;
        Token t = tokens.next();
        // Text may arrive in more than one token, so the pieces are joined before they are
        // compared. The loop stops at the first token of another kind, which the branches below
        // account for.
        for (; t.kind == Kind::Text; t = tokens.next())
            text += t.text;
        // The closing brace is a token of its own even though no group was opened; the tokenizer
        // does not check balance. It is taken off rest, so that what remains is text alone.
        if (rest.ends_with("}")) {
            EXPECT_EQ(t.kind, Kind::GroupEnd);
            rest.pop_back();
            t = tokens.next();
        } else if (rest.ends_with("\\par")) {
            EXPECT_EQ(t.kind, Kind::Word);
            EXPECT_EQ(t.text, "par");
            // Four is the length of "\par".
            rest.resize(rest.size() - 4);
            t = tokens.next();
        }
        EXPECT_EQ(text, rest);
        EXPECT_EQ(t.kind, Kind::End);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, TokenizerWord, ::testing::ValuesIn(kWords),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TokenizerEscapes, DecodeAtEveryDistanceFromTheEnd)
{
    for (const std::string& tail : tails()) {
        SCOPED_TRACE("tail \"" + tail + "\"");
        const ExactInput input("\\'c7\\'E1" + tail);
        RtfTokenizer tokens(input.view());
        const Token hex = tokens.next();
        ASSERT_EQ(hex.kind, Kind::Hex);
        // Neighbouring escapes come as one token: two of them at four characters each. The index
        // given to escapeByte counts escapes, not characters, and hex digits of either case are
        // read.
        ASSERT_EQ(hex.text.size(), 8u);
        EXPECT_EQ(RtfTokenizer::escapeByte(hex.text, 0), 0xC7);
        EXPECT_EQ(RtfTokenizer::escapeByte(hex.text, 1), 0xE1);
    }
}

TEST(TokenizerEscapes, BrokenEscapeDropsOnlyItsMark)
{
    struct Case {
        std::string input;
        std::string text; // what is read after the dropped "\'"
    };
    // In "\'4g" the 4 could begin an escape but the g cannot finish it, so both stay as text and
    // just the backslash and the quote go.
    const Case cases[] = {{"\\'4", "4"}, {"\\'c", "c"}, {"\\'", ""}, {"\\'zz1", "zz1"}, {"\\'4g", "4g"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ExactInput input(c.input);
        RtfTokenizer tokens(input.view());
        std::string text;
        for (Token t = tokens.next(); t.kind != Kind::End; t = tokens.next()) {
            ASSERT_EQ(t.kind, Kind::Text);
            text += t.text;
        }
        EXPECT_EQ(text, c.text);
    }
}

TEST(TokenizerFilter, StepsOverWordsItDoesNotHave)
{
    RtfTokenizer::WordFilter filter;
    filter.add("par");
    filter.add("insrsid");
    // Left out of the filter are \fs24, \b, \charrsid12345678 and \langfe1033. They vanish
    // together with their numbers and the space that ends them, while text comes through without
    // being named in the filter.
    const ExactInput input("\\fs24 a\\par\\b x\\insrsid5\\charrsid12345678 y\\langfe1033");
    RtfTokenizer tokens(input.view());
    std::vector<std::string> seen;
    for (Token t = tokens.next(&filter); t.kind != Kind::End; t = tokens.next(&filter))
        seen.push_back(t.kind == Kind::Word ? "\\" + std::string(t.text) + std::string(t.digits)
                                            : std::string(t.text));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "\\par", "x", "\\insrsid5", "y"}));
}

TEST(TokenizerFilter, BinaryDataIsSteppedOverWhateverTheFilter)
{
    const RtfTokenizer::WordFilter none;
    // The space after \bin3 is the delimiter and the next three bytes are data. Read as RTF they
    // would be one opening and two closing braces. \fs2 is stepped over, as the empty filter does
    // not have it.
    const ExactInput input("\\fs2\\bin3 {}}x");
    RtfTokenizer tokens(input.view());
    const Token binary = tokens.next(&none);
    ASSERT_EQ(binary.kind, Kind::Binary);
    EXPECT_EQ(binary.text, "{}}");
    const Token text = tokens.next(&none);
    EXPECT_EQ(text.kind, Kind::Text);
    EXPECT_EQ(text.text, "x");
}

} // namespace
} // namespace richtext
