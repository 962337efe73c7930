// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace platform {
class PrivateFolder;
}

namespace richtext {

// The whole of a regular file, in one read; the file is closed on return.
// Throws platform::Failure "Cannot open file %s" with the path.
std::string readFileBytes(const std::string& path);
// The same for the file <name> of a checked folder, opened relative to it
// (PrivateFolder::openFile), so that nothing put in the folder's place since
// it was written is read.
std::string readFileBytes(const platform::PrivateFolder& folder, std::string_view name);

} // namespace richtext
