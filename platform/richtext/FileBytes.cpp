// SPDX-License-Identifier: MIT
#include "platform/richtext/FileBytes.h"

#include "platform/base/Failure.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace richtext {

namespace {

// Reads on into buffer from filled up to its size; at that size, probes
// whether the file grew. False on an error.
bool readOn(int fd, std::string& buffer, std::size_t& filled, bool toEnd)
{
    while (true) {
        // With toEnd unset a full buffer is the goal reached, and the rest of the file stays
        // unread for a later call.
        if (filled == buffer.size()) {
            if (!toEnd)
                return true;
            // At the size the file had, or it grew: probe before growing.
            char probe[4096];
            // Probing into the stack spares the buffer a reallocation when the file kept its size,
            // as the read then gives 0. Whatever does arrive is appended, which leaves the buffer
            // full again and leads to another probe.
            const ssize_t n = ::read(fd, probe, sizeof probe);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n == 0;
            buffer.append(probe, std::size_t(n));
            filled += std::size_t(n);
            continue;
        }
        const ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // readHead also ends here when it asks for more bytes than the file holds.
        if (n == 0) {
            buffer.resize(filled); // the file shrank meanwhile
            return true;
        }
        filled += std::size_t(n);
    }
}

} // namespace

FileReader::FileReader(const std::string& path)
    : FileReader(platform::FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), path)
{}

FileReader::FileReader(const platform::PrivateFolder& folder, std::string_view name)
    : FileReader(folder.openFile(name), folder.filePath(name).string())
{}

// Both public constructors end here, so a failed open is noticed only now, by the invalid
// descriptor. Opening a directory for reading can succeed, hence the check for a regular file.
FileReader::FileReader(platform::FileDescriptor fd, std::string path) : fd_(std::move(fd)), path_(std::move(path))
{
    struct stat info {};
    if (!fd_.valid() || ::fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw platform::Failure::format(platform::failures::cannotOpenFile, path_);
    size_ = std::size_t(info.st_size);
}

// The descriptor's own offset marks where reading goes on, so bytes must hold exactly what this
// reader has delivered so far.
void FileReader::readHead(std::string& bytes, std::size_t count)
{
    std::size_t filled = bytes.size();
    if (filled >= count)
        return;
    bytes.resize(count);
    if (!fd_.valid() || !readOn(fd_.get(), bytes, filled, false))
        throw platform::Failure::format(platform::failures::cannotOpenFile, path_);
}

void FileReader::readRest(std::string& bytes)
{
    if (!tryReadRest(bytes))
        throw platform::Failure::format(platform::failures::cannotOpenFile, path_);
}

bool FileReader::tryReadRest(std::string& bytes) noexcept
{
    if (!fd_.valid())
        return false;
    // Declared outside the try block and advanced by readOn, so it is right even after an
    // exception.
    std::size_t filled = bytes.size();
    bool read = false;
    try {
        // The larger of the two, as a head longer than the size at opening must not be cut.
        bytes.resize(std::max(size_, filled));
        read = readOn(fd_.get(), bytes, filled, true);
    } catch (...) {
        read = false; // no room for the rest
    }
    // Drops the zeros that resize put after the last byte read.
    if (!read)
        bytes.resize(filled);
    // Closed on failure too, so a second call returns false.
    fd_.reset();
    return read;
}

// The file is closed before anything is parsed.
std::string readFileBytes(const std::string& path)
{
    std::string bytes;
    FileReader(path).readRest(bytes);
    return bytes;
}

std::string readFileBytes(const platform::PrivateFolder& folder, std::string_view name)
{
    std::string bytes;
    FileReader(folder, name).readRest(bytes);
    return bytes;
}

} // namespace richtext
