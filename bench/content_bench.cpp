// SPDX-License-Identifier: MIT
// Extraction speed and memory on the embedded edition.
//
// The memory figures: zlib's heap for one reader (counted through its
// allocator hooks), the one buffer the writes gather in, and the growth of
// the process's peak resident size over one ExtractChapter, the stored
// bytes having been paged in before. A sound chapter is inflated whole in
// memory, so the last grows with the chapter (up to the limit of
// wholeInflateLimit); zlib's and the buffer's do not.
#include "bench/ScaledBook.h"
#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/tests/ProgramFolder.h"
#include "platform/base/Files.h"
#include "platform/base/InflateReader.h"
#include "platform/base/Resources.h"
#include "platform/base/WholeInflate.h"
#include "platform/richtext/FileBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

std::span<const unsigned char> chapterBytes(int n)
{
    return platform::programModule().bytes(content::chapterName(n), content::chapterType);
}

// As the reader extracts: from the program's module into its folder.
void extract(int n)
{
    content::ExtractChapter(n, platform::programModule(), testsupport::programFolder());
}

std::size_t inflatedSize(int n)
{
    platform::InflateReader reader(chapterBytes(n));
    std::array<unsigned char, 4096> buffer;
    std::size_t total = 0;
    while (const std::size_t m = reader.read(buffer))
        total += m;
    return total;
}

void BM_ExtractChapter(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    testsupport::programFolder().create();
    for (auto _ : state)
        extract(n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inflatedSize(n)));
    testsupport::programFolder().deleteChapterFile();
}
BENCHMARK(BM_ExtractChapter)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ExtractAllChapters(benchmark::State& state)
{
    testsupport::programFolder().create();
    std::size_t total = 0;
    for (int n = 1; n <= content::chapterCount; ++n)
        total += inflatedSize(n);
    for (auto _ : state) {
        for (int n = 1; n <= content::chapterCount; ++n)
            extract(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    testsupport::programFolder().deleteChapterFile();
}
BENCHMARK(BM_ExtractAllChapters)->Unit(benchmark::kMillisecond);

// The floor: zlib in one call into a buffer that holds the whole document.
void inflateIntoMemory(int n, std::vector<unsigned char>& out)
{
    const auto in = chapterBytes(n);
    uLongf size = out.size();
    if (uncompress(out.data(), &size, in.data(), in.size()) != Z_OK)
        throw std::runtime_error("uncompress");
}

void BM_PlainZlibIntoMemory(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<unsigned char> out(inflatedSize(n));
    for (auto _ : state) {
        inflateIntoMemory(n, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_PlainZlibIntoMemory)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlainZlibAllIntoMemory(benchmark::State& state)
{
    std::vector<std::vector<unsigned char>> outs;
    std::size_t total = 0;
    for (int n = 1; n <= content::chapterCount; ++n) {
        outs.emplace_back(inflatedSize(n));
        total += outs.back().size();
    }
    for (auto _ : state) {
        for (int n = 1; n <= content::chapterCount; ++n)
            inflateIntoMemory(n, outs[static_cast<std::size_t>(n - 1)]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_PlainZlibAllIntoMemory)->Unit(benchmark::kMillisecond);

// The fastest inflate at hand, in one call, as the extraction makes it.
void BM_LibdeflateAllIntoMemory(benchmark::State& state)
{
    std::size_t total = 0;
    for (int n = 1; n <= content::chapterCount; ++n)
        total += inflatedSize(n);
    for (auto _ : state) {
        for (int n = 1; n <= content::chapterCount; ++n) {
            const auto whole = platform::inflateWhole(chapterBytes(n), content::wholeInflateLimit);
            benchmark::DoNotOptimize(whole->data.get());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_LibdeflateAllIntoMemory)->Unit(benchmark::kMillisecond);

// The reader alone, 4096 bytes at a time, nothing written: splits the
// extraction's cost between inflating and the file.
void BM_InflateReaderNoFile(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::array<unsigned char, 4096> buffer;
    for (auto _ : state) {
        platform::InflateReader reader(chapterBytes(n));
        while (reader.read(buffer))
            benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inflatedSize(n)));
}
BENCHMARK(BM_InflateReaderNoFile)->Arg(2)->Unit(benchmark::kMillisecond);

long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return -1;
}

bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

void BM_ExtractionMemory(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    testsupport::programFolder().create();
    const auto stored = chapterBytes(n);
    unsigned sum = 0;
    for (unsigned char b : stored) // page the stored bytes in beforehand
        sum += b;
    benchmark::DoNotOptimize(sum);

    std::size_t zlibPeak = 0;
    long rssGrowth = 0;
    for (auto _ : state) {
        // ExtractChapter's reading, with the reader kept in reach for its
        // allocation counts (the writes do not change them).
        {
            platform::InflateReader reader(stored);
            std::array<unsigned char, 4096> buffer;
            while (reader.read(buffer))
                benchmark::DoNotOptimize(buffer.data());
            zlibPeak = std::max(zlibPeak, reader.zlibPeakBytes());
        }
        state.PauseTiming();
        const bool reset = resetPeakResident();
        const long before = peakResidentKiB();
        state.ResumeTiming();
        extract(n);
        state.PauseTiming();
        if (reset)
            rssGrowth = std::max(rssGrowth, peakResidentKiB() - before);
        state.ResumeTiming();
    }
    state.counters["inflated_bytes"] = static_cast<double>(inflatedSize(n));
    state.counters["zlib_peak_bytes"] = static_cast<double>(zlibPeak);
    state.counters["output_buffer_bytes"] = double(content::extractionWriteBytes);
    state.counters["input_copy_bytes"] = 0; // zlib reads the stored bytes in place
    state.counters["peak_rss_growth_KiB"] = static_cast<double>(rssGrowth);
    testsupport::programFolder().deleteChapterFile();
}
BENCHMARK(BM_ExtractionMemory)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);

// What comes before a chapter's first paint and grows with it, at one, four
// and ten times the edition: the inflate alone, the whole extraction (the
// inflate and the writes), reading the file back as the reader does, and
// deleting it.
void BM_ExtractionAtSizes(benchmark::State& state)
{
    static std::map<int, std::unique_ptr<bench::ScaledBook>> books;
    auto& book = books[int(state.range(0))];
    if (!book)
        book = std::make_unique<bench::ScaledBook>(platform::programModule(), int(state.range(0)));
    const auto stored = book->module().bytes(content::chapterName(2), content::chapterType);
    testsupport::programFolder().create();
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    double inflate = 1e9, extraction = 1e9, readBack = 1e9, deletion = 1e9;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        bytes = platform::inflateWhole(stored, content::wholeInflateLimit)->bytes().size();
        inflate = std::min(inflate, ms(start));
        start = Clock::now();
        content::ExtractChapter(2, book->module(), testsupport::programFolder());
        extraction = std::min(extraction, ms(start));
        start = Clock::now();
        benchmark::DoNotOptimize(
            richtext::readFileBytes(testsupport::programFolder().folder(), content::chapterFileName));
        readBack = std::min(readBack, ms(start));
        start = Clock::now();
        testsupport::programFolder().deleteChapterFile();
        deletion = std::min(deletion, ms(start));
    }
    state.counters["bytes"] = double(bytes);
    state.counters["inflate_min_ms"] = inflate;
    state.counters["extract_min_ms"] = extraction;
    state.counters["read_back_min_ms"] = readBack;
    state.counters["delete_min_ms"] = deletion;
}
BENCHMARK(BM_ExtractionAtSizes)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

BENCHMARK_MAIN();
