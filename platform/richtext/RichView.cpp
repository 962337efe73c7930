// SPDX-License-Identifier: MIT
#include "platform/richtext/RichView.h"

#include "platform/base/Failure.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/FileBytes.h"
#include "platform/print/Printing.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextZoom.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimerEvent>

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>
#include <string_view>
#include <utility>

namespace richtext {

namespace {

// Keeps the scroll position across a cursor change: only scrollCaret
// scrolls.
class ScrollKeeper {
public:
    explicit ScrollKeeper(QTextEdit& view)
        : view_(view),
          vertical_(view.verticalScrollBar()->value()),
          horizontal_(view.horizontalScrollBar()->value())
    {
    }
    ~ScrollKeeper()
    {
        view_.verticalScrollBar()->setValue(vertical_);
        view_.horizontalScrollBar()->setValue(horizontal_);
    }
    ScrollKeeper(const ScrollKeeper&) = delete;
    ScrollKeeper& operator=(const ScrollKeeper&) = delete;

private:
    QTextEdit& view_;
    int vertical_;
    int horizontal_;
};

// A load in pieces reads this much of the file first, doubling it until
// it gives a few screens of text.
constexpr std::size_t headBytes = 64 * 1024;
constexpr std::int32_t headCharacters = 1500;
// Built in slices of this many characters: the first screen until it is
// full, the rest for about stepMilliseconds between two looks at the input.
constexpr std::int32_t screenSliceCharacters = 400;
constexpr std::int32_t sliceCharacters = 20000;
constexpr qint64 stepMilliseconds = 30;
// Started at the load, started again at 0 once the first screen is
// painted: the first paint comes before the rest, and a view that is not
// painted still completes.
constexpr int unpaintedDelay = 50;

bool sameRuns(const RichDocument& a, const RichDocument& b, std::int32_t end)
{
    // Format indices may differ where the two reads met formats in another
    // order; the formats themselves may not.
    auto at = [end](const RichDocument& d, std::size_t i) {
        const CharRun& r = d.runs[i];
        return std::tuple(r.start, std::min(r.start + r.length, end));
    };
    std::size_t i = 0;
    for (; i < a.runs.size() && a.runs[i].start < end; ++i) {
        if (i >= b.runs.size() || at(a, i) != at(b, i))
            return false;
        const auto fa = std::size_t(a.runs[i].format);
        const auto fb = std::size_t(b.runs[i].format);
        if (fa >= a.formats.size() || fb >= b.formats.size() || !(a.formats[fa] == b.formats[fb]))
            return false;
    }
    return i >= b.runs.size() || b.runs[i].start >= end;
}

// Whether the whole document begins with the head's first `paragraphs`
// exactly as read from the head alone.
bool sameHead(const RichDocument& head, const RichDocument& whole, std::size_t paragraphs)
{
    if (paragraphs == 0 || whole.paragraphs.size() < paragraphs)
        return false;
    for (std::size_t i = 0; i < paragraphs; ++i) {
        const Paragraph& a = head.paragraphs[i];
        const Paragraph& b = whole.paragraphs[i];
        if (a.start != b.start || a.length != b.length || !(a.format == b.format))
            return false;
    }
    const Paragraph& last = head.paragraphs[paragraphs - 1];
    const std::int32_t end = last.start + last.length;
    if (whole.text.size() < std::size_t(end)
        || std::u16string_view(head.text).substr(0, std::size_t(end))
            != std::u16string_view(whole.text).substr(0, std::size_t(end)))
        return false;
    // The rule above the notes goes on a paragraph still to be built.
    const std::size_t ruled = lastBodyParagraph(whole);
    return (ruled == std::size_t(-1) || ruled >= paragraphs) && sameRuns(head, whole, end);
}

QString& printFile()
{
    static QString file;
    return file;
}

} // namespace

PrintToFile::PrintToFile(const QString& pdf)
    : previous_(std::exchange(printFile(), pdf))
{
}

PrintToFile::~PrintToFile()
{
    printFile() = previous_;
}

RichView::RichView(QWidget* parent, ReadOptions options)
    : QTextEdit(parent), zoom_(new TextZoom(*this)), readOptions_(options)
{
    setLayoutDirection(Qt::RightToLeft);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);

