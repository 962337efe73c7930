// SPDX-License-Identifier: MIT
#pragma once

#include "platform/base/ZlibStream.h"

#include <cstddef>
#include <span>

namespace platform {

// Reads the inflated content of one zlib stream that lies in memory (an
// embedded blob), handing zlib the compressed bytes in place, a piece at a
// time. Damaged data is the failure "error"; data that stops before the end
// of the stream simply ends the content.
class InflateReader {
public:
    static constexpr std::size_t inputPiece = 65536;

    explicit InflateReader(std::span<const unsigned char> compressed);

    // Fills the buffer as far as the content goes; returns the number of
    // bytes given, buffer.size() unless the content has ended. After the end
    // every read gives 0.
    std::size_t read(std::span<unsigned char> buffer);

    // What zlib holds on the heap for this stream, now and at most.
    std::size_t zlibBytes() const noexcept { return zlibBytes_; }
    std::size_t zlibPeakBytes() const noexcept { return zlibPeakBytes_; }

private:
    static voidpf allocate(voidpf opaque, uInt items, uInt size);
    static void deallocate(voidpf opaque, voidpf address);
    bool handNextPiece() noexcept;

    // Counted from the stream's first allocation on, so before it.
    std::size_t zlibBytes_ = 0;
    std::size_t zlibPeakBytes_ = 0;
    ZlibStream zlib_;
    std::span<const unsigned char> rest_;
    bool ended_ = false;
};

} // namespace platform
