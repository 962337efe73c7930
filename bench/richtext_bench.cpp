// The reader on the largest chapter against the bare limit: one pass over
// the same bytes that only turns \'xx escapes and plain bytes into text.

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Braces dropped, words and their numbers stepped over, escapes decoded
// by one table: no state, no destinations, no formats.
std::u16string barePass(const std::string& in)
{
    std::array<char16_t, 256> table{};
    const char16_t* upper = richtext::codePageUpperHalf(1256);
    for (int b = 0; b < 256; ++b)
        table[std::size_t(b)] = b < 0x80 ? char16_t(b) : upper[b - 0x80];
    std::u16string out;
    out.reserve(in.size() / 8);
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n;) {
        const char c = in[i];
        if (c == '\\' && i + 1 < n) {
            if (in[i + 1] == '\'' && i + 3 < n) {
                out += table[std::size_t(hex(in[i + 2]) * 16 + hex(in[i + 3]))];
                i += 4;
                continue;
            }
            i += 1;
            while (i < n && letter(in[i]))
                ++i;
            while (i < n && (in[i] == '-' || (in[i] >= '0' && in[i] <= '9')))
                ++i;
            if (i < n && in[i] == ' ')
                ++i;
            continue;
        }
        if (c != '{' && c != '}' && c != '\r' && c != '\n')
            out += table[static_cast<unsigned char>(c)];
        ++i;
    }
    return out;
}

void BM_BarePass(benchmark::State& state)
{
    const std::string& bytes = chapter();
    for (auto _ : state)
        benchmark::DoNotOptimize(barePass(bytes));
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
