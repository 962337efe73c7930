// SPDX-License-Identifier: MIT
#pragma once

// The figures every benchmark reports its rounds by.

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline double milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Of several rounds on a shared machine; 0 for none.
inline double median(std::vector<double> v)
{
    std::ranges::sort(v);
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace bench
