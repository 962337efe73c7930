// The edition built into the program: every chapter inflates to its known
// size and to exactly the bytes the builder inflated, every page copies
// unchanged.
#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/TemporaryFolder.h"
#include "platform/base/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

const fs::path editionDir = KITAB_EDITION_DIR;

constexpr std::array<std::size_t, 10> inflatedSizes{
    11288, 2920425, 1886278, 384729, 1440681, 2377642, 275509, 166231, 176774, 501457};

class Edition : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.create()); }
    testsupport::ScratchDir scratch;
    platform::PrivateFolder folder{scratch.path() / "kitab"};
};

TEST_F(Edition, EveryChapterInflatesToItsDocument)
{
    for (int n = 1; n <= content::chapterCount; ++n) {
        SCOPED_TRACE(n);
        content::ExtractChapter(n, platform::programModule(), folder);
        const std::string file = readFile(content::chapterFilePath(folder));
        EXPECT_EQ(file.size(), inflatedSizes[static_cast<std::size_t>(n - 1)]);
        EXPECT_TRUE(file == readFile(editionDir / "inflated" / ("trial" + std::to_string(n) + ".rtf")))
            << "differs from the builder's inflated copy";
        EXPECT_TRUE(file.starts_with("{\\rtf1"));
        EXPECT_TRUE(file.ends_with("\\par }}"));
    }
}

TEST_F(Edition, PagesCopyUnchanged)
{
    for (int k = 1; k <= content::pageCount; ++k) {
        SCOPED_TRACE(k);
        content::CopyPage(k, platform::programModule(), folder);
        const std::string file = readFile(content::pageFilePath(k, folder));
        EXPECT_FALSE(file.empty());
        EXPECT_TRUE(file == readFile(editionDir / ("HTM.FIRST" + std::to_string(k))));
    }
    const std::string page2 = readFile(content::pageFilePath(2, folder));
    EXPECT_NE(page2.find("\r\n"), std::string::npos);
}

TEST_F(Edition, ShortChapterAfterTheLongest)
{
    content::ExtractChapter(2, platform::programModule(), folder);
    content::ExtractChapter(1, platform::programModule(), folder);
    EXPECT_EQ(fs::file_size(content::chapterFilePath(folder)), 11288u);
}

// The operations without a folder go to this copy's folder inside the
// user's; pointed at a scratch runtime folder here so that the test leaves
// the real one alone.
TEST(ProgramFolder, OperationsWithoutAFolderUseThisCopysFolder)
{
    testsupport::ScratchDir runtime;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    content::takeTemporaryFolder(); // as at start-up
    const fs::path own = content::temporaryFolder().path();
    EXPECT_EQ(own.parent_path(), runtime.path() / "kitab");
    EXPECT_TRUE(content::folderExists());
    fs::remove_all(runtime.path() / "kitab"); // removed while the program runs
    EXPECT_FALSE(content::folderExists());
    content::createFolderIfMissing();
    EXPECT_TRUE(content::folderExists());
    content::ExtractChapter(10, platform::programModule(), content::temporaryFolder());
    EXPECT_EQ(content::chapterFilePath(), own / "5.rtf");
    EXPECT_EQ(fs::file_size(content::chapterFilePath()), 501457u);
    content::CopyPage(3, platform::programModule(), content::temporaryFolder());
    EXPECT_EQ(content::pageFilePath(3), own / "3.htm");
    EXPECT_TRUE(content::deleteChapterFile());
    EXPECT_TRUE(content::deletePageFile(3));

    if (saved)
        ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
