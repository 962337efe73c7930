// SPDX-License-Identifier: MIT
// The search run over the embedded edition, as the search window makes it:
// every chapter extracted into the program's temporary folder, loaded into
// a view that is never shown, scanned, and each hit listed. Nothing is
// cached between runs.
//
// BM_RunAgainstFloors measures, in the same process and interleaved, at one,
// four and ten times the edition's size (bench/ScaledBook.h):
//   exact:  the run as the program makes it;
//   folded: the same run ignoring the Arabic marks;
//   file:   each chapter inflated in memory by zlib in one call, put into
//           the same temporary file with one write, read back, decoded by
//           the bare pass (only the text), then scanned;
//   memory: all ten inflated in memory by libdeflate, the fastest inflate
//           at hand, decoded by the bare pass, scanned;
//   reader: the same, decoded by the program's own text pass.
// It gives the fastest and the median of each and the ratios of the
// fastest; the machine is shared, so the fastest compare.

#include "bench/BarePass.h"
#include "bench/Measure.h"
#include "bench/ScaledBook.h"
#include "bench/WidgetsMain.h"
#include "content/Catalogue.h"
#include "content/tests/ProgramFolder.h"
#include "platform/base/Resources.h"
#include "platform/base/Text.h"
#include "platform/richtext/FileBytes.h"
#include "platform/richtext/RichView.h"
#include "platform/richtext/RtfReader.h"
#include "platform/ui/Controls.h"
#include "search/scan/BookScan.h"
#include "tools/chapters/EditionFacts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <sys/vfs.h>
#include <zlib.h>

namespace {

using bench::median;
using bench::milliseconds;

// A rare word (2 hits), one of a few hundred (395), one of several
// thousand (4,672).
constexpr std::array<std::string_view, 3> words{edition::facts::kTwoChapterWord, "الفصل", "في"};

using platform::MatchMode;

// The books the benchmarks run on, made once each.
const bench::ScaledBook& book(int times)
{
    static std::map<int, std::unique_ptr<bench::ScaledBook>> books;
    auto& made = books[times];
    if (!made)
        made = std::make_unique<bench::ScaledBook>(platform::programModule(), times);
    return *made;
}

// Non-overlapping occurrences in a text.
int countHits(const std::u16string& text, const std::u16string& query)
{
    int hits = 0;
    for (auto p = text.find(query); p != std::u16string::npos; p = text.find(query, p + query.size()))
        ++hits;
    return hits;
}

// A buffer per chapter, of its inflated length, made before timing.
class InflatedChapters {
public:
    explicit InflatedChapters(const platform::ResourceModule& module) : module_(module)
    {
        for (int n = 1; n <= content::chapterCount; ++n) {
            std::vector<unsigned char>& out = buffers_[std::size_t(n - 1)];
            out.resize(stored(n).size() * 64);
            uLongf size = out.size();
            if (uncompress(out.data(), &size, stored(n).data(), stored(n).size()) != Z_OK)
                throw std::runtime_error("uncompress");
            out.resize(size);
        }
    }
    ~InflatedChapters() { libdeflate_free_decompressor(fast_); }
    InflatedChapters(const InflatedChapters&) = delete;
    InflatedChapters& operator=(const InflatedChapters&) = delete;

    // Inflates chapter n into its buffer, in one zlib call.
    const std::vector<unsigned char>& inflate(int n)
    {
        std::vector<unsigned char>& out = buffers_[std::size_t(n - 1)];
        uLongf size = out.size();
        if (uncompress(out.data(), &size, stored(n).data(), stored(n).size()) != Z_OK)
            throw std::runtime_error("uncompress");
        return out;
    }

    // The same with libdeflate.
    const std::vector<unsigned char>& inflateFast(int n)
    {
        std::vector<unsigned char>& out = buffers_[std::size_t(n - 1)];
        if (libdeflate_zlib_decompress(fast_, stored(n).data(), stored(n).size(), out.data(), out.size(), nullptr)
            != LIBDEFLATE_SUCCESS)
            throw std::runtime_error("libdeflate");
        return out;
    }

private:
    std::span<const unsigned char> stored(int n) const
    {
        return module_.bytes(content::chapterName(n), content::chapterType);
    }

