// SPDX-License-Identifier: MIT
#include "platform/base/WholeInflate.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#include <libdeflate.h>

namespace platform {

namespace {

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// The book's chapters inflate to 5 to 25 times their size: one try most
// often.
constexpr std::size_t firstGuess = 32;

// Large pages for a large content: a chapter of tens of megabytes is
// otherwise thousands of page faults, each time.
constexpr std::size_t largePage = 2u << 20;

std::unique_ptr<unsigned char[], FreeBytes> room(std::size_t bytes)
{
    if (bytes < largePage) {
        auto* block = static_cast<unsigned char*>(std::malloc(bytes));
        if (!block)
            throw std::bad_alloc();
        return std::unique_ptr<unsigned char[], FreeBytes>(block);
    }
    const std::size_t size = (bytes + largePage - 1) / largePage * largePage;
    auto* block = static_cast<unsigned char*>(std::aligned_alloc(largePage, size));
    if (!block)
        throw std::bad_alloc();
    ::madvise(block, size, MADV_HUGEPAGE); // a hint: without it, small pages
    return std::unique_ptr<unsigned char[], FreeBytes>(block);
}

} // namespace

void FreeBytes::operator()(unsigned char* bytes) const noexcept
{
    std::free(bytes);
}

std::optional<InflatedBytes> inflateWhole(std::span<const unsigned char> compressed, std::size_t limit)
{
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor || compressed.empty())
        return std::nullopt;
    std::size_t size = std::min(limit, std::max<std::size_t>(compressed.size() * firstGuess, 4096));
    for (;;) {
        InflatedBytes out{room(size), 0};
        const libdeflate_result result = libdeflate_zlib_decompress(decompressor.get(), compressed.data(),
                                                                    compressed.size(), out.data.get(), size, &out.size);
        if (result == LIBDEFLATE_SUCCESS)
            return out;
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || size >= limit)
            return std::nullopt;
        size = size > limit / 2 ? limit : size * 2;
    }
}

} // namespace platform
