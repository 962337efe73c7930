#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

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

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
        centre();
    }

    // The frame is known only once the window manager has put one round the
    // box, which it does before the box is first drawn.
    void paintEvent(QPaintEvent* event) override
    {
        if (!framed_ && frameGeometry() != geometry()) {
            framed_ = true;
            centre();
        }
        QMessageBox::paintEvent(event);
    }

private:
    void centre()
    {
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!shown)
            return;
        const QRect area = shown->geometry();
        const QSize frame = frameGeometry().size();
        move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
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
    showBox(QMessageBox::NoIcon, fromUtf8(text));
}

void showFailureBox(std::string_view text)
{
    showBox(QMessageBox::Critical, fromUtf8(failureText(text)));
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
