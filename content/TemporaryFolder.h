#pragma once

#include "platform/base/Files.h"

#include <filesystem>
#include <string>
#include <string_view>

// The one folder through which documents pass to the views, and its files.
// It is this running copy's own folder inside the user's ($XDG_RUNTIME_DIR/
// kitab, else kitab-<uid> in the system's temporary folder), never a folder
// shared between users or between copies. The overloads that take a folder
// are for tests; the program has no other.
namespace content {

inline constexpr std::string_view folderName = "kitab";
inline constexpr std::string_view chapterFileName = "5.rtf";

// "1.htm", "2.htm", "3.htm" for pages 1 to 3.
std::string pageFileName(int k);

// Makes this copy's folder at start-up, removing those of copies that are
// gone; the folder goes again, with its files, when the program ends.
void takeTemporaryFolder();
const platform::PrivateFolder& temporaryFolder();

std::filesystem::path chapterFilePath(const platform::PrivateFolder& folder);
std::filesystem::path chapterFilePath();
std::filesystem::path pageFilePath(int k, const platform::PrivateFolder& folder);
std::filesystem::path pageFilePath(int k);

// The callers' folder steps. None reports a failure: a folder that cannot
// be made shows up as "Cannot create file %s" at the extraction.
void createFolder(const platform::PrivateFolder& folder);           // every time
void createFolder();
void createFolderIfMissing(const platform::PrivateFolder& folder);  // only when missing
void createFolderIfMissing();
bool folderExists(const platform::PrivateFolder& folder);
bool folderExists();

// Deleting after loading or showing; false when the file could not be
// deleted, which the callers ignore.
bool deleteChapterFile(const platform::PrivateFolder& folder);
bool deleteChapterFile();
bool deletePageFile(int k, const platform::PrivateFolder& folder);
bool deletePageFile(int k);

} // namespace content
