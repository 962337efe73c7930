// SPDX-License-Identifier: MIT
#include "platform/base/Resources.h"

#include "platform/base/Failure.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char upper(char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Stored names are upper case; an ask in any case finds them.
bool sameName(std::string_view stored, std::string_view asked) noexcept
{
    return stored.size() == asked.size()
        && std::equal(stored.begin(), stored.end(), asked.begin(),
                      [](char s, char a) { return upper(s) == upper(a); });
}

} // namespace

const ResourceEntry* ResourceModule::lookup(std::string_view name, std::string_view type) const noexcept
{
    // A linear scan: the table is small and its order means nothing
    // ("TRIAL10" sorts between "TRIAL1" and "TRIAL2").
    for (const auto& entry : entries_) {
        if (sameName(entry.type, type) && sameName(entry.name, name))
            return &entry;
    }
    return nullptr;
}

std::span<const unsigned char> ResourceModule::bytes(std::string_view name, std::string_view type) const
{
    const ResourceEntry* entry = lookup(name, type);
    if (!entry)
        throw Failure::format(failures::resourceNotFound, name);
    return {entry->data, entry->size};
}

} // namespace platform
