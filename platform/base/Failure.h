// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A failure carrying the text the user sees (UTF-8). Thrown by any layer,
// caught once by the application's failure handler.
class Failure : public std::runtime_error {
public:
    explicit Failure(std::string_view text) : std::runtime_error(std::string(text)) {}

    // A message with its first "%s" replaced by the argument ("Cannot create
    // file %s" and a path); a message without one stays as it is.
    static Failure format(std::string_view message, std::string_view argument);
};

// The platform's failure texts, as the user reads them.
namespace failures {
inline constexpr std::string_view resourceNotFound = "Resource %s not found";
inline constexpr std::string_view cannotCreateFile = "Cannot create file %s";
inline constexpr std::string_view cannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view streamWriteError = "Stream write error";
inline constexpr std::string_view damagedStream = "error";  // zlib's word for any damage
inline constexpr std::string_view jpegError = "JPEG error #%s";
inline constexpr std::string_view iconNotPng = "The icon is not a PNG picture";
inline constexpr std::string_view visibleWindowModal = "Cannot make a visible window modal";
inline constexpr std::string_view noDefaultPrinter = "There is no default printer";
inline constexpr std::string_view printerCannotOpen = "The printer cannot be opened";
inline constexpr std::string_view printingFailed = "Printing failed";
inline constexpr std::string_view emptyPageRect = "The page rectangle is empty";
} // namespace failures

} // namespace platform
