// SPDX-License-Identifier: MIT
#pragma once

// The edition made N times as large in memory, without a rebuild: each
// chapter's body (from the first paragraph in the document's own group to
// its closing brace) repeated N times, compressed again at the strongest
// level; pages and pictures as they are. At one time the edition is itself.

#include "platform/base/InflateReader.h"
#include "platform/base/Resources.h"

#include <zlib.h>

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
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
        throw std::runtime_error("no body in a chapter");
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
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()),
                  Z_BEST_COMPRESSION)
        != Z_OK)
        throw std::runtime_error("cannot compress a chapter");
    out.resize(size);
    return out;
}

class ScaledBook {
public:
    ScaledBook(const platform::ResourceModule& edition, int times) : times_(times)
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
        module_.emplace(entries_);
    }
    ScaledBook(const ScaledBook&) = delete;
    ScaledBook& operator=(const ScaledBook&) = delete;

    int times() const noexcept { return times_; }
    const std::vector<platform::ResourceEntry>& entries() const noexcept { return entries_; }
    // A module of its own over the scaled entries, for code that takes one.
    const platform::ResourceModule& module() const noexcept { return *module_; }

private:
    int times_;
    std::vector<std::vector<unsigned char>> blobs_;
    std::vector<platform::ResourceEntry> entries_;
    std::optional<platform::ResourceModule> module_;
};

} // namespace bench
