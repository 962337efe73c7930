// SPDX-License-Identifier: MIT
#include "platform/richtext/TextZoom.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintDevice>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace richtext {

namespace {

constexpr std::array<int, 13> percents{50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
constexpr std::size_t ownSize = 5; // 100%
constexpr int wheelStep = 120;     // one notch of a wheel

// The resolution the document's layout measures for when it has no device
// of its own: the screen's, as Qt's default.
int screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

// Where a table's own column widths wait while it is fitted to the page.
constexpr int ownColumns = QTextFormat::UserProperty + 0x5a00;

// A table's columns of fixed widths grow with the text; where they would
// grow wider than the page, they are fitted to it in their proportions,
// as the page's text is, rather than run past its edge.
void fitTable(QTextTable& table, double scale, double pageWidth)
{
    QTextTableFormat format = table.format();
    if (!format.hasProperty(ownColumns)) {
        if (scale == 1)
            return; // as it came
        format.setProperty(ownColumns, QVariant::fromValue(format.columnWidthConstraints()));
    }
    QList<QTextLength> columns = qvariant_cast<QList<QTextLength>>(format.property(ownColumns));
    double fixed = 0;
    for (const QTextLength& column : columns)
        fixed += column.type() == QTextLength::FixedLength ? column.rawValue() : 0;
    if (fixed > 0 && fixed * scale > pageWidth) {
        for (QTextLength& column : columns) {
            if (column.type() == QTextLength::FixedLength)
                column = QTextLength(QTextLength::PercentageLength, 100 * column.rawValue() / fixed);
        }
    }
    format.setColumnWidthConstraints(columns);
    table.setFormat(format);
}

void fitTables(QTextFrame& frame, double scale, double pageWidth)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            fitTable(*table, scale, pageWidth);
        fitTables(*child, scale, pageWidth);
    }
}

bool isZero(int key)
{
    // The 0 key types an Arabic-Indic digit on an Arabic keyboard.
    return key == Qt::Key_0 || key == 0x0660 || key == 0x06F0;
}

} // namespace

// A screen of a scaled resolution, never painted on: a document laid out
// for it measures every point size and indent that much larger in pixels,
// and draws so on the real screen.
class ScaledScreen : public QPaintDevice {
public:
    void setPercent(int percent) { dpi_ = std::max(1, screenDpi() * percent / 100); }

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return 0xffffff;
        default: return 1;
        }
    }

private:
    int dpi_ = 96;
};

std::span<const int> TextZoom::steps()
{
    return percents;
}

TextZoom::TextZoom(QTextEdit& view)
    : QObject(&view), view_(view), viewport_(view.viewport()), screen_(new ScaledScreen), step_(ownSize)
{
    view_.installEventFilter(this);
    viewport_->installEventFilter(this);
}

TextZoom::~TextZoom() = default;

void TextZoom::zoomIn()
{
    moveTo(std::min(step_ + 1, percents.size() - 1));
}

void TextZoom::zoomOut()
{
    moveTo(step_ == 0 ? 0 : step_ - 1);
}

void TextZoom::reset()
{
    moveTo(ownSize);
}

void TextZoom::moveTo(std::size_t step)
{
    if (step == step_)
        return;
    // What the reader looks at stays in place: the caret where it is in
    // sight (a hit just found), else the line at the top.
    const QRect viewport = view_.viewport()->rect();
    QTextCursor anchor = view_.textCursor();
    int offset = view_.cursorRect().top();
    if (!viewport.intersects(view_.cursorRect())) {
        anchor = view_.cursorForPosition(QPoint(viewport.width() / 2, 0));
        offset = 0;
    }
    step_ = step;
    screen_->setPercent(percent());
    QTextDocument& document = *view_.document();
    apply(document);
    document.markContentsDirty(0, document.characterCount());

    const QRect at = view_.cursorRect(anchor);
    offset = std::clamp(offset, 0, std::max(0, viewport.height() - at.height()));
    QScrollBar& bar = *view_.verticalScrollBar();
    bar.setValue(bar.value() + at.top() - offset);
}

void TextZoom::apply(QTextDocument& document)
{
    document.documentLayout()->setPaintDevice(step_ == ownSize ? nullptr : screen_.get());
    const double pageWidth = view_.viewport()->width() - 2 * document.documentMargin();
    fitTables(*document.rootFrame(), percent() / 100.0, pageWidth);
}

bool TextZoom::eventFilter(QObject* watched, QEvent* event)
{
    // Only the pointers are compared: the view may be part way destroyed.
    if (event->type() == QEvent::KeyPress && watched == &view_)
        return key(static_cast<const QKeyEvent&>(*event));
    if (event->type() == QEvent::Wheel && watched == viewport_)
        return wheel(static_cast<const QWheelEvent&>(*event));
    return false;
}

bool TextZoom::key(const QKeyEvent& event)
{
    if (!(event.modifiers() & Qt::ControlModifier) || (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int key = event.key();
    if (key == Qt::Key_Plus || key == Qt::Key_Equal)
        zoomIn();
    else if (key == Qt::Key_Minus)
        zoomOut();
    else if (isZero(key))
        reset();
    else
        return false;
    return true;
}

bool TextZoom::wheel(const QWheelEvent& event)
{
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    // A fine wheel (a touchpad) turns a step only once it adds up to a notch.
    wheelDelta_ += event.angleDelta().y();
    for (; wheelDelta_ >= wheelStep; wheelDelta_ -= wheelStep)
        zoomIn();
    for (; wheelDelta_ <= -wheelStep; wheelDelta_ += wheelStep)
        zoomOut();
    return true;
}

} // namespace richtext
