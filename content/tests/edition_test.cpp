// SPDX-License-Identifier: MIT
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
    void SetUp() override { ASSERT_TRUE(folder.exists()); }
    testsupport::ScratchDir scratch;
    content::TemporaryFolder folder{platform::PrivateFolder(scratch.path() / "kitab")};
};

TEST_F(Edition, EveryChapterInflatesToItsDocument)
{
    for (int n = 1; n <= content::chapterCount; ++n) {
        SCOPED_TRACE(n);
        content::ExtractChapter(n, platform::programModule(), folder);
        const std::string file = readFile(folder.chapterFilePath());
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
        const std::string file = readFile(folder.pageFilePath(k));
        EXPECT_FALSE(file.empty());
        EXPECT_TRUE(file == readFile(editionDir / ("HTM.FIRST" + std::to_string(k))));
    }
    const std::string page2 = readFile(folder.pageFilePath(2));
    EXPECT_NE(page2.find("\r\n"), std::string::npos);
}

TEST_F(Edition, ShortChapterAfterTheLongest)
{
    content::ExtractChapter(2, platform::programModule(), folder);
    content::ExtractChapter(1, platform::programModule(), folder);
    EXPECT_EQ(fs::file_size(folder.chapterFilePath()), 11288u);
}

// The program's folder is this copy's inside the user's; pointed at a
// scratch runtime folder here so that the test leaves the real one alone.
TEST(ProgramFolder, OperationsGoToThisCopysFolder)
{
    testsupport::ScratchDir runtime;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    fs::path own;
    {
        content::TemporaryFolder folder; // as at start-up
        own = folder.path();
        EXPECT_EQ(own.parent_path(), runtime.path() / "kitab");
        EXPECT_TRUE(folder.exists());
        fs::remove_all(runtime.path() / "kitab"); // removed while the program runs
        EXPECT_FALSE(folder.exists());
        folder.createIfMissing();
        EXPECT_TRUE(folder.exists());
        content::ExtractChapter(10, platform::programModule(), folder);
        EXPECT_EQ(folder.chapterFilePath(), own / "5.rtf");
        EXPECT_EQ(fs::file_size(folder.chapterFilePath()), 501457u);
        content::CopyPage(3, platform::programModule(), folder);
        EXPECT_EQ(folder.pageFilePath(3), own / "3.htm");
        EXPECT_TRUE(folder.deleteChapterFile());
        EXPECT_TRUE(folder.deletePageFile(3));
    }
    EXPECT_FALSE(fs::exists(own)) << "the folder goes with the program";

    if (saved)
        ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
