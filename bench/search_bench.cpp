// The search run over the embedded edition, as the search window makes it:
// every chapter extracted into the program's temporary folder, loaded into
// a view that is never shown, scanned, and each hit listed. Nothing is
// cached between runs.
//
// Two floors are measured in the same process, interleaved with the run:
//   file:   each chapter inflated in memory, put into the same temporary
//           file with one write, read back, decoded by the bare pass (only
//           the text), then scanned;
//   memory: all ten inflated in memory, decoded by the bare pass, scanned.
// BM_RunAgainstFloors gives the fastest and the median of each and the
// ratios of the fastest; the machine is shared, so the fastest compare.

#include "bench/BarePass.h"
#include "bench/WidgetsMain.h"
#include "content/Catalogue.h"
#include "content/TemporaryFolder.h"
#include "platform/base/Resources.h"
#include "platform/base/Text.h"
#include "platform/richtext/FileBytes.h"
#include "platform/richtext/RichView.h"
#include "platform/ui/Controls.h"
#include "search/scan/BookScan.h"
#include "tools/chapters/EditionFacts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

// A rare word (2 hits), one of a few hundred (395), one of several
// thousand (4,672).
constexpr std::array<std::string_view, 3> words{edition::facts::kTwoChapterWord, "الفصل", "في"};

std::span<const unsigned char> stored(int n)
{
    return platform::programModule().bytes(content::chapterName(n), content::chapterType);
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
    InflatedChapters()
    {
        std::vector<unsigned char> scratch(8u << 20);
        for (int n = 1; n <= content::chapterCount; ++n) {
            uLongf size = scratch.size();
            inflateInto(n, scratch.data(), size);
            buffers_[std::size_t(n - 1)].resize(size);
        }
    }

    // Inflates chapter n into its buffer, in one zlib call.
    const std::vector<unsigned char>& inflate(int n)
    {
        std::vector<unsigned char>& out = buffers_[std::size_t(n - 1)];
        uLongf size = out.size();
        inflateInto(n, out.data(), size);
        return out;
    }

private:
    static void inflateInto(int n, unsigned char* out, uLongf& size)
    {
        const auto in = stored(n);
        if (uncompress(out, &size, in.data(), in.size()) != Z_OK)
            throw std::runtime_error("uncompress");
    }

    std::array<std::vector<unsigned char>, content::chapterCount> buffers_;
};

std::string_view asText(const std::vector<unsigned char>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The floor through the file.
int floorThroughFile(InflatedChapters& chapters, const platform::PrivateFolder& folder,
                     const std::u16string& query)
{
    int hits = 0;
    for (int n = 1; n <= content::chapterCount; ++n) {
        const std::vector<unsigned char>& inflated = chapters.inflate(n);
        platform::OutputFile file = folder.createFile(content::chapterFileName);
        file.write(inflated);
        file.close();
        const std::string bytes = richtext::readFileBytes(content::chapterFilePath(folder).string());
        hits += countHits(bench::barePass(bytes), query);
    }
    return hits;
}

// The floor in memory.
int floorInMemory(InflatedChapters& chapters, const std::u16string& query)
{
    std::array<const std::vector<unsigned char>*, content::chapterCount> all{};
    for (int n = 1; n <= content::chapterCount; ++n)
        all[std::size_t(n - 1)] = &chapters.inflate(n);
    int hits = 0;
    for (const auto* bytes : all)
        hits += countHits(bench::barePass(asText(*bytes)), query);
    return hits;
}

// The search window's part of a run: its hidden view and its results list,
// one line per hit (the query, 21 spaces, the chapter's title).
class SearchRun {
public:
    SearchRun() : list_(nullptr, QRect(0, 0, 601, 142))
    {
        list_.setItemHeight(13);
        list_.show();
    }

    int operator()(std::string_view query)
    {
        list_.clear();
        std::vector<std::string> lines;
        const int hits = search::scanBook(platform::programModule(), view_, platform::utf16(query),
                                          [&](int chapter, std::span<const search::Hit> found) {
                                              const std::string line = std::string(query) + std::string(21, ' ')
                                                  + std::string(content::chapterTitle(chapter));
                                              lines.assign(found.size(), line);
                                              list_.addLines(lines);
                                          });
        list_.viewport()->repaint();
        if (view_.hasDisplayDocument() || list_.count() != hits)
            throw std::logic_error("the run went wrong");
        return hits;
    }

private:
    richtext::RichView view_;
    platform::ListBox list_;
};

double milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template <typename F>
double timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return milliseconds(std::chrono::steady_clock::now() - start);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SearchRun(benchmark::State& state)
{
    const std::string_view word = words[std::size_t(state.range(0))];
    SearchRun run;
    int hits = 0;
    for (auto _ : state)
        hits = run(word);
    state.counters["hits"] = hits;
    state.SetLabel(content::temporaryFolder().path().string());
}
BENCHMARK(BM_SearchRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The run and both floors in turn, each iteration, so that the load of the
// machine falls alike on all three.
void BM_RunAgainstFloors(benchmark::State& state)
{
    const std::string_view word = words[std::size_t(state.range(0))];
    const std::u16string query = platform::utf16(word);
    SearchRun run;
    run(word); // makes the folder
    const platform::PrivateFolder& folder = content::temporaryFolder();
    InflatedChapters chapters;
    std::vector<double> runs, files, memories;
    int hits = 0;
    for (auto _ : state) {
        runs.push_back(timed([&] { hits = run(word); }));
        files.push_back(timed([&] {
            if (floorThroughFile(chapters, folder, query) != hits)
                throw std::logic_error("floor miscounted");
        }));
        memories.push_back(timed([&] {
            if (floorInMemory(chapters, query) != hits)
                throw std::logic_error("floor miscounted");
        }));
    }
    const double run_ms = *std::min_element(runs.begin(), runs.end());
    const double file_ms = *std::min_element(files.begin(), files.end());
    const double memory_ms = *std::min_element(memories.begin(), memories.end());
    state.counters["hits"] = hits;
    state.counters["run_min_ms"] = run_ms;
    state.counters["run_median_ms"] = median(runs);
    state.counters["file_min_ms"] = file_ms;
    state.counters["file_median_ms"] = median(files);
    state.counters["memory_min_ms"] = memory_ms;
    state.counters["memory_median_ms"] = median(memories);
    state.counters["ratio_file"] = run_ms / file_ms;
    state.counters["ratio_memory"] = run_ms / memory_ms;
}
BENCHMARK(BM_RunAgainstFloors)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(40);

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
