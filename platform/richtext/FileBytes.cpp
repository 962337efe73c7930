// SPDX-License-Identifier: MIT
#include "platform/richtext/FileBytes.h"

#include "platform/base/Failure.h"
#include "platform/base/Files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace richtext {

namespace {

// Reads what is left, into buffer from filled on; false on an error.
bool readRest(int fd, std::string& buffer, std::size_t& filled)
{
    while (true) {
        if (filled == buffer.size()) {
            // At the size the file had, or it grew: probe before growing.
            char probe[4096];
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
        if (n == 0) {
            buffer.resize(filled); // the file shrank meanwhile
            return true;
        }
        filled += std::size_t(n);
    }
}

// All of an open file; path names it in the failure.
std::string readAll(int fd, const std::string& path)
{
    std::string bytes;
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw platform::Failure::format(platform::failures::cannotOpenFile, path);
    bytes.resize(std::size_t(info.st_size));
    std::size_t filled = 0;
    if (!readRest(fd, bytes, filled))
        throw platform::Failure::format(platform::failures::cannotOpenFile, path);
    return bytes;
}

} // namespace

// The file is closed before anything is parsed.
std::string readFileBytes(const std::string& path)
{
    const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return readAll(file.get(), path);
}

std::string readFileBytes(const platform::PrivateFolder& folder, std::string_view name)
{
    const platform::FileDescriptor file = folder.openFile(name);
    return readAll(file.get(), folder.filePath(name).string());
}

} // namespace richtext
