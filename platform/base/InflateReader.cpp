// SPDX-License-Identifier: MIT
#include "platform/base/InflateReader.h"

#include "platform/base/Failure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Each block carries its size in front, so that freeing can count it.
constexpr std::size_t header = alignof(std::max_align_t);

} // namespace

voidpf InflateReader::allocate(voidpf opaque, uInt items, uInt size)
{
    auto* self = static_cast<InflateReader*>(opaque);
    const std::size_t bytes = static_cast<std::size_t>(items) * size;
    auto* block = static_cast<unsigned char*>(std::malloc(header + bytes));
    if (!block)
        return Z_NULL;
    std::memcpy(block, &bytes, sizeof bytes);
    self->zlibBytes_ += bytes;
    self->zlibPeakBytes_ = std::max(self->zlibPeakBytes_, self->zlibBytes_);
    return block + header;
}

void InflateReader::deallocate(voidpf opaque, voidpf address)
{
    auto* self = static_cast<InflateReader*>(opaque);
    auto* block = static_cast<unsigned char*>(address) - header;
    std::size_t bytes = 0;
    std::memcpy(&bytes, block, sizeof bytes);
    self->zlibBytes_ -= bytes;
    std::free(block);
}

InflateReader::InflateReader(std::span<const unsigned char> compressed)
    : zlib_({&InflateReader::allocate, &InflateReader::deallocate, this}, failures::damagedStream), rest_(compressed)
{}

bool InflateReader::handNextPiece() noexcept
{
    if (rest_.empty())
        return false;
    z_stream& stream = zlib_.get();
    const std::size_t piece = std::min(rest_.size(), inputPiece);
    // zlib's input pointer is not const-qualified, but it only reads.
    stream.next_in = const_cast<Bytef*>(rest_.data());
    stream.avail_in = static_cast<uInt>(piece);
    rest_ = rest_.subspan(piece);
    return true;
}

std::size_t InflateReader::read(std::span<unsigned char> buffer)
{
    z_stream& stream = zlib_.get();
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    while (stream.avail_out > 0 && !ended_) {
        const bool more = stream.avail_in > 0 || handNextPiece();
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            // Bytes after the stream's end are not content.
            ended_ = true;
        } else if (result == Z_BUF_ERROR && !more) {
            // Input used up before the stream's end: the content stops here.
            break;
        } else if (result != Z_OK) {
            // Damaged data, a wrong checksum or header, or a preset
            // dictionary (Z_NEED_DICT, which would otherwise repeat forever).
            throw Failure(failures::damagedStream);
        }
    }
    return buffer.size() - stream.avail_out;
}

} // namespace platform
