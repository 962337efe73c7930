#pragma once

// Sketch of the read-only rich-text view the windows use. Names are fixed;
// the implementation may add members.

#include "platform/richtext/RichDocument.h"

#include <QTextEdit>

#include <memory>
#include <string>

class QPrinter;

namespace richtext {

// Page rectangle in printer pixels, read as 600-dpi pixels.
struct PageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class RichView : public QTextEdit {
    Q_OBJECT
public:
    explicit RichView(QWidget* parent = nullptr);
    ~RichView() override;

    // Replaces the whole content with the RTF file at path (or its bytes as
    // plain text when it is not RTF). The file is closed on return; the
    // caret is at 0. Throws Failure "Cannot open file %s".
    void loadFromFile(const std::string& path);

    const std::u16string& text() const;  // plain text
    int textLength() const;

    int selStart() const;
    int selLength() const;
    void setSelStart(int position);  // collapses the selection
    void setSelLength(int length);   // keeps the start

    void scrollCaret();  // scrolls as little as needed to show the caret

    // Smallest p >= start with the query wholly inside [start, start+length),
    // or -1. Match case, nothing folded, forward only.
    int findText(const std::u16string& query, int start, int length) const;

    void copyToClipboard();  // nothing when the selection is empty

    void setPageRect(const PageRect& rect);
    PageRect pageRect() const;

    // Prints the whole document on the default printer; throws Failure
    // when there is none.
    void print(const std::string& title);
    // The same layout into a printer the caller set up (tests: PDF files).
    void print(const std::string& title, QPrinter& printer);
};

} // namespace richtext
