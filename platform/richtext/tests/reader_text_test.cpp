// SPDX-License-Identifier: MIT
// Plain text of the reader: characters, code pages, Unicode escapes and
// their fallbacks, skipped destinations, breaks, and input that is not RTF.

#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/richtext/FileBytes.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/tests/ReaderChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace richtext {
namespace {

using test::u16;
using test::utf8;

using test::TextCase;

// A font table as word processors write it: a Latin and an Arabic font, a
// panose group inside an entry, and fonts of the other common sets.
const std::string kFonts =
    R"({\fonttbl{\f0\froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;})"
    R"({\f1\fbidi\fnil\fcharset178\fprq2 Simplified Arabic;}{\f2\fcharset204 Cyr;}{\f3\fcharset161 Greek;})"
    R"({\f4\fcharset162 Turk;}{\f5\fcharset177 Hebrew;}{\f6\fcharset186 Baltic;}{\f7\fcharset238 CE;})"
    R"({\f8\fcharset222 Thai;}{\f9\fcharset128 MS Mincho;}{\f10\fcharset1 Any;}{\f11\fcharset0\cpg1253 Cpg;}})";

// The body lands inside the outer group, straight after the closing brace of the font table, so it
// needs no delimiter of its own. Font 0 is the default here and the document code page is 1252,
// and a case that wants another font has to pick it with \f. Cases about the header, or about a
// font table of their own, write the whole RTF instead of calling this.
std::string doc(const std::string& body) { return "{\\rtf1\\ansi\\ansicpg1252\\deff0" + kFonts + body + "}"; }

class ReaderText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReaderText, GivesText)
{
    const TextCase& c = GetParam();
    test::expectReads(c.rtf, c.expected);
}

