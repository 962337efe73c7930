// SPDX-License-Identifier: MIT
// RTF written by another word processor: an Arabic document with notes,
// made at test time as OpenDocument and exported by LibreOffice.

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/tests/ReaderChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef KITAB_SOFFICE
// Turns two small OpenDocument texts into RTF with a real LibreOffice run, then reads the RTF back
// and compares text, notes, alignment and fonts with what went in. The conversion happens once for
// the suite: its output paths, or the reason it failed, sit in static members that both tests
// share. SetUp turns a stored reason into a test failure before a test body runs, so the bodies
// can take the RTF paths as ready. One test follows the notes and paragraph formats, the other the
// font and size of each script. This macro is the fallback for a build that passes no path to the
// executable.
#define KITAB_SOFFICE ""
#endif

namespace richtext {
namespace {

using test::u16;
using test::utf8;
using Align = ParagraphFormat::Align;

// Flat OpenDocument, a whole document in one XML file, so no zip step is needed. The paragraphs
// are checked by index and the notes by order, so an edit here must be matched in the arrays and
// counts of ArabicTextNotesAndFormats.
const char kDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="R" style:family="paragraph"><style:paragraph-properties fo:text-align="end" style:writing-mode="rl-tb"/></style:style>
<style:style style:name="C" style:family="paragraph"><style:paragraph-properties fo:text-align="center" style:writing-mode="rl-tb"/></style:style>
<style:style style:name="L" style:family="paragraph"><style:paragraph-properties fo:text-align="start" style:writing-mode="lr-tb"/></style:style>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold" style:font-weight-complex="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p text:style-name="C">تفسير سورة الفاتحة</text:p>
<text:p text:style-name="R">بسم الله<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>حاشية أولى</text:p></text:note-body></text:note> الرحمن <text:span text:style-name="B">الرحيم</text:span> ﷺ</text:p>
<text:p text:style-name="R">سطر<text:tab/>ثان<text:line-break/>وثالث<text:note text:id="n2" text:note-class="footnote"><text:note-citation>2</text:note-citation><text:note-body><text:p>حاشية ثانية</text:p></text:note-body></text:note></text:p>
<text:p text:style-name="L">Latin text, café.</text:p>
</office:text></office:body></office:document>
)";

// Western and complex-script text in fonts and sizes of their own, as a
// document's default style gives them.
const char kFontsDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
<style:font-face style:name="Times New Roman" svg:font-family="'Times New Roman'" style:font-family-generic="roman"/>
<style:font-face style:name="Traditional Arabic" svg:font-family="'Traditional Arabic'"/>
</office:font-face-decls>
<office:styles>
<style:style style:name="Standard" style:family="paragraph"><style:text-properties style:font-name="Times New Roman" fo:font-size="12pt" style:font-name-complex="Traditional Arabic" style:font-size-complex="16pt"/></style:style>
</office:styles>
<office:automatic-styles>
<style:style style:name="R" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="end" style:writing-mode="rl-tb"/></style:style>
<style:style style:name="L" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="start" style:writing-mode="lr-tb"/></style:style>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold" style:font-weight-complex="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p text:style-name="R">بسم الله 123 الرحمن، <text:span text:style-name="B">الرحيم</text:span> (word) ١٢٣.</text:p>
<text:p text:style-name="L">Latin 12 text, عربي 3 café.</text:p>
<text:p text:style-name="R">(٤) سطر أخير.</text:p>
</office:text></office:body></office:document>
)";

