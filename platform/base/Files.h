#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Owns one file descriptor and closes it once.
class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() { reset(); }

    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept;
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

// A file being written. Closed by close() or, on any way out, by the
// destructor.
class OutputFile {
public:
    OutputFile(FileDescriptor fd, std::filesystem::path path) noexcept;

    // Writes every byte; a disk that takes fewer bytes than asked is the
    // failure "Stream write error", and the file keeps what it took.
    void write(std::span<const unsigned char> bytes);
    void close() noexcept { fd_.reset(); }

    bool isOpen() const noexcept { return fd_.valid(); }
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    FileDescriptor fd_;
    std::filesystem::path path_;
};

// One folder of the user's own, for files that pass between the program and
// a viewer. Other users may share its parent (a sticky temporary folder), so
// before each operation the folder itself is checked: a real directory (no
// symbolic link), owned by this user, with no group or other permissions.
// Files are then made and removed relative to that checked folder, never by
// path.
class PrivateFolder {
public:
    explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}

    // $XDG_RUNTIME_DIR/<name> when that is set, else <tmp>/<name>-<uid>.
    static PrivateFolder forUser(std::string_view name);

    const std::filesystem::path& path() const noexcept { return path_; }
    std::filesystem::path filePath(std::string_view name) const { return path_ / name; }

    // Makes the folder with mode 0700. Any failure, an existing folder
    // included, is the caller's to ignore: it returns false.
    bool create() const noexcept;
    // True when a directory (not a link to one) stands at the path.
    bool exists() const noexcept;

    // The checked folder, or an invalid descriptor with errno set (ENOENT,
    // ENOTDIR or ELOOP for a link, EPERM for a wrong owner or mode).
    FileDescriptor open() const noexcept;

    // Creates the file <name> (or truncates an existing one) for writing,
    // mode 0600, refusing a symbolic link; "Cannot create file %s" with the
    // full path when the folder or the file does not allow it.
    OutputFile createFile(std::string_view name) const;

    // Deletes the file <name>; false when it could not.
    bool remove(std::string_view name) const noexcept;

private:
    std::filesystem::path path_;
};

} // namespace platform
