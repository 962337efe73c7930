#include "content/Catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace {

// UTF-8 to code points; an empty result for malformed input.
std::vector<char32_t> codePoints(std::string_view s)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size())
            return {};
        char32_t c = extra == 0 ? b : b & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2)
                return {};
            c = (c << 6) | (t & 0x3f);
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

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
        const auto cps = codePoints(title);
        ASSERT_FALSE(cps.empty());
        EXPECT_NE(cps.front(), U' ');
        EXPECT_NE(cps.back(), U' ');
        for (std::size_t k = 0; k < cps.size(); ++k) {
            const char32_t c = cps[k];
            if (c == U' ') {
                EXPECT_NE(cps[k - 1], U' ');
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
