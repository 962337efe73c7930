#include "content/TemporaryFolder.h"

#include <cstdlib>

namespace content {

using platform::PrivateFolder;

std::string pageFileName(int k)
{
    return std::to_string(k) + ".htm";
}

namespace {

platform::CopyFolder& copyFolder()
{
    // Destroyed when the program ends normally, signals included; removed
    // as well when a signal ends it in the middle of a handler.
    static platform::CopyFolder folder(PrivateFolder::forUser(folderName));
    static const bool removedAtQuickExit = std::at_quick_exit([] { folder.removeNow(); }) == 0;
    (void)removedAtQuickExit;
    return folder;
}

} // namespace

void takeTemporaryFolder()
{
    copyFolder();
}

const PrivateFolder& temporaryFolder()
{
    return copyFolder().folder();
}

std::filesystem::path chapterFilePath(const PrivateFolder& folder)
{
    return folder.filePath(chapterFileName);
}

std::filesystem::path chapterFilePath()
{
    return chapterFilePath(temporaryFolder());
}

std::filesystem::path pageFilePath(int k, const PrivateFolder& folder)
{
    return folder.filePath(pageFileName(k));
}

std::filesystem::path pageFilePath(int k)
{
    return pageFilePath(k, temporaryFolder());
}

void createFolder(const PrivateFolder& folder)
{
    folder.create();
}

void createFolder()
{
    copyFolder().create();
}

void createFolderIfMissing(const PrivateFolder& folder)
{
    if (!folder.exists())
        folder.create();
}

void createFolderIfMissing()
{
    if (!folderExists())
        createFolder();
}

bool folderExists(const PrivateFolder& folder)
{
    return folder.exists();
}

bool folderExists()
{
    return folderExists(temporaryFolder());
}

bool deleteChapterFile(const PrivateFolder& folder)
{
    return folder.remove(chapterFileName);
}

bool deleteChapterFile()
{
    return deleteChapterFile(temporaryFolder());
}

bool deletePageFile(int k, const PrivateFolder& folder)
{
    return folder.remove(pageFileName(k));
}

bool deletePageFile(int k)
{
    return deletePageFile(k, temporaryFolder());
}

} // namespace content
