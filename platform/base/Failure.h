#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A failure carrying the text the user sees (UTF-8). Thrown by any layer,
// caught once by the application's failure handler.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& text) : std::runtime_error(text) {}

    // Replaces the first "%s" of a platform message by an argument, as the
    // message tables of the platform do ("Cannot create file %s").
    static Failure format(std::string_view message, std::string_view argument);
};

} // namespace platform
