// SPDX-License-Identifier: MIT
#pragma once

// Fixtures built in code: zlib streams, resource tables over the test's own
// bytes, scratch folders, and child processes for what must not happen in
// the test process (a file-size limit, a dropped user).

#include "platform/base/Resources.h"
#include "platform/base/ZlibStream.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <vector>

namespace testsupport {

// Text that compresses the way the chapters do: repeated markup around
// varying words, CR LF line ends.
inline std::string sampleText(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += "{\\rtlch\\fs32\\f" + std::to_string(random() % 40) + " \\'c7\\'e1";
        for (int i = random() % 12; i >= 0; --i)
            text += static_cast<char>('a' + random() % 26);
        text += "}\r\n";
    }
    text.resize(size);
    return text;
}

// Bytes deflate cannot shrink, so that the stream is longer than its text.
inline std::string noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

inline std::string deflateStream(std::string_view content, int level = 9, int windowBits = 15,
                                 std::string_view dictionary = {})
{
    platform::ZlibStream stream({.level = level, .windowBits = windowBits, .memLevel = 9}, "deflateInit2");
    z_stream& s = stream.get();
    if (!dictionary.empty())
        deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size()));
    std::string out(deflateBound(&s, content.size()) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    s.avail_in = static_cast<uInt>(content.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

inline std::span<const unsigned char> bytesOf(std::string_view s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A resource table over blobs the test owns.
class TestModule {
public:
    TestModule& add(std::string type, std::string name, std::string bytes)
    {
        blobs_.push_back(Blob{std::move(type), std::move(name), std::move(bytes)});
        const Blob& b = blobs_.back();
        entries_.push_back({b.type, b.name, reinterpret_cast<const unsigned char*>(b.bytes.data()),
                            b.bytes.size()});
        return *this;
    }
    platform::ResourceModule module() const { return platform::ResourceModule(entries_); }

private:
    struct Blob {
        std::string type, name, bytes;
    };
    std::deque<Blob> blobs_; // elements never move
    std::vector<platform::ResourceEntry> entries_;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder of mode 0700 in the system's temporary folder, removed
// with everything in it at the end.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kitab-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs body in a forked child and gives its exit code (128 + signal when it
// was killed). The child never returns into the test framework.
inline int runInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int code = 120;
        try {
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: unexpected exception: %s\n", e.what());
        }
        std::fflush(nullptr);
        std::_Exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The uid a root test drops to, so that file modes apply.
inline constexpr uid_t unprivilegedId = 65534;

// In a child: become an ordinary user when running as root. False when that
// failed.
inline bool dropRoot()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(unprivilegedId) == 0
        && ::setuid(unprivilegedId) == 0 && ::geteuid() != 0;
}

// In a child: writes may not make a file longer than limit bytes; a write
// past it fails (EFBIG) instead of killing the process, as a full disk does.
// The signal is ignored here as the program's start-up ignores it; that the
// start-up does is shown by running the program itself under a limit.
inline bool limitFileSize(rlim_t limit)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    return ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

} // namespace testsupport
