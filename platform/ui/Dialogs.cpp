// SPDX-License-Identifier: MIT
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
    // Placed before it is mapped, as well as can be known then.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // gives the box its size
        const QMargins frame = frameExtents(*this);
        setGeometry(QRect(centredFrame(frame) + QPoint(frame.left(), frame.top()), size()));
    }

    // Once drawn it is mapped with the frame the manager gave it, and
    // whether the manager took the first place for the frame's or the
    // client's depends on what it knew when: the frame is put in place.
    void paintEvent(QPaintEvent* event) override
    {
        if (!framePlaced_) {
            framePlaced_ = true;
            const QMargins frame = currentFrame(*this);
            if (!placeFrame(*this, centredFrame(frame)))
                setGeometry(QRect(centredFrame(frame) + QPoint(frame.left(), frame.top()), size()));
        }
        QMessageBox::paintEvent(event);
    }

private:
    QPoint centredFrame(const QMargins& frame) const
    {
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!shown)
            return pos();
        const QRect area = shown->geometry();
        const QSize outer = size().grownBy(frame);
        return QPoint(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }

    bool framePlaced_ = false;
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
