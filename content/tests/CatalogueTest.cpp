#include "content/Catalogue.h"
#include "platform/base/Text.h"

#include <gtest/gtest.h>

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

TEST(DocumentNames, NumberInDecimalWithoutLeadingZero)
{
    EXPECT_EQ(content::chapterName(1), "trial1");
    EXPECT_EQ(content::chapterName(10), "trial10");
    EXPECT_EQ(content::chapterName(0), "trial0");
    EXPECT_EQ(content::chapterName(-1), "trial-1");
    EXPECT_EQ(content::pageName(3), "first3");
}

} // namespace
