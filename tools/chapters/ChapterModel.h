// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace edition {

// Which of the chapter's named fonts a stretch of text is set in.
enum class FontRole : std::uint8_t {
    Main,    // "Simplified Arabic", most of the text
    Lotus,   // "Lotus Linotype (Arabic)"
    Unicode, // "Arial Unicode MS (Arabic)", a few characters
    Latin,   // "Lotus Linotype", character set 0
};

struct Look {
    FontRole font = FontRole::Main;
    int halfPoints = 32;
    bool bold = false;
    int colour = 0;      // index into the colour table, 0 = automatic
    int expandTwips = 0; // \expndtw
    bool superscript = false;

    bool operator==(const Look&) const = default;
};

// A stretch of text in one look. A note carries a footnote whose mark
// stands at this place; its own text is `text`.
struct Span {
    enum class Kind : std::uint8_t { Text, Note };
    Kind kind = Kind::Text;
    std::u32string text; // may hold U+0009 (a tab)
    Look look;
};

struct Paragraph {
    enum class Kind : std::uint8_t { Heading, SubHeading, Body, Small, Latin };
    Kind kind = Kind::Body;
    bool kashida = true; // \qk0 on a right-aligned paragraph
    std::vector<Span> spans;
};

struct Chapter {
    int number = 0;
    std::vector<Paragraph> paragraphs;
    bool pageAtEnd = false;
};

// Characters of the plain text a reader shows: every character, a tab as
// one, a paragraph end as one, a footnote as its mark in the body plus its
// note (mark, text, paragraph end).
std::size_t visibleLength(const Paragraph& paragraph);
std::size_t visibleLength(const Chapter& chapter);

} // namespace edition
