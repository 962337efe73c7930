// SPDX-License-Identifier: MIT
// The reader on the largest chapter against the bare limit: one pass over
// the same bytes that only turns \'xx escapes and plain bytes into text.

#include "bench/BarePass.h"
#include "bench/LargestChapter.h"
#include "platform/richtext/RtfReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void BM_BarePass(benchmark::State& state)
{
    const std::string& bytes = bench::largestChapter();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::barePass(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_ReadRtf(benchmark::State& state)
{
    const std::string& bytes = bench::largestChapter();
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::readRtf(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_ReadRtfPlainText(benchmark::State& state)
{
    const std::string& bytes = bench::largestChapter();
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::readRtfPlainText(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The machine is shared: the fastest of several repetitions is the figure
// that compares.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK(BM_BarePass)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ReadRtfPlainText)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", fastest);

} // namespace

BENCHMARK_MAIN();
