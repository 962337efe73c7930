// SPDX-License-Identifier: MIT
#include "content/Extraction.h"
#include "content/TemporaryFolder.h"
#include "platform/base/Failure.h"
#include "platform/base/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using content::OldFile;
using platform::PrivateFolder;
using platform::ResourceModule;
using testsupport::deflateStream;
using testsupport::readFile;
using testsupport::TestModule;
using testsupport::writeFile;

std::string chapterText(int n)
{
    // Chapter 1 short and shaped like the real one, chapter 2 long.
    if (n == 1)
        return "{\\rtf1" + testsupport::sampleText(11'288 - 13, 1) + "\\par }}";
    return testsupport::sampleText(n == 2 ? 600'000 : 1000u * n + 7, n);
}

std::string pageBytes(int k)
{
    // As the pages are stored: windows-1256 bytes, CR LF, even a NUL.
    std::string page = "<html dir=RTL>\r\n<meta charset=windows-1256>\r\n";
    for (int c = 0x80; c < 0x100; ++c)
        page += static_cast<char>(c);
    page += std::string("\0\r\n", 3) + std::string(static_cast<std::size_t>(k) * 5000, 'p') + "\r\n";
    return page;
}

// The edition's layout, stored in name order: TRIAL10 after TRIAL1.
TestModule makeEdition()
{
    TestModule m;
    for (int n : {1, 10, 2, 3, 4, 5, 6, 7, 8, 9})
        m.add("RTF", "TRIAL" + std::to_string(n), deflateStream(chapterText(n)));
    for (int k = 1; k <= 3; ++k)
        m.add("HTM", "FIRST" + std::to_string(k), pageBytes(k));
    return m;
}

const TestModule& edition()
{
    static const TestModule m = makeEdition();
    return m;
}

std::optional<std::string> failureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const platform::Failure& f) {
        return f.what();
    }
    return std::nullopt;
}

// Both ways of treating the file the extraction replaces give the same
// file on every way out.
const auto bothOldFiles = testing::Values(OldFile::mayBeOpen, OldFile::closed);

std::string oldFileName(OldFile old)
{
    return old == OldFile::closed ? "writtenOver" : "new";
}

class Extraction : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.exists()); }

    std::string chapterFile() const { return readFile(folder.chapterFilePath()); }
    std::optional<std::string> extract(int n, const ResourceModule& m, OldFile old = OldFile::mayBeOpen)
    {
        return failureOf([&] { content::ExtractChapter(n, m, folder, old); });
    }
    std::optional<std::string> extract(int n) { return extract(n, edition().module()); }
    std::optional<std::string> copyPage(int k, const ResourceModule& m)
    {
        return failureOf([&] { content::CopyPage(k, m, folder); });
    }

    testsupport::ScratchDir scratch;
    content::TemporaryFolder folder{PrivateFolder(scratch.path() / "kitab")};
};

TEST_F(Extraction, EveryChapterByItsNumber)
{
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(extract(n), std::nullopt);
        EXPECT_EQ(chapterFile(), chapterText(n));
    }
}

