// SPDX-License-Identifier: MIT
#include "platform/base/Files.h"

#include "platform/base/Failure.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

OutputFile OutputFile::writtenOver(FileDescriptor fd, std::filesystem::path path) noexcept
{
    OutputFile file(std::move(fd), std::move(path));
    file.over_ = true;
    return file;
}

OutputFile::~OutputFile()
{
    // On the way out of a failure: the file holds what was written.
    if (fd_.valid())
        cut();
}

bool OutputFile::cut() noexcept
{
    if (!over_)
        return true;
    while (::ftruncate(fd_.get(), written_) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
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
        written_ += n;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void OutputFile::close()
{
    const bool cutDone = !fd_.valid() || cut();
    const int fd = fd_.release();
    // Even after EINTR the descriptor is gone on Linux; what it had to say
    // about the written bytes is lost, so that too is a failure.
    if ((fd >= 0 && ::close(fd) != 0) || !cutDone)
        throw Failure(failures::streamWriteError);
}

namespace {

constexpr char lockName[] = "lock";
constexpr std::string_view copyPrefix = "copy-";

bool ownRegularFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Makes room for a new file at leaf: nothing there, or an old file that may
// be replaced, which is removed. The old file is looked at, never opened, so
// that a pipe cannot block and no link is followed. Creating anew rather than
// truncating also spares the wait for the old file's pages still being
// written back.
bool makeRoom(int dir, const char* leaf)
{
    struct stat st {};
    if (::fstatat(dir, leaf, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!ownRegularFile(st) || st.st_nlink != 1 || (st.st_mode & S_IWUSR) == 0)
        return false;
    return ::unlinkat(dir, leaf, 0) == 0 || errno == ENOENT;
}

FileDescriptor openDirectory(int dir, const char* leaf)
{
    FileDescriptor sub(::openat(dir, leaf, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!sub.valid() || ::fstat(sub.get(), &st) != 0 || st.st_uid != ::geteuid())
        return {};
    return sub;
}

// A lock on the file "lock" in dir, made where missing; how is flock's
// (LOCK_NB: none when another holds it). Invalid when it cannot be had.
FileDescriptor lockIn(int dir, int how)
{
    FileDescriptor fd(::openat(dir, lockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !ownRegularFile(st))
        return {};
    while (::flock(fd.get(), how) != 0) {
        if (errno != EINTR)
            return {};
    }
    return fd;
}

std::vector<std::string> entriesOf(int dir)
{
    std::vector<std::string> names;
    DIR* listing = ::fdopendir(::dup(dir));
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

// With the user's folder locked: removes each copy's folder whose lock
// nobody holds, with the files in it.
void removeGoneCopies(int user)
{
    for (const std::string& name : entriesOf(user)) {
        if (!name.starts_with(copyPrefix))
            continue;
        const FileDescriptor folder = openDirectory(user, name.c_str());
        if (!folder.valid() || !lockIn(folder.get(), LOCK_EX | LOCK_NB).valid())
            continue;
        for (const std::string& file : entriesOf(folder.get()))
            ::unlinkat(folder.get(), file.c_str(), 0);
        ::unlinkat(user, name.c_str(), AT_REMOVEDIR);
    }
}

std::string copyName(int attempt)
{
    std::string name(copyPrefix);
    name += std::to_string(::getpid());
    if (attempt > 0)
        name += '-' + std::to_string(attempt);
    return name;
}

} // namespace

PrivateFolder PrivateFolder::forUser(std::string_view name)
{
    // Only an absolute path counts, as the base-directory rules say.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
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
    const std::string leaf(name);
    if (!dir.valid() || !makeRoom(dir.get(), leaf.c_str()))
        throw Failure::format(failures::cannotCreateFile, path.string());
    // O_EXCL: whatever took the name since is not written through.
    FileDescriptor fd(::openat(dir.get(), leaf.c_str(),
                               O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd.valid())
        throw Failure::format(failures::cannotCreateFile, path.string());
    return OutputFile(std::move(fd), std::move(path));
}

OutputFile PrivateFolder::rewriteFile(std::string_view name) const
{
    const FileDescriptor dir = open();
    if (dir.valid()) {
        const std::string leaf(name);
        // Neither a link followed nor a pipe waited on.
        FileDescriptor fd(::openat(dir.get(), leaf.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (fd.valid() && ::fstat(fd.get(), &st) == 0 && ownRegularFile(st) && st.st_nlink == 1
            && (st.st_mode & S_IWUSR) != 0)
            return OutputFile::writtenOver(std::move(fd), filePath(name));
    }
    return createFile(name);
}

FileDescriptor PrivateFolder::openFile(std::string_view name) const noexcept
{
    const FileDescriptor dir = open();
    if (!dir.valid())
        return {};
    const std::string leaf(name);
    FileDescriptor fd(::openat(dir.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !ownRegularFile(st))
        return {};
    return fd;
}

bool PrivateFolder::remove(std::string_view name) const noexcept
{
    const FileDescriptor dir = open();
    if (!dir.valid())
        return false;
    const std::string leaf(name);
    return ::unlinkat(dir.get(), leaf.c_str(), 0) == 0;
}

namespace {

// The one folder the quick exit removes.
CopyFolder* removedAtQuickExit = nullptr;

void removeAtQuickExitNow()
{
    if (removedAtQuickExit)
        removedAtQuickExit->removeNow();
}

} // namespace

CopyFolder::CopyFolder(PrivateFolder user)
    : user_(std::move(user)), own_(user_.filePath(copyName(0)))
{
    const FileDescriptor dir = openUser();
    const FileDescriptor guard = dir.valid() ? lockIn(dir.get(), LOCK_EX) : FileDescriptor();
    if (!guard.valid())
        return;
    removeGoneCopies(dir.get());
    // The name is taken only by a copy with the same process id in another
    // process namespace.
    for (int attempt = 1; makeOwn(dir.get()) == EEXIST && attempt < 100; ++attempt)
        own_ = PrivateFolder(user_.filePath(copyName(attempt)));
}

CopyFolder::~CopyFolder()
{
    if (removedAtQuickExit == this)
        removedAtQuickExit = nullptr;
    removeNow();
}

void CopyFolder::removeNow() noexcept
{
    const FileDescriptor dir = user_.open();
    const FileDescriptor guard = dir.valid() ? lockIn(dir.get(), LOCK_EX) : FileDescriptor();
    if (!guard.valid())
        return;
    // Without its lock this copy's folder is one of a copy that is gone.
    lock_.reset();
    removeGoneCopies(dir.get());
    if (userIsOwn_) {
        ::unlinkat(dir.get(), lockName, 0);
        ::rmdir(user_.path().c_str());
    }
}

void CopyFolder::removeAtQuickExit()
{
    static const bool registered = std::at_quick_exit(removeAtQuickExitNow) == 0;
    (void)registered;
    removedAtQuickExit = this;
}

// The user's folder, made where missing; when what stands there is not the
// user's own, a new one beside it.
FileDescriptor CopyFolder::openUser()
{
    user_.create();
    FileDescriptor dir = user_.open();
    if (dir.valid() || errno == ENOENT)
        return dir;
    std::string pattern = user_.path().string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return dir;
    user_ = PrivateFolder(pattern);
    userIsOwn_ = true;
    own_ = PrivateFolder(user_.filePath(copyName(0)));
    return user_.open();
}

bool CopyFolder::create() noexcept
{
    user_.create();
    const FileDescriptor dir = user_.open();
    const FileDescriptor guard = dir.valid() ? lockIn(dir.get(), LOCK_EX) : FileDescriptor();
    return guard.valid() && makeOwn(dir.get()) == 0;
}

// With the user's folder locked: 0 when this copy's folder was made and
// locked, else the error (EEXIST when it was there).
int CopyFolder::makeOwn(int user) noexcept
{
    const std::string leaf = own_.path().filename().string();
    if (::mkdirat(user, leaf.c_str(), 0700) != 0)
        return errno;
    const FileDescriptor folder = openDirectory(user, leaf.c_str());
    lock_ = folder.valid() ? lockIn(folder.get(), LOCK_EX | LOCK_NB) : FileDescriptor();
    return lock_.valid() ? 0 : EACCES;
}

void writeFileReplacing(const std::filesystem::path& file, std::span<const unsigned char> bytes)
{
    const std::filesystem::path part = file.string() + ".part";
    std::error_code error;
    std::filesystem::remove(part, error); // a leftover of an interrupted build
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out)
            throw Failure::format(failures::cannotCreateFile, part.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw Failure::format(std::string(failures::streamWriteError) + " %s", part.string());
    }
    std::filesystem::rename(part, file, error);
    if (error)
        throw Failure::format(failures::cannotCreateFile, file.string());
}

} // namespace platform
