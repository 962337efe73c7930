// Any bytes as a stored chapter: the reader gives content, ends, or fails
// with "error"; it never crashes, hangs or leaks.
#include "platform/base/Failure.h"
#include "platform/base/InflateReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads to the end in pieces of `piece` bytes; returns the content's length.
std::size_t drain(std::span<const unsigned char> stored, std::size_t piece)
{
    std::array<unsigned char, 4096> buffer;
    std::size_t total = 0;
    try {
        platform::InflateReader reader(stored);
        while (const std::size_t m = reader.read(std::span(buffer).first(piece))) {
            if (m > piece)
                __builtin_trap();
            total += m;
        }
        // After the end, the end stays.
        if (reader.read(buffer) != 0)
            __builtin_trap();
    } catch (const platform::Failure& f) {
        if (std::strcmp(f.what(), "error") != 0)
            __builtin_trap();
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> stored(data, size);
    // The program's reads, and an odd size that puts piece ends elsewhere.
    drain(stored, 4096);
    drain(stored, 1 + size % 4096);
    return 0;
}
