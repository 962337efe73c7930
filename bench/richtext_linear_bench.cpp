// SPDX-License-Identifier: MIT
// The reader's time and memory grow with its input and no faster: each
// input read at about N and 4N bytes, with the ratios of the fastest
// times and of the peak heap (near 4 when linear). The inputs are the
// ones a reader's bookkeeping could make quadratic, and the largest
// chapter as the yardstick.

#include "bench/LargestChapter.h"
#include "platform/richtext/RtfReader.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>

namespace {

// The heap in use while a read runs, counted only then.
struct HeapCount {
    bool on = false;
    std::size_t live = 0;
    std::size_t peak = 0;
};

HeapCount heap;

void* allocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    if (heap.on) {
        heap.live += malloc_usable_size(p);
        heap.peak = std::max(heap.peak, heap.live);
    }
    return p;
}

void release(void* p)
{
    if (!p)
        return;
    if (heap.on)
        heap.live -= std::min(heap.live, malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

constexpr std::size_t kSmall = 256 * 1024;

// A document of `head`, then piece(0), piece(1) ... until it holds
// `size` bytes, then `tail`.
std::string grown(std::size_t size, const std::string& head, const std::function<std::string(int)>& piece,
                  const std::string& tail = "")
{
    std::string out = "{\\rtf1 " + head;
    for (int i = 0; out.size() < size; ++i)
        out += piece(i);
    return out + tail + "}";
}

std::string fontEntry(int i) { return "{\\f" + std::to_string(i) + " x;}"; }

// One font table after another.
std::string fontTables(std::size_t size)
{
    return grown(size, "", [](int i) { return "{\\fonttbl" + fontEntry(i) + "}"; });
}

// A font table of entry(0), entry(1) ... over half of `size`.
std::string manyFonts(std::size_t size, const std::function<std::string(int)>& entry)
{
    std::string table = "{\\fonttbl";
    for (int i = 0; table.size() < size / 2; ++i)
        table += entry(i);
    return table + "}";
}

// Fonts, then one \ansicpg after another.
std::string codePageChanges(std::size_t size)
{
    return grown(size, manyFonts(size, fontEntry),
                 [](int i) { return i % 2 ? "\\ansicpg1252 " : "\\ansicpg1256 "; }, "\\f1 \\'c7");
}

// Fonts of as many code pages as there are fonts.
std::string codePagePerFont(std::size_t size)
{
    const auto entry = [](int i) { return "{\\f" + std::to_string(i) + "\\cpg" + std::to_string(100000 + i) + " x;}"; };
    return grown(size, manyFonts(size, entry), [](int i) { return "\\f" + std::to_string(i) + " \\'c7"; });
}

// Font numbers that a hash table keyed by the number itself puts in one
// bucket: multiples of the bucket count it ends with.
std::string farFontNumbers(std::size_t size)
{
    const int fonts = int(size / 26);
    std::unordered_map<int, int> probe;
    for (int i = 0; i < fonts; ++i)
        probe[i] = i;
    const long long step = static_cast<long long>(probe.bucket_count());
    std::string table = "{\\fonttbl";
    std::string body;
    for (int i = 1; i <= fonts; ++i) {
        const std::string number = std::to_string(step * i);
        table += "{\\f" + number + " x;}";
        body += "\\f" + number + " a";
    }
    return "{\\rtf1 " + table + "}" + body + "}";
}

// A long font name under many formats.
std::string longFontName(std::size_t size)
{
    return grown(size, "{\\fonttbl{\\f0 " + std::string(size / 256, 'A') + ";}}\\f0 ", [](int i) {
        return "\\up" + std::to_string(i % 3000) + "\\expndtw" + std::to_string(i / 3000) + " x";
    });
}

// The chapter, and four of it one after another in one document.
std::string chapterTimes(int times)
{
    const std::string& chapter = bench::largestChapter();
    if (times == 1)
        return chapter;
    std::string out = "{\\rtf1 ";
    for (int i = 0; i < times; ++i)
        out += chapter;
    return out + "}";
}

struct Reading {
    double seconds;
    std::size_t peakHeap;
};

Reading readOnce(const std::string& bytes)
{
    heap = {true, 0, 0};
    const auto start = std::chrono::steady_clock::now();
    const richtext::RichDocument doc = richtext::readRtf(bytes);
    const auto end = std::chrono::steady_clock::now();
    heap.on = false;
    benchmark::DoNotOptimize(doc.text.data());
    return {std::chrono::duration<double>(end - start).count(), heap.peak};
}

void BM_Linear(benchmark::State& state, const std::function<std::string(bool large)>& make)
{
    const std::string small = make(false);
    const std::string large = make(true);
    double smallTime = 1e9;
    double largeTime = 1e9;
    std::size_t smallHeap = 0;
    std::size_t largeHeap = 0;
    for (auto _ : state) {
        const Reading a = readOnce(small);
        const Reading b = readOnce(large);
        smallTime = std::min(smallTime, a.seconds);
        largeTime = std::min(largeTime, b.seconds);
        smallHeap = a.peakHeap;
        largeHeap = b.peakHeap;
    }
    state.counters["N_KiB"] = double(small.size()) / 1024;
    state.counters["4N_KiB"] = double(large.size()) / 1024;
    state.counters["N_ms"] = smallTime * 1e3;
    state.counters["4N_ms"] = largeTime * 1e3;
    state.counters["time_ratio"] = largeTime / smallTime;
    state.counters["N_heap_KiB"] = double(smallHeap) / 1024;
    state.counters["4N_heap_KiB"] = double(largeHeap) / 1024;
    state.counters["heap_ratio"] = double(largeHeap) / double(smallHeap);
}

std::function<std::string(bool)> scaled(std::string (*make)(std::size_t))
{
    return [make](bool large) { return make(large ? 4 * kSmall : kSmall); };
}

BENCHMARK_CAPTURE(BM_Linear, font_tables, scaled(fontTables))->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_Linear, code_page_changes, scaled(codePageChanges))->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_Linear, code_page_per_font, scaled(codePagePerFont))->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_Linear, far_font_numbers, scaled(farFontNumbers))->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_Linear, long_font_name, scaled(longFontName))->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_Linear, largest_chapter, [](bool large) { return chapterTimes(large ? 4 : 1); })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