    connect(this, &QTextEdit::selectionChanged, this, &RichView::takeSelectionFromCursor);
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichView::takeSelectionFromCursor);
}

struct RichView::PieceLoad {
    std::optional<FileReader> file; // open until the rest is read
    std::string bytes;          // the file, until the whole model is read
    std::size_t paragraphs = 0; // built from the head
    bool painted = false;
    std::unique_ptr<PieceBuilder> rest; // once the whole model is read
};

RichView::~RichView() = default;

void RichView::loadFromFile(const std::string& path)
{
    loadFile(FileReader(path));
}

// A shown view reads only the head of a long file before its first paint.
void RichView::loadFile(FileReader file)
{
    std::string bytes;
    if (isVisible() && loadInPieces(file, bytes))
        return;
    file.readRest(bytes);
    loadBytes(std::move(bytes));
}

void RichView::loadBytes(std::string bytes)
{
    if (isVisible()) {
        replaceContent(readRtf(bytes, readOptions_));
        return;
    }
    // A hidden view reads only the text, all that the search run asks of
    // it; the formats wait in the bytes until it is shown, copies or prints.
    RichDocument textOnly;
    textOnly.text = readRtfPlainText(bytes, readOptions_);
    replaceContent(std::move(textOnly));
    unreadBytes_ = std::move(bytes);
}

// The head of the file read alone gives the first paragraphs as the whole
// read gives them; they are shown first. The whole read afterwards checks
// that, and builds the document afresh where it does not hold.
bool RichView::loadInPieces(FileReader& file, std::string& bytes)
{
    for (std::size_t head = headBytes; head * 2 <= file.size(); head *= 2) {
        file.readHead(bytes, head);
        if (bytes.size() < head)
            return false; // the file shrank
        RichDocument first = readRtf(bytes, readOptions_);
        // The last paragraph of the head may be cut short; so may the notes.
        const std::size_t body = std::min(lastBodyParagraph(first), first.paragraphs.size());
        const std::size_t paragraphs = body > 0 ? body - 1 : 0;
        if (paragraphs == 0)
            continue;
        const Paragraph& last = first.paragraphs[paragraphs - 1];
        if (last.start + last.length < headCharacters)
            continue;
        replaceContent(RichDocument{});
        // The bar the first screen brings would lay that screen out once
        // more at the narrower width; the chapter needs it anyway.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        model_ = std::move(first);
        // The first screen and a little more, at whatever size the text is
        // shown.
        PieceBuilder screen(model_, *document(), 0, paragraphs);
        applying_ = true;
        do
            screen.build(screenSliceCharacters);
        while (!screen.done() && document()->documentLayout()->documentSize().height() < viewport()->height() * 5 / 4);
        applying_ = false;
        pieces_ = std::make_unique<PieceLoad>();
        pieces_->file.emplace(std::move(file));
        pieces_->bytes = std::move(bytes);
        pieces_->paragraphs = screen.builtParagraphs();
        applySelection();
        pieceTimer_.start(unpaintedDelay, this);
        return true;
    }
    return false;
}

void RichView::continueLoad()
{
    if (!pieces_)
        return;
    if (!pieces_->rest) {
        completeModel(); // a step of its own
        return;
    }
    QElapsedTimer step;
    step.start();
    applying_ = true;
    while (!pieces_->rest->done() && step.elapsed() < stepMilliseconds)
        pieces_->rest->build(sliceCharacters);
    applying_ = false;
    if (pieces_->rest->done())
        endPieceLoad();
    applySelection();
}

void RichView::completeModel()
{
    if (!pieces_ || pieces_->rest)
        return;
    if (pieces_->file) {
        // Past the load no failure can be shown: a read that fails leaves
        // the file as far as it could be read.
        pieces_->file->tryReadRest(pieces_->bytes);
        pieces_->file.reset();
    }
    RichDocument whole = readRtf(pieces_->bytes, readOptions_);
    if (!sameHead(model_, whole, pieces_->paragraphs)) {
        endPieceLoad();
        model_ = std::move(whole);
        replaceDocument(buildTextDocument(model_, this));
        applySelection();
        return;
    }
    model_ = std::move(whole);
    pieces_->bytes = std::string();
    pieces_->rest = std::make_unique<PieceBuilder>(model_, *document(), pieces_->paragraphs, model_.paragraphs.size());
}

