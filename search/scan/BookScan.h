// SPDX-License-Identifier: MIT
#pragma once

#include "content/TemporaryFolder.h"
#include "platform/base/Resources.h"
#include "platform/base/TextMatch.h"
#include "platform/richtext/RichView.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The search run's work on the book, apart from its window: every chapter
// extracted afresh into the temporary folder, loaded into a view that is
// never shown, and walked with the find rule. Nothing is cached.
namespace search {

// One hit as the view reported it once selected.
struct Hit {
    std::int32_t start = 0;
    std::int32_t len = 0;
    std::int32_t chapter = 0;

    bool operator==(const Hit&) const = default;
};

// Called once per chapter, 1 to 10 in order, right after it is scanned,
// with its hits in increasing position (none, often). The span lasts until
// the call returns.
using ChapterHits = std::function<void(int chapter, std::span<const Hit> hits)>;

// Makes the folder if it is missing (silently, once), then scans the
// chapters as scanChapters. Returns the number of hits in the book.
int scanBook(const platform::ResourceModule& edition, content::TemporaryFolder& folder, richtext::RichView& view,
             const std::u16string& query, const ChapterHits& onChapter,
             platform::MatchMode mode = platform::MatchMode::exact);

// Extracts each chapter into 5.rtf in the folder (left there: chapter 10
// after a whole scan), loads it into the view and reports its hits.
// Returns their number. A failing chapter's Failure ("Cannot create file
// %s", "Resource %s not found", "error", "Cannot open file %s", ...) ends
// the scan there, the hits of the chapters before it already reported. An
// empty query finds nothing.
int scanChapters(const platform::ResourceModule& edition, const content::TemporaryFolder& folder,
                 richtext::RichView& view, const std::u16string& query, const ChapterHits& onChapter,
                 platform::MatchMode mode = platform::MatchMode::exact);

// The walk over the chapter the view holds: from position 0, each hit
// selected and recorded as the view reports it, the next find starting
// right after it, so hits never overlap. Appends to hits.
void scanChapter(richtext::RichView& view, const std::u16string& query, int chapter, std::vector<Hit>& hits,
                 platform::MatchMode mode = platform::MatchMode::exact);

} // namespace search
