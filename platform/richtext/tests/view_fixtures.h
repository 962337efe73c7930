// SPDX-License-Identifier: MIT
#pragma once

// Documents built in code, for the view's tests.

#include "platform/richtext/RichDocument.h"

#include <initializer_list>
#include <string>

namespace richtext::testing {

// One paragraph for makeDocument. The run format covers the whole text, and both formats can be
// left at their defaults.
struct Para {
    std::u16string text;
    ParagraphFormat format = {};
    CharFormat run = {};
};

// Sizes are in half-points, so the default of 32 is 16 points.
inline CharFormat arabicRun(int halfPoints = 32)
{
    CharFormat format;
    format.fontName = "Simplified Arabic";
    format.fontCharset = 178;
    format.fontFamily = 7;
    format.halfPoints = halfPoints;
    format.rtl = true;
    return format;
}

inline ParagraphFormat rtlParagraph(ParagraphFormat::Align align = ParagraphFormat::Align::Right)
{
    ParagraphFormat format;
    format.align = align;
    format.rtl = true;
    return format;
}

// One run per paragraph, paragraphs joined by '\n'.
inline RichDocument makeDocument(std::initializer_list<Para> paras)
{
    RichDocument doc;
    for (const Para& p : paras) {
        // Asks for paragraphs rather than text, so that an empty first paragraph still gets its
        // separator. For "ab" and "c" the text is "ab\nc" with starts 0 and 3; the separator
        // belongs to no run or paragraph.
        if (!doc.paragraphs.empty())
            doc.text.push_back(u'\n');
        const auto start = std::int32_t(doc.text.size());
        doc.text += p.text;
        const auto length = std::int32_t(p.text.size());
        doc.formats.push_back(p.run);
        // The index refers to the format pushed just before, so the two steps must keep this
        // order.
        doc.runs.push_back({start, length, std::int32_t(doc.formats.size() - 1)});
        doc.paragraphs.push_back({start, length, p.format});
    }
    return doc;
}

} // namespace richtext::testing