void RichView::completeDocument()
{
    completeModel();
    if (!pieces_)
        return;
    applying_ = true;
    pieces_->rest->build(std::numeric_limits<std::int32_t>::max());
    applying_ = false;
    endPieceLoad();
    applySelection();
}

void RichView::endPieceLoad()
{
    if (!pieces_)
        return;
    pieces_.reset();
    pieceTimer_.stop();
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool RichView::isComplete() const
{
    return !pieces_;
}

// The positions up to here are in the document as shown.
int RichView::builtLength() const
{
    return pieces_ ? std::max(0, document()->characterCount() - 1) : textLength();
}

// A position inside the text, in a document built that far.
int RichView::clampPosition(long long position)
{
    if (pieces_ && position > builtLength())
        completeDocument();
    return int(std::clamp<long long>(position, 0, pieces_ ? builtLength() : textLength()));
}

void RichView::readWholeModel()
{
    if (!unreadBytes_)
        return;
    model_ = readRtf(*unreadBytes_, readOptions_); // the same text, with its formats
    unreadBytes_.reset();
}

void RichView::loadFromFile(const platform::PrivateFolder& folder, std::string_view name)
{
    loadFile(FileReader(folder, name));
}

void RichView::setContent(RichDocument document)
{
    replaceContent(std::move(document));
}

void RichView::replaceContent(RichDocument document)
{
    endPieceLoad();
    model_ = std::move(document);
    unreadBytes_.reset();
    selStart_ = 0;
    selLength_ = 0;
    pendingScroll_ = -1;
    if (isVisible()) {
        built_ = false; // rebuilt in place of the old one
        ensureDisplayDocument();
    } else {
        dropDisplayDocument();
    }
}

void RichView::ensureDisplayDocument()
{
    if (built_)
        return;
    readWholeModel();
    replaceDocument(buildTextDocument(model_, this));
    built_ = true;
    applySelection();
}

void RichView::dropDisplayDocument()
{
    if (!built_)
        return;
    replaceDocument(new QTextDocument(this));
    built_ = false;
}

// The text control deletes the document it made itself; ours we delete.
void RichView::replaceDocument(QTextDocument* document)
{
    const QPointer<QTextDocument> old = this->document();
    zoom_->apply(*document);
    // The swap moves the cursor; the selection is ours.
    applying_ = true;
    setDocument(document);
    applying_ = false;
    // Freeing a long chapter's layout takes a while: after the next paint.
    if (old && old->parent() == this)
        old->deleteLater();
}

bool RichView::hasDisplayDocument() const
{
    return built_;
}

// Reading the rest of a load in pieces changes nothing a caller sees.
const std::u16string& RichView::text() const
{
    const_cast<RichView*>(this)->completeModel();
    return model_.text;
}

int RichView::textLength() const
{
    return int(text().size());
}

int RichView::selStart() const
{
    return selStart_;
}

int RichView::selLength() const
{
    return selLength_;
}

void RichView::setSelStart(int position)
{
    selStart_ = clampPosition(position);
    selLength_ = 0;
    applySelection();
}

void RichView::setSelLength(int length)
{
    const long long end = clampPosition(static_cast<long long>(selStart_) + length);
    if (end >= selStart_) {
        selLength_ = int(end) - selStart_;
    } else {
        // Reading gives the lower end, as the selection always has.
        selLength_ = selStart_ - int(end);
        selStart_ = int(end);
    }
    applySelection();
}

// The selection lives in selStart_/selLength_; the cursor mirrors it, and
// shows it only while the view has the focus.
void RichView::applySelection()
{
    if (!built_)
        return;
    const int last = std::max(0, document()->characterCount() - 1);
    const int start = std::min(selStart_, last);
    const int end = std::min(selStart_ + selLength_, last);
    QTextCursor cursor(document());
    if (focused_ && end > start) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(end);
    }
    const ScrollKeeper keep(*this);
    applying_ = true;
    setTextCursor(cursor);
    applying_ = false;
}

// The user moved the caret or selected with mouse or keyboard.
void RichView::takeSelectionFromCursor()
{
    if (applying_ || !built_ || !focused_)
        return;
    const QTextCursor cursor = textCursor();
    selStart_ = cursor.selectionStart();
    selLength_ = cursor.selectionEnd() - cursor.selectionStart();
}