TEST_F(Extraction, ShortChapterAfterLongLeavesOnlyTheShort)
{
    ASSERT_EQ(extract(2), std::nullopt);
    ASSERT_EQ(extract(1), std::nullopt);
    EXPECT_EQ(fs::file_size(folder.chapterFilePath()), 11'288u);
    EXPECT_TRUE(chapterFile().ends_with("\\par }}"));
}

class MissingChapter : public Extraction, public testing::WithParamInterface<std::tuple<int, OldFile>> {};

// The file is emptied before the look-up fails, and nothing is left stuck.
TEST_P(MissingChapter, FailsAfterEmptyingTheFileThenTheNextSucceeds)
{
    const auto [n, old] = GetParam();
    writeFile(folder.chapterFilePath(), "previous chapter");
    EXPECT_EQ(extract(n, edition().module(), old), "Resource trial" + std::to_string(n) + " not found");
    EXPECT_TRUE(fs::exists(folder.chapterFilePath()));
    EXPECT_EQ(chapterFile(), "");
    ASSERT_EQ(extract(3), std::nullopt);
    EXPECT_EQ(chapterFile(), chapterText(3));
}

INSTANTIATE_TEST_SUITE_P(Numbers, MissingChapter, testing::Combine(testing::Values(0, 11, -1), bothOldFiles),
                         [](const auto& info) {
                             const int n = std::get<0>(info.param);
                             return (n < 0 ? "minus" + std::to_string(-n) : std::to_string(n)) + "_"
                                 + oldFileName(std::get<1>(info.param));
                         });

std::string flipped(std::string s, std::size_t at)
{
    s[at] = static_cast<char>(s[at] ^ 0x5a);
    return s;
}

struct StreamCase {
    const char* label;
    std::string stream;
    std::string content;             // what the file must hold (or begin with)
    std::optional<std::string> failure;
    bool partial = false;            // the file holds a non-empty start of content
};

const std::string piecesText = testsupport::sampleText(5 * 4096 + 300, 20);
const std::string exactText = testsupport::sampleText(4 * 4096, 21);
// More pieces than one write takes.
const std::string longText = testsupport::sampleText(40 * 4096 + 300, 23);

class ChapterStream : public Extraction, public testing::WithParamInterface<std::tuple<StreamCase, OldFile>> {};

TEST_P(ChapterStream, FileHoldsWhatTheStreamGave)
{
    const auto& [c, old] = GetParam();
    TestModule m;
    m.add("RTF", "TRIAL1", c.stream);
    writeFile(folder.chapterFilePath(), std::string(50'000, 'o'));

    EXPECT_EQ(extract(1, m.module(), old), c.failure);
    const std::string file = chapterFile();
    if (c.partial) {
        EXPECT_GT(file.size(), 0u);
        EXPECT_LT(file.size(), c.content.size());
        EXPECT_EQ(file, c.content.substr(0, file.size()));
    } else {
        EXPECT_EQ(file.size(), c.content.size());
        EXPECT_EQ(file, c.content);
    }
    if (c.failure) {
        EXPECT_EQ(file.size() % 4096, 0u);
    }
    // Nothing of the failure stays behind for the next extraction.
    ASSERT_EQ(extract(1), std::nullopt);
    EXPECT_EQ(chapterFile(), chapterText(1));
}

INSTANTIATE_TEST_SUITE_P(Streams, ChapterStream, testing::Combine(testing::Values(
    StreamCase{"exactMultipleOf4096", deflateStream(exactText), exactText, std::nullopt},
    StreamCase{"emptyContent", deflateStream(""), "", std::nullopt},
    StreamCase{"manyInputPieces", deflateStream(testsupport::noise(400'000, 22)),
               testsupport::noise(400'000, 22), std::nullopt},
    // Five pieces, then the failing read's 300 bytes are not written.
    StreamCase{"alteredChecksum", flipped(deflateStream(piecesText), deflateStream(piecesText).size() - 2),
               piecesText.substr(0, 5 * 4096), "error"},
    StreamCase{"alteredChecksumAfterManyPieces", flipped(deflateStream(longText), deflateStream(longText).size() - 2),
               longText.substr(0, 40 * 4096), "error"},
    StreamCase{"cutShort", deflateStream(piecesText).substr(0, deflateStream(piecesText).size() / 2),
               piecesText, std::nullopt, true},
    StreamCase{"noBytesAtAll", "", "", std::nullopt},
    StreamCase{"wrongHeader", flipped(deflateStream(piecesText), 0), "", "error"},
    StreamCase{"presetDictionary", deflateStream(piecesText, 9, 15, "{\\rtlch"), "", "error"},
    // Whatever the quick whole-stream inflate refuses comes out as the
    // pieces give it.
    StreamCase{"bytesAfterTheStream", deflateStream(piecesText) + "trailing", piecesText, std::nullopt},
    StreamCase{"cutInTheChecksum", deflateStream(piecesText).substr(0, deflateStream(piecesText).size() - 2),
               piecesText, std::nullopt},
    StreamCase{"smallWindowStoredBlocks", deflateStream(longText, 0, 9), longText, std::nullopt}), bothOldFiles),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).label) + "_" + oldFileName(std::get<1>(info.param));
    });

// Larger than the extraction inflates in memory at once: the pieces carry
// it, and the file is the same.
TEST_F(Extraction, ChapterBeyondTheWholeInflateLimitIsWrittenWhole)
{
    std::string text(content::wholeInflateLimit + 3 * 4096 + 123, 'a');
    text.replace(text.size() - 5, 5, "\\par}");
    TestModule m;
    m.add("RTF", "TRIAL1", deflateStream(text, 1));
    ASSERT_EQ(extract(1, m.module()), std::nullopt);
    EXPECT_TRUE(chapterFile() == text);
}

TEST_F(Extraction, PagesAreCopiedByteForByte)
{
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        writeFile(folder.pageFilePath(k), std::string(100'000, 'o'));
        ASSERT_EQ(copyPage(k, edition().module()), std::nullopt);
        EXPECT_EQ(readFile(folder.path() / (std::to_string(k) + ".htm")), pageBytes(k));
    }
}

// The look-up comes first: a missing page touches no file.
TEST_F(Extraction, MissingPageLeavesThePageFileAlone)
{
    TestModule m;
    m.add("HTM", "FIRST1", pageBytes(1));
    writeFile(folder.pageFilePath(2), "earlier page 2");
    EXPECT_EQ(copyPage(2, m.module()), "Resource first2 not found");
    EXPECT_EQ(readFile(folder.pageFilePath(2)), "earlier page 2");
    EXPECT_EQ(copyPage(3, m.module()), "Resource first3 not found");
    EXPECT_FALSE(fs::exists(folder.pageFilePath(3)));
}

// What each caller does about the folder before its call, once the folder
// has been removed while the program runs.
struct CallerCase {
    const char* label;
    std::function<void(content::TemporaryFolder&)> folderStep;
    bool page;
    bool succeeds;
};

class FolderRemoved : public Extraction, public testing::WithParamInterface<CallerCase> {};

TEST_P(FolderRemoved, CallersThatCreateTheFolderSucceed)
{
    const CallerCase& c = GetParam();
    fs::remove_all(folder.path());
    if (c.folderStep)
        c.folderStep(folder);
    const auto failure = c.page ? copyPage(2, edition().module()) : extract(4);
    const fs::path file = c.page ? folder.pageFilePath(2) : folder.chapterFilePath();
    if (c.succeeds) {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(readFile(file), c.page ? pageBytes(2) : chapterText(4));
    } else {
        EXPECT_EQ(failure, "Cannot create file " + file.string());
        EXPECT_FALSE(folder.exists());
    }
}

INSTANTIATE_TEST_SUITE_P(Callers, FolderRemoved, testing::Values(
    CallerCase{"openingAHit", nullptr, false, false},
    CallerCase{"choosingAChapter", [](content::TemporaryFolder& f) { f.create(); }, false, true},
    CallerCase{"searchRun", [](content::TemporaryFolder& f) { f.createIfMissing(); }, false, true},
    CallerCase{"showingAPage", [](content::TemporaryFolder& f) { f.create(); }, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Extraction, FolderStepsLeaveAnExistingFolderAsItIs)
{
    writeFile(folder.chapterFilePath(), "kept");
    folder.create();
    folder.createIfMissing();
    EXPECT_TRUE(folder.exists());
    EXPECT_EQ(chapterFile(), "kept");
}

TEST_F(Extraction, DeletingAfterLoading)
{
    ASSERT_EQ(extract(1), std::nullopt);
    ASSERT_EQ(copyPage(3, edition().module()), std::nullopt);
    EXPECT_TRUE(folder.deleteChapterFile());
    EXPECT_TRUE(folder.deletePageFile(3));
    EXPECT_FALSE(fs::exists(folder.chapterFilePath()));
    EXPECT_FALSE(fs::exists(folder.pageFilePath(3)));
    EXPECT_FALSE(folder.deleteChapterFile()); // silent for the caller
}

// Links planted where the files go: nothing outside the folder is written.
struct PlantCase {
    const char* label;
    bool page;
    bool folderIsLink;
};

class PlantedLink : public Extraction, public testing::WithParamInterface<PlantCase> {};

TEST_P(PlantedLink, IsRefusedAndTheVictimIsUntouched)
{
    const PlantCase& c = GetParam();
    const std::string name = c.page ? "1.htm" : "5.rtf";
    const fs::path victimFolder = scratch.path() / "victim";
    fs::create_directory(victimFolder);
    ::chmod(victimFolder.c_str(), 0700);
    const fs::path victim = victimFolder / name;
    writeFile(victim, "victim");
    if (c.folderIsLink) {
        fs::remove_all(folder.path());
        fs::create_directory_symlink(victimFolder, folder.path());
    } else {
        fs::create_symlink(victim, folder.path() / name);
    }
    const auto failure = c.page ? copyPage(1, edition().module()) : extract(2);
    EXPECT_EQ(failure, "Cannot create file " + (folder.path() / name).string());
    EXPECT_EQ(readFile(victim), "victim");
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLink, testing::Values(
    PlantCase{"chapterFile", false, false},
    PlantCase{"pageFile", true, false},
    PlantCase{"folderForChapter", false, true},
    PlantCase{"folderForPage", true, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Other files planted where the files go. A pipe would block the opening
// for ever, so each attempt runs in a child that an alarm ends.
enum class Plant { pipe, hardLinkToAUsersFile, otherUsersFile };

struct PlantedFileCase {
    const char* label;
    Plant plant;
    bool page;
};

class PlantedFile : public Extraction, public testing::WithParamInterface<PlantedFileCase> {};

TEST_P(PlantedFile, IsRefusedWithoutBlockingOrWritingThroughIt)
{
    const PlantedFileCase& c = GetParam();
    if (c.plant == Plant::otherUsersFile && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const std::string name = c.page ? "1.htm" : "5.rtf";
    const fs::path at = folder.path() / name;
    fs::path victim = scratch.path() / "elsewhere";
    writeFile(victim, "victim");
    switch (c.plant) {
    case Plant::pipe:
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        break;
    case Plant::hardLinkToAUsersFile:
        fs::create_hard_link(victim, at);
        break;
    case Plant::otherUsersFile:
        writeFile(at, "victim");
        ASSERT_EQ(::chown(at.c_str(), testsupport::unprivilegedId, testsupport::unprivilegedId), 0);
        victim = at;
        break;
    }
    const int code = testsupport::runInChild([&] {
        ::alarm(10);
        const auto failure = c.page ? copyPage(1, edition().module()) : extract(2);
        return failure == "Cannot create file " + at.string() ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << (code == 128 + SIGALRM ? "blocked" : "not refused");
    if (c.plant == Plant::pipe) {
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(at)));
    } else {
        EXPECT_EQ(readFile(victim), "victim");
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, PlantedFile, testing::Values(
    PlantedFileCase{"pipeForChapter", Plant::pipe, false},
    PlantedFileCase{"pipeForPage", Plant::pipe, true},
    PlantedFileCase{"hardLinkForChapter", Plant::hardLinkToAUsersFile, false},
    PlantedFileCase{"hardLinkForPage", Plant::hardLinkToAUsersFile, true},
    PlantedFileCase{"otherUsersFileForChapter", Plant::otherUsersFile, false}),
    [](const auto& info) { return std::string(info.param.label); });

class FolderChecks : public Extraction, public testing::WithParamInterface<mode_t> {};

TEST_P(FolderChecks, FolderOpenToOthersIsRefused)
{
    ASSERT_EQ(::chmod(folder.path().c_str(), GetParam()), 0);
    writeFile(folder.chapterFilePath(), "kept");
    EXPECT_EQ(extract(1), "Cannot create file " + folder.chapterFilePath().string());
    EXPECT_EQ(chapterFile(), "kept");
}

INSTANTIATE_TEST_SUITE_P(Modes, FolderChecks, testing::Values(0750, 0707, 0777));

TEST_F(Extraction, FolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    ASSERT_EQ(::chown(folder.path().c_str(), testsupport::unprivilegedId, testsupport::unprivilegedId), 0);
    EXPECT_EQ(extract(1), "Cannot create file " + folder.chapterFilePath().string());
    EXPECT_FALSE(fs::exists(folder.chapterFilePath()));
}

// Child exit codes for the tests below.
enum ChildResult { passed = 0, setupFailed = 2, noFailure = 3, wrongText = 4, fileChanged = 5 };

struct OperationCase {
    const char* label;
    bool page;
    OldFile old = OldFile::mayBeOpen;
};

class ReadOnlyFile : public testing::TestWithParam<OperationCase> {};

// File modes bind only an ordinary user: a root test drops to one in a child.
TEST_P(ReadOnlyFile, CannotBeCreatedAndKeepsItsContent)
{
    const bool page = GetParam().page;
    testsupport::ScratchDir scratch;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(scratch.path().c_str(), testsupport::unprivilegedId, testsupport::unprivilegedId), 0);
    }
    const ResourceModule module = edition().module();
    const int code = testsupport::runInChild([&] {
        if (!testsupport::dropRoot())
            return int(setupFailed);
        const content::TemporaryFolder folder{PrivateFolder(scratch.path() / "kitab")};
        const fs::path file = page ? folder.pageFilePath(1) : folder.chapterFilePath();
        if (!folder.exists())
            return int(setupFailed);
        writeFile(file, "read-only");
        if (::chmod(file.c_str(), 0400) != 0)
            return int(setupFailed);
        const auto failure = failureOf([&] {
            if (page)
                content::CopyPage(1, module, folder);
            else
                content::ExtractChapter(1, module, folder, GetParam().old);
        });
        if (!failure)
            return int(noFailure);
        if (*failure != "Cannot create file " + file.string())
            return int(wrongText);
        return readFile(file) == "read-only" ? int(passed) : int(fileChanged);
    });
    EXPECT_EQ(code, passed);
}

INSTANTIATE_TEST_SUITE_P(Operations, ReadOnlyFile,
    testing::Values(OperationCase{"chapter", false}, OperationCase{"chapterWrittenOver", false, OldFile::closed},
                    OperationCase{"page", true}),
    [](const auto& info) { return std::string(info.param.label); });

class DiskFull : public Extraction, public testing::WithParamInterface<OperationCase> {};

// A full disk, made real by a file-size limit in a child process.
TEST_P(DiskFull, StreamWriteErrorAndTheFileKeepsWhatWasWritten)
{
    const bool page = GetParam().page;
    constexpr std::size_t limit = 10'000;
    const ResourceModule module = edition().module();
    // Longer than what the disk takes: none of it may stay.
    writeFile(page ? folder.pageFilePath(2) : folder.chapterFilePath(), std::string(3 * limit, 'o'));
    const int code = testsupport::runInChild([&] {
        if (!testsupport::limitFileSize(limit))
            return int(setupFailed);
        const auto failure = failureOf([&] {
            if (page)
                content::CopyPage(2, module, folder);
            else
                content::ExtractChapter(2, module, folder, GetParam().old);
        });
        if (!failure)
            return int(noFailure);
        return *failure == "Stream write error" ? int(passed) : int(wrongText);
    });
    ASSERT_EQ(code, passed);
    const std::string expected = page ? pageBytes(2) : chapterText(2);
    const fs::path file = page ? folder.pageFilePath(2) : folder.chapterFilePath();
    EXPECT_EQ(readFile(file), expected.substr(0, limit));
}

INSTANTIATE_TEST_SUITE_P(Operations, DiskFull,
    testing::Values(OperationCase{"chapter", false}, OperationCase{"chapterWrittenOver", false, OldFile::closed},
                    OperationCase{"page", true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
