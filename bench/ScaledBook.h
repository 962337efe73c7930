#pragma once

// The edition made N times as large in memory, without a rebuild: each
// chapter's body repeated N times between its header and its closing
// brace, compressed again; every other blob as it is.

#include "platform/base/InflateReader.h"
#include "platform/base/Resources.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Where the body begins: the first paragraph word in the document's own
// group, after the header's tables.
inline std::size_t bodyStart(std::string_view rtf)
{
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            if (depth == 1 && rtf.substr(i, 5) == "\\pard")
                return i;
            ++i; // an escaped brace is text
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

inline std::string repeatedBody(std::string_view rtf, int times)
{
    const std::size_t begin = bodyStart(rtf);
    const std::size_t end = rtf.rfind('}');
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin)
        return std::string(rtf);
    std::string out(rtf.substr(0, begin));
    for (int i = 0; i < times; ++i)
        out += rtf.substr(begin, end - begin);
    out += rtf.substr(end);
    return out;
}

inline std::string inflated(std::span<const unsigned char> compressed)
{
    platform::InflateReader reader(compressed);
    std::string out;
    unsigned char buffer[1 << 16];
    while (const std::size_t n = reader.read(buffer))
        out.append(reinterpret_cast<const char*>(buffer), n);
    return out;
}

inline std::vector<unsigned char> deflated(const std::string& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::vector<unsigned char> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), 9) != Z_OK) {
        std::fprintf(stderr, "cannot compress a chapter\n");
        std::exit(1);
    }
    out.resize(size);
    return out;
}

class ScaledBook {
public:
    ScaledBook(const platform::ResourceModule& edition, int times)
    {
        const auto entries = edition.entries();
        blobs_.reserve(entries.size());
        for (const platform::ResourceEntry& entry : entries) {
            platform::ResourceEntry scaled = entry;
            if (times > 1 && entry.type == "RTF") {
                blobs_.push_back(deflated(repeatedBody(inflated({entry.data, entry.size}), times)));
                scaled.data = blobs_.back().data();
                scaled.size = blobs_.back().size();
            }
            entries_.push_back(scaled);
        }
    }
    ScaledBook(const ScaledBook&) = delete;
    ScaledBook& operator=(const ScaledBook&) = delete;

    const std::vector<platform::ResourceEntry>& entries() const { return entries_; }

private:
    std::vector<std::vector<unsigned char>> blobs_;
    std::vector<platform::ResourceEntry> entries_;
};

} // namespace bench
