#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QTimer>

#include <utility>

namespace platform {

namespace {
DialogObserver& observer()
{
    static DialogObserver current;
    return current;
}

void showBox(QMessageBox::Icon icon, const QString& text)
{
    const Application* app = Application::instance();
    QMessageBox box(icon, app ? app->title() : QString(), text, QMessageBox::Ok);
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
        shown_.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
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
