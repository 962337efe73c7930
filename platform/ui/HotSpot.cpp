// SPDX-License-Identifier: MIT
#include "platform/ui/HotSpot.h"

#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace platform {

namespace {
// Turns mouse and keyboard input on a see-through child widget into calls of its hooks, which run
// through Application::handle. A left press and release, Space, and Enter with menu keys on all
// end in click(). The hover cursor is set on the whole window, not on the spot, so the leave hook
// has to put it back.
void setWindowCursor(QWidget* spot, Cursor cursor)
{
    if (auto* form = qobject_cast<Form*>(spot->window()))
        form->setCursorShape(cursor);
    else
        spot->window()->setCursor(cursor == Cursor::HandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
} // namespace

HotSpot::HotSpot(QWidget* window, const QRect& bounds, std::string_view name)
    : QWidget(window)
{
    installAccessibleFactory();

    setGeometry(bounds);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, Qt sends moves only while a button is held, and onMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
    setAccessibleName(QString::fromUtf8(name));
    onMouseMove = [this] { setWindowCursor(this, Cursor::HandPoint); };
    onMouseLeave = [this] { setWindowCursor(this, Cursor::Default); };
}

void HotSpot::click()
{
    Application::handle(onClick);
}

void HotSpot::mousePressEvent(QMouseEvent* event)
{
    // Pressing a second button while the left one is held clears the flag, so that left release no
    // longer clicks.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = std::exchange(pressed_, false);
    event->accept();
    // Qt keeps sending the mouse to the pressed widget, so a release can arrive from outside it;
    // dragging off cancels the click.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void HotSpot::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    Application::handle(onMouseMove);
}

void HotSpot::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Application::handle(onMouseLeave);
}

void HotSpot::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Keypad keys carry KeypadModifier; masking it lets keypad Enter and arrows count as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Space || (menuKeys_ && isEnterKey(key)))) {
        event->accept();
        click();
        return;
    }
    if (plain && menuKeys_
        && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)) {
        event->accept();
        focusNextPrevChild(key == Qt::Key_Down || key == Qt::Key_Right);
        return;
    }
    QWidget::keyPressEvent(event);
}

void HotSpot::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    // White between two black lines: one of the two colours stands out at
    // least 4.5:1 from any picture beneath.
    QPainter painter(this);
    // drawRect's one-pixel pen reaches one pixel past width and height: a 100-pixel-wide spot
    // needs 99 to have its right line at x = 99.
    const QRect ring = rect().adjusted(0, 0, -1, -1);
    const QColor lines[] = {Qt::black, Qt::white, Qt::white, Qt::black};
    for (int i = 0; i < 4; ++i) {
        painter.setPen(lines[i]);
        painter.drawRect(ring.adjusted(i, i, -i, -i));
    }
}

} // namespace platform
