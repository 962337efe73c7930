// SPDX-License-Identifier: MIT
#pragma once

// The text size a reader picks for a view, for the run: Ctrl+wheel,
// Ctrl+plus (or Ctrl+equals), Ctrl+minus, and Ctrl+0 back to the
// document's own sizes. Only the drawing changes: the view's document is
// laid out for a screen of a scaled resolution, so fonts, indents and
// spacing grow together while the text, its positions and the widget's
// rectangle stay as they are.

#include <QObject>

#include <memory>
#include <span>

class QKeyEvent;
class QTextDocument;
class QTextEdit;
class QWheelEvent;

namespace richtext {

class ScaledScreen;

class TextZoom : public QObject {
    Q_OBJECT
public:
    // The sizes, in percent of the document's own, that the keys and the
    // wheel step through.
    static std::span<const int> steps();

    // Serves view from now on: its key and wheel events, and whatever
    // document it shows, once apply() is called for it.
    explicit TextZoom(QTextEdit& view);
    ~TextZoom() override;

    int percent() const { return steps()[step_]; }
    void zoomIn();
    void zoomOut();
    void reset();

    // Sets a document up to be laid out at the chosen size: the view calls
    // it for every document it is about to take.
    void apply(QTextDocument& document);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key(const QKeyEvent& event);
    bool wheel(const QWheelEvent& event);
    void moveTo(std::size_t step);

    QTextEdit& view_;
    QObject* viewport_; // the view's, which the wheel turns
    std::unique_ptr<ScaledScreen> screen_; // the scaled screen the layouts measure for
    std::size_t step_;
    int wheelDelta_ = 0; // a wheel's turn not yet a whole step
};

} // namespace richtext
