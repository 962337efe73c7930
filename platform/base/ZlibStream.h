// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include <zlib.h>

namespace platform {

// One zlib stream, inflating or deflating, ended once by its owner.
class ZlibStream {
public:
    // Inflating a zlib stream (header and Adler-32), with zlib's own
    // allocation unless functions are given.
    struct Inflating {
        alloc_func allocate = Z_NULL;
        free_func release = Z_NULL;
        voidpf opaque = Z_NULL;
    };
    // Deflating into a zlib stream at deflateInit2's settings.
    struct Deflating {
        int level;
        int windowBits;
        int memLevel;
    };

    // A stream that cannot be started is the failure named.
    ZlibStream(Inflating how, std::string_view failure);
    ZlibStream(Deflating how, std::string_view failure);
    ~ZlibStream();

    // zlib keeps a pointer back to its stream: the stream stays where it is.
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    z_stream& get() noexcept { return stream_; }
    const z_stream& get() const noexcept { return stream_; }

private:
    z_stream stream_{};
    bool deflating_;
};

} // namespace platform
