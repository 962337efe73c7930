// SPDX-License-Identifier: MIT
// Two running copies of the program side by side, as real processes: each
// loads its own chapter at the same moment as the other, round after round.
#include "platform/base/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A copy of the probe, fed line by line through a pipe.
class Copy {
public:
    explicit Copy(int chapter)
    {
        // Close-on-exec, so that the other copy holds no end of this one's.
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const std::string n = std::to_string(chapter);
            ::execl(CONTENT_COPY_PROBE, CONTENT_COPY_PROBE, n.c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = ::fdopen(out[0], "r");
    }
    ~Copy()
    {
        endInput();
        wait();
        if (output_)
            std::fclose(output_);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    void go() { [[maybe_unused]] auto n = ::write(input_, "go\n", 3); }
    std::string answer()
    {
        char line[4096];
        if (!std::fgets(line, sizeof line, output_))
            return "no answer";
        std::string s(line);
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s;
    }
    void endInput()
    {
        if (input_ >= 0)
            ::close(input_);
        input_ = -1;
    }
    // The exit code, or 128 + the signal.
    int wait()
    {
        if (pid_ <= 0)
            return code_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return code_;
    }
    void kill() { ::kill(pid_, SIGKILL); }

private:
    pid_t pid_ = 0;
    int input_ = -1;
    FILE* output_ = nullptr;
    int code_ = -1;
};

// Everything left in the user's folder, below it included, but the folder's
// own lock.
std::vector<std::string> leftIn(const fs::path& folder)
{
    std::vector<std::string> left;
    if (!fs::exists(folder))
        return left;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (name != "lock")
            left.push_back(name);
    }
    return left;
}

std::size_t foldersIn(const fs::path& folder)
{
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        n += entry.is_directory() ? 1 : 0;
    return n;
}

class Copies : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* v = std::getenv("XDG_RUNTIME_DIR"))
            saved_ = v;
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    }
    fs::path userFolder() const { return runtime_.path() / "kitab"; }

    testsupport::ScratchDir runtime_;
    std::string saved_;
};

// The two longest chapters, so that one copy's extraction always overlaps
// the other's.
TEST_F(Copies, NeverShowEachOthersChapter)
{
    constexpr int rounds = 30;
    Copy a(2), b(3);
    std::map<std::string, int> answers;
    for (int round = 0; round < rounds; ++round) {
        a.go();
        b.go();
        ++answers["2: " + a.answer()];
        ++answers["3: " + b.answer()];
    }
    const std::map<std::string, int> expected{{"2: ok", rounds}, {"3: ok", rounds}};
    EXPECT_EQ(answers, expected);
    a.endInput();
    b.endInput();
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    EXPECT_EQ(leftIn(userFolder()), std::vector<std::string>{}) << "the copies' files outlive them";
}

// A copy that was killed leaves its folder; the next one to start removes it
// and leaves the folder of a copy still running alone.
TEST_F(Copies, FolderOfACopyThatIsGoneIsRemovedAtStartUp)
{
    Copy running(1);
    running.go();
    ASSERT_EQ(running.answer(), "ok");
    {
        Copy killed(1);
        killed.go();
        ASSERT_EQ(killed.answer(), "ok");
        killed.kill();
        ASSERT_EQ(killed.wait(), 128 + SIGKILL);
    }
    EXPECT_EQ(foldersIn(userFolder()), 2u) << "one folder per copy";
    {
        Copy next(4);
        next.go();
        ASSERT_EQ(next.answer(), "ok");
        EXPECT_EQ(foldersIn(userFolder()), 2u) << "the running copy's folder and the new one's";
    }
    running.go();
    EXPECT_EQ(running.answer(), "ok");
    running.endInput();
    EXPECT_EQ(running.wait(), 0);
    EXPECT_EQ(leftIn(userFolder()), std::vector<std::string>{});
}

} // namespace
