// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

namespace platform {

struct FreeBytes {
    void operator()(unsigned char* bytes) const noexcept;
};

// A zlib stream's whole content, inflated in one call.
struct InflatedBytes {
    std::unique_ptr<unsigned char[], FreeBytes> data;
    std::size_t size = 0;

    std::span<const unsigned char> bytes() const noexcept { return {data.get(), size}; }
};

// The content of a sound stream, at most `limit` bytes of it; nothing when
// the stream is damaged, stops before its end, or inflates beyond the
// limit. InflateReader, piece by piece, tells those apart; this only takes
// the quick way for the streams that need none of its rules. Bytes after
// the stream's end are not content. libdeflate reads a few codes that zlib
// refuses as damage; with the checksum still to hold, only a stream made
// so comes out whole here where zlib would stop with "error".
std::optional<InflatedBytes> inflateWhole(std::span<const unsigned char> compressed, std::size_t limit);

} // namespace platform
