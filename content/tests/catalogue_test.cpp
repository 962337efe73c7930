// SPDX-License-Identifier: MIT
#include "content/Catalogue.h"
#include "platform/base/Failure.h"
#include "platform/base/Text.h"
#include "platform/base/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// The titles are shown and compared as they stand: plain Arabic letters
// and single spaces, nothing a typing slip could hide (marks, the
// elongation character, direction marks, doubled or edge spaces).
TEST(ChapterTitles, AreTenPlainArabicTitles)
{
    const auto titles = content::chapterTitles();
    ASSERT_EQ(titles.size(), 10u);
    std::set<std::string_view> distinct;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string_view title = titles[i];
        SCOPED_TRACE(i + 1);
        distinct.insert(title);
        // Malformed UTF-8 would read as U+FFFD, which is no Arabic letter.
        const std::u16string letters = platform::utf16(title);
        ASSERT_FALSE(letters.empty());
        EXPECT_NE(letters.front(), u' ');
        EXPECT_NE(letters.back(), u' ');
        for (std::size_t k = 0; k < letters.size(); ++k) {
            const char16_t c = letters[k];
            if (c == u' ') {
                EXPECT_NE(letters[k - 1], u' ');
                continue;
            }
            EXPECT_TRUE(c >= 0x0621 && c <= 0x064A && c != 0x0640) << std::hex << unsigned(c);
        }
        EXPECT_EQ(content::chapterTitle(static_cast<int>(i) + 1), title);
        if (i > 0) {
            EXPECT_TRUE(title.starts_with("تفسير سورة ")) << title;
        }
    }
    EXPECT_EQ(distinct.size(), 10u);
    EXPECT_EQ(titles[0], "مقدمة");
    EXPECT_EQ(titles[2], "تفسير سورة ق");
}

TEST(ChapterTitles, OnlyChaptersOneToTenHaveOne)
{
    EXPECT_THROW(content::chapterTitle(0), std::out_of_range);
    EXPECT_THROW(content::chapterTitle(11), std::out_of_range);
}

// The titles the windows show come from the edition: the publisher's
// where it carries them, the program's own where it carries none or an
// empty blob.
TEST(ChapterTitles, ComeFromTheEditionWhereItCarriesThem)
{
    std::string given;
    for (int n = 1; n <= 10; ++n)
        given += "الفصل " + std::to_string(n) + (n == 3 ? " (Chapter three)" : "") + "\n";
    testsupport::TestModule publisher;
    publisher.add("TXT", "TITLES", given);
    const content::Titles titles = content::chapterTitles(publisher.module());
    EXPECT_EQ(titles[0], "الفصل 1");
    EXPECT_EQ(titles[2], "الفصل 3 (Chapter three)");
    EXPECT_EQ(titles[9], "الفصل 10");

    content::Titles own;
    std::copy(content::chapterTitles().begin(), content::chapterTitles().end(), own.begin());
    testsupport::TestModule none;
    none.add("RTF", "TRIAL1", "x");
    EXPECT_EQ(content::chapterTitles(none.module()), own);
    testsupport::TestModule empty;
    empty.add("TXT", "TITLES", "");
    EXPECT_EQ(content::chapterTitles(empty.module()), own);
}

TEST(ChapterTitles, TitlesThatAreNotTenLinesAreAFailure)
{
    const std::string ten = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
    for (const std::string& blob : {std::string("one\ntwo\n"), ten, ten + "\n11\n"}) {
        testsupport::TestModule module;
        module.add("TXT", "TITLES", blob);
        EXPECT_THROW(content::chapterTitles(module.module()), platform::Failure) << blob;
    }
}

TEST(DocumentNames, NumberInDecimalWithoutLeadingZero)
{
    EXPECT_EQ(content::chapterName(1), "trial1");
    EXPECT_EQ(content::chapterName(10), "trial10");
    EXPECT_EQ(content::chapterName(0), "trial0");
    EXPECT_EQ(content::chapterName(-1), "trial-1");
    EXPECT_EQ(content::pageName(3), "first3");
}

} // namespace