    const platform::ResourceModule& module_;
    libdeflate_decompressor* fast_ = libdeflate_alloc_decompressor();
    std::array<std::vector<unsigned char>, content::chapterCount> buffers_;
};

std::string_view asText(const std::vector<unsigned char>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The floor through the file.
int floorThroughFile(InflatedChapters& chapters, const content::TemporaryFolder& folder, const std::u16string& query)
{
    int hits = 0;
    for (int n = 1; n <= content::chapterCount; ++n) {
        const std::vector<unsigned char>& inflated = chapters.inflate(n);
        platform::OutputFile file = folder.folder().createFile(content::chapterFileName);
        file.write(inflated);
        file.close();
        const std::string bytes = richtext::readFileBytes(folder.chapterFilePath().string());
        hits += countHits(bench::barePass(bytes), query);
    }
    return hits;
}

// The floor in memory, with a text pass.
template <typename TextPass>
int floorInMemory(InflatedChapters& chapters, const std::u16string& query, TextPass textPass)
{
    std::array<const std::vector<unsigned char>*, content::chapterCount> all{};
    for (int n = 1; n <= content::chapterCount; ++n)
        all[std::size_t(n - 1)] = &chapters.inflateFast(n);
    int hits = 0;
    for (const auto* bytes : all)
        hits += countHits(textPass(asText(*bytes)), query);
    return hits;
}

// The search window's part of a run: its hidden view and its results list,
// one line per hit (the query, 21 spaces, the chapter's title).
class SearchRun {
public:
    explicit SearchRun(const platform::ResourceModule& module = platform::programModule(),
                       MatchMode mode = MatchMode::exact)
        : module_(module), mode_(mode), list_(nullptr, QRect(0, 0, 601, 142))
    {
        list_.setItemHeight(13);
        list_.show();
    }

    int operator()(std::string_view query)
    {
        list_.clear();
        std::vector<std::string> lines;
        const int hits = search::scanBook(
            module_, testsupport::programFolder(), view_, platform::utf16(query),
            [&](int chapter, std::span<const search::Hit> found) {
                const std::string line =
                    std::string(query) + std::string(21, ' ') + std::string(content::chapterTitle(chapter));
                lines.assign(found.size(), line);
                list_.addLines(lines);
            },
            mode_);
        list_.viewport()->repaint();
        if (view_.hasDisplayDocument() || list_.count() != hits)
            throw std::logic_error("the run went wrong");
        return hits;
    }

private:
    const platform::ResourceModule& module_;
    MatchMode mode_;
    richtext::RichView view_;
    platform::ListBox list_;
};

// The file system the run's folder is on, which sets what the file round
// trip costs: a desktop session's runtime folder is tmpfs, the fallback in
// the system's temporary folder most often a disk's.
std::string fileSystemOf(const std::filesystem::path& folder)
{
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0)
        return "?";
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x01021994: return "tmpfs";
    case 0xEF53: return "ext4";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "fs 0x%lx", static_cast<unsigned long>(info.f_type));
        return hex;
    }
    }
}

template <typename F>
double timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return milliseconds(std::chrono::steady_clock::now() - start);
}