const TextCase kTextCases[] = {
    {"Ascii", doc(R"(Hello world)"), "Hello world"},
    {"LineEndsInSourceIgnored", doc("Hel\r\nlo\rwo\nrld"), "Helloworld"},
    {"ParagraphsSeparated", doc(R"(a\par b\par c)"), "a\nb\nc"},
    {"LastParagraphMarkLeavesNoEmptyParagraph", doc(R"(a\par b\par)"), "a\nb"},
    {"EmptyParagraphsKept", doc(R"(a\par\par b\par\par)"), "a\n\nb\n"},
    {"BackslashLineEndIsParagraph", doc("a\\\r\nb"), "a\nb"},
    {"LineBreakInsideParagraph", doc(R"(a\line b)"), "a\nb"},
    {"Tab", doc(R"(a\tab b)"), "a\tb"},
    {"ControlSymbols", doc(R"(a\~b\-c\_d\{\}\\)"), "a bc\u2011d{}\\"},
    {"CharacterWords", doc(R"(\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet)"), "\u2014\u2013\u2018\u2019\u201C\u201D\u2022"},
    {"UnknownWordsIgnored", doc(R"(a\foo123 \bar-4 b\xyzzy c)"), "abc"},
    {"WordLongerThan32LettersMatchesNothing", doc(R"(a\parparparparparparparparparparparpar b)"), "ab"},
    {"HiddenTextDropped", doc(R"(a{\v hidden}b)"), "ab"},
    {"TableCellsInOrder", doc(R"(\intbl a\cell b\cell\row c)"), "a\tb\t\nc"},
    {"PageBreakAddsNoText", doc(R"(a\page b)"), "ab"},
    // Code pages: the current font's \fcharset decodes \'xx.
    {"Charset178Arabic", doc(R"(\f1 \'c7\'e1\'d1\'cd\'e3\'e4)"), "الرحمن"},
    {"Charset0Latin", doc(R"(\f0 caf\'e9 \'80)"), "café €"},
    {"Charset204Cyrillic", doc(R"(\f2 \'cc\'e8\'f0)"), "Мир"},
    {"Charset161Greek", doc(R"(\f3 \'c1\'e8)"), "Αθ"},
    {"Charset162Turkish", doc(R"(\f4 \'d0\'fd)"), "Ğı"},
    {"Charset177Hebrew", doc(R"(\f5 \'f9\'ec)"), "של"},
    {"Charset186Baltic", doc(R"(\f6 \'c0\'e0)"), "Ąą"},
    {"Charset238CentralEurope", doc(R"(\f7 \'8a\'9a)"), "Šš"},
    {"Charset222Thai", doc(R"(\f8 \'a1)"), "ก"},
    {"DoubleByteCharsetUnknown", doc(R"(\f9 \'82\'a0)"), "\uFFFD\uFFFD"},
    {"DefaultCharsetTakesDocumentCodePage",
     R"({\rtf1\ansi\ansicpg1256{\fonttbl{\f0\fcharset1 Any;}}\f0 \'c7)", "ا"},
    {"FontWithoutCharsetTakesDocumentCodePage",
     R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0 Any;}}\f0 \'cc)", "М"},
    {"NoFontTableTakesDocumentCodePage", R"({\rtf1\ansi\ansicpg1256 \'c7)", "ا"},
    {"FontCodePageOverridesCharset", doc(R"(\f11 \'c1)"), "Α"},
    {"FontEntryEndsAtItsSemicolon",
     R"({\rtf1\ansi{\fonttbl{\f1\fcharset178 Arabic;\fcharset0}}\f1 \'c7)", "ا"},
    {"EscapedSemicolonEndsFontEntry",
     R"({\rtf1\ansi{\fonttbl{\f1\fcharset178 Arabic\'3b\fcharset0}}\f1 \'c7)", "ا"},
    {"LongFontNameEndsAtItsSemicolon",
     "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset178 " + std::string(150, 'A') + ";\\fcharset0}}\\f1 \\'c7", "ا"},
    {"FontChosenBeforeTheTableDecodesByIt",
     R"({\rtf1\ansi\f1 {\fonttbl{\f1\fcharset178 Arabic;}}\'c7)", "ا"},
    {"FontTableWithoutEntryGroups",
     R"({\rtf1\ansi{\fonttbl\f0\fcharset0 Times;\f1\fcharset178 Arabic;}\f1 \'c7)", "ا"},
    {"UnescapedUpperBytesDecodeToo", doc("\\f1 \xc7\xe1"), "ال"},
    {"RawNonBreakingSpaceAsSpace", doc(R"(\f0 a\'a0b)"), "a b"},
    // The run's direction picks its font: \af in a right-to-left run.
    {"RtlRunDecodesByAssociatedFont", doc(R"(\f0\af1\rtlch \'c7)"), "ا"},
    {"LtrRunDecodesByOrdinaryFont", doc(R"(\f0\af1\ltrch \'e9)"), "é"},
    {"WordStyleArabicRun", doc(R"({\rtlch\fcs1 \af1\afs32 \ltrch\fcs0 \f1\fs32 \'c7\'e1})"), "ال"},
    {"HighAnsiFontIsNotTheRtlFont", doc(R"(\rtlch\af1\hich\af0\loch\f0 \'c7)"), "ا"},
    {"FontRestoredAtGroupEnd", doc(R"(\f0 {\f1 \'c7}\'e9)"), "اé"},
    {"PlainReturnsToDefaultFont", doc(R"(\f1 \'c7\plain \'e9)"), "اé"},
    // Unicode escapes and their fallbacks.
    {"UnicodeWithOneFallback", doc(R"(\uc1\u1575\'3f\u1604?x)"), "الx"},
    {"UnicodeWithoutFallback", doc(R"(\uc0\u1575\u1604 x)"), "الx"},
    {"UnicodeWithTwoFallbacks", doc(R"(\uc2\u1575\'3f\'3fx\u1604??y)"), "اxلy"},
    {"NegativeUnicodeIsAbove32767", doc(R"(\u-518\'3f)"), "\uFDFA"},
    {"ControlWordCountsAsFallback", doc(R"(\uc1\u1575\par x)"), "اx"},
    {"FallbackSkipEndsAtGroupEnd", doc(R"({\uc3\u1575}bc)"), "اbc"},
    {"FallbackCountIsGroupScoped", doc(R"({\uc0 }\u1575?x)"), "اx"},
    {"FallbackTextPartlySkipped", doc(R"(\uc1\u1575abc)"), "اbc"},
    {"UnicodeNonBreakingSpaceAsSpace", doc(R"(\u160?x)"), " x"},
    {"UnicodeLineSeparatorAsLineBreak", doc(R"(a\u8232?b)"), "a\nb"},
    {"UnicodeControlCharactersDropped", doc(R"(a\u1?\u13?b)"), "a\nb"},
    // Destinations that never show.
    {"FieldShowsResultOnly",
     doc(R"({\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}})"), "shown"},
    {"UnknownOptionalDestinationSkipped", doc(R"(a{\*\unknownthing b{c}d}e)"), "ae"},
    {"PictureWithBinaryBracesSkipped", doc(R"(a{\pict\bin4 {{}}}b)"), "ab"},
    {"InfoSkipped", doc(R"(a{\info{\title T}{\author A}}b)"), "ab"},
    {"StylesheetSkipped", doc(R"({\stylesheet{\s0 Normal;}{\s1 heading 1;}}a)"), "a"},
    {"ColorTableShowsNothing", doc(R"({\colortbl;\red0\green0\blue0;}a)"), "a"},
    {"HeaderAndFooterSkipped", doc(R"({\header h}{\footerl f}a{\headerf h})"), "a"},
    {"ListTextShown", doc(R"({\listtext 1.\tab}item)"), "1.\titem"},
    {"OldNumberingSkipped", doc(R"({\pn\pnlvlblt{\pntxtb\'b7}}item)"), "item"},
    {"DestinationAtTopLevelEndsDocument", R"({\rtf1 a\info b}c)", "a"},
};

