#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <string_view>

namespace platform {

// A transparent, captionless area over a button painted in its window's
// picture. It paints nothing; a screen reader announces it as a button by
// its name (the word painted under it).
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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace platform
