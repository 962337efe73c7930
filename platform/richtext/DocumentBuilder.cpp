// SPDX-License-Identifier: MIT
#include "platform/richtext/DocumentBuilder.h"

#include "platform/richtext/FontMap.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLength>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace richtext {

// Builder converts each of the model's formats through here once. The font goes in first with all
// its properties, and the colour, alignment and offset are then set on top of it.
QTextCharFormat charFormatFor(const CharFormat& format)
{
    QTextCharFormat out;
    const QFont font = fontFor(format);
    out.setFont(font, QTextCharFormat::FontPropertiesAll);
    // A run without a colour gets explicit black, so it does not follow the text colour of the
    // widget's palette.
    out.setForeground(format.hasColor ? QColor::fromRgb(format.color) : QColor(Qt::black));
    switch (format.verticalAlign) {
    case CharFormat::VerticalAlign::Superscript:
        out.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    case CharFormat::VerticalAlign::Subscript:
        out.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    case CharFormat::VerticalAlign::Baseline:
        break;
    }
    // A raise of 6 half-points on a 24 half-point font gives an offset of 25 percent; a negative
    // raise lowers the text. Without a positive size there is nothing to divide by, and the offset
    // stays unset.
    if (format.raiseHalfPoints != 0 && format.halfPoints > 0) {
        // Qt raises by a percentage of the font's height.
        out.setBaselineOffset(100.0 * format.raiseHalfPoints / format.halfPoints);
    }
    return out;
}

