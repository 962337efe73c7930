#include "platform/ui/HotSpot.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

#include <utility>

namespace platform {

namespace {
// A screen reader sees a push button with the painted word as its name.
class HotSpotAccessible : public QAccessibleWidget {
public:
    explicit HotSpotAccessible(HotSpot* spot)
        : QAccessibleWidget(spot, QAccessible::Button)
    {
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<HotSpot*>(widget())->click();
    }
};

QAccessibleInterface* hotSpotAccessible(const QString&, QObject* object)
{
    if (auto* spot = qobject_cast<HotSpot*>(object))
        return new HotSpotAccessible(spot);
    return nullptr;
}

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
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(hotSpotAccessible);
        return true;
    }();
    (void)factoryInstalled;

    setGeometry(bounds);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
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
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = std::exchange(pressed_, false);
    event->accept();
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

} // namespace platform
