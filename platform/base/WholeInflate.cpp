#include "platform/base/WholeInflate.h"

#include <algorithm>

#include <libdeflate.h>

namespace platform {

namespace {

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// The book's chapters inflate to 5 to 25 times their size: one try most
// often.
constexpr std::size_t firstGuess = 32;

} // namespace

std::optional<InflatedBytes> inflateWhole(std::span<const unsigned char> compressed, std::size_t limit)
{
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor || compressed.empty())
        return std::nullopt;
    std::size_t room = std::min(limit, std::max<std::size_t>(compressed.size() * firstGuess, 4096));
    for (;;) {
        InflatedBytes out{std::make_unique_for_overwrite<unsigned char[]>(room), 0};
        const libdeflate_result result = libdeflate_zlib_decompress(decompressor.get(), compressed.data(),
                                                                    compressed.size(), out.data.get(), room, &out.size);
        if (result == LIBDEFLATE_SUCCESS)
            return out;
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || room >= limit)
            return std::nullopt;
        room = room > limit / 2 ? limit : room * 2;
    }
}

} // namespace platform
