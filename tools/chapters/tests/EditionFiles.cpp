// SPDX-License-Identifier: MIT
#include "tools/chapters/tests/EditionFiles.h"

#include "platform/base/ZlibStream.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace edition::test {

// Gives the tests the folder of the built edition, set at compile time, whole files as bytes, and
// zlib streams inflated in memory.
std::filesystem::path editionDir() { return KITAB_EDITION_DIR; }

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string inflateAll(const std::string& stream, std::size_t& consumed, bool& complete)
{
    platform::ZlibStream inflater(platform::ZlibStream::Inflating{}, "inflateInit failed");
    z_stream* z = &inflater.get();
    // The cast only satisfies zlib's non-const pointer type; inflate does not write to its input.
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z->avail_in = static_cast<uInt>(stream.size());
    std::string out;
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        z->next_out = reinterpret_cast<Bytef*>(buffer);
        z->avail_out = sizeof buffer;
        result = inflate(z, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so only the bytes written in this round are
        // added.
        out.append(buffer, sizeof buffer - z->avail_out);
        if (result == Z_BUF_ERROR && z->avail_in == 0)
            break;
    }
    // A stream cut short ends in Z_BUF_ERROR: it does not throw, but returns what was inflated
    // with complete false.
    complete = result == Z_STREAM_END;
    // With five bytes after a 100-byte stream, avail_in is 5 and consumed is 105 - 5 = 100.
    consumed = stream.size() - z->avail_in;
    if (result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw std::runtime_error("damaged zlib stream");
    return out;
}

} // namespace edition::test