QTextBlockFormat blockFormatFor(const ParagraphFormat& format)
{
    QTextBlockFormat out;
    // A plain AlignRight would be mirrored in a right-to-left block; the
    // model's sides are absolute.
    switch (format.align) {
    case ParagraphFormat::Align::Left: out.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case ParagraphFormat::Align::Right: out.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case ParagraphFormat::Align::Center: out.setAlignment(Qt::AlignHCenter); break;
    case ParagraphFormat::Align::Justify: out.setAlignment(Qt::AlignJustify); break;
    }
    // Set in both cases, since Qt otherwise takes a block's direction from its text.
    out.setLayoutDirection(format.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    out.setLeftMargin(twipsToPixels(format.leftIndent));
    out.setRightMargin(twipsToPixels(format.rightIndent));
    out.setTextIndent(twipsToPixels(format.firstIndent));
    out.setTopMargin(twipsToPixels(format.spaceBefore));
    out.setBottomMargin(twipsToPixels(format.spaceAfter));
    // \sl: positive is "at least", negative is "exactly".
    if (format.lineSpacing > 0)
        out.setLineHeight(twipsToPixels(format.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (format.lineSpacing < 0)
        out.setLineHeight(twipsToPixels(-format.lineSpacing), QTextBlockFormat::FixedHeight);
    if (format.pageBreakBefore)
        out.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return out;
}

// The search takes the smallest noteStart, so the notes need not be in order. With paragraphs
// starting at 0, 40 and 53 and the first note at 53, the result is index 1. The loop begins at 1
// so that i - 1 is a valid index. The -1 is the largest size_t and so equals no paragraph's index.
std::size_t lastBodyParagraph(const RichDocument& model)
{
    if (model.footnotes.empty())
        return std::size_t(-1);
    std::int32_t notes = model.footnotes.front().noteStart;
    for (const Footnote& note : model.footnotes)
        notes = std::min(notes, note.noteStart);
    for (std::size_t i = 1; i < model.paragraphs.size(); ++i) {
        if (model.paragraphs[i].start >= notes)
            return i - 1;
    }
    return std::size_t(-1);
}

// Paragraphs [from, to) of the model, appended to a document that holds
// the paragraphs before `from` already.
class Builder {
public:
    // Only references to the model and a cursor into the document are kept, so both must outlive
    // the builder. Nothing is written here; `to` is clamped to the paragraphs there are.
    Builder(const RichDocument& model, QTextDocument& document, std::size_t from, std::size_t to)
        : model_(model), cursor_(&document), next_(from), to_(std::min(to, model.paragraphs.size())),
          lastBodyParagraph_(lastBodyParagraph(model))
    {
        // Converted once up front, as many runs can share a format. The vector is not changed
        // afterwards, so references into it stay valid while text is inserted.
        charFormats_.reserve(model.formats.size());
        for (const CharFormat& format : model.formats)
            charFormats_.push_back(charFormatFor(format));
        // A new cursor stands at the document's start, and the paragraphs must go after those
        // already there.
        if (from > 0)
            cursor_.movePosition(QTextCursor::End);
        if (from > 0 && from < model.paragraphs.size()) {
            // Runs before the paragraph are of no more use.
            const auto& runs = model_.runs;
            const std::int32_t start = model_.paragraphs[from].start;
            // Finds the first run that ends after the paragraph's start: with runs [0, 10) and
            // [10, 30) and a start of 10, that is the second. The search relies on the runs being
            // in order.
            run_ = std::size_t(std::partition_point(runs.begin(), runs.end(),
                                                    [start](const CharRun& r) { return r.start + r.length <= start; })
                               - runs.begin());
        }
    }

    void run()
    {
        // Here the whole text takes one format, that of the first run with any length, or the
        // fallback if there is none.
        if (model_.paragraphs.empty()) {
            // Text without paragraph records: its '\n's separate blocks.
            if (!model_.text.empty())
                insertText(0, std::int32_t(model_.text.size()), formatAt(0), false);
            return;
        }
        build(std::numeric_limits<std::int32_t>::max());
    }

    // Appends whole paragraphs until at least `characters` are in, or all.
    void build(std::int32_t characters)
    {
        // One change for the document's layout to follow, not one a run.
        cursor_.beginEditBlock();
        std::int64_t added = 0;
        while (next_ < to_ && added < characters) {
            // The extra one counts the paragraph's separator, so empty paragraphs use up the
            // budget too. With a budget of 100 and paragraphs of 60 and 50 characters, the sum
            // goes from 61 to 111 and the loop stops after the second. A budget of zero adds
            // nothing.
            added += model_.paragraphs[next_].length + 1;
            addParagraph(next_++);
        }
        cursor_.endEditBlock();
    }

    bool done() const { return next_ >= to_; }
    std::size_t next() const { return next_; }

private:
    void addParagraph(std::size_t i)
    {
        const Paragraph& paragraph = model_.paragraphs[i];
        QTextBlockFormat block = blockFormatFor(paragraph.format);
        if (i == lastBodyParagraph_) {
            // A short rule above the notes, as a word processor draws it.
            block.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                              QTextLength(QTextLength::PercentageLength, 30));
        }
        const QTextCharFormat& start = formatAt(paragraph.start);
        // A new document already holds one empty block, which the first paragraph takes over.
        // Inserting a block for it would leave an empty line on top and shift each position by
        // one.
        if (i == 0) {
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(start);
        } else {
            cursor_.insertBlock(block, start);
        }
        // The paragraph's length leaves out its closing '\n', which the block boundary stands for.
        insertRuns(paragraph.start, paragraph.start + paragraph.length);
    }

    // In a gap between runs this gives the format of the next run, and the fallback only after the
    // last one. It moves run_ on, so positions must not go backwards from call to call.
    const QTextCharFormat& formatAt(std::int32_t position)
    {
        seekRun(position);
        if (run_ < model_.runs.size())
            return charFormat(model_.runs[run_].format);
        return fallback_;
    }

    const QTextCharFormat& charFormat(std::int32_t index) const
    {
        if (index >= 0 && std::size_t(index) < charFormats_.size())
            return charFormats_[std::size_t(index)];
        return fallback_;
    }

    // Runs are in order and paragraphs come in order, so the run index only
    // moves forward.
    void seekRun(std::int32_t position)
    {
        // A run that ends exactly at the position is passed over as well, so the run left current
        // always ends after it. insertRuns needs this to get ahead on each turn.
        while (run_ < model_.runs.size()
               && model_.runs[run_].start + model_.runs[run_].length <= position)
            ++run_;
    }

    // Cuts the range at run boundaries and gives gaps the fallback format. For the range 0 to 20
    // with runs [0, 8) and [12, 30), the pieces are 0 to 8, 8 to 12 in the fallback and 12 to 20.
    // The second run stays current for the paragraph that follows.
    void insertRuns(std::int32_t from, std::int32_t to)
    {
        std::int32_t at = from;
        while (at < to) {
            seekRun(at);
            std::int32_t end = to;
            const QTextCharFormat* format = &fallback_;
            if (run_ < model_.runs.size() && model_.runs[run_].start <= at) {
                const CharRun& run = model_.runs[run_];
                end = std::min(to, run.start + run.length);
                format = &charFormat(run.format);
            } else if (run_ < model_.runs.size()) {
                end = std::min(to, model_.runs[run_].start);
            }
            insertText(at, end, *format, true);
            at = end;
        }
    }

    void insertText(std::int32_t from, std::int32_t to, const QTextCharFormat& format,
                    bool lineBreaks)
    {
        // QChar has the layout of a UTF-16 unit, and this constructor copies, so the replacement
        // below leaves the model's text alone. It swaps one unit for one, which keeps positions
        // equal to the model's.
        QString piece(reinterpret_cast<const QChar*>(model_.text.data() + from), to - from);
        // insertText would turn '\n' into a new block.
        if (lineBreaks)
            piece.replace(u'\n', QChar::LineSeparator);
        cursor_.insertText(piece, format);
    }

    const RichDocument& model_;
    QTextCursor cursor_;
    std::size_t next_;
    std::size_t to_;
    std::size_t lastBodyParagraph_;
    // Parallel to model.formats: a run's format number is the index here.
    std::vector<QTextCharFormat> charFormats_;
    const QTextCharFormat fallback_ = charFormatFor(CharFormat{});
    std::size_t run_ = 0;
};

void fillTextDocument(const RichDocument& model, QTextDocument& document)
{
    // Keeps Qt from recording an undo step for what is inserted; it stays off afterwards.
    document.setUndoRedoEnabled(false);
    Builder(model, document, 0, model.paragraphs.size()).run();
}

PieceBuilder::PieceBuilder(const RichDocument& model, QTextDocument& document, std::size_t from, std::size_t to)
    : builder_(std::make_unique<Builder>(model, document, from, to))
{
    document.setUndoRedoEnabled(false);
}

// Defaulted here because unique_ptr needs the complete Builder to destroy it.
PieceBuilder::~PieceBuilder() = default;

void PieceBuilder::build(std::int32_t characters)
{
    builder_->build(characters);
}

bool PieceBuilder::done() const
{
    return builder_->done();
}

std::size_t PieceBuilder::builtParagraphs() const
{
    // Counted from the model's first paragraph, so it starts at `from` rather than at zero.
    return builder_->next();
}

QTextDocument* buildTextDocument(const RichDocument& model, QObject* parent)
{
    auto* document = new QTextDocument(parent);
    fillTextDocument(model, *document);
    return document;
}

} // namespace richtext