// The name of a case becomes part of the test's name, so it has to be unique in the table and made
// of letters and digits, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every group a word processor may write and no reader shows.
class SkippedDestination : public ::testing::TestWithParam<const char*> {};

// The parameter is the control word without its first backslash. The starred forms carry a second
// backslash inside the parameter, so "*\\anything" ends up as \*\anything.
TEST_P(SkippedDestination, ShowsNothing)
{
    // The group holds text before, inside and after a nested group, and a \par within it. A reader
    // that stopped skipping at the first closing brace would let " more" through, and one that
    // still obeyed control words would add a line break; either way the result would differ from
    // "ab".
    const std::string rtf = doc(std::string("a{\\") + GetParam() + " hidden {nested \\par text} more}b");
    // The reader that builds the model and the one that gives plain text are checked separately,
    // since both must skip the same groups.
    EXPECT_EQ(utf8(readRtf(rtf).text), "ab");
    EXPECT_EQ(utf8(readRtfPlainText(rtf)), "ab");
}

// With no name generator, GoogleTest numbers these tests by position, so a word added in the
// middle shifts the names of those after it. "fldinst" and "bkmkstart" stand here with and without
// the star because they must be skipped either way.
INSTANTIATE_TEST_SUITE_P(
    Names, SkippedDestination,
    ::testing::Values("stylesheet", "info", "listtable", "listoverridetable", "rsidtbl", "generator",
                      "themedata", "colorschememapping", "datastore", "latentstyles", "pict", "object",
                      "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
                      "fldinst", "xmlnstbl", "pgdsctbl", "mmathPr", "bkmkstart", "bkmkend", "ftnsep",
                      "*\\anything", "*\\fldinst", "*\\bkmkstart"));

// In Windows-1256 the byte 0xC7 is the Arabic letter alef, while in Windows-1252 it is U+00C7, so
// a single byte is enough to tell which code page was applied.
constexpr ReadOptions kArabicPlainText{1256};

class NotRtf : public ::testing::TestWithParam<TextCase> {};

TEST_P(NotRtf, IsPlainTextInTheCallersCodePage)
{
    const TextCase& c = GetParam();
    test::expectReads(c.rtf, c.expected, kArabicPlainText);
}

// Input counts as RTF when it starts with {\rtf, so "{\rt x}" and a group after a leading space
// come back unchanged, braces included. The case with control bytes gives its length, 6, because a
// string built from the bare literal would end at the zero byte. Its literal is split before "b",
// as b is a hex digit and would otherwise join the \x00 escape. Unlike a last \par in RTF, a line
// end at the end of plain text is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotRtf,
    ::testing::Values(TextCase{"Arabic", "\xc7\xe1\xd1\xcd\xe3\xe4", "الرحمن"},
                      TextCase{"LineEnds", "a\r\nb\rc\nd", "a\nb\nc\nd"},
                      TextCase{"TrailingLineEndKept", "a\r\n", "a\n"},
                      TextCase{"BracesAreText", "{\\rt x}", "{\\rt x}"},
                      TextCase{"LeadingSpaceIsNotRtf", " {\\rtf1 x}", " {\\rtf1 x}"},
                      TextCase{"ControlBytesLeftOut", std::string("a\x01\x00" "b\tc", 6), "ab\tc"},
                      TextCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderNotRtf, CodePageIsTheCallersAndRtfIgnoresIt)
{
    test::expectReads("\xc7", "\u00c7"); // Windows-1252 when none is given
    test::expectReads("\xc7", "\u0627", kArabicPlainText);
    // Here the header names no code page, and the caller's 1256 still has no say: the escape
    // decodes to U+00C7, not to alef.
    test::expectReads(R"({\rtf1 \'c7})", "\u00c7", kArabicPlainText);
}

