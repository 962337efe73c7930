// SPDX-License-Identifier: MIT
// The control-word table by name, as the tokenizer hands names over: every
// word finds its own row, and a name that differs from every word, however
// little, finds none.

#include "platform/richtext/ControlWords.h"
#include "platform/richtext/RtfTokenizer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace richtext {
namespace {

// The row the reader finds for `\name`, read by the tokenizer.
const ControlWordInfo& found(const std::string& name)
{
    const std::string rtf = "\\" + name + " ";
    RtfTokenizer tokens(rtf);
    const RtfTokenizer::Token t = tokens.next();
    EXPECT_EQ(t.kind, RtfTokenizer::Kind::Word) << name;
    return lookUpControlWord(t.text, t.key);
}

std::set<std::string> allNames()
{
    std::set<std::string> names;
    for (const ControlWordInfo& entry : control_words::kEntries)
        names.emplace(entry.name);
    return names;
}

TEST(ControlWordTable, EveryWordFindsItsOwnRow)
{
    for (const ControlWordInfo& entry : control_words::kEntries)
        EXPECT_EQ(&found(std::string(entry.name)), &entry) << entry.name;
}

TEST(ControlWordTable, NamesNextToAWordFindNone)
{
    const std::set<std::string> names = allNames();
    for (const std::string& name : names) {
        std::string upper = name;
        upper[0] = char(upper[0] - 'a' + 'A');
        // A letter more or less, another last letter, another case, and
        // a long name that shares a word's first eight letters.
        for (const std::string& other : {name + "x", name.substr(0, name.size() - 1), name + "zzzzzzzz", upper,
                                         name.substr(0, name.size() - 1) + (name.back() == 'q' ? 'r' : 'q')}) {
            if (!other.empty() && !names.count(other)) {
                EXPECT_EQ(found(other).word, ControlWord::Unknown) << other << " next to " << name;
            }
        }
    }
}

TEST(ControlWordTable, LongNamesCompareBeyondTheKey)
{
    // Words of eight letters or more and names that share their key.
    for (const char* name : {"colortblx", "listtablf", "nonshppicx", "ulthdashdd", "ldblquotes", "rdblquotf",
                             "listoverridetablx", "colorschememappinh", "aftnsepd"})
        EXPECT_EQ(found(name).word, ControlWord::Unknown) << name;
    EXPECT_EQ(found("listoverridetable").word, ControlWord::SkipDestination);
    EXPECT_EQ(found("ldblquote").character, u'\u201C');
}

} // namespace
} // namespace richtext
