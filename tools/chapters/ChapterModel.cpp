// SPDX-License-Identifier: MIT
#include "tools/chapters/ChapterModel.h"

namespace edition {

// Counts one for the paragraph end, then adds its spans: five characters of text and a note of ten
// give 1 + 5 + 13 = 19.
std::size_t visibleLength(const Paragraph& paragraph)
{
    std::size_t n = 1;
    for (const Span& span : paragraph.spans)
        n += span.kind == Span::Kind::Note ? 1 + 1 + span.text.size() + 1 : span.text.size();
    return n;
}

std::size_t visibleLength(const Chapter& chapter)
{
    std::size_t n = 0;
    for (const Paragraph& p : chapter.paragraphs)
        n += visibleLength(p);
    return n;
}

} // namespace edition
