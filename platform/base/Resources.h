// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

// One embedded blob. Type and name are stored in upper case; the bytes lie
// in the executable's read-only data and are never copied whole.
struct ResourceEntry {
    std::string_view type;
    std::string_view name;
    const unsigned char* data;
    std::size_t size;
};

// A table of embedded blobs, looked up by type and name without regard to
// letter case.
class ResourceModule {
public:
    constexpr explicit ResourceModule(std::span<const ResourceEntry> entries) : entries_(entries) {}

    // The entry, or nullptr when there is none.
    const ResourceEntry* lookup(std::string_view name, std::string_view type) const noexcept;

    // The bytes in place; throws Failure "Resource %s not found" with the
    // name as asked.
    std::span<const unsigned char> bytes(std::string_view name, std::string_view type) const;

    std::span<const ResourceEntry> entries() const noexcept { return entries_; }

private:
    std::span<const ResourceEntry> entries_;
};

// The blobs linked into this executable. Defined by the embedded-edition
// library that the program (and any test that needs the real edition) links.
const ResourceModule& programModule();

} // namespace platform
