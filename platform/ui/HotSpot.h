// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <string_view>

namespace platform {

// A transparent, captionless area over a button painted in its window's
// picture. It paints nothing but a focus ring; a screen reader announces it
// as a button by its name (the word painted under it). Tab reaches it and
// Space presses it.
class HotSpot : public QWidget {
    Q_OBJECT
public:
    HotSpot(QWidget* window, const QRect& bounds, std::string_view name);

    // A left-button release inside after a press on it.
    std::function<void()> onClick;
    // Hover. By default they set the window's cursor to the hand pointer and
    // back to the default arrow.
    std::function<void()> onMouseMove;
    std::function<void()> onMouseLeave;

    void click();

    // In a window of hot-spots alone, Enter presses the focused one too and
    // the arrow keys move the focus among them.
    void setMenuKeys(bool on) { menuKeys_ = on; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
    bool menuKeys_ = false;
};

} // namespace platform
