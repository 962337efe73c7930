#include "search/scan/BookScan.h"

#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/TemporaryFolder.h"

#include <vector>

namespace search {

int scanBook(const platform::ResourceModule& edition, const platform::PrivateFolder& folder,
             richtext::RichView& view, const std::u16string& query, const ChapterHits& onChapter)
{
    content::createFolderIfMissing(folder);
    return scanChapters(edition, folder, view, query, onChapter);
}

int scanBook(const platform::ResourceModule& edition, richtext::RichView& view, const std::u16string& query,
             const ChapterHits& onChapter)
{
    content::createFolderIfMissing();
    return scanChapters(edition, content::temporaryFolder(), view, query, onChapter);
}

int scanChapters(const platform::ResourceModule& edition, const platform::PrivateFolder& folder,
                 richtext::RichView& view, const std::u16string& query, const ChapterHits& onChapter)
{
    std::vector<Hit> hits;
    int total = 0;
    for (int n = 1; n <= content::chapterCount; ++n) {
        content::ExtractChapter(n, edition, folder);
        view.loadFromFile(folder, content::chapterFileName);
        hits.clear();
        scanChapter(view, query, n, hits);
        total += int(hits.size());
        onChapter(n, hits);
    }
    return total;
}

void scanChapter(richtext::RichView& view, const std::u16string& query, int chapter,
                 std::vector<Hit>& hits)
{
    view.setSelStart(0);
    view.setSelLength(0);
    // A hit of length 0 would never move the next find on.
    if (query.empty())
        return;
    const int length = view.textLength();
    const int queryLength = int(query.size());
    int p = view.findText(query, 0, length);
    while (p != -1) {
        view.setSelStart(p);
        view.setSelLength(queryLength);
        const Hit hit{view.selStart(), view.selLength(), chapter};
        hits.push_back(hit);
        const int s = hit.start + hit.len;
        p = view.findText(query, s, length - s);
    }
}

} // namespace search
