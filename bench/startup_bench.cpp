// SPDX-License-Identifier: MIT
// Start-up: from the start of the process to the title picture drawn on a
// private X server, for the program and for the least Qt 6 program that
// shows one picture window, in turn in one loop; and the resident memory of
// each at that moment. The picture is seen drawn when the screen's pixels
// where the centred title window stands match it, read from the X server
// as a user's screenshot would.

#include "bench/Measure.h"
#include "platform/base/Jpeg.h"

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Measures how long a program takes from being spawned to having its title picture on a private
// Xvfb screen, and how much memory it holds then. Each benchmark round calls startUp for one
// program after another: it waits until the watched place is black, spawns the program, polls the
// screen until sampled rows match the decoded picture, reads /proc and kills the child. The server
// and the decoded picture are function-local statics, made on first use and shared by all starts.
// The wait for black matters because a picture left by the previous start would count as an
// instant success.
extern char** environ;

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;

constexpr int screenWidth = 1024;
constexpr int screenHeight = 768;
// left() and top() derive the sampled place from this size, so it has to agree with the window the
// measured programs show; otherwise the rows are read from the wrong place and startUp runs into
// its deadline.
constexpr int windowWidth = 552; // the title window, centred
constexpr int windowHeight = 316;

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& titlePicturePath()
{
    static const std::string path = std::string(KITAB_EDITION_DIR) + "/JPEG.TSPLASHF";
    return path;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment)
{
    // The extra variables go in front of the inherited ones, so that a getenv that scans from the
    // front meets ours first when a name such as DISPLAY occurs twice.
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    // Both pointer arrays borrow the strings' own storage. The environment vector is complete
    // before any pointer into it is taken, since a later reallocation could leave the pointers
    // dangling.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, and it does not search PATH,
    // so args[0] has to be a path.
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

void stop(pid_t pid)
{
    // The guard is essential: kill with -1 signals every process the user may signal, and with 0
    // the caller's whole process group. It also lets a failed spawn's -1 be passed here.
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// A private X server for the whole run.
class PrivateX {
public:
    PrivateX()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string size = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
        // With -displayfd the server picks a free display number itself and writes it, with a
        // newline, to the pipe once it is ready. Reading that line therefore also waits for the
        // server to start.
        pid_ = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"},
                     {});
        ::close(fds[1]);
        char number[16] = {};
        std::size_t got = 0;
        // Reads until the newline, as the number may come in pieces. Our copy of the write end is
        // already closed, so a server that dies ends the loop with a read of 0 instead of
        // blocking. One byte is held back so that the text stays zero-terminated for atoi.
        while (got < sizeof number - 1) {
            const ssize_t n = ::read(fds[0], number + got, sizeof number - 1 - got);
            if (n <= 0 || std::memchr(number, '\n', got + std::size_t(n)))
                break;
            got += std::size_t(n);
        }
        ::close(fds[0]);
        display_ = std::string(":") + std::to_string(std::atoi(number));
        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        ok_ = true;
    }
    ~PrivateX()
    {
        // xcb_connect returns an object even when connecting fails, and that too must be released,
        // so the test is for the pointer and not for ok_.
        if (connection_)
            xcb_disconnect(connection_);
        stop(pid_);
    }
    PrivateX(const PrivateX&) = delete;
    PrivateX& operator=(const PrivateX&) = delete;

    bool ok() const { return ok_; }
    const std::string& display() const { return display_; }

    // One row of the screen, as 0xRRGGBB.
    std::vector<std::uint32_t> row(int x, int y, int width) const
    {
        std::vector<std::uint32_t> pixels;
        // The reply is waited for at once, so each call is a full round trip and shows the screen
        // as it is now. A failed request gives an empty row, which titleShown takes as not drawn.
        const auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(x),
                                          std::int16_t(y), std::uint16_t(width), 1, ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
        if (!reply)
            return pixels;
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        const int n = xcb_get_image_data_length(reply) / 4;
        pixels.assign(data, data + std::min(n, width));
        std::free(reply);
        // At depth 24 each pixel fills 32 bits; the top byte is padding and would spoil
        // comparisons with the expected values.
        for (std::uint32_t& p : pixels)
            p &= 0xFFFFFF;
        return pixels;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool ok_ = false;
};

PrivateX& server()
{
    static PrivateX x;
    return x;
}

// The title picture at a few rows, to compare the screen with.
struct Expected {
    std::vector<int> rows;
    std::vector<std::vector<std::uint32_t>> pixels;
    int width = 0;
};

const Expected& expected()
{
    static const Expected e = [] {
        Expected out;
        const platform::RgbImage picture = platform::decodeJpeg(fileBytes(titlePicturePath()));
        out.width = picture.width;
        // Five rows at sixths of the height, clear of the top and bottom edges. A picture 316 high
        // gives rows 52, 105, 158, 210 and 263.
        for (int k = 1; k <= 5; ++k) {
            const int y = picture.height * k / 6;
            out.rows.push_back(y);
            std::vector<std::uint32_t> row;
            for (int x = 0; x < picture.width; ++x) {
                // The picture is packed RGB, three bytes to a pixel with no padding between rows.
                // Bytes 0x12, 0x34, 0x56 become 0x123456, the same form PrivateX::row returns.
                const std::uint8_t* p = picture.rgb.data() + (std::size_t(y) * picture.width + x) * 3;
                row.push_back(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
            }
            out.pixels.push_back(std::move(row));
        }
        return out;
    }();
    return e;
}

int left()
{
    // (1024 - 552) / 2 = 236, and in top() (768 - 316) / 2 = 226.
    return (screenWidth - windowWidth) / 2;
}

int top()
{
    return (screenHeight - windowHeight) / 2;
}

// Whether the rows on screen are the picture's, give or take a decoder's
// rounding.
bool titleShown()
{
    const Expected& e = expected();
    for (std::size_t i = 0; i < e.rows.size(); ++i) {
        const std::vector<std::uint32_t> shown = server().row(left(), top() + e.rows[i], e.width);
        if (shown.size() != e.pixels[i].size())
            return false;
        long long difference = 0;
        for (std::size_t x = 0; x < shown.size(); ++x)
            for (int shift : {0, 8, 16})
                difference += std::abs(int((shown[x] >> shift) & 0xFF) - int((e.pixels[i][x] >> shift) & 0xFF));
        // Allows a mean difference of 4 levels per colour channel over the row: for 552 pixels the
        // sum may reach 4 * 3 * 552 = 6624. One row over the limit is enough to reject the screen.
        if (difference > 4LL * 3 * (long long)shown.size())
            return false;
    }
    return true;
}

bool screenBlack()
{
    // Looks at the middle sampled row only. The call to expected() also has the picture decoded
    // before startUp takes its start time, so decoding is not counted in the first measurement.
    const std::vector<std::uint32_t> shown = server().row(left(), top() + expected().rows[2], expected().width);
    return std::ranges::all_of(shown, [](std::uint32_t p) { return p == 0; });
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The value follows the six characters of "VmRSS:" in kB; atol skips the blanks before it and
    // stops at the unit. A process that is already gone gives 0.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

struct Start {
    double ms = 0;
    double rssMiB = 0;
};

std::optional<Start> startUp(const std::vector<std::string>& argv)
{
    // One limit of ten seconds covers both the wait for a black screen and the start itself, so a
    // slow clean-up leaves less time for the program.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!screenBlack()) {
        if (Clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Made once and shared by all starts. mkdtemp replaces the X's in the array itself, which is
    // why it is a writable local.
    static const std::string runtime = [] {
        char folder[] = "/tmp/kitab-bench-XXXXXX";
        return std::string(::mkdtemp(folder) ? folder : "/tmp");
    }();
    const auto start = Clock::now();
    const pid_t pid = spawn(
        argv,
        {"DISPLAY=" + server().display(), "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime, "QT_ACCESSIBILITY=0"});
    if (pid <= 0)
        return std::nullopt;
    std::optional<Start> result;
    while (Clock::now() < deadline) {
        if (titleShown()) {
            // Braced initialisers are evaluated left to right, so the time is taken before /proc
            // is read and does not include that read.
            result = Start{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                           double(residentKiB(pid)) / 1024};
            break;
        }
        // The pause bounds how late a drawn picture is noticed: about 0.2 ms plus the time of one
        // screen comparison.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Reached on success and on timeout alike, so no child outlives its measurement.
    stop(pid);
    return result;
}

// The program, and beside it the one KITAB_OTHER_PROGRAM names (an
// earlier build) when given.
void BM_StartToTitleDrawn(benchmark::State& state)
{
    if (!server().ok()) {
        state.SkipWithError("no private X server");
        return;
    }
    const char* other = std::getenv("KITAB_OTHER_PROGRAM");
    std::vector<double> kitab, reference, previous, kitabRss, referenceRss, previousRss;
    for (auto _ : state) {
        const auto a = startUp({KITAB_PROGRAM});
        const auto b = startUp({KITAB_MINIMAL_WINDOW, titlePicturePath()});
        // A missing result from either main program ends the benchmark, whereas a failed start of
        // the optional one below only leaves its sample out.
        if (!a || !b) {
            state.SkipWithError("the title was not seen drawn");
            return;
        }
        kitab.push_back(a->ms);
        kitabRss.push_back(a->rssMiB);
        reference.push_back(b->ms);
        referenceRss.push_back(b->rssMiB);
        if (other) {
            if (const auto c = startUp({other})) {
                previous.push_back(c->ms);
                previousRss.push_back(c->rssMiB);
            }
        }
    }
    state.counters["kitab_ms"] = median(kitab);
    state.counters["reference_ms"] = median(reference);
    state.counters["ratio"] = median(kitab) / median(reference);
    state.counters["kitab_min_ms"] = *std::ranges::min_element(kitab);
    state.counters["reference_min_ms"] = *std::ranges::min_element(reference);
    state.counters["kitab_rss_MiB"] = median(kitabRss);
    state.counters["reference_rss_MiB"] = median(referenceRss);
    state.counters["rss_ratio"] = median(kitabRss) / median(referenceRss);
    // The optional program may have given no samples, and min_element on an empty vector would
    // return an end iterator that must not be dereferenced.
    if (!previous.empty()) {
        state.counters["other_ms"] = median(previous);
        state.counters["other_min_ms"] = *std::ranges::min_element(previous);
        state.counters["other_rss_MiB"] = median(previousRss);
    }
}
// The time the library itself reports is for a whole round, with the waits and all two or three
// starts; the counters hold the per-program results. The fixed count also keeps the sample vectors
// small but not empty.
BENCHMARK(BM_StartToTitleDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
