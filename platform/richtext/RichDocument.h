// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace richtext {

// Character formatting of a run, resolved from the RTF state.
struct CharFormat {
    enum class VerticalAlign : std::uint8_t { Baseline, Superscript, Subscript };

    std::string fontName;   // as the font table names it (UTF-8)
    int fontCharset = 0;    // \fcharset of that font
    int fontFamily = 0;     // 0 nil, 1 roman, 2 swiss, 3 modern, 4 script, 5 decor, 6 tech, 7 bidi
    int halfPoints = 24;    // \fs
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false;  // false: the view's default text colour
    std::uint32_t color = 0; // 0xRRGGBB
    VerticalAlign verticalAlign = VerticalAlign::Baseline;
    int raiseHalfPoints = 0; // \up (positive) / \dn (negative)
    int expandTwips = 0;     // \expndtw
    bool rtl = false;        // \rtlch

    bool operator==(const CharFormat&) const = default;
};

struct ParagraphFormat {
    // Absolute sides of the page, whatever the paragraph's direction.
    enum class Align : std::uint8_t { Left, Right, Center, Justify };

    Align align = Align::Left;
    bool rtl = false;
    int leftIndent = 0;   // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;  // \sl, 0 = single
    bool pageBreakBefore = false;

    bool operator==(const ParagraphFormat&) const = default;
};

// A run of text in one format: [start, start + length) of RichDocument::text.
struct CharRun {
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::int32_t format = 0; // index into RichDocument::formats
};

// One paragraph: [start, start + length) of the text, without its ending
// separator. A u'\n' inside that range is a line break (\line).
struct Paragraph {
    std::int32_t start = 0;
    std::int32_t length = 0;
    ParagraphFormat format;
};

// An automatic footnote: its mark in the body and its numbered note, which
// stands after the body text so that it can be read and searched.
struct Footnote {
    std::int32_t number = 0;     // 1, 2, 3 ...
    std::int32_t markStart = 0;  // position of the superscript mark in the text
    std::int32_t markLength = 0;
    std::int32_t noteStart = 0;  // first paragraph of the note, in the notes area
    std::int32_t noteLength = 0;
};

// A document as the views present it. `text` is the plain text every find,
// selection and hit counts in (UTF-16 code units from 0); paragraphs are
// separated by u'\n'. Runs and paragraphs cover the text in order without
// gaps or overlaps.
//
// The text is what QTextDocument::toPlainText() gives for the same content,
// position for position:
// - a no-break space (\~, \u160, a byte 0xA0) is stored as ' ', and U+2028
//   and U+2029 as u'\n' line breaks; an optional hyphen (\-) adds nothing;
// - the last paragraph mark adds no u'\n' and no empty paragraph: "a\par"
//   is the one paragraph "a", "a\par\par" is "a" and "" ("a\n");
// - a page break (\page) adds no character: the paragraph after the one it
//   stands in (or the one it opens) gets pageBreakBefore;
// - footnote marks (\chftn) are their numbers, 1, 2, 3 ..., as superscript
//   runs; the notes follow the body: a paragraph of twelve U+2015 as a
//   rule, then each note's paragraphs, the first led by its number (the
//   note's own \chftn, or the number and a space when it has none).
struct RichDocument {
    std::u16string text;
    std::vector<CharFormat> formats;
    std::vector<CharRun> runs;
    std::vector<Paragraph> paragraphs;
    std::vector<Footnote> footnotes;
};

} // namespace richtext
