// SPDX-License-Identifier: MIT
#pragma once

// The reader's hash tables are keyed by a seed of each reader's own, so
// that no choice of keys in the input (font numbers, formats) piles them
// into one bucket.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace richtext::rtf {

struct KeyedHash {
    std::uint64_t seed = 0;

    static std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::size_t operator()(std::int32_t key) const { return std::size_t(mix(std::uint32_t(key) ^ seed)); }
};

// Unknown to whoever wrote the input: where the reader lies and when it
// began.
inline std::uint64_t seedFor(const void* reader)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return KeyedHash::mix(reinterpret_cast<std::uintptr_t>(reader) ^ std::uint64_t(now));
}

} // namespace richtext::rtf