TEST(ReaderNotRtf, LinesBecomeParagraphs)
{
    // The text becomes "one\ntwo\n", with paragraphs starting at 0, 4 and 8. The line end after
    // "two" opens the third, which is empty.
    const RichDocument model = readRtf("one\r\ntwo\r\n");
    ASSERT_EQ(model.paragraphs.size(), 3u);
    // "one" takes positions 0 to 2 and its line end takes position 3. Were \r\n kept as two
    // characters, this start would be 5.
    EXPECT_EQ(model.paragraphs[1].start, 4);
    EXPECT_EQ(model.paragraphs[1].length, 3);
    EXPECT_EQ(model.paragraphs[2].length, 0);
}

// Gives a test a folder of its own on disk, made before the body runs and removed with its
// contents afterwards, even when an assertion ends the body early.
class ReaderFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder's name, so the tests of this fixture do not meet
        // each other's files.
        dir_ = std::filesystem::temp_directory_path()
            / ("kitab-reader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Puts the bytes into a file in the test's folder, replacing one of the same name, and returns
    // the full path, which is also what failure messages are compared with.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps \r\n as given on platforms that translate line ends. The stream is a
        // temporary, so it is flushed and closed at the end of this statement and the file is
        // complete before a reader opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(ReaderFile, ReadsAsTheBytesWouldRead)
{
    const std::string rtf = doc(R"(\f1 \'c7\par b)");
    const std::string path = write("a.rtf", rtf);
    // The in-memory reader is the yardstick: a file must give the same text as its bytes do,
    // through the model and through the plain-text call.
    EXPECT_EQ(readRtfFile(path).text, readRtf(rtf).text);
    EXPECT_EQ(readRtfPlainTextFile(path), readRtf(rtf).text);
    // This file is not RTF, so the result also shows that the caller's options reach both file
    // readers: 0xC7 becomes alef and \r\n becomes one line end.
    const std::string plain = write("b.txt", "\xc7\r\nx");
    EXPECT_EQ(utf8(readRtfFile(plain, kArabicPlainText).text), "ا\nx");
    EXPECT_EQ(utf8(readRtfPlainTextFile(plain, kArabicPlainText)), "ا\nx");
}

TEST_F(ReaderFile, FileThatCannotBeOpenedFails)
{
    const std::string missing = (dir_ / "missing.rtf").string();
    // A POSIX system lets a directory be opened for reading and fails later, at the read, so the
    // folder itself is a case apart from the missing name. Both must end in the same message.
    for (const std::string& path : {missing, dir_.string()}) {
        try {
            readRtfFile(path);
            // Records the failure without leaving the loop, so the second path is still tried. An
            // exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "no failure for " << path;
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), "Cannot open file " + path);
        }
        EXPECT_THROW(readRtfPlainTextFile(path), platform::Failure);
    }
}

// Read back through the folder that was checked: the bytes of the file in
// it, and for anything else (a pipe, which would block) the failure with the
// full path.
TEST_F(ReaderFile, ThroughACheckedFolder)
{
    // Replaces the mode with read, write and search for the owner alone. A newly created directory
    // otherwise gets its mode from the umask, which often leaves it open to others.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    const platform::PrivateFolder folder(dir_);
    write("5.rtf", "{\\rtf1 chapter}");
    EXPECT_EQ(readFileBytes(folder, "5.rtf"), "{\\rtf1 chapter}");
    // Fatal on purpose: without the pipe, the loop would just meet a second missing name and pass
    // without having tried a pipe.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    for (const char* name : {"pipe", "missing"}) {
        try {
            readFileBytes(folder, name);
            ADD_FAILURE() << "no failure for " << name;
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), "Cannot open file " + (dir_ / name).string());
        }
    }
}

} // namespace
} // namespace richtext
