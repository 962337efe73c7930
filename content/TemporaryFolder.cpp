#include "content/TemporaryFolder.h"

namespace content {

using platform::PrivateFolder;

std::string pageFileName(int k)
{
    return std::to_string(k) + ".htm";
}

PrivateFolder temporaryFolder()
{
    return PrivateFolder::forUser(folderName);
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
    createFolder(temporaryFolder());
}

void createFolderIfMissing(const PrivateFolder& folder)
{
    if (!folder.exists())
        folder.create();
}

void createFolderIfMissing()
{
    createFolderIfMissing(temporaryFolder());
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
