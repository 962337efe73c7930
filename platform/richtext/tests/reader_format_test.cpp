// SPDX-License-Identifier: MIT
// Formats of the model: paragraphs, character runs, interning, and the
// footnotes with their marks and notes.

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/tests/ReaderChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace richtext {
namespace {

using test::u16;
using test::utf8;
using Align = ParagraphFormat::Align;
using VAlign = CharFormat::VerticalAlign;

// Each body in these tests is read behind this header. Font 0 is the default, font 1 carries the
// Arabic charset 178 and font 2 is a swiss face. The colour table opens with an empty entry, so
// \cf0 means no colour, \cf2 is 0x0000FF and \cf3 is 0x000080. Reordering either table changes
// what the expected formats below must say.
const std::string kHead =
    R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;})"
    R"({\f1\fbidi\froman\fcharset178 Simplified Arabic;}{\f2\fswiss\fcharset0 Arial;}})"
    R"({\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green0\blue128;})";

// kHead leaves the document's group open, so the closing brace is added here, after the body.
std::string doc(const std::string& body) { return kHead + body + "}"; }

// ---- Paragraph formats

struct ParagraphCase {
    const char* name;
    std::string body; // its last paragraph is checked
    // Compared as a whole, so a case also proves that the fields it does not set kept their
    // defaults.
    ParagraphFormat expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type. A
// failure then names the case instead of dumping its bytes.
void PrintTo(const ParagraphCase& c, std::ostream* os) { *os << c.name; }

// Starts from a default format. The helpers below take a format by value and return the changed
// copy, so they can be nested around this one.
ParagraphFormat para(Align align, bool rtl)
{
    ParagraphFormat f;
    f.align = align;
    f.rtl = rtl;
    return f;
}

// The sides are physical, left before right, whatever the direction: \lin300\rin100 in a
// right-to-left paragraph is expected as left 100, right 300.
ParagraphFormat indented(ParagraphFormat f, int left, int right, int first)
{
    f.leftIndent = left;
    f.rightIndent = right;
    f.firstIndent = first;
    return f;
}

// The line value keeps its sign: \sl-360 is expected as -360.
ParagraphFormat spaced(ParagraphFormat f, int before, int after, int line)
{
    f.spaceBefore = before;
    f.spaceAfter = after;
    f.lineSpacing = line;
    return f;
}

ParagraphFormat breaking(ParagraphFormat f)
{
    f.pageBreakBefore = true;
    return f;
}

class Paragraphs : public ::testing::TestWithParam<ParagraphCase> {};

TEST_P(Paragraphs, LastParagraphHasFormat)
{
    const RichDocument model = readRtf(doc(GetParam().body));
    test::expectWellFormed(model);
    // The assertions in expectWellFormed leave only that helper when they fail, so the test goes
    // on. This check keeps back() from being called on an empty list.
    ASSERT_FALSE(model.paragraphs.empty());
    // A closing \par starts no empty paragraph, so for a body such as "x\par" the last paragraph
    // is the one holding x.
    EXPECT_EQ(model.paragraphs.back().format, GetParam().expected);
}

// A paragraph takes the format in force at its mark: in "x\qc\par" the late \qc still centres it,
// while in "\qr {\qc x}\par" the group has closed and \qr is back. Kashida justification counts
// only where no alignment word is given, so \qk20\qc stays centred. A page break marks the
// paragraph after the one it stands in, or the open one if that is still empty. Indents stop at
// 31680.
const ParagraphCase kParagraphCases[] = {
    {"ChapterBody", R"(\pard\plain \rtlpar\qr\qk0 \fi567\li0\ri0\sa120 x\par)",
     spaced(indented(para(Align::Right, true), 0, 0, 567), 0, 120, 0)},
    {"KashidaAloneJustifies", R"(\pard\rtlpar\qk10 x\par)", para(Align::Justify, true)},
    {"KashidaBeforeAlignmentYields", R"(\pard\rtlpar\qk20\qc x\par)", para(Align::Center, true)},
    {"RtlWithoutAlignmentIsRight", R"(\pard\rtlpar x\par)", para(Align::Right, true)},
    {"LtrWithoutAlignmentIsLeft", R"(\pard\ltrpar x\par)", para(Align::Left, false)},
    {"Heading", R"(\pard\rtlpar\qc\sb240\sa240 x\par)", spaced(para(Align::Center, true), 240, 240, 0)},
    {"Justify", R"(\pard\qj x\par)", para(Align::Justify, false)},
    {"LeftAlignedRtl", R"(\pard\rtlpar\ql x\par)", para(Align::Left, true)},
    {"LineSpacing", R"(\pard\sl-360 x\par)", spaced(para(Align::Left, false), 0, 0, -360)},
    {"LeadingIndentOfRtlIsRight", R"(\pard\rtlpar\qr\lin300\rin100 x\par)",
     indented(para(Align::Right, true), 100, 300, 0)},
    {"LeadingIndentOfLtrIsLeft", R"(\pard\ltrpar\ql\li5\lin300\rin100 x\par)",
     indented(para(Align::Left, false), 300, 100, 0)},
    {"PardResets", R"(\pard\rtlpar\qc\li99 x\par\pard y\par)", para(Align::Left, false)},
    {"FormatAtTheMarkCounts", R"(\pard x\qc\par)", para(Align::Center, false)},
    {"GroupRestoresParagraphState", R"(\pard\qr {\qc x}\par)", para(Align::Right, false)},
    {"UnterminatedLastParagraph", R"(\pard\rtlpar\qr x)", para(Align::Right, true)},
    {"PageBreakStartsNextParagraph", R"(a\page b\par c\par)", breaking(para(Align::Left, false))},
    {"PageBreakInEmptyParagraph", R"(a\par\page b\par)", breaking(para(Align::Left, false))},
    {"PageBreakBeforeProperty", R"(a\par\pard\pagebb b\par)", breaking(para(Align::Left, false))},
    {"HugeIndentClamped", R"(\pard\li99999999999 x\par)", indented(para(Align::Left, false), 31680, 0, 0)},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Paragraphs, ::testing::ValuesIn(kParagraphCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderParagraphs, PageBreakTakesNoPosition)
{
    // The break stands in the middle of the first paragraph. It neither splits "ab" nor adds a
    // character, and waits for the paragraph of c.
    const RichDocument model = readRtf(doc(R"(a\page b\par c\par)"));
    EXPECT_EQ(utf8(model.text), "ab\nc");
    ASSERT_EQ(model.paragraphs.size(), 2u);
    EXPECT_FALSE(model.paragraphs[0].format.pageBreakBefore);
    EXPECT_TRUE(model.paragraphs[1].format.pageBreakBefore);
}

// ---- Character formats

struct CharCase {
    const char* name;
    std::string body; // the format of its last character is checked
    CharFormat expected;
};

void PrintTo(const CharCase& c, std::ostream* os) { *os << c.name; }

// The family is the reader's number for the font table's word: \froman gives 1 and \fswiss gives
// 2. The charset is the \fcharset number unchanged.
CharFormat font(const char* name, int charset, int family)
{
    CharFormat f;
    f.fontName = name;
    f.fontCharset = charset;
    f.fontFamily = family;
    return f;
}

// What text gets with no character words at all, through \deff0. Cases whose words cancel out,
// such as \b\b0, must come back to exactly this.
const CharFormat kTimes = font("Times New Roman", 0, 1);
const CharFormat kArabic = font("Simplified Arabic", 178, 1);

// Works on its own copy, so the shared constants stay unchanged.
template <typename Change>
CharFormat with(CharFormat f, Change change)
{
    change(f);
    return f;
}

// Built from kArabic while the program starts, and used by the case table in turn. Constants of
// one source file are initialised in order, so it has to stay between them.
const CharFormat kArabic32 = with(kArabic, [](CharFormat& f) { f.halfPoints = 32; });

class Characters : public ::testing::TestWithParam<CharCase> {};

TEST_P(Characters, LastCharacterHasFormat)
{
    const RichDocument model = readRtf(doc(GetParam().body));
    test::expectWellFormed(model);
    ASSERT_FALSE(model.text.empty());
    // The text ends without a separator, so the last position is a real character. Cases about
    // scripts therefore put the character under test last.
    EXPECT_EQ(test::formatAt(model, std::int32_t(model.text.size()) - 1), GetParam().expected);
}

const CharCase kCharCases[] = {
    {"Default", "x", kTimes},
    {"Bold", R"(\b x)", with(kTimes, [](CharFormat& f) { f.bold = true; })},
    {"BoldOff", R"(\b\b0 x)", kTimes},
    {"Italic", R"(\i x)", with(kTimes, [](CharFormat& f) { f.italic = true; })},
    {"Underline", R"(\ul x)", with(kTimes, [](CharFormat& f) { f.underline = true; })},
    {"UnderlineDouble", R"(\uldb x)", with(kTimes, [](CharFormat& f) { f.underline = true; })},
    {"UnderlineNone", R"(\ul\ulnone x)", kTimes},
    {"UnderlineZero", R"(\ul\ul0 x)", kTimes},
    {"Size", R"(\fs32 x)", with(kTimes, [](CharFormat& f) { f.halfPoints = 32; })},
    {"Colour", R"(\cf3 x)", with(kTimes, [](CharFormat& f) { f.hasColor = true; f.color = 0x000080; })},
    {"ColourBlue", R"(\cf2 x)", with(kTimes, [](CharFormat& f) { f.hasColor = true; f.color = 0x0000FF; })},
    {"ColourAuto", R"(\cf3\cf0 x)", kTimes},
    {"ColourOutOfTable", R"(\cf99 x)", kTimes},
    {"Superscript", R"(\super x)", with(kTimes, [](CharFormat& f) { f.verticalAlign = VAlign::Superscript; })},
    {"Subscript", R"(\sub x)", with(kTimes, [](CharFormat& f) { f.verticalAlign = VAlign::Subscript; })},
    {"NoSuperSub", R"(\super\nosupersub x)", kTimes},
    {"Up", R"(\up6 x)", with(kTimes, [](CharFormat& f) { f.raiseHalfPoints = 6; })},
    {"Down", R"(\dn4 x)", with(kTimes, [](CharFormat& f) { f.raiseHalfPoints = -4; })},
    {"ExpandTwips", R"(\expndtw-10 x)", with(kTimes, [](CharFormat& f) { f.expandTwips = -10; })},
    {"ExpandQuarterPoints", R"(\expnd2 x)", with(kTimes, [](CharFormat& f) { f.expandTwips = 10; })},
    {"FontFamily", R"(\f2 x)", font("Arial", 0, 2)},
    {"ChapterRun", R"({\rtlch\fcs1 \ab\af1\afs32 \ltrch\fcs0 \b\f1\fs32\cf3\insrsid1 \'c7})",
     with(kArabic, [](CharFormat& f) { f.bold = true; f.halfPoints = 32; f.hasColor = true; f.color = 0x000080; })},
    {"RtlRunTakesAssociatedProperties", R"(\f0\fs24\rtlch\af1\afs40\ab x)",
     with(kArabic, [](CharFormat& f) { f.bold = true; f.halfPoints = 40; f.rtl = true; })},
    {"RtlRunWithoutAssociatedProperties", R"(\f1\fs28\b\rtlch x)",
     with(kArabic, [](CharFormat& f) { f.bold = true; f.halfPoints = 28; f.rtl = true; })},
    {"GroupRestores", R"({\b\fs40\f1 a}x)", kTimes},
    {"PlainResets", R"(\b\i\fs40\f2\cf2\super\plain x)", kTimes},
    {"HugeSizeClamped", R"(\fs99999999999 x)", with(kTimes, [](CharFormat& f) { f.halfPoints = 3276; })},
    // In a left-to-right run the character's script picks the properties.
    {"ArabicInLtrRunTakesAssociated", R"(\ltrch\f0\fs24\af1\afs32 x\u1575?)", kArabic32},
    {"LatinInLtrRunTakesOrdinary", R"(\ltrch\f0\fs24\af1\afs32 \u1575?x)", kTimes},
    {"HebrewTakesAssociated", R"(\ltrch\f0\af1\afs32 x\u1513?)", kArabic32},
    {"PresentationFormTakesAssociated", R"(\ltrch\f0\af1\afs32 x\u-261?)", kArabic32},
    {"DigitAfterArabicGoesWithIt", R"(\ltrch\f0\af1\afs32 \u1575? 1)", kArabic32},
    {"DigitAfterLatinGoesWithIt", R"(\ltrch\f0\af1\afs32 \u1575?x 1)", kTimes},
    {"ArabicIndicDigitIsWeak", R"(\ltrch\f0\af1\afs32 x\u1633?)", kTimes},
    {"WeakCharacterGoesWithTheRunBefore", R"(\ltrch\f0\af1\afs32 \u1575?{\cf2 (})",
     with(kArabic32, [](CharFormat& f) { f.hasColor = true; f.color = 0x0000FF; })},
    {"WeakCharacterOpeningParagraphTakesOrdinary", R"(\ltrch\f0\af1\afs32 \u1575?\par 1)", kTimes},
    {"AssociatedBoldForArabic", R"(\ltrch\ab x\u1575?)", with(kTimes, [](CharFormat& f) { f.bold = true; })},
    {"AssociatedBoldNotForLatin", R"(\ltrch\ab \u1575?x)", kTimes},
    {"OrdinaryPropertiesWithoutAssociatedOnes", R"(\ltrch\f2\fs30 x\u1575?)",
     with(font("Arial", 0, 2), [](CharFormat& f) { f.halfPoints = 30; })},
};

INSTANTIATE_TEST_SUITE_P(Cases, Characters, ::testing::ValuesIn(kCharCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderRuns, EqualFormatsShareOneRunAndOneEntry)
{
    const RichDocument model = readRtf(doc(R"({\b a}{\b b}\par {\b c}{\i d}{\b e})"));
    test::expectWellFormed(model);
    EXPECT_EQ(utf8(model.text), "ab\ncde");
    // "ab\nc" bold, "d" italic, "e" bold: three runs over two formats.
    ASSERT_EQ(model.runs.size(), 3u);
    // Two letters, the separator and c. The \par is read outside the bold groups, yet the
    // separator neither breaks the bold run nor adds a plain format to the table.
    EXPECT_EQ(model.runs[0].length, 4);
    EXPECT_EQ(model.runs[0].format, model.runs[2].format);
    EXPECT_EQ(model.formats.size(), 2u);
}

TEST(ReaderRuns, ScriptsOfOneRunTakeTheirOwnFormats)
{
    // No formatting word changes after the start, so the splits come from the script alone. The
    // new paragraph opens with its own strong letter.
    const RichDocument model = readRtf(doc(R"(\ltrch\f0\af1\afs32 ab \u1575?\u1604? 12 cd\par \u1575?)"));
    test::expectWellFormed(model);
    EXPECT_EQ(utf8(model.text), "ab ال 12 cd\nا");
    // "ab " ordinary, "ال 12 " associated, "cd\n" ordinary, "ا" associated.
    ASSERT_EQ(model.runs.size(), 4u);
    EXPECT_EQ(model.runs[0].length, 3);
    // Two letters, a space, two digits and a space: the weak characters stay with the Arabic
    // before them until c, the next strong letter.
    EXPECT_EQ(model.runs[1].length, 6);
    EXPECT_EQ(model.runs[2].length, 3);
    EXPECT_EQ(model.formats.size(), 2u);
    EXPECT_EQ(model.formats[std::size_t(model.runs[0].format)], kTimes);
    EXPECT_EQ(model.formats[std::size_t(model.runs[1].format)], kArabic32);
    EXPECT_EQ(model.runs[3].format, model.runs[1].format);
}

// ---- Footnotes

// Notes as a word processor writes them: a superscript mark in the body,
// then the note group with its own mark.
std::string note(const std::string& text)
{
    // The body's mark is 32 half-points and the note's own mark 24, which lets a test tell them
    // apart. Of the two spaces before the text the first ends the control word and the second is
    // kept, giving "1 " before the note. The text goes in as raw RTF, so it may hold a \par.
    return R"({\rtlch\fcs1 \af1\afs32 \ltrch\fcs0 \cs16\f1\fs32\super\chftn})"
           R"({\footnote \pard\plain \s15\rtlpar\qr\qk0 \rtlch\fcs1 \af1\afs24 \ltrch\fcs0 \f1\fs24)"
           R"({\rtlch\fcs1 \af1\afs24 \ltrch\fcs0 \cs16\f1\fs24\super\chftn}{\f1\fs24  )" + text + R"(}{\f1\fs24 \par }})";
}

TEST(ReaderFootnotes, MarksNumberedAndNotesFollowTheText)
{
    // The escapes are bytes of font 1's Arabic charset although the document declares 1252. The
    // second note has two paragraphs, to show that one note may span several.
    const std::string rtf = doc(R"(\pard\rtlpar\qr {\f1 \'c7)" + note(R"(\'e1)") + R"(\'d1})"
                                R"(\par \pard\rtlpar\qr {\f1 \'cd)" + note(R"(\'e3\par \'e4)") + R"(}\par )"
                                R"(\pard\rtlpar\qr {\f1 \'c8)" + note(R"(\'ca)") + R"(}\par })");
    const RichDocument model = readRtf(rtf);
    test::expectWellFormed(model);
    // The line between body and notes: twelve horizontal bars in a paragraph of their own.
    const std::u16string rule(12, u'\u2015');
    EXPECT_EQ(model.text, u16("ا1ر\nح2\nب3\n") + rule + u16("\n1 ل\n2 م\nن\n3 ت"));
    EXPECT_EQ(readRtfPlainText(rtf), model.text);

    ASSERT_EQ(model.footnotes.size(), 3u);
    // A note's range starts at its number and takes in the separators inside it, but not the one
    // before the next note.
    const char* notes[] = {"1 ل", "2 م\nن", "3 ت"};
    for (int i = 0; i < 3; ++i) {
        const Footnote& f = model.footnotes[std::size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.number, i + 1);
        EXPECT_EQ(model.text.substr(std::size_t(f.markStart), std::size_t(f.markLength)),
                  u16(std::to_string(i + 1)));
        EXPECT_EQ(test::formatAt(model, f.markStart).verticalAlign, VAlign::Superscript);
        EXPECT_EQ(utf8(model.text.substr(std::size_t(f.noteStart), std::size_t(f.noteLength))), notes[i]);
        EXPECT_EQ(test::formatAt(model, f.noteStart).verticalAlign, VAlign::Superscript);
        EXPECT_EQ(test::formatAt(model, f.noteStart).halfPoints, 24);
        // Two past the start skips the digit and its space, which holds while the numbers have one
        // digit. The note's words must not inherit the mark's superscript.
        EXPECT_EQ(test::formatAt(model, f.noteStart + 2).verticalAlign, VAlign::Baseline);
    }
    // Body, rule, and one paragraph per note paragraph, right-to-left.
    ASSERT_EQ(model.paragraphs.size(), 8u);
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_EQ(model.paragraphs[i].format, para(Align::Right, true)) << i;
    EXPECT_EQ(model.paragraphs[3].format.rtl, true);
}

TEST(ReaderFootnotes, NoteWithoutOwnMarkIsLedByItsNumber)
{
    // Neither note holds \chftn, so the reader supplies the number and a space. The second has no
    // mark in the body either, yet still counts on to 2.
    const RichDocument model = readRtf(doc(R"(a{\super\chftn}{\footnote \pard text\par }b{\footnote other})"));
    test::expectWellFormed(model);
    EXPECT_EQ(utf8(model.text), "a1b\n" + utf8(std::u16string(12, u'\u2015')) + "\n1 text\n2 other");
    ASSERT_EQ(model.footnotes.size(), 2u);
    EXPECT_EQ(model.footnotes[1].markLength, 0); // a mark of its own, if any, is plain text
    EXPECT_EQ(model.text.substr(std::size_t(model.footnotes[1].noteStart), 7), u"2 other");
    // The supplied number is superscript although no word in the note asks for it.
    EXPECT_EQ(test::formatAt(model, model.footnotes[1].noteStart).verticalAlign, VAlign::Superscript);
}

TEST(ReaderFootnotes, OptionalFootnoteGroupAsLibreOfficeWrites)
{
    // Here the note group sits inside the mark's own group and behind \*. The note brings its own
    // \chftn followed by a tab, so no space is added after the number.
    const RichDocument model =
        readRtf(doc(R"({\super \chftn{\*\footnote \chftn\pard\plain {\tab note}}} after\par })"));
    test::expectWellFormed(model);
    EXPECT_EQ(utf8(model.text), "1 after\n" + utf8(std::u16string(12, u'\u2015')) + "\n1\tnote");
}

TEST(ReaderFootnotes, NoteInsideNoteAndMarksWithoutNotes)
{
    // The inner note's y is dropped while the outer one goes on with z. The outer note takes
    // number 1 without a mark, so the two marks that follow become 2 and 3, and each has an entry
    // although no note belongs to it.
    const RichDocument model = readRtf(doc(R"(a{\footnote x{\footnote y}z}\chftn\chftn)"));
    test::expectWellFormed(model);
    EXPECT_EQ(utf8(model.text), "a23\n" + utf8(std::u16string(12, u'\u2015')) + "\n1 xz");
    EXPECT_EQ(model.footnotes.size(), 3u);
}

TEST(ReaderFootnotes, DocumentWithoutNotesHasNoRule)
{
    // Without notes the text ends at the last paragraph: no rule, and no separator left by the
    // final \par.
    const RichDocument model = readRtf(doc(R"(a\par b\par)"));
    EXPECT_EQ(utf8(model.text), "a\nb");
    EXPECT_TRUE(model.footnotes.empty());
}

} // namespace
} // namespace richtext
