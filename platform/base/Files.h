// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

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
    // One written over from its start: on every way out it ends where the
    // writing ended, whatever it held beyond.
    static OutputFile writtenOver(FileDescriptor fd, std::filesystem::path path) noexcept;
    ~OutputFile();
    OutputFile(OutputFile&&) noexcept = default;
    OutputFile& operator=(OutputFile&&) = delete;

    // Writes every byte; a disk that takes fewer bytes than asked is the
    // failure "Stream write error", and the file keeps what it took.
    void write(std::span<const unsigned char> bytes);
    // Closes the file; a close that fails (a network or quota file system
    // reporting the write only now) is "Stream write error" as well.
    void close();

    bool isOpen() const noexcept { return fd_.valid(); }
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    bool cut() noexcept;

    FileDescriptor fd_;
    std::filesystem::path path_;
    bool over_ = false;
    off_t written_ = 0;
};

// Writes the whole file beside its name and renames it into place, so that
// an interrupted write never leaves a half file that looks up to date, and
// nothing is written through a link that stands at the name. For the build
// tools' outputs, not for the user's folder. "Cannot create file %s" or
// "Stream write error %s" with the path.
void writeFileReplacing(const std::filesystem::path& file, std::span<const unsigned char> bytes);

// One folder of the user's own, for files that pass between the program and
// a viewer. Other users may share its parent (a sticky temporary folder), so
// before each operation the folder itself is checked: a real directory (no
// symbolic link), owned by this user, with no group or other permissions.
// Files are then made, read and removed relative to that checked folder,
// never by path.
class PrivateFolder {
public:
    explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}

    // $XDG_RUNTIME_DIR/<name> when that is an absolute path, else
    // <tmp>/<name>-<uid>.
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

    // Creates the file <name> anew for writing, mode 0600. What stands at
    // the name is never opened: it is replaced only when it is a regular
    // file of this user's, writable by them, with no other name; a symbolic
    // link, a pipe, a hard link or another user's file, like a folder that
    // does not allow it, is "Cannot create file %s" with the full path, and
    // nothing is written.
    OutputFile createFile(std::string_view name) const;
    // The same file written over in place where it may be, a regular file of
    // this user's with no other name, writable by them: that spares the
    // system freeing its pages and finding new ones. Only for a file nobody
    // holds open, as whoever does sees its bytes change; anything else at
    // the name is treated as createFile treats it.
    OutputFile rewriteFile(std::string_view name) const;

    // The file <name> opened for reading without following a link and
    // without blocking, when it is a regular file of this user's; else an
    // invalid descriptor.
    FileDescriptor openFile(std::string_view name) const noexcept;

    // Deletes the file <name>; false when it could not.
    bool remove(std::string_view name) const noexcept;

private:
    std::filesystem::path path_;
};

// This running copy's own folder inside the user's folder, so that copies
// of the program running side by side never share a file; the file names
// inside are the same for every copy. The copy holds a lock on the file
// "lock" in it while it runs: a folder whose lock nobody holds belongs to a
// copy that is gone, and is removed when a copy starts and when one ends.
// Folders are made and removed only under a lock on the user's folder, so
// that no copy ever sees another's folder between its making and its
// locking.
class CopyFolder {
public:
    // Makes the user's folder where missing and this copy's folder in it,
    // and removes those of copies that are gone. When something not the
    // user's own stands at the user's folder (another user's folder, a
    // link, a folder others may enter), nothing is written into or through
    // it: a new private folder of a name nobody could foresee, beside it,
    // takes its place for this copy, and goes when the copy ends. Silent: a
    // folder that cannot be made shows as "Cannot create file %s" at the
    // first file.
    explicit CopyFolder(PrivateFolder user);
    // Removes this copy's folder with its files, and those of copies that
    // are gone.
    ~CopyFolder();
    // The same at once, for a program ending without its destructors.
    void removeNow() noexcept;
    // Has std::quick_exit call removeNow, as the signal path ends a program
    // whose GUI thread is too busy. For one folder in the process only: a
    // later call replaces the earlier folder.
    void removeAtQuickExit();
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;

    // Where this copy's files are made, read and removed.
    const PrivateFolder& folder() const noexcept { return own_; }

    // Makes the user's folder and this copy's where missing (either may have
    // been removed while the copy runs) and locks a folder made anew. False
    // when this copy's folder was there already or cannot be made.
    bool create() noexcept;

private:
    int makeOwn(int user) noexcept;
    FileDescriptor openUser();

    PrivateFolder user_;
    bool userIsOwn_ = false; // made for this copy alone
    PrivateFolder own_;
    FileDescriptor lock_;
};

} // namespace platform
