#include "content/Extraction.h"

#include "content/Catalogue.h"
#include "content/TemporaryFolder.h"
#include "platform/base/InflateReader.h"

#include <array>

namespace content {

void ExtractChapter(int n, const platform::ResourceModule& module, const platform::PrivateFolder& folder)
{
    platform::OutputFile file = folder.createFile(chapterFileName);
    platform::InflateReader reader(module.bytes(chapterName(n), chapterType));
    std::array<unsigned char, 4096> buffer;
    while (const std::size_t m = reader.read(buffer))
        file.write(std::span(buffer).first(m));
    file.close();
}

void CopyPage(int k, const platform::ResourceModule& module, const platform::PrivateFolder& folder)
{
    const auto bytes = module.bytes(pageName(k), pageType);
    platform::OutputFile file = folder.createFile(pageFileName(k));
    file.write(bytes);
    file.close();
}

} // namespace content
