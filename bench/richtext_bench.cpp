// The reader on the largest chapter against the bare limit: one pass over
// the same bytes that only turns \'xx escapes and plain bytes into text.

#include "bench/BarePass.h"
#include "platform/richtext/RtfReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string& chapter()
{
    static const std::string bytes = [] {
        const std::string path = std::string(KITAB_EDITION_DIR) + "/inflated/trial2.rtf";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            std::exit(1);
        }
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return bytes;
}

void BM_BarePass(benchmark::State& state)
{
    const std::string& bytes = chapter();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::barePass(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_ReadRtf(benchmark::State& state)
{
    const std::string& bytes = chapter();
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::readRtf(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_ReadRtfPlainText(benchmark::State& state)
{
    const std::string& bytes = chapter();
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
