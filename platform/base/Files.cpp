#include "platform/base/Files.h"

#include "platform/base/Failure.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int FileDescriptor::release() noexcept
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileDescriptor::reset(int fd) noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

OutputFile::OutputFile(FileDescriptor fd, std::filesystem::path path) noexcept
    : fd_(std::move(fd)), path_(std::move(path))
{
}

void OutputFile::write(std::span<const unsigned char> bytes)
{
    // A short write is not yet a failure: the next attempt tells (EFBIG,
    // ENOSPC) or goes on.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Failure(failures::streamWriteError);
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

PrivateFolder PrivateFolder::forUser(std::string_view name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return PrivateFolder(std::filesystem::path(runtime) / name);
    std::string leaf(name);
    leaf += '-';
    leaf += std::to_string(::geteuid());
    return PrivateFolder(std::filesystem::path(P_tmpdir) / leaf);
}

bool PrivateFolder::create() const noexcept
{
    return ::mkdir(path_.c_str(), 0700) == 0;
}

bool PrivateFolder::exists() const noexcept
{
    struct stat st {};
    return ::lstat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileDescriptor PrivateFolder::open() const noexcept
{
    FileDescriptor dir(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid())
        return dir;
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0)
        return {};
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        errno = EPERM;
        return {};
    }
    return dir;
}

OutputFile PrivateFolder::createFile(std::string_view name) const
{
    std::filesystem::path path = filePath(name);
    const FileDescriptor dir = open();
    if (!dir.valid())
        throw Failure::format(failures::cannotCreateFile, path.string());
    const std::string leaf(name);
    FileDescriptor fd(::openat(dir.get(), leaf.c_str(),
                               O_CREAT | O_TRUNC | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd.valid())
        throw Failure::format(failures::cannotCreateFile, path.string());
    return OutputFile(std::move(fd), std::move(path));
}

bool PrivateFolder::remove(std::string_view name) const noexcept
{
    const FileDescriptor dir = open();
    if (!dir.valid())
        return false;
    const std::string leaf(name);
    return ::unlinkat(dir.get(), leaf.c_str(), 0) == 0;
}

} // namespace platform
