// SPDX-License-Identifier: MIT
#pragma once

// One text stream the RTF reader writes with its runs and paragraphs: the
// body, or the notes. A paragraph's separator is written only when
// something follows it, so a last paragraph mark leaves no empty paragraph
// behind; a run that goes on in the format of the one before lengthens it.

#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RunFormats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace richtext::rtf {

struct Sink {
    std::u16string text;
    std::vector<CharRun> runs;
    std::vector<Paragraph> paragraphs;
    std::int32_t paragraphStart = 0;
    bool separatorPending = false;
    bool openStartsPage = false; // the open paragraph begins a new page
    bool nextStartsPage = false; // so does the one after it
    // The script of the open paragraph's last strong character (Weak: none
    // yet), as far as the text before `strongKnownTo` tells; the rest is
    // looked at only when a run needs it.
    Script lastStrong = Script::Weak;
    std::int32_t strongKnownTo = 0;

    std::int32_t size() const { return std::int32_t(text.size()); }
    bool paragraphEmpty() const { return separatorPending || size() == paragraphStart; }

    void addRun(std::int32_t start, std::int32_t length, std::int32_t format)
    {
        if (length <= 0)
            return;
        if (!runs.empty()) {
            CharRun& last = runs.back();
            if (last.format == format && last.start + last.length == start) {
                last.length += length;
                return;
            }
        }
        runs.push_back({start, length, format});
    }
};

} // namespace richtext::rtf
