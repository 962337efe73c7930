// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace edition {

// xorshift64*: the same numbers on every compiler and library, so the
// edition is the same byte for byte wherever it is built.
class Prng {
public:
    explicit Prng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    std::uint64_t next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }

    // A number in [0, n); n > 0.
    int below(int n) { return static_cast<int>((next() >> 33) % static_cast<std::uint64_t>(n)); }

    // A number in [low, high].
    int between(int low, int high) { return low + below(high - low + 1); }

    // True with the chance percent / 100.
    bool chance(int percent) { return below(100) < percent; }

    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
    }

private:
    std::uint64_t state_;
};

} // namespace edition
