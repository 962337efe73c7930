// SPDX-License-Identifier: MIT
// A publisher's own book: the builder run as the build runs it, on
// folders made here.
#include "platform/base/tests/TestSupport.h"
#include "tools/chapters/tests/EditionFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

extern char** environ;

namespace edition::test {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

struct BuilderRun {
    int exitCode = -1;
    std::string errors;
};

// The child's exit code when it could not become an ordinary user.
constexpr int cannotDropRoot = 125;

// Runs the builder as the build does, its errors into errorsFile. As an
// ordinary user, when ordinaryUser, even where the test runs as root, so
// that file modes bind it.
BuilderRun runBuilder(const fs::path& book, const fs::path& out, const fs::path& errorsFile, bool ordinaryUser)
{
    const std::string builder = KITAB_CHAPTERS_BUILDER;
    const std::string resources = KITAB_RESOURCES_DIR;
    std::vector<std::string> args = {builder, "--resources", resources, "--book", book.string(), "--out", out.string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    BuilderRun run;
    run.exitCode = testsupport::runInChild([&] {
        const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors < 0 || dup2(errors, 2) < 0)
            return 127;
        if (ordinaryUser && !testsupport::dropRoot())
            return cannotDropRoot;
        execve(builder.c_str(), argv.data(), environ);
        return 127;
    });
    run.errors = readAll(errorsFile);
    return run;
}

// Hands a folder and all in it to the user a root test drops to.
void giveToOrdinaryUser(const fs::path& folder)
{
    if (geteuid() != 0)
        return;
    ASSERT_EQ(lchown(folder.c_str(), testsupport::unprivilegedId, testsupport::unprivilegedId), 0) << folder;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(lchown(entry.path().c_str(), testsupport::unprivilegedId, testsupport::unprivilegedId), 0)
            << entry.path();
}

// A publisher's chapter need not be 7-bit ASCII.
std::string chapterText(int n)
{
    return "{\\rtf1\\ansi\\ansicpg1256 chapter " + std::to_string(n) + " \xC7\xE1\xDF\xCA\xC7\xC8\r\n\\par }";
}

std::string pageText(int k) { return "<html dir=rtl><body><p dir=RTL>\xD5\xDD\xCD\xC9 " + std::to_string(k) + "</p></body></html>\r\n"; }

class BookFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(book());
        for (int n = 1; n <= 10; ++n)
            ASSERT_NO_FATAL_FAILURE(writeFile(book() / ("trial" + std::to_string(n) + ".rtf"), chapterText(n)));
        for (int k = 1; k <= 3; ++k)
            ASSERT_NO_FATAL_FAILURE(writeFile(book() / ("first" + std::to_string(k) + ".htm"), pageText(k)));
        fs::create_directory(book() / "pictures"); // another builder's business
    }
    fs::path book() const { return dir_.path() / "book"; }
    fs::path out() const { return dir_.path() / "edition"; }
    BuilderRun build(bool ordinaryUser = false) const
    {
        return runBuilder(book(), out(), dir_.path() / "errors.txt", ordinaryUser);
    }

    testsupport::ScratchDir dir_;
};

TEST_F(BookFolder, ChaptersAreCompressedAndPagesStoredAsTheyAre)
{
    const BuilderRun run = build();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (int n = 1; n <= 10; ++n) {
        const std::string blob = readAll(out() / ("RTF.TRIAL" + std::to_string(n)));
        ASSERT_GE(blob.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(blob[0]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(blob[1]), 0xDA);
        std::size_t consumed = 0;
        bool complete = false;
        EXPECT_EQ(inflateAll(blob, consumed, complete), chapterText(n)) << "chapter " << n;
        EXPECT_TRUE(complete);
        EXPECT_EQ(consumed, blob.size());
        EXPECT_EQ(readAll(out() / "inflated" / ("trial" + std::to_string(n) + ".rtf")), chapterText(n));
    }
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(readAll(out() / ("HTM.FIRST" + std::to_string(k))), pageText(k)) << "page " << k;
}

// The viewer flattens nesting it cannot lay out in time; the publisher
// hears of it, and the page is built all the same.
TEST_F(BookFolder, DeeplyNestedPageIsBuiltWithAWarning)
{
    std::string tables;
    for (int i = 0; i < 22; ++i)
        tables = "<table><tr><td>" + tables + "x</td></tr></table>";
    const std::string page = "<html><body>" + tables + "</body></html>";
    writeFile(book() / "first2.htm", page);
    const BuilderRun run = build();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("warning: " + (book() / "first2.htm").string()), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("first1.htm"), std::string::npos) << run.errors;
    EXPECT_EQ(readAll(out() / "HTM.FIRST2"), page);
}

struct Fault {
    const char* what;
    const char* file; // the file the message must name
    std::function<void(const fs::path& book)> make;
    const char* says = ""; // and what else it must say
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }

class BrokenBookFolder : public BookFolder, public ::testing::WithParamInterface<Fault> {};

