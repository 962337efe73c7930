// SPDX-License-Identifier: MIT
#include "platform/base/ZlibStream.h"

#include "platform/base/Failure.h"

namespace platform {

ZlibStream::ZlibStream(Inflating how, std::string_view failure) : deflating_(false)
{
    stream_.zalloc = how.allocate;
    stream_.zfree = how.release;
    stream_.opaque = how.opaque;
    if (inflateInit(&stream_) != Z_OK)
        throw Failure(failure);
}

ZlibStream::ZlibStream(Deflating how, std::string_view failure) : deflating_(true)
{
    if (deflateInit2(&stream_, how.level, Z_DEFLATED, how.windowBits, how.memLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Failure(failure);
}

ZlibStream::~ZlibStream()
{
    if (deflating_)
        deflateEnd(&stream_);
    else
        inflateEnd(&stream_);
}

} // namespace platform
