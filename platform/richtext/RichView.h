// SPDX-License-Identifier: MIT
#pragma once

// The read-only, right-to-left rich-text view the windows use.

#include "platform/base/TextMatch.h"
#include "platform/print/Printing.h"
#include "platform/richtext/FileBytes.h"
#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RtfReader.h"

#include <QBasicTimer>
#include <QString>
#include <QTextEdit>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QPrinter;

namespace platform {
class PrivateFolder;
}

namespace richtext {

class TextZoom;

class RichView : public QTextEdit {
    Q_OBJECT
public:
    // Files are read with the options given here.
    explicit RichView(QWidget* parent = nullptr, ReadOptions options = {});
    ~RichView() override;

    // Replaces the whole content with the RTF file at path (or its bytes as
    // plain text when it is not RTF); the caret is at 0. Throws Failure
    // "Cannot open file %s"; the content is then unchanged. The file may be
    // deleted on return: a shown view reads a long one's head first and
    // keeps it open until it has read the rest, after its first paint.
    void loadFromFile(const std::string& path);
    // The same for the file <name> of a checked folder, read relative to it.
    void loadFromFile(const platform::PrivateFolder& folder, std::string_view name);
    // The same from a model built elsewhere.
    void setContent(RichDocument document);

    const std::u16string& text() const;  // plain text
    int textLength() const;

    int selStart() const;
    int selLength() const;
    void setSelStart(int position);  // collapses the selection
    void setSelLength(int length);   // keeps the start

    // Scrolls as little as needed to show the caret. A view without its
    // display document (never shown, or loaded while hidden) scrolls to
    // that caret when it is shown.
    void scrollCaret();

    // Smallest p >= start with the query wholly inside [start, start+length),
    // or -1. Match case, nothing folded, forward only; an empty query: -1.
    int findText(const std::u16string& query, int start, int length) const;
    // The same in either mode, giving the span a hit covers in the text
    // (folded, it can be longer or shorter than the query).
    platform::TextSpan findText(const std::u16string& query, platform::MatchMode mode, int start, int length) const;

    void copyToClipboard();  // nothing when the selection is empty

    void setPageRect(const PageRect& rect);
    PageRect pageRect() const;

    // Prints the whole document on the default printer; throws Failure
    // when there is none.
    void print(const std::string& title);
    // The same layout into a printer the caller set up (tests: PDF files).
    void print(const std::string& title, QPrinter& printer);

    // Whether the content has been built into a QTextDocument for display;
    // a view that is never shown never does.
    bool hasDisplayDocument() const;
    // A shown view paints the first screen of a long document first and
    // builds the rest while it waits for input; until then this is false.
    // Every operation above sees the whole document all the same.
    bool isComplete() const;

    // The text size the reader chose for this view, kept across loads; the
    // print keeps the document's own.
    TextZoom& zoom() { return *zoom_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct PieceLoad;
    void loadFile(FileReader file);
    bool loadInPieces(FileReader& file, std::string& bytes);
    void continueLoad();
    void endPieceLoad();
    void completeModel();
    void completeDocument();
    int builtLength() const;
    int clampPosition(long long position);
    void loadBytes(std::string bytes);
    void replaceContent(RichDocument document);
    void readWholeModel();
    void ensureDisplayDocument();
    void dropDisplayDocument();
    void replaceDocument(QTextDocument* document);
    void applySelection();
    void takeSelectionFromCursor();
    void scrollToPosition(int position);

    TextZoom* zoom_;
    const ReadOptions readOptions_;
    RichDocument model_;
    std::optional<std::string> unreadBytes_; // a hidden load's file, text read only
    bool built_ = false;
    bool focused_ = false;
    bool applying_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
    int pendingScroll_ = -1; // caret position to scroll to once built, or -1
    PageRect pageRect_{100, 100, 4300, 6400};
    std::unique_ptr<PieceLoad> pieces_; // what a load in pieces has still to do
    QBasicTimer pieceTimer_;
};

// For tests, which must never reach a real printer: while one lives, a
// print on the default printer goes into this PDF file instead.
class PrintToFile {
public:
    explicit PrintToFile(const QString& pdf);
    ~PrintToFile();
    PrintToFile(const PrintToFile&) = delete;
    PrintToFile& operator=(const PrintToFile&) = delete;

private:
    QString previous_;
};

} // namespace richtext
