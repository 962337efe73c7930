// SPDX-License-Identifier: MIT
#include "tools/chapters/Deflate.h"

#include "platform/base/Failure.h"
#include "platform/base/ZlibStream.h"

namespace edition {

// Compresses the whole input in one deflate call at level 9. deflateBound sizes the buffer
// beforehand so that Z_FINISH can reach the stream's end at once, and the result is then cut to
// the bytes written.
std::string deflateChapter(std::string_view data)
{
    platform::ZlibStream stream({.level = 9, .windowBits = 15, .memLevel = 9}, "Cannot start compression");
    z_stream* z = &stream.get();
    std::string out(deflateBound(z, static_cast<uLong>(data.size())), '\0');
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z->avail_in = static_cast<uInt>(data.size());
    z->next_out = reinterpret_cast<Bytef*>(out.data());
    z->avail_out = static_cast<uInt>(out.size());
    if (deflate(z, Z_FINISH) != Z_STREAM_END)
        throw platform::Failure("Compression did not finish");
    out.resize(z->total_out);
    return out;
}

} // namespace edition
