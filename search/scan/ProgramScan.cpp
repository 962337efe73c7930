// Apart from BookScan.cpp so that code using only the overloads with a
// module links without the embedded edition.
#include "search/scan/BookScan.h"

#include "content/TemporaryFolder.h"

namespace search {

int scanBook(richtext::RichView& view, const std::u16string& query, const ChapterHits& onChapter)
{
    content::createFolderIfMissing();
    return scanChapters(platform::programModule(), content::temporaryFolder(), view, query, onChapter);
}

} // namespace search
