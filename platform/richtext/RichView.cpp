#include "platform/richtext/RichView.h"

#include "platform/base/Failure.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/FileBytes.h"
#include "platform/print/Printing.h"
#include "platform/richtext/RtfReader.h"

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
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <memory>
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

RichView::RichView(QWidget* parent) : QTextEdit(parent)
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

RichView::~RichView() = default;

void RichView::loadFromFile(const std::string& path)
{
    loadBytes(readFileBytes(path));
}

void RichView::loadBytes(std::string bytes)
{
    if (isVisible()) {
        replaceContent(readRtf(bytes));
        return;
    }
    // A hidden view reads only the text, all that the search run asks of
    // it; the formats wait in the bytes until it is shown, copies or prints.
    RichDocument textOnly;
    textOnly.text = readRtfPlainText(bytes);
    replaceContent(std::move(textOnly));
    unreadBytes_ = std::move(bytes);
}

void RichView::readWholeModel()
{
    if (!unreadBytes_)
        return;
    model_ = readRtf(*unreadBytes_); // the same text, with its formats
    unreadBytes_.reset();
}

void RichView::loadFromFile(const platform::PrivateFolder& folder, std::string_view name)
{
    loadBytes(readFileBytes(folder, name));
}

void RichView::setContent(RichDocument document)
{
    replaceContent(std::move(document));
}

void RichView::replaceContent(RichDocument document)
{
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
    // The swap moves the cursor; the selection is ours.
    applying_ = true;
    setDocument(document);
    applying_ = false;
    if (old && old->parent() == this)
        delete old.data();
}

bool RichView::hasDisplayDocument() const
{
    return built_;
}

const std::u16string& RichView::text() const
{
    return model_.text;
}

int RichView::textLength() const
{
    return int(model_.text.size());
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
    selStart_ = std::clamp(position, 0, textLength());
    selLength_ = 0;
    applySelection();
}

void RichView::setSelLength(int length)
{
    const long long end = std::clamp<long long>(static_cast<long long>(selStart_) + length, 0, textLength());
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
    if (built_)
        ensureCursorVisible();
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