void BM_SearchRun(benchmark::State& state)
{
    const std::string_view word = words[std::size_t(state.range(0))];
    SearchRun run;
    int hits = 0;
    for (auto _ : state)
        hits = run(word);
    state.counters["hits"] = hits;
    state.SetLabel(testsupport::programFolder().path().string());
}
BENCHMARK(BM_SearchRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The run in both modes and the three floors in turn, each iteration, so
// that the load of the machine falls alike on all five. Arguments: the book's
// size in editions, the word.
void BM_RunAgainstFloors(benchmark::State& state)
{
    const bench::ScaledBook& larger = book(int(state.range(0)));
    const std::string_view word = words[std::size_t(state.range(1))];
    const std::u16string query = platform::utf16(word);
    SearchRun exact(larger.module(), MatchMode::exact);
    SearchRun folded(larger.module(), MatchMode::folded);
    exact(word); // makes the folder
    const content::TemporaryFolder& folder = testsupport::programFolder();
    InflatedChapters chapters(larger.module());
    std::vector<double> exacts, foldeds, files, memories, readers;
    int hits = 0;
    int foldedHits = 0;
    for (auto _ : state) {
        exacts.push_back(timed([&] { hits = exact(word); }));
        foldeds.push_back(timed([&] { foldedHits = folded(word); }));
        files.push_back(timed([&] {
            if (floorThroughFile(chapters, folder, query) != hits)
                throw std::logic_error("floor miscounted");
        }));
        memories.push_back(timed([&] {
            if (floorInMemory(chapters, query, bench::barePass) != hits)
                throw std::logic_error("floor miscounted");
        }));
        readers.push_back(timed([&] {
            if (floorInMemory(chapters, query, [](std::string_view rtf) { return richtext::readRtfPlainText(rtf); })
                != hits)
                throw std::logic_error("floor miscounted");
        }));
    }
    const auto fastest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    state.counters["hits"] = hits;
    state.counters["hits_folded"] = foldedHits;
    state.counters["exact_min_ms"] = fastest(exacts);
    state.counters["exact_median_ms"] = median(exacts);
    state.counters["folded_min_ms"] = fastest(foldeds);
    state.counters["folded_median_ms"] = median(foldeds);
    state.counters["file_min_ms"] = fastest(files);
    state.counters["file_median_ms"] = median(files);
    state.counters["memory_min_ms"] = fastest(memories);
    state.counters["memory_median_ms"] = median(memories);
    state.counters["reader_min_ms"] = fastest(readers);
    state.counters["reader_median_ms"] = median(readers);
    state.counters["exact_to_reader"] = fastest(exacts) / fastest(readers);
    state.counters["exact_to_file"] = fastest(exacts) / fastest(files);
    state.counters["exact_to_memory"] = fastest(exacts) / fastest(memories);
    state.counters["folded_to_exact"] = fastest(foldeds) / fastest(exacts);
    state.SetLabel("x" + std::to_string(larger.times()) + " " + std::string(word) + " on "
                   + fileSystemOf(folder.path()));
}
BENCHMARK(BM_RunAgainstFloors)->ArgsProduct({{1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_RunAgainstFloors)->ArgsProduct({{4, 10}, {2}})->Unit(benchmark::kMillisecond)->Iterations(10);

// The results list alone: 4,672 lines, one call per line or all at once,
// to the list painted.
void BM_ListFill(benchmark::State& state)
{
    const bool atOnce = state.range(0) != 0;
    const std::vector<std::string> lines(4672, "في" + std::string(21, ' ') + std::string(content::chapterTitle(6)));
    platform::ListBox list(nullptr, QRect(0, 0, 601, 142));
    list.setItemHeight(13);
    list.show();
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        list.viewport()->repaint();
        state.ResumeTiming();
        if (atOnce) {
            list.addLines(lines);
        } else {
            for (const std::string& line : lines)
                list.add(line);
        }
        list.viewport()->repaint();
    }
    state.counters["lines"] = list.count();
    state.SetLabel(atOnce ? "all at once" : "one per call");
}
BENCHMARK(BM_ListFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

long statusKiB(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field))
            return std::stol(line.substr(field.size()));
    }
    return -1;
}

// Resident and peak resident size after runs 1, 2 and 20 with the word of
// several thousand hits: from the second run on, one run's chapter and
// list replace the last one's.
void BM_MemoryOverRuns(benchmark::State& state)
{
    for (auto _ : state) {
        SearchRun run;
        // The peak so far is the benchmarks' before this one.
        std::ofstream("/proc/self/clear_refs") << "5";
        for (int i = 1; i <= 20; ++i) {
            run(words[2]);
            if (i == 1 || i == 2 || i == 20) {
                const std::string after = "_after_" + std::to_string(i) + "_KiB";
                state.counters["rss" + after] = double(statusKiB("VmRSS:"));
                state.counters["peak" + after] = double(statusKiB("VmHWM:"));
            }
        }
    }
}
BENCHMARK(BM_MemoryOverRuns)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The program's own temporary folder: XDG_RUNTIME_DIR as the user has it.
int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
