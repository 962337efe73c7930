// SPDX-License-Identifier: MIT
#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/base/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::PrivateFolder;
using testsupport::readFile;
using testsupport::ScratchDir;
using testsupport::writeFile;

mode_t modeOf(const fs::path& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::optional<std::string> createFailure(const PrivateFolder& folder, std::string_view name)
{
    try {
        folder.createFile(name);
    } catch (const platform::Failure& f) {
        return f.what();
    }
    return std::nullopt;
}

TEST(PrivateFolder, CreateMakesAnOwnerOnlyFolderOnce)
{
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    EXPECT_FALSE(folder.exists());
    EXPECT_TRUE(folder.create());
    EXPECT_TRUE(folder.exists());
    EXPECT_EQ(modeOf(folder.path()), 0700u);
    writeFile(folder.filePath("keep"), "kept");
    EXPECT_FALSE(folder.create()); // already there: refused, nothing lost
    EXPECT_EQ(readFile(folder.filePath("keep")), "kept");
}

TEST(PrivateFolder, ExistsOnlyForARealDirectory)
{
    ScratchDir scratch;
    fs::create_directory(scratch.path() / "dir");
    writeFile(scratch.path() / "file", "x");
    fs::create_directory_symlink(scratch.path() / "dir", scratch.path() / "link");
    EXPECT_TRUE(PrivateFolder(scratch.path() / "dir").exists());
    EXPECT_FALSE(PrivateFolder(scratch.path() / "missing").exists());
    EXPECT_FALSE(PrivateFolder(scratch.path() / "file").exists());
    EXPECT_FALSE(PrivateFolder(scratch.path() / "link").exists());
}

TEST(PrivateFolder, CreatedFileReplacesOldContentWithOwnerOnlyMode)
{
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    folder.create();
    writeFile(folder.filePath("5.rtf"), std::string(10'000, 'o'));
    platform::OutputFile file = folder.createFile("5.rtf");
    EXPECT_EQ(file.path(), folder.path() / "5.rtf");
    EXPECT_EQ(fs::file_size(file.path()), 0u); // emptied at creation
    file.write(testsupport::bytesOf("new"));
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readFile(folder.filePath("5.rtf")), "new");

    platform::OutputFile fresh = folder.createFile("1.htm");
    EXPECT_EQ(modeOf(folder.filePath("1.htm")), 0600u);
}

TEST(PrivateFolder, RemoveDeletesOnlyWhatIsThere)
{
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    folder.create();
    writeFile(folder.filePath("5.rtf"), "x");
    EXPECT_TRUE(folder.remove("5.rtf"));
    EXPECT_FALSE(fs::exists(folder.filePath("5.rtf")));
    EXPECT_FALSE(folder.remove("5.rtf"));
}

// Folders that must not be written into. Each holds (or leads to) a file
// "5.rtf" that must survive both createFile and remove.
enum class Planted { missing, symlinkToFolder, groupReadable, otherExecutable, groupWritable, everyone, otherOwner };

struct RefusalCase {
    const char* label;
    Planted planted;
    mode_t mode;
};

class RefusedFolder : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedFolder, NoFileIsMadeChangedOrRemoved)
{
    const RefusalCase& c = GetParam();
    if (c.planted == Planted::otherOwner && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    ScratchDir scratch;
    const fs::path at = scratch.path() / "kitab";
    const fs::path real = scratch.path() / "elsewhere";
    fs::create_directory(real);
    ::chmod(real.c_str(), 0700);
    writeFile(real / "5.rtf", "victim");
    fs::path victim = real / "5.rtf";
    switch (c.planted) {
    case Planted::missing:
        break;
    case Planted::symlinkToFolder:
        fs::create_directory_symlink(real, at);
        break;
    case Planted::otherOwner:
        fs::create_directory(at);
        ASSERT_EQ(::chown(at.c_str(), testsupport::unprivilegedId, testsupport::unprivilegedId), 0);
        [[fallthrough]];
    default:
        fs::create_directory(at);
        ASSERT_EQ(::chmod(at.c_str(), c.mode), 0);
        writeFile(at / "5.rtf", "victim");
        victim = at / "5.rtf";
    }
    const PrivateFolder folder(at);
    EXPECT_EQ(createFailure(folder, "5.rtf"), "Cannot create file " + (at / "5.rtf").string());
    EXPECT_FALSE(folder.remove("5.rtf"));
    EXPECT_EQ(readFile(victim), "victim");
}

INSTANTIATE_TEST_SUITE_P(Folders, RefusedFolder, testing::Values(
    RefusalCase{"missing", Planted::missing, 0},
    RefusalCase{"symlinkToFolder", Planted::symlinkToFolder, 0},
    RefusalCase{"groupReadable", Planted::groupReadable, 0740},
    RefusalCase{"otherExecutable", Planted::otherExecutable, 0701},
    RefusalCase{"groupWritable", Planted::groupWritable, 0770},
    RefusalCase{"everyone", Planted::everyone, 01777},
    RefusalCase{"otherOwner", Planted::otherOwner, 0700}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PrivateFolder, SymlinkedFileIsNotFollowed)
{
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    folder.create();
    writeFile(scratch.path() / "victim", "victim");
    fs::create_symlink(scratch.path() / "victim", folder.filePath("5.rtf"));
    fs::create_symlink(scratch.path() / "absent", folder.filePath("1.htm"));

    EXPECT_EQ(createFailure(folder, "5.rtf"), "Cannot create file " + folder.filePath("5.rtf").string());
    EXPECT_EQ(readFile(scratch.path() / "victim"), "victim");
    EXPECT_EQ(createFailure(folder, "1.htm"), "Cannot create file " + folder.filePath("1.htm").string());
    EXPECT_FALSE(fs::exists(scratch.path() / "absent"));
}

// Reading back relative to the checked folder: only a regular file of the
// user's, never through a link, and never blocking on a pipe.
enum class ReadBack { regular, symlink, pipe, missing, folderIsALink, otherUsersFile };

struct ReadBackCase {
    const char* label;
    ReadBack planted;
    bool opens;
};

class OpenFile : public testing::TestWithParam<ReadBackCase> {};

TEST_P(OpenFile, OpensOnlyARegularFileOfTheUsers)
{
    const ReadBackCase& c = GetParam();
    if (c.planted == ReadBack::otherUsersFile && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ScratchDir scratch;
    const fs::path real = scratch.path() / "real";
    fs::create_directory(real);
    ::chmod(real.c_str(), 0700);
    writeFile(scratch.path() / "elsewhere", "elsewhere");
    const PrivateFolder folder(c.planted == ReadBack::folderIsALink ? scratch.path() / "link" : real);
    switch (c.planted) {
    case ReadBack::regular:
        writeFile(real / "5.rtf", "chapter");
        break;
    case ReadBack::symlink:
        fs::create_symlink(scratch.path() / "elsewhere", real / "5.rtf");
        break;
    case ReadBack::pipe:
        ASSERT_EQ(::mkfifo((real / "5.rtf").c_str(), 0600), 0);
        break;
    case ReadBack::missing:
        break;
    case ReadBack::folderIsALink:
        writeFile(real / "5.rtf", "chapter");
        fs::create_directory_symlink(real, folder.path());
        break;
    case ReadBack::otherUsersFile:
        writeFile(real / "5.rtf", "chapter");
        ASSERT_EQ(::chown((real / "5.rtf").c_str(), testsupport::unprivilegedId, testsupport::unprivilegedId), 0);
        break;
    }
    const int code = testsupport::runInChild([&] {
        ::alarm(10);
        return folder.openFile("5.rtf").valid() ? 0 : 1;
    });
    EXPECT_EQ(code, c.opens ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFile, testing::Values(
    ReadBackCase{"regular", ReadBack::regular, true},
    ReadBackCase{"symlink", ReadBack::symlink, false},
    ReadBackCase{"pipe", ReadBack::pipe, false},
    ReadBackCase{"missing", ReadBack::missing, false},
    ReadBackCase{"folderIsALink", ReadBack::folderIsALink, false},
    ReadBackCase{"otherUsersFile", ReadBack::otherUsersFile, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Written over in place: the same file, ending where the writing ended,
// on close and on a way out without it; a reader that had it open sees the
// new bytes, which is why only a caller who knows nobody does asks for it.
TEST(PrivateFolder, RewrittenFileIsTheSameFileCutWhereTheWritingEnded)
{
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    folder.create();
    writeFile(folder.filePath("5.rtf"), std::string(10'000, 'o'));
    struct stat before {};
    ASSERT_EQ(::stat(folder.filePath("5.rtf").c_str(), &before), 0);
    const platform::FileDescriptor reader = folder.openFile("5.rtf");
    ASSERT_TRUE(reader.valid());

    platform::OutputFile file = folder.rewriteFile("5.rtf");
    EXPECT_EQ(file.path(), folder.path() / "5.rtf");
    file.write(testsupport::bytesOf("new"));
    file.close();
    EXPECT_EQ(readFile(folder.filePath("5.rtf")), "new");
    struct stat after {};
    ASSERT_EQ(::stat(folder.filePath("5.rtf").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    char seen[8] = {};
    EXPECT_EQ(::pread(reader.get(), seen, sizeof seen, 0), 3);
    EXPECT_EQ(std::string(seen, 3), "new");

    // Longer than before, then nothing written and no close.
    {
        platform::OutputFile longer = folder.rewriteFile("5.rtf");
        longer.write(testsupport::bytesOf(std::string(20'000, 'l')));
        longer.close();
    }
    EXPECT_EQ(readFile(folder.filePath("5.rtf")), std::string(20'000, 'l'));
    {
        const platform::OutputFile unwritten = folder.rewriteFile("5.rtf");
    }
    EXPECT_EQ(readFile(folder.filePath("5.rtf")), "");
}

// Whatever is not a plain file of the user's is left to createFile, which
// refuses it or makes the file anew.
enum class AtName { nothing, symlink, hardLink, pipe, readOnly, otherUsersFile };

struct AtNameCase {
    const char* label;
    AtName planted;
    bool made; // else refused
};

class RewriteFile : public testing::TestWithParam<AtNameCase> {};

TEST_P(RewriteFile, TreatsAnythingButAPlainFileAsCreateFileDoes)
{
    const AtNameCase& c = GetParam();
    if (c.planted == AtName::otherUsersFile && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    folder.create();
    const fs::path at = folder.filePath("5.rtf");
    const fs::path victim = scratch.path() / "victim";
    writeFile(victim, "victim");
    switch (c.planted) {
    case AtName::nothing:
        break;
    case AtName::symlink:
        fs::create_symlink(victim, at);
        break;
    case AtName::hardLink:
        fs::create_hard_link(victim, at);
        break;
    case AtName::pipe:
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        break;
    case AtName::readOnly:
        writeFile(at, "victim");
        ASSERT_EQ(::chmod(at.c_str(), 0400), 0);
        break;
    case AtName::otherUsersFile:
        writeFile(at, "victim");
        ASSERT_EQ(::chown(at.c_str(), testsupport::unprivilegedId, testsupport::unprivilegedId), 0);
        break;
    }
    // A pipe must not block the opening: a child that an alarm ends.
    const int code = testsupport::runInChild([&] {
        ::alarm(10);
        try {
            platform::OutputFile file = folder.rewriteFile("5.rtf");
            file.write(testsupport::bytesOf("mine"));
            file.close();
        } catch (const platform::Failure& f) {
            return std::string(f.what()) == "Cannot create file " + at.string() ? 1 : 2;
        }
        return 0;
    });
    ASSERT_EQ(code, c.made ? 0 : 1);
    if (c.made) {
        EXPECT_EQ(readFile(at), "mine");
        EXPECT_EQ(modeOf(at), 0600u);
    }
    EXPECT_EQ(readFile(victim), "victim");
    if (c.planted == AtName::readOnly || c.planted == AtName::otherUsersFile) {
        EXPECT_EQ(readFile(at), "victim");
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, RewriteFile, testing::Values(
    AtNameCase{"nothing", AtName::nothing, true},
    AtNameCase{"symlink", AtName::symlink, false},
    AtNameCase{"hardLink", AtName::hardLink, false},
    AtNameCase{"pipe", AtName::pipe, false},
    AtNameCase{"readOnly", AtName::readOnly, false},
    AtNameCase{"otherUsersFile", AtName::otherUsersFile, false}),
    [](const auto& info) { return std::string(info.param.label); });

// A full disk, shown by a file-size limit in a child process.
// Written over, the old file's longer tail is cut as well.
class ShortWrite : public testing::TestWithParam<bool> {};

TEST_P(ShortWrite, IsStreamWriteErrorAndKeepsWhatWasWritten)
{
    const bool over = GetParam();
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    folder.create();
    writeFile(folder.filePath("5.rtf"), std::string(30'000, 'o'));
    const std::string bytes = testsupport::noise(25'000, 1);
    const int code = testsupport::runInChild([&] {
        if (!testsupport::limitFileSize(10'000))
            return 2;
        platform::OutputFile file = over ? folder.rewriteFile("5.rtf") : folder.createFile("5.rtf");
        try {
            file.write(testsupport::bytesOf(bytes));
        } catch (const platform::Failure& f) {
            return std::string(f.what()) == "Stream write error" ? 0 : 3;
        }
        return 4;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(readFile(folder.filePath("5.rtf")), bytes.substr(0, 10'000));
}

INSTANTIATE_TEST_SUITE_P(Opened, ShortWrite, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "writtenOver" : "created"); });

// close(2) reports what a network or quota file system could not write
// until then; none fails here on demand, but a descriptor that is no
// longer open fails the same call.
TEST(OutputFile, FailedCloseIsStreamWriteError)
{
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    folder.create();
    platform::OutputFile good = folder.createFile("5.rtf");
    good.write(testsupport::bytesOf("kept"));
    EXPECT_NO_THROW(good.close());
    EXPECT_FALSE(good.isOpen());
    EXPECT_NO_THROW(good.close()); // once closed, nothing to report

    const int gone = ::dup(STDERR_FILENO);
    ASSERT_GE(gone, 0);
    ::close(gone);
    platform::OutputFile bad(platform::FileDescriptor(gone), folder.filePath("5.rtf"));
    try {
        bad.close();
        ADD_FAILURE() << "the failed close went unreported";
    } catch (const platform::Failure& f) {
        EXPECT_STREQ(f.what(), "Stream write error");
    }
    EXPECT_FALSE(bad.isOpen());
    EXPECT_EQ(readFile(folder.filePath("5.rtf")), "kept");
}

// Copies in one process stand for copies in several: the locks are taken on
// open files, which conflict within a process as between processes.
class CopyFolders : public testing::Test {
protected:
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(user.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir scratch;
    const PrivateFolder user{scratch.path() / "kitab"};
};

TEST_F(CopyFolders, EachCopyHasItsOwnFolderAndTakesItAwayAtTheEnd)
{
    auto first = std::make_unique<platform::CopyFolder>(user);
    platform::CopyFolder second(user);
    const fs::path one = first->folder().path();
    const fs::path two = second.folder().path();
    EXPECT_NE(one, two);
    EXPECT_EQ(one.parent_path(), user.path());
    EXPECT_EQ(modeOf(user.path()), 0700u);
    EXPECT_EQ(modeOf(one), 0700u);
    first->folder().createFile("5.rtf").write(testsupport::bytesOf("first"));
    second.folder().createFile("5.rtf").write(testsupport::bytesOf("second"));
    EXPECT_EQ(readFile(one / "5.rtf"), "first");

    first.reset();
    EXPECT_FALSE(fs::exists(one));
    EXPECT_EQ(readFile(two / "5.rtf"), "second");
}

TEST_F(CopyFolders, FoldersOfCopiesThatAreGoneAreRemovedAtStartUp)
{
    const int code = testsupport::runInChild([&] {
        platform::CopyFolder copy(user);
        copy.folder().createFile("5.rtf").write(testsupport::bytesOf("stale"));
        // Ends without its destructor, as a killed copy does.
        std::_Exit(copy.folder().exists() ? 0 : 1);
        return 1;
    });
    ASSERT_EQ(code, 0);
    fs::create_directory(user.path() / "keep"); // not a copy's: left alone
    writeFile(user.path() / "5.rtf", "an older layout's");
    ASSERT_EQ(entries().size(), 4u); // the gone copy's folder, keep, 5.rtf, lock

    platform::CopyFolder next(user);
    EXPECT_EQ(entries(), (std::vector<std::string>{"5.rtf", next.folder().path().filename().string(), "keep", "lock"}));
}

TEST_F(CopyFolders, RemadeAfterTheUsersFolderWasRemovedAndHeldAgain)
{
    platform::CopyFolder copy(user);
    EXPECT_FALSE(copy.create()); // there already
    fs::remove_all(user.path());
    EXPECT_FALSE(copy.folder().exists());
    EXPECT_TRUE(copy.create());
    EXPECT_TRUE(copy.folder().exists());
    copy.folder().createFile("5.rtf").write(testsupport::bytesOf("mine"));
    // A copy starting now sees the folder held.
    platform::CopyFolder other(user);
    EXPECT_EQ(readFile(copy.folder().filePath("5.rtf")), "mine");
}

TEST_F(CopyFolders, AFolderThatCannotBeMadeIsCannotCreateFileLater)
{
    const PrivateFolder nowhere(scratch.path() / "missing" / "kitab");
    platform::CopyFolder copy(nowhere);
    EXPECT_FALSE(copy.folder().exists());
    EXPECT_EQ(createFailure(copy.folder(), "5.rtf"), "Cannot create file " + copy.folder().filePath("5.rtf").string());
    EXPECT_FALSE(fs::exists(scratch.path() / "missing"));
}

// What someone may have put at the user's folder in a shared temporary
// folder before the program first ran.
enum class Squat { linkToAFolder, danglingLink, file, openToEveryone, otherUsersFolder, otherUsersLink };

struct SquatCase {
    const char* label;
    Squat squat;
};

class SquattedFolder : public testing::TestWithParam<SquatCase> {};

// Nothing goes into or through what stands there: the copy works in a new
// private folder beside it, which goes when the copy ends. Another user is
// played by a child that drops to an unused uid.
TEST_P(SquattedFolder, AnotherPrivateFolderTakesItsPlace)
{
    const Squat squat = GetParam().squat;
    const bool byAnother = squat == Squat::otherUsersFolder || squat == Squat::otherUsersLink;
    if (byAnother && ::geteuid() != 0)
        GTEST_SKIP() << "playing another user needs root, to drop to an unused uid";
    ScratchDir scratch;
    ::chmod(scratch.path().c_str(), 01777); // shared, as the temporary folder is
    const fs::path at = scratch.path() / "kitab-1000";
    const fs::path elsewhere = scratch.path() / "elsewhere";
    fs::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0777);
    switch (squat) {
    case Squat::linkToAFolder:
        fs::create_directory_symlink(elsewhere, at);
        break;
    case Squat::danglingLink:
        fs::create_directory_symlink(scratch.path() / "nothing", at);
        break;
    case Squat::file:
        writeFile(at, "a file");
        break;
    case Squat::openToEveryone:
        fs::create_directory(at);
        ::chmod(at.c_str(), 0777);
        break;
    case Squat::otherUsersFolder:
    case Squat::otherUsersLink:
        ASSERT_EQ(testsupport::runInChild([&] {
                      if (!testsupport::dropRoot())
                          return 1;
                      if (squat == Squat::otherUsersLink)
                          return ::symlink(elsewhere.c_str(), at.c_str()) == 0 ? 0 : 2;
                      return ::mkdir(at.c_str(), 0777) == 0 && ::chmod(at.c_str(), 0777) == 0 ? 0 : 3;
                  }),
                  0);
        break;
    }
    struct stat before {};
    ASSERT_EQ(::lstat(at.c_str(), &before), 0);

    fs::path fresh;
    {
        platform::CopyFolder copy{PrivateFolder(at)};
        fresh = copy.folder().path().parent_path();
        EXPECT_NE(fresh, at);
        EXPECT_EQ(fresh.parent_path(), scratch.path());
        EXPECT_TRUE(fresh.filename().string().starts_with("kitab-1000-")) << fresh;
        EXPECT_EQ(modeOf(fresh), 0700u);
        struct stat own {};
        ASSERT_EQ(::lstat(fresh.c_str(), &own), 0);
        EXPECT_TRUE(S_ISDIR(own.st_mode));
        EXPECT_EQ(own.st_uid, ::geteuid());
        copy.folder().createFile("5.rtf").write(testsupport::bytesOf("mine"));
        EXPECT_EQ(readFile(copy.folder().filePath("5.rtf")), "mine");
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    struct stat after {};
    ASSERT_EQ(::lstat(at.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    if (S_ISDIR(after.st_mode)) {
        EXPECT_TRUE(fs::is_empty(at));
    }
}

INSTANTIATE_TEST_SUITE_P(Squats, SquattedFolder, testing::Values(
    SquatCase{"linkToAFolder", Squat::linkToAFolder},
    SquatCase{"danglingLink", Squat::danglingLink},
    SquatCase{"file", Squat::file},
    SquatCase{"openToEveryone", Squat::openToEveryone},
    SquatCase{"otherUsersFolder", Squat::otherUsersFolder},
    SquatCase{"otherUsersLink", Squat::otherUsersLink}),
    [](const auto& info) { return std::string(info.param.label); });

class ForUser : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* v = std::getenv("XDG_RUNTIME_DIR"))
            saved_ = v;
    }
    void TearDown() override
    {
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::optional<std::string> saved_;
};

TEST_F(ForUser, RuntimeFolderWhenSetElsePerUserTemporaryFolder)
{
    const fs::path fallback = fs::path(P_tmpdir) / ("kitab-" + std::to_string(::geteuid()));
    // A relative value is no runtime folder: the working directory would
    // take its place.
    const std::pair<const char*, fs::path> cases[] = {
        {"/nonexistent/runtime", "/nonexistent/runtime/kitab"},
        {"", fallback},
        {".", fallback},
        {"run/user", fallback},
        {"./", fallback},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        ::setenv("XDG_RUNTIME_DIR", value, 1);
        EXPECT_EQ(PrivateFolder::forUser("kitab").path(), expected);
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(PrivateFolder::forUser("kitab").path(), fallback);
}

} // namespace
