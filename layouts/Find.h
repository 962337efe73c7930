// SPDX-License-Identifier: MIT
#pragma once

// The switch that makes the search run and the reader's find ignore the
// Arabic marks, as both boxes offer it.

#include <string_view>

namespace layouts {

struct SwitchTexts {
    std::string_view caption;       // the context menu's entry
    std::string_view key;           // in the portable form: "F8"
    std::string_view onDescription; // the box's, for a screen reader, while on
};

inline constexpr SwitchTexts ignoreMarks{"تجاهل الحركات", "F8", "تجاهل الحركات مفعّل"};

} // namespace layouts
