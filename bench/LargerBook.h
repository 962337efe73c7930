#pragma once

// The edition made larger in memory, without a rebuild: each chapter's body
// said over `times` times. The chapter is inflated, the body (from the
// first paragraph at the document's top level to its closing brace)
// repeated, and the whole compressed again at the strongest level. Pages
// and pictures stay as they are; at one time the edition is itself.

#include "content/Catalogue.h"
#include "platform/base/Resources.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace bench {

class LargerBook {
public:
    explicit LargerBook(int times) : times_(times), module_(platform::programModule().entries())
    {
        if (times_ == 1)
            return;
        const auto edition = platform::programModule().entries();
        stored_.reserve(edition.size());
        for (const platform::ResourceEntry& entry : edition) {
            if (entry.type != "RTF") {
                entries_.push_back(entry);
                continue;
            }
            stored_.push_back(compressed(repeatedBody(inflated(entry), times_)));
            const std::string& bytes = stored_.back();
            entries_.push_back(
                {entry.type, entry.name, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
        }
        module_ = platform::ResourceModule(entries_);
    }
    LargerBook(const LargerBook&) = delete;
    LargerBook& operator=(const LargerBook&) = delete;

    int times() const noexcept { return times_; }
    const platform::ResourceModule& module() const noexcept { return module_; }

private:
    static std::string inflated(const platform::ResourceEntry& entry)
    {
        std::string out(entry.size * 64, '\0');
        uLongf size = out.size();
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, entry.data, entry.size) != Z_OK)
            throw std::runtime_error("uncompress");
        out.resize(size);
        return out;
    }

    static std::string repeatedBody(const std::string& rtf, int times)
    {
        int depth = 0;
        std::size_t body = std::string::npos;
        for (std::size_t i = 0; i < rtf.size() && body == std::string::npos; ++i) {
            if (rtf[i] == '{')
                ++depth;
            else if (rtf[i] == '}')
                --depth;
            else if (rtf[i] == '\\' && depth == 1 && std::string_view(rtf).substr(i).starts_with("\\pard"))
                body = i;
            else if (rtf[i] == '\\')
                ++i; // an escaped brace is no group
        }
        const std::size_t end = rtf.rfind('}');
        if (body == std::string::npos || end == std::string::npos || end < body)
            throw std::runtime_error("no body in a chapter");
        std::string out = rtf.substr(0, body);
        for (int k = 0; k < times; ++k)
            out.append(rtf, body, end - body);
        out.append(rtf, end);
        return out;
    }

    static std::string compressed(const std::string& bytes)
    {
        std::string out(compressBound(bytes.size()), '\0');
        uLongf size = out.size();
        if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                      bytes.size(), Z_BEST_COMPRESSION)
            != Z_OK)
            throw std::runtime_error("compress2");
        out.resize(size);
        return out;
    }

    int times_;
    std::vector<std::string> stored_;
    std::vector<platform::ResourceEntry> entries_;
    platform::ResourceModule module_;
};

} // namespace bench
