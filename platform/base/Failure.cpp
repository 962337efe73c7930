// SPDX-License-Identifier: MIT
#include "platform/base/Failure.h"

namespace platform {

Failure Failure::format(std::string_view message, std::string_view argument)
{
    std::string text(message);
    const auto at = text.find("%s");
    // Without this check, a message lacking "%s" would make replace throw std::out_of_range
    // instead of returning the Failure.
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return Failure(text);
}

} // namespace platform
