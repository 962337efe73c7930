#pragma once

#include <string>

namespace richtext {

// The whole of a regular file, in one read; the file is closed on return.
// Throws platform::Failure "Cannot open file %s" with the path.
std::string readFileBytes(const std::string& path);

} // namespace richtext
