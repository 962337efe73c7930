// SPDX-License-Identifier: MIT
// Any bytes as a stored chapter: the reader gives content, ends, or fails
// with "error"; it never crashes, hangs or leaks. Whatever the one-call
// inflate accepts, the reader gives alike, so that the extraction writes
// the same file either way; except that libdeflate reads a few codes that
// zlib refuses, so a stream made to carry them with a right checksum comes
// whole from the one and cut, with "error", from the other (never with
// other bytes).
#include "platform/base/Failure.h"
#include "platform/base/InflateReader.h"
#include "platform/base/WholeInflate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Drained {
    std::vector<unsigned char> content;
    bool failed = false;
};

// Reads to the end in pieces of `piece` bytes.
Drained drain(std::span<const unsigned char> stored, std::size_t piece)
{
    std::array<unsigned char, 4096> buffer;
    Drained out;
    try {
        platform::InflateReader reader(stored);
        while (const std::size_t m = reader.read(std::span(buffer).first(piece))) {
            if (m > piece)
                __builtin_trap();
            out.content.insert(out.content.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(m));
        }
        // After the end, the end stays.
        if (reader.read(buffer) != 0)
            __builtin_trap();
    } catch (const platform::Failure& f) {
        if (std::strcmp(f.what(), "error") != 0)
            __builtin_trap();
        out.failed = true;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> stored(data, size);
    // The program's reads, and an odd size that puts piece ends elsewhere.
    const Drained pieces = drain(stored, 4096);
    drain(stored, 1 + size % 4096);
    if (const auto whole = platform::inflateWhole(stored, 64u << 20)) {
        const auto bytes = whole->bytes();
        const bool same = pieces.failed
            ? pieces.content.size() <= bytes.size()
                && std::equal(pieces.content.begin(), pieces.content.end(), bytes.begin())
            : std::equal(bytes.begin(), bytes.end(), pieces.content.begin(), pieces.content.end());
        if (!same)
            __builtin_trap();
    }
    return 0;
}
