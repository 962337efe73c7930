// SPDX-License-Identifier: MIT
#pragma once

#include "platform/base/Files.h"

#include <filesystem>
#include <string>
#include <string_view>

// The one folder through which documents pass to the views, and its files.
namespace content {

inline constexpr std::string_view folderName = "kitab";
inline constexpr std::string_view chapterFileName = "5.rtf";

// "1.htm", "2.htm", "3.htm" for pages 1 to 3.
std::string pageFileName(int k);

// This running copy's own folder inside the user's ($XDG_RUNTIME_DIR/kitab,
// else kitab-<uid> in the system's temporary folder), never a folder shared
// between users or between copies: the rules are platform::CopyFolder's.
// The program makes one at start-up and hands it to the windows; it goes,
// with its files, when the program ends.
class TemporaryFolder {
public:
    // In the user's folder, removing the folders of copies that are gone.
    TemporaryFolder();
    // In the given user's folder (a test's scratch one).
    explicit TemporaryFolder(platform::PrivateFolder user);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Removed as well when a signal ends the program in the middle of a
    // handler, without destructors. For the program's one folder only.
    void removeAtQuickExit();

    // Where the files are made, read and removed.
    const platform::PrivateFolder& folder() const noexcept { return copy_.folder(); }
    const std::filesystem::path& path() const noexcept { return folder().path(); }
    std::filesystem::path chapterFilePath() const;
    std::filesystem::path pageFilePath(int k) const;

    // The callers' folder steps, for a folder removed while the program
    // runs. None reports a failure: a folder that cannot be made shows up
    // as "Cannot create file %s" at the extraction.
    void create();          // every time
    void createIfMissing(); // only when missing
    bool exists() const noexcept;

    // Deleting after loading or showing; false when the file could not be
    // deleted, which the callers ignore.
    bool deleteChapterFile() const noexcept;
    bool deletePageFile(int k) const noexcept;

private:
    platform::CopyFolder copy_;
};

} // namespace content
