// SPDX-License-Identifier: MIT
#pragma once

#include "platform/base/Files.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {
class PrivateFolder;
}

namespace richtext {

// A regular file open for reading, read from its start on: a head first,
// the rest when wanted. Its content cannot change while it is open, as the
// program writes every file anew under its name; a file deleted meanwhile
// stays readable until closed. Opening throws platform::Failure "Cannot
// open file %s" with the path.
class FileReader {
public:
    explicit FileReader(const std::string& path);
    // The file <name> of a checked folder, opened relative to it
    // (PrivateFolder::openFile), so that nothing put in the folder's place
    // since it was written is read.
    FileReader(const platform::PrivateFolder& folder, std::string_view name);

    std::size_t size() const noexcept { return size_; } // when opened

    // Extends bytes, read from the start, to the first `count` bytes, or
    // to all the file holds. Throws "Cannot open file %s".
    void readHead(std::string& bytes, std::size_t count);
    // Extends bytes to the whole file and closes it; throws as above.
    void readRest(std::string& bytes);
    // The same where no failure can be shown: bytes keep what was read.
    bool tryReadRest(std::string& bytes) noexcept;

private:
    FileReader(platform::FileDescriptor fd, std::string path);

    platform::FileDescriptor fd_;
    std::string path_;
    std::size_t size_ = 0;
};

// The whole of a regular file, in one read; the file is closed on return.
// Throws platform::Failure "Cannot open file %s" with the path.
std::string readFileBytes(const std::string& path);
std::string readFileBytes(const platform::PrivateFolder& folder, std::string_view name);

} // namespace richtext
