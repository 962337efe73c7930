// SPDX-License-Identifier: MIT
#include "content/TemporaryFolder.h"

namespace content {

std::string pageFileName(int k)
{
    return std::to_string(k) + ".htm";
}

TemporaryFolder::TemporaryFolder() : TemporaryFolder(platform::PrivateFolder::forUser(folderName)) {}

TemporaryFolder::TemporaryFolder(platform::PrivateFolder user) : copy_(std::move(user)) {}

TemporaryFolder::~TemporaryFolder() = default;

void TemporaryFolder::removeAtQuickExit()
{
    copy_.removeAtQuickExit();
}

std::filesystem::path TemporaryFolder::chapterFilePath() const
{
    return folder().filePath(chapterFileName);
}

std::filesystem::path TemporaryFolder::pageFilePath(int k) const
{
    return folder().filePath(pageFileName(k));
}

void TemporaryFolder::create()
{
    copy_.create();
}

void TemporaryFolder::createIfMissing()
{
    if (!exists())
        create();
}

bool TemporaryFolder::exists() const noexcept
{
    return folder().exists();
}

bool TemporaryFolder::deleteChapterFile() const noexcept
{
    return folder().remove(chapterFileName);
}

bool TemporaryFolder::deletePageFile(int k) const noexcept
{
    return folder().remove(pageFileName(k));
}

} // namespace content