void RichView::scrollCaret()
{
    if (built_) {
        clampPosition(selStart_ + selLength_);
        ensureCursorVisible();
    }
    else
        pendingScroll_ = selStart_ + selLength_; // where the cursor stands
}

void RichView::scrollToPosition(int position)
{
    QTextCursor cursor(document());
    cursor.setPosition(std::min(position, std::max(0, document()->characterCount() - 1)));
    applying_ = true;
    setTextCursor(cursor); // scrolls to it
    applying_ = false;
    applySelection();      // and keeps that scroll
}

int RichView::findText(const std::u16string& query, int start, int length) const
{
    return findText(query, platform::MatchMode::exact, start, length).start;
}

platform::TextSpan RichView::findText(const std::u16string& query, platform::MatchMode mode, int start,
                                      int length) const
{
    if (query.empty() || length <= 0)
        return {};
    const long long from = std::max(start, 0);
    const long long end = std::min<long long>(static_cast<long long>(start) + length, textLength());
    if (from >= end)
        return {};
    const std::u16string_view range = std::u16string_view(model_.text).substr(0, std::size_t(end));
    return platform::TextMatcher(range, query, mode, std::size_t(from)).next(std::size_t(from));
}

void RichView::copyToClipboard()
{
    if (selLength_ <= 0)
        return;
    completeDocument();
    // A hidden view formats the selection from a document of its own.
    std::unique_ptr<QTextDocument> own;
    if (!built_) {
        readWholeModel();
        own.reset(buildTextDocument(model_));
    }
    QTextCursor cursor(built_ ? document() : own.get());
    cursor.setPosition(selStart_);
    cursor.setPosition(selStart_ + selLength_, QTextCursor::KeepAnchor);
    const QTextDocumentFragment fragment(cursor);
    auto* data = new QMimeData;
    data->setHtml(fragment.toHtml());
    const std::u16string_view plain = std::u16string_view(model_.text).substr(std::size_t(selStart_), std::size_t(selLength_));
    data->setText(QString(reinterpret_cast<const QChar*>(plain.data()), qsizetype(plain.size())));
    QGuiApplication::clipboard()->setMimeData(data);
}

void RichView::setPageRect(const PageRect& rect)
{
    pageRect_ = rect;
}

PageRect RichView::pageRect() const
{
    return pageRect_;
}

void RichView::print(const std::string& title)
{
    if (const QString& file = printFile(); !file.isEmpty()) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(file);
        print(title, pdf);
        return;
    }
    // Without a queue Qt's printer quietly becomes a PDF printer with no
    // file, and the job would vanish.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw platform::Failure(platform::failures::noDefaultPrinter);
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        throw platform::Failure(platform::failures::noDefaultPrinter);
    print(title, printer);
}

void RichView::print(const std::string& title, QPrinter& printer)
{
    readWholeModel();
    completeModel();
    printDocument(model_, pageRect_, QString::fromStdString(title), printer);
}

void RichView::keyPressEvent(QKeyEvent* event)
{
    // The menu keys the platform leaves as plain keys; X's context-menu key
    // has no Qt name.
    constexpr quint32 contextMenuKeysym = 0x100811b6;
    const bool menuKey = event->key() == Qt::Key_MenuKB
        || event->nativeVirtualKey() == contextMenuKeysym
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        // Asked as the Menu key asks it: the text control opens the menu at
        // the caret.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), mapToGlobal(QPoint()));
        QCoreApplication::sendEvent(this, &menu);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichView::showEvent(QShowEvent* event)
{
    ensureDisplayDocument();
    QTextEdit::showEvent(event);
    // Only now is the viewport at its size and the document laid out in it.
    if (pendingScroll_ >= 0) {
        scrollToPosition(pendingScroll_);
        pendingScroll_ = -1;
    }
}

void RichView::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (pieces_ && !pieces_->painted) {
        pieces_->painted = true;
        pieceTimer_.start(0, this);
    }
}

void RichView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == pieceTimer_.timerId())
        continueLoad();
    else
        QTextEdit::timerEvent(event);
}

void RichView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    focused_ = true;
    applySelection();
}

void RichView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // A pop-up menu over the view (copy) keeps the selection in sight.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    focused_ = false;
    applySelection();
}

} // namespace richtext