class LibreOfficeRtf : public ::testing::Test {
protected:
    // Run by GoogleTest once, before the first test of the suite. Problems are stored in failure_
    // for SetUp to report, so every test of the suite fails with the reason.
    static void SetUpTestSuite()
    {
        const std::string soffice = KITAB_SOFFICE;
        if (soffice.empty() || !std::filesystem::exists(soffice)) {
            failure_ = "LibreOffice (soffice) was not found at configure time; "
                       "scripts/setup-debian.sh installs libreoffice-writer-nogui";
            return;
        }
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a temporary or a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "kitab-lo-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            failure_ = "cannot make a temporary folder";
            return;
        }
        // Set only once the folder exists, since TearDownTestSuite removes whatever dir_ names.
        dir_ = pattern;
        // Each stream is a temporary that is flushed and closed at the end of its statement, so
        // both files are complete before LibreOffice opens them.
        std::ofstream(dir_ / "arabic.fodt", std::ios::binary) << kDocument;
        std::ofstream(dir_ / "fonts.fodt", std::ios::binary) << kFontsDocument;
        // A profile of its own, so that no other LibreOffice run interferes.
        const std::string command = "'" + soffice + "' --headless --norestore"
            " -env:UserInstallation=file://" + (dir_ / "profile").string() +
            " --convert-to rtf --outdir '" + dir_.string() + "' '" + (dir_ / "arabic.fodt").string() +
            "' '" + (dir_ / "fonts.fodt").string() + "' > '" + (dir_ / "log.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        // LibreOffice names its output after the input, so arabic.fodt becomes arabic.rtf in the
        // --outdir folder.
        rtf_ = (dir_ / "arabic.rtf").string();
        fontsRtf_ = (dir_ / "fonts.rtf").string();
        // The exit status alone does not prove that both files were written, so each one is looked
        // for as well.
        if (status != 0 || !std::filesystem::exists(rtf_) || !std::filesystem::exists(fontsRtf_))
            failure_ = "LibreOffice did not convert the documents: " + command;
    }

    static void TearDownTestSuite()
    {
        // dir_ is still empty if setup stopped before the folder was made, and then there is
        // nothing to remove.
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test tries to read
        // RTF that was not produced.
        if (!failure_.empty())
            FAIL() << failure_;
    }

    // Static because GoogleTest builds a new fixture object for each test, while the converted
    // files have to outlast them all.
    static std::filesystem::path dir_;
    static std::string rtf_;
    static std::string fontsRtf_;
    static std::string failure_;
};

std::filesystem::path LibreOfficeRtf::dir_;
std::string LibreOfficeRtf::rtf_;
std::string LibreOfficeRtf::fontsRtf_;
std::string LibreOfficeRtf::failure_;

// The paragraph's text without its note marks (and a space the exporter
// may put before one).
std::u16string withoutMarks(const RichDocument& doc, const Paragraph& p)
{
    std::u16string out;
    const std::int32_t end = p.start + p.length;
    for (std::int32_t i = p.start; i < end; ++i) {
        bool mark = false;
        // Each mark is a half-open range of text positions, so the unit at markStart + markLength
        // already belongs to the body again.
        for (const Footnote& f : doc.footnotes)
            mark = mark || (i >= f.markStart && i < f.markStart + f.markLength);
        if (mark) {
            // Only a space already copied is dropped; the one after the mark stays. With "الله 1
            // الرحمن" the space before 1 goes and the one after it is kept, which leaves a single
            // space between the words.
            if (!out.empty() && out.back() == u' ')
                out.pop_back();
            continue;
        }
        out += doc.text[std::size_t(i)];
    }
    return out;
}

TEST_F(LibreOfficeRtf, ArabicTextNotesAndFormats)
{
    const RichDocument model = readRtfFile(rtf_);
    test::expectWellFormed(model);
    // The plain-text reader has to give exactly the text of the full model, notes included.
    EXPECT_EQ(readRtfPlainTextFile(rtf_), model.text);

    // These two counts are fatal when wrong because the code below indexes both lists without
    // checking again.
    ASSERT_EQ(model.footnotes.size(), 2u);
    ASSERT_EQ(model.paragraphs.size(), 7u); // four in the body, the rule, two notes
    // The tab element is expected as a tab character and the line break as a newline inside the
    // same paragraph, so the third body paragraph holds both and still counts as one.
    const char* body[] = {"تفسير سورة الفاتحة", "بسم الله الرحمن الرحيم ﷺ", "سطر\tثان\nوثالث",
                          "Latin text, café."};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(utf8(withoutMarks(model, model.paragraphs[i])), body[i]) << "paragraph " << i;

    EXPECT_EQ(model.paragraphs[0].format.align, Align::Center);
    EXPECT_TRUE(model.paragraphs[0].format.rtl);
    EXPECT_EQ(model.paragraphs[1].format.align, Align::Right);
    EXPECT_TRUE(model.paragraphs[1].format.rtl);
    EXPECT_FALSE(model.paragraphs[3].format.rtl);

    const char* notes[] = {"حاشية أولى", "حاشية ثانية"};
    for (std::size_t i = 0; i < 2; ++i) {
        const Footnote& f = model.footnotes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.number, int(i) + 1);
        // The mark is real text in the model, the note's number in digits, so the first mark reads
        // "1" and the second "2".
        EXPECT_EQ(model.text.substr(std::size_t(f.markStart), std::size_t(f.markLength)),
                  u16(std::to_string(i + 1)));
        EXPECT_EQ(test::formatAt(model, f.markStart).verticalAlign, CharFormat::VerticalAlign::Superscript);
        const std::u16string note = model.text.substr(std::size_t(f.noteStart), std::size_t(f.noteLength));
        EXPECT_EQ(note.substr(0, 1), u16(std::to_string(i + 1)));
        // Searched for, not compared whole, so the test does not depend on what stands between the
        // number and the note's words.
        EXPECT_NE(note.find(u16(notes[i])), std::u16string::npos) << utf8(note);
        // Paragraph 4 is the rule between body and notes, so a note must start beyond it.
        EXPECT_GT(f.noteStart, model.paragraphs[4].start) << "notes stand after the body";
    }

    const std::size_t bold = model.text.find(u16("الرحيم"));
    ASSERT_NE(bold, std::u16string::npos);
    EXPECT_TRUE(test::formatAt(model, std::int32_t(bold)).bold);
    // One position back is the space before the bold word; two back is the last letter of the word
    // before it, which lies outside the bold span.
    EXPECT_FALSE(test::formatAt(model, std::int32_t(bold) - 2).bold);
}

