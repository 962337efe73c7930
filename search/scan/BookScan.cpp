// SPDX-License-Identifier: MIT
#include "search/scan/BookScan.h"

#include "content/Catalogue.h"
#include "content/Extraction.h"

#include <vector>

namespace search {

int scanBook(const platform::ResourceModule& edition, content::TemporaryFolder& folder, richtext::RichView& view,
             const std::u16string& query, const ChapterHits& onChapter, platform::MatchMode mode)
{
    folder.createIfMissing();
    return scanChapters(edition, folder, view, query, onChapter, mode);
}

int scanChapters(const platform::ResourceModule& edition, const content::TemporaryFolder& folder,
                 richtext::RichView& view, const std::u16string& query, const ChapterHits& onChapter,
                 platform::MatchMode mode)
{
    std::vector<Hit> hits;
    int total = 0;
    // The first chapter's file takes the place of one a view may still be
    // reading; the next are written over the one this view has read whole.
    auto old = content::OldFile::mayBeOpen;
    for (int n = 1; n <= content::chapterCount; ++n) {
        content::ExtractChapter(n, edition, folder, old);
        view.loadFromFile(folder.folder(), content::chapterFileName);
        old = view.isComplete() ? content::OldFile::closed : content::OldFile::mayBeOpen;
        hits.clear();
        scanChapter(view, query, n, hits, mode);
        total += int(hits.size());
        onChapter(n, hits);
    }
    return total;
}

void scanChapter(richtext::RichView& view, const std::u16string& query, int chapter, std::vector<Hit>& hits,
                 platform::MatchMode mode)
{
    view.setSelStart(0);
    view.setSelLength(0);
    // The chapter is folded once, not at every find.
    const platform::TextMatcher matcher(view.text(), query, mode);
    for (platform::TextSpan found = matcher.next(0); found.found();) {
        view.setSelStart(found.start);
        view.setSelLength(found.length);
        const Hit hit{view.selStart(), view.selLength(), chapter};
        hits.push_back(hit);
        found = matcher.next(std::size_t(hit.start + hit.len));
    }
}

} // namespace search