TEST_P(BrokenBookFolder, StopsWithExitCodeOneNamingTheFileAndWritesNothing)
{
    // A good build first, so that a failing one can be seen to leave it be.
    ASSERT_EQ(build().exitCode, 0);
    const std::string before = readAll(out() / "RTF.TRIAL1");
    writeFile(book() / "trial1.rtf", "{\\rtf1 changed\\par }");

    GetParam().make(book());
    const BuilderRun run = build();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find((book() / GetParam().file).string()), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(GetParam().says), std::string::npos) << run.errors;
    EXPECT_EQ(readAll(out() / "RTF.TRIAL1"), before);
}

// Ten titles, line by line, with one changed: the fault the builder names.
std::string titlesWith(int line, std::string_view title)
{
    std::string titles;
    for (int n = 1; n <= 10; ++n)
        titles += (n == line ? std::string(title) : "الفصل " + std::to_string(n)) + "\n";
    return titles;
}

std::function<void(const fs::path&)> writeTitles(std::string bytes)
{
    return [bytes](const fs::path& b) { writeFile(b / "titles.txt", bytes); };
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenBookFolder,
    ::testing::Values(
        Fault{"missing chapter", "trial7.rtf", [](const fs::path& b) { fs::remove(b / "trial7.rtf"); }},
        Fault{"missing tenth chapter", "trial10.rtf", [](const fs::path& b) { fs::remove(b / "trial10.rtf"); }},
        Fault{"chapter that is not RTF", "trial3.rtf",
              [](const fs::path& b) { writeFile(b / "trial3.rtf", "<html><body>not rtf</body></html>"); }},
        Fault{"empty chapter", "trial5.rtf", [](const fs::path& b) { writeFile(b / "trial5.rtf", ""); }},
        Fault{"folder in place of a chapter", "trial2.rtf",
              [](const fs::path& b) {
                  fs::remove(b / "trial2.rtf");
                  fs::create_directory(b / "trial2.rtf");
              }},
        Fault{"missing page", "first3.htm", [](const fs::path& b) { fs::remove(b / "first3.htm"); }},
        Fault{"empty page", "first2.htm", [](const fs::path& b) { writeFile(b / "first2.htm", ""); }},
        Fault{"nine titles", "titles.txt", writeTitles(titlesWith(0, "").substr(0, titlesWith(0, "").rfind("الفصل"))),
              "9 lines; it must have ten"},
        Fault{"eleven titles", "titles.txt", writeTitles(titlesWith(0, "") + "الفصل 11\n"), "11 lines"},
        Fault{"an empty title", "titles.txt", writeTitles(titlesWith(4, "")), "line 4 is empty"},
        Fault{"a title of spaces", "titles.txt", writeTitles(titlesWith(7, "  ")), "line 7 is empty"},
        Fault{"a title in windows-1256", "titles.txt", writeTitles(titlesWith(2, "\xE3\xDE\xCF\xE3\xC9")),
              "line 2 is not UTF-8"},
        Fault{"an overlong UTF-8 form", "titles.txt", writeTitles(titlesWith(9, "a\xC1\x81")), "line 9 is not UTF-8"},
        Fault{"a tab in a title", "titles.txt", writeTitles(titlesWith(5, "الفصل\t5")),
              "line 5 holds a control character"},
        Fault{"a folder in place of the titles", "titles.txt",
              [](const fs::path& b) { fs::create_directory(b / "titles.txt"); }, "Missing file"}),
    [](const ::testing::TestParamInfo<Fault>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
        return name;
    });

// The publisher's titles go in as written, whatever line ends and mark
// the editor saved; without the file the edition carries none, and the
// program shows its own.
TEST_F(BookFolder, TitlesGoInAsWrittenOrNotAtAll)
{
    ASSERT_EQ(build().exitCode, 0);
    EXPECT_EQ(readAll(out() / "TXT.TITLES"), "");

    std::string saved = "\xEF\xBB\xBF"; // as a Windows editor saves it
    std::string carried;
    for (int n = 1; n <= 10; ++n) {
        const std::string title = "تفسير الجزء " + std::to_string(n) + (n == 3 ? " (part three)" : "");
        saved += title + (n == 10 ? "" : "\r\n");
        carried += title + "\n";
    }
    writeFile(book() / "titles.txt", saved);
    const BuilderRun run = build();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(readAll(out() / "TXT.TITLES"), carried);

    fs::remove(book() / "titles.txt");
    ASSERT_EQ(build().exitCode, 0);
    EXPECT_EQ(readAll(out() / "TXT.TITLES"), "");
}

// Root reads every file: the builder runs as an ordinary user.
TEST_F(BookFolder, UnreadableChapterIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(giveToOrdinaryUser(dir_.path()));
    fs::permissions(book() / "trial4.rtf", fs::perms::none);
    const BuilderRun run = build(true);
    if (run.exitCode == cannotDropRoot)
        GTEST_SKIP() << "this root cannot become an ordinary user (no user ids but its own)";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find((book() / "trial4.rtf").string()), std::string::npos) << run.errors;
}

} // namespace
} // namespace edition::test
