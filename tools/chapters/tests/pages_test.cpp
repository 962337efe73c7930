// SPDX-License-Identifier: MIT
// The built information pages.
#include "tools/chapters/tests/EditionFiles.h"
#include "tools/chapters/tests/RtfScan.h"

#include <gtest/gtest.h>

namespace edition::test {
namespace {

struct PageCase {
    int k;
    std::size_t size;
    std::string_view fileList;
    std::string_view link; // what page k links to
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << "page " << c.k; }

// One built page per case, read as raw Windows-1256 bytes; Arabic text is therefore looked for by
// its byte values.
class SamplePage : public ::testing::TestWithParam<PageCase> {
protected:
    void SetUp() override
    {
        // Read before the skip, so the page is opened even when another book was built.
        page_ = readAll(editionDir() / ("HTM.FIRST" + std::to_string(GetParam().k)));
        if (!KITAB_SAMPLE_EDITION)
            GTEST_SKIP() << "built around a publisher's book";
    }
    bool has(std::string_view text) const { return page_.find(text) != std::string::npos; }
    std::string page_;
};

TEST_P(SamplePage, HasItsCatalogueSizeAndCrLfLineEnds)
{
    EXPECT_EQ(page_.size(), GetParam().size);
    for (std::size_t i = 0; i < page_.size(); ++i) {
        if (page_[i] == '\r') {
            // Together with the check for LF below, this pairs the two characters in both
            // directions.
            ASSERT_TRUE(i + 1 < page_.size() && page_[i + 1] == '\n') << "lone CR at byte " << i;
        }
        if (page_[i] == '\n') {
            ASSERT_TRUE(i > 0 && page_[i - 1] == '\r') << "lone LF at byte " << i;
        }
    }
}

TEST_P(SamplePage, IsWindows1256ArabicSetRightToLeft)
{
    EXPECT_TRUE(has("<meta http-equiv=Content-Type content=\"text/html; charset=windows-1256\">"));
    EXPECT_TRUE(has("dir=RTL"));
    // Arabic letters as single Windows-1256 bytes, not UTF-8 sequences.
    EXPECT_TRUE(has("\xC7\xE1")); // alef lam
    // In Windows-1256 these two bytes would be a tah followed by a section sign, a pair not
    // expected in the text, so finding them points to unconverted UTF-8.
    EXPECT_FALSE(has("\xD8\xA7")) << "UTF-8 alef";
}

TEST_P(SamplePage, IsAWordProcessorsSelfContainedExport)
{
    EXPECT_TRUE(has("xmlns:o=\"urn:schemas-microsoft-com:office:office\""));
    EXPECT_TRUE(has("xmlns:w=\"urn:schemas-microsoft-com:office:word\""));
    const auto properties = page_.find("<o:DocumentProperties>");
    ASSERT_NE(properties, std::string::npos);
    // Searching backwards from the properties finds the opening of the conditional comment that
    // encloses them, even if an earlier one exists.
    const auto comment = page_.rfind("<!--[if gte mso 9]><xml>", properties);
    ASSERT_NE(comment, std::string::npos);
    // A missing end marker gives npos, the largest value, and so fails the comparison too.
    EXPECT_LT(page_.find("</xml><![endif]-->", comment), page_.find("<style>"));
    EXPECT_TRUE(has("mso-"));
    EXPECT_TRUE(has("<link rel=File-List href=\"" + std::string(GetParam().fileList) + "\">"));
    // find is case-sensitive, hence both spellings of some tags.
    for (const char* absent : {"<script", "<SCRIPT", "<img", "<IMG", "<v:imagedata", "rel=stylesheet", "<object"})
        EXPECT_FALSE(has(absent)) << absent;
    EXPECT_TRUE(page_.ends_with("</html>\r\n"));
}

TEST_P(SamplePage, CarriesItsLink)
{
    EXPECT_TRUE(has(GetParam().link)) << GetParam().link;
}

// The link column holds just as much as identifies each link: a whole anchor for page 1, the start
// of a mail address for page 2 and the target attribute for page 3.
INSTANTIATE_TEST_SUITE_P(
    Pages, SamplePage,
    ::testing::Values(PageCase{1, 17892, "./1.files/filelist.xml", "<a href=\"more1.htm\">"},
                      PageCase{2, 19710, "./2.files/filelist.xml", "<a href=\"mailto:"},
                      PageCase{3, 63204, "./new1.files/filelist.xml", "target=\"_blank\""}));

// A plain TEST without the fixture, so it needs its own skip.
TEST(SamplePages, ContactDetailsEndPageTwoAndTablesGroupPageThree)
{
    if (!KITAB_SAMPLE_EDITION)
        GTEST_SKIP() << "built around a publisher's book";
    const std::string two = readAll(editionDir() / "HTM.FIRST2");
    const auto mail = two.find("mailto:");
    ASSERT_NE(mail, std::string::npos);
    // If the word is absent, find gives npos and the comparison fails, so presence and order are
    // checked at once.
    EXPECT_LT(two.find("\xC7\xE1\xE5\xC7\xCA\xDD"), mail) << "telephone before the mail link"; // الهاتف
    EXPECT_LT(two.find("\xC7\xE1\xDD\xC7\xDF\xD3"), mail) << "fax before the mail link";      // الفاكس
    // The trailing space keeps other tags that begin with "<p" out of the count.
    EXPECT_EQ(countOf(two.substr(mail), "<p "), 0) << "the mail link is the last paragraph";

    const std::string three = readAll(editionDir() / "HTM.FIRST3");
    const auto link = three.find("target=\"_blank\"");
    EXPECT_GE(countOf(three, "<table "), 5);
    // The first table is the one that counts: the link has to come before it, and so before the
    // rest.
    EXPECT_LT(link, three.find("<table ")) << "the web link stands above the works";
}

} // namespace
} // namespace edition::test
