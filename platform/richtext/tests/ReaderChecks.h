// SPDX-License-Identifier: MIT
#pragma once

// Helpers shared by the reader's tests: UTF-8 <-> UTF-16 for readable
// fixtures and a check of the model's invariants.

#include "platform/base/Text.h"
#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

namespace richtext::test {

inline std::u16string u16(std::string_view utf8)
{
    return platform::utf16(utf8);
}

inline std::string utf8(std::u16string_view text)
{
    return platform::utf8(text);
}

// Runs cover the text in order without gaps; paragraphs cover it with one
// u'\n' between each two; every index and range lies inside.
inline void expectWellFormed(const RichDocument& doc)
{
    const auto size = std::int32_t(doc.text.size());
    std::int32_t at = 0;
    for (const CharRun& run : doc.runs) {
        ASSERT_EQ(run.start, at) << "runs must be contiguous";
        ASSERT_GT(run.length, 0);
        ASSERT_GE(run.format, 0);
        ASSERT_LT(std::size_t(run.format), doc.formats.size());
        at += run.length;
    }
    if (!doc.runs.empty() || size > 0) {
        ASSERT_EQ(at, size) << "runs must cover the text";
    }
    at = 0;
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const Paragraph& p = doc.paragraphs[i];
        ASSERT_EQ(p.start, at) << "paragraph " << i;
        ASSERT_GE(p.length, 0);
        at = p.start + p.length;
        ASSERT_LE(at, size);
        if (i + 1 < doc.paragraphs.size()) {
            ASSERT_LT(at, size);
            ASSERT_EQ(doc.text[std::size_t(at)], u'\n');
            ++at;
        }
    }
    if (!doc.paragraphs.empty()) {
        ASSERT_EQ(at, size) << "paragraphs must cover the text";
    }
    for (const Footnote& note : doc.footnotes) {
        ASSERT_GE(note.markStart, 0);
        ASSERT_LE(note.markStart + note.markLength, size);
        ASSERT_GE(note.noteStart, 0);
        ASSERT_LE(note.noteStart + note.noteLength, size);
    }
}

// The format of the run holding position `at`.
inline const CharFormat& formatAt(const RichDocument& doc, std::int32_t at)
{
    for (const CharRun& run : doc.runs)
        if (at >= run.start && at < run.start + run.length)
            return doc.formats[std::size_t(run.format)];
    static const CharFormat none;
    ADD_FAILURE() << "no run at " << at;
    return none;
}

// A fixture and the text it must give (UTF-8), for tables of cases.
struct TextCase {
    const char* name;
    std::string rtf;
    const char* expected;
};

inline void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// `inner` inside `depth` groups.
inline std::string nested(std::size_t depth, const std::string& inner)
{
    return std::string(depth, '{') + inner + std::string(depth, '}');
}

// Two models alike in everything they show: the text, each run with its
// format (their numbering aside), the paragraphs and the notes.
inline void expectSameModel(const RichDocument& a, const RichDocument& b)
{
    ASSERT_EQ(a.text, b.text);
    ASSERT_EQ(a.runs.size(), b.runs.size());
    for (std::size_t i = 0; i < a.runs.size(); ++i) {
        ASSERT_EQ(a.runs[i].start, b.runs[i].start) << "run " << i;
        ASSERT_EQ(a.runs[i].length, b.runs[i].length) << "run " << i;
        ASSERT_TRUE(a.formats[std::size_t(a.runs[i].format)] == b.formats[std::size_t(b.runs[i].format)])
            << "the format of run " << i;
    }
    ASSERT_EQ(a.paragraphs.size(), b.paragraphs.size());
    for (std::size_t i = 0; i < a.paragraphs.size(); ++i) {
        ASSERT_EQ(a.paragraphs[i].start, b.paragraphs[i].start) << "paragraph " << i;
        ASSERT_EQ(a.paragraphs[i].length, b.paragraphs[i].length) << "paragraph " << i;
        ASSERT_TRUE(a.paragraphs[i].format == b.paragraphs[i].format) << "the format of paragraph " << i;
    }
    ASSERT_EQ(a.footnotes.size(), b.footnotes.size());
    for (std::size_t i = 0; i < a.footnotes.size(); ++i) {
        const Footnote& x = a.footnotes[i];
        const Footnote& y = b.footnotes[i];
        ASSERT_EQ(std::tie(x.number, x.markStart, x.markLength, x.noteStart, x.noteLength),
                  std::tie(y.number, y.markStart, y.markLength, y.noteStart, y.noteLength))
            << "note " << i;
    }
}

// What every reading must give: the expected text, the same text from the
// plain-text path, and a sound model, the one that reading every word one
// by one gives.
inline void expectReads(const std::string& bytes, const char* expected, const ReadOptions& options = {})
{
    const RichDocument model = readRtf(bytes, options);
    EXPECT_EQ(utf8(model.text), expected);
    EXPECT_EQ(readRtfPlainText(bytes, options), model.text) << "the plain text must be the model's";
    expectWellFormed(model);
    ReadOptions wordByWord = options;
    wordByWord.wordByWord = true;
    expectSameModel(model, readRtf(bytes, wordByWord));
}

} // namespace richtext::test
