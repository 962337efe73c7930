#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/WindowManager.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace platform {

namespace {
DialogObserver& observer()
{
    static DialogObserver current;
    return current;
}

// A message box belongs to the window that shows it, and stands in the
// middle of the screen, its frame included, not over that window.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, QWidget* owner)
        : QMessageBox(icon, title, text, Ok, owner)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // gives the box its size
        const QMargins frame = frameExtents(*this);
        framed_ = !frame.isNull();
        centre(frame);
    }

    // A window manager that could not say what frame it would give has given
    // it by the time the box is first drawn.
    void paintEvent(QPaintEvent* event) override
    {
        const QRect outer = frameGeometry();
        const QRect inner = geometry();
        if (!framed_ && outer != inner) {
            framed_ = true;
            centre(QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom()));
        }
        QMessageBox::paintEvent(event);
    }

private:
    void centre(const QMargins& frame)
    {
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!shown)
            return;
        const QRect area = shown->geometry();
        const QSize outer = size().grownBy(frame);
        const QPoint at(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
                        area.y() + (area.height() - outer.height()) / 2 + frame.top());
        setGeometry(QRect(at, size()));
    }

    bool framed_ = false;
};

void showBox(QMessageBox::Icon icon, const QString& text)
{
    const Application* app = Application::instance();
    MessageBox box(icon, app ? app->title() : QString(), text, app ? app->dialogOwner() : nullptr);
    // The windows stay on top; a box behind them could not be answered.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (const DialogObserver& watch = observer())
        QTimer::singleShot(0, &box, [&box, watch] { watch(box); });
    box.exec();
}
} // namespace

void showMessage(std::string_view text)
{
    showBox(QMessageBox::NoIcon, QString::fromUtf8(text));
}

void showFailureBox(std::string_view text)
{
    showBox(QMessageBox::Critical, QString::fromUtf8(failureText(text)));
}

DialogObserver setDialogObserver(DialogObserver next)
{
    return std::exchange(observer(), std::move(next));
}

DialogCapture::DialogCapture()
{
    previous_ = setDialogObserver([this](QMessageBox& box) {
        shown_.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons(), box.parentWidget(),
                          box.frameGeometry()});
        if (QAbstractButton* ok = box.button(QMessageBox::Ok))
            ok->click();
        else
            box.reject();
    });
}

DialogCapture::~DialogCapture()
{
    setDialogObserver(std::move(previous_));
}

} // namespace platform
