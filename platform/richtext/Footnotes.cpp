// SPDX-License-Identifier: MIT
#include "platform/richtext/Footnotes.h"

#include <cstdio>

namespace richtext::rtf {

namespace {

// In characters, without the '\n' that follows. appendBelow writes this many and ruleParagraph
// records the same length.
constexpr std::int32_t kRuleLength = 12;

// The rule is in the notes' first format, plain.
std::int32_t ruleFormat(RunFormats& formats, const Sink& notes)
{
    CharFormat format;
    // The run's format number is an index into this list. Notes without runs take the first
    // format, and an empty list leaves the default one.
    if (!formats.formats().empty())
        format = formats.formats()[std::size_t(notes.runs.empty() ? 0 : notes.runs.front().format)];
    // Notes often begin with a raised number, whose style would otherwise lift the rule off its
    // line.
    format.verticalAlign = CharFormat::VerticalAlign::Baseline;
    format.bold = format.italic = format.underline = false;
    format.raiseHalfPoints = 0;
    format.expandTwips = 0;
    return formats.intern(format);
}

// The rule stands on the side the notes begin at.
Paragraph ruleParagraph(const Sink& notes, std::int32_t start)
{
    Paragraph rule;
    rule.start = start;
    rule.length = kRuleLength;
    if (!notes.paragraphs.empty()) {
        rule.format = notes.paragraphs.front().format;
        // The first note's indent would shift the rule, and its page break would part the rule
        // from the body.
        rule.format.firstIndent = 0;
        rule.format.pageBreakBefore = false;
        rule.format.align = rule.format.rtl ? ParagraphFormat::Align::Right : ParagraphFormat::Align::Left;
    }
    return rule;
}

} // namespace

std::u16string markText(std::int32_t number)
{
    // Room for the longest 32-bit number, eleven characters with its sign, and the closing null.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", int(number));
    return std::u16string(digits, digits + n);
}

// The number is taken before the note is added, so it equals the note's index plus one. open()
// then uses this entry instead of adding another.
void Footnotes::marked(std::int32_t start, std::int32_t end)
{
    Footnote note;
    note.number = nextNumber();
    note.markStart = start;
    note.markLength = end - start;
    notes_.push_back(note);
    markPending_ = true;
}

// Without a pending mark the note gets an entry of its own, placed where the body stands now.
// Either way the open note is the last in notes_, which start(), insertNumber() and close() rely
// on.
void Footnotes::open(std::int32_t bodyEnd)
{
    if (!markPending_) {
        Footnote note;
        note.number = nextNumber();
        note.markStart = bodyEnd;
        notes_.push_back(note);
    }
    markPending_ = false;
    number_ = notes_.back().number;
    started_ = false;
    hasNumber_ = false;
}

void Footnotes::start(std::int32_t at)
{
    started_ = true;
    notes_.back().noteStart = at;
}

// Must come after start(), which sets the position. For note 3 the text "3 " goes in there, and
// what lies behind moves on by k = 2.
void Footnotes::insertNumber(Sink& notes, std::int32_t format)
{
    const std::u16string number = markText(notes_.back().number) + u' ';
    const std::int32_t at = notes_.back().noteStart;
    const std::int32_t k = std::int32_t(number.size());
    notes.text.insert(std::size_t(at), number);
    // A paragraph that starts exactly at the note stays put, so that the number falls inside it.
    if (notes.paragraphStart > at)
        notes.paragraphStart += k;
    if (notes.strongKnownTo > at)
        notes.strongKnownTo += k;
    if (format < 0)
        return;
    // A run the separator shares with the note's first characters is cut
    // where the note begins.
    for (std::size_t i = notes.runs.size(); i-- > 0;) {
        // With the note at 10, a run of 8 from 6 becomes one of 4 from 6 and one of 4 from 10. The
        // insertion invalidates `run`, so the loop ends right after it.
        CharRun& run = notes.runs[i];
        if (run.start < at) {
            if (run.start + run.length > at) {
                const CharRun tail{at, run.start + run.length - at, run.format};
                run.length = at - run.start;
                notes.runs.insert(notes.runs.begin() + std::ptrdiff_t(i) + 1, tail);
            }
            break;
        }
    }
    std::size_t insertAt = notes.runs.size();
    // Goes backwards through the ordered runs, moving those from the note's start on; insertAt
    // ends at the first of them, where the number's run belongs.
    for (std::size_t i = notes.runs.size(); i-- > 0;) {
        if (notes.runs[i].start < at)
            break;
        notes.runs[i].start += k;
        insertAt = i;
    }
    notes.runs.insert(notes.runs.begin() + std::ptrdiff_t(insertAt), CharRun{at, k, format});
    for (std::size_t i = notes.paragraphs.size(); i-- > 0;) {
        Paragraph& paragraph = notes.paragraphs[i];
        if (paragraph.start < at)
            break;
        // The paragraph that begins with the note grows by the number, and later ones move.
        if (paragraph.start == at)
            paragraph.length += k;
        else
            paragraph.start += k;
    }
}

void Footnotes::close(std::int32_t notesEnd)
{
    Footnote& note = notes_.back();
    note.noteLength = notesEnd - note.noteStart;
    number_ = 0;
}

// With a body of 100 characters the rule takes 100 to 111 and its '\n' 112, so offset is 113 and a
// note at 5 ends up at 118. Format numbers carry over unchanged, as body and notes share one
// RunFormats.
void Footnotes::appendBelow(Sink& body, const Sink& notes, RunFormats* formats)
{
    const std::int32_t ruleStart = body.size();
    body.text.append(std::size_t(kRuleLength), u'\u2015');
    body.text += u'\n';
    const std::int32_t offset = body.size();
    if (formats) {
        body.addRun(ruleStart, offset - ruleStart, ruleFormat(*formats, notes));
        body.paragraphs.push_back(ruleParagraph(notes, ruleStart));
        for (CharRun run : notes.runs) {
            run.start += offset;
            body.runs.push_back(run);
        }
        for (Paragraph paragraph : notes.paragraphs) {
            paragraph.start += offset;
            body.paragraphs.push_back(paragraph);
        }
    }
    body.text += notes.text;
    // Turns positions in the notes into positions in the joined text, so this may run only once.
    // Marks lie in the body before the rule and keep theirs.
    for (Footnote& note : notes_)
        if (note.noteLength > 0)
            note.noteStart += offset;
}

} // namespace richtext::rtf