// LibreOffice writes its Arabic runs after \ltrch and leaves the font and
// size to each character's script: every Arabic character shows in the
// complex-script font and size, every Latin one in the Western, and
// digits and punctuation go with the letter before them.
TEST_F(LibreOfficeRtf, EachScriptInItsOwnFontAndSize)
{
    const RichDocument model = readRtfFile(fontsRtf_);
    test::expectWellFormed(model);
    // Fatal when wrong, because the letter count and the searches below rely on this exact text.
    ASSERT_EQ(utf8(model.text), "بسم الله 123 الرحمن، الرحيم (word) ١٢٣.\nLatin 12 text, عربي 3 café.\n(٤) سطر أخير.");
    int arabic = 0;
    for (std::int32_t i = 0; i < std::int32_t(model.text.size()); ++i) {
        const char16_t c = model.text[std::size_t(i)];
        // The range covers the Arabic letters but neither the Arabic comma (U+060C) nor the
        // Arabic-Indic digits (from U+0660).
        const bool arabicLetter = c >= 0x0621 && c <= 0x064A;
        // Setting bit 0x20 folds capitals onto small letters: L is 0x4C and becomes 0x6C, l. The é
        // of café falls outside the range and is skipped.
        const bool latinLetter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        if (!arabicLetter && !latinLetter)
            continue;
        const CharFormat& f = test::formatAt(model, i);
        SCOPED_TRACE(testing::Message() << "at " << i);
        EXPECT_EQ(f.fontName, arabicLetter ? "Traditional Arabic" : "Times New Roman");
        // Sizes are in half points: the 16pt complex-script size gives 32 and the 12pt Western
        // size gives 24.
        EXPECT_EQ(f.halfPoints, arabicLetter ? 32 : 24);
        arabic += arabicLetter;
    }
    // Shows that the loop really met the Arabic letters: 3 + 4 + 6 + 6 in the first paragraph, 4
    // in the second and 3 + 4 in the last make 30.
    EXPECT_EQ(arabic, 30);

    // Gives the format at the first match of the piece, moved on by offset. The check is EXPECT_NE
    // because the ASSERT macros need a function that returns void.
    const auto formatOf = [&](const char* piece, std::size_t offset = 0) {
        const std::size_t at = model.text.find(u16(piece));
        EXPECT_NE(at, std::u16string::npos) << piece;
        return test::formatAt(model, std::int32_t(at + offset));
    };
    EXPECT_TRUE(formatOf("الرحيم").bold);
    EXPECT_FALSE(formatOf("الرحمن").bold);
    EXPECT_EQ(formatOf("123").halfPoints, 32) << "digits after Arabic";
    // "12" alone would match inside "123" in the first paragraph; the word after it leads the
    // search to the Latin one.
    EXPECT_EQ(formatOf("12 text").halfPoints, 24) << "digits after Latin";
    // Offset 5 passes four letters and a space and lands on the digit 3.
    EXPECT_EQ(formatOf("عربي 3", 5).halfPoints, 32);
    EXPECT_EQ(formatOf("، ").fontName, "Traditional Arabic");
}

} // namespace
} // namespace richtext
