#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/base/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sys/stat.h>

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

// A full disk, shown by a file-size limit in a child process.
TEST(OutputFile, ShortWriteIsStreamWriteErrorAndKeepsWhatWasWritten)
{
    ScratchDir scratch;
    const PrivateFolder folder(scratch.path() / "kitab");
    folder.create();
    const std::string bytes = testsupport::noise(25'000, 1);
    const int code = testsupport::runInChild([&] {
        if (!testsupport::limitFileSize(10'000))
            return 2;
        platform::OutputFile file = folder.createFile("5.rtf");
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
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent/runtime", 1);
    EXPECT_EQ(PrivateFolder::forUser("kitab").path(), fs::path("/nonexistent/runtime/kitab"));
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    EXPECT_EQ(PrivateFolder::forUser("kitab").path(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(PrivateFolder::forUser("kitab").path(), fallback);
}

} // namespace
