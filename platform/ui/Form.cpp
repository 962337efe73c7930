#include "platform/ui/Form.h"

#include "platform/base/Failure.h"
#include "platform/base/Jpeg.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace platform {

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

Form::Form()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFont(windowFont());
    if (Application* app = Application::instance())
        app->registerForm(this);
}

Form::~Form()
{
    if (Application* app = Application::instance())
        app->unregisterForm(this);
}

void Form::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void Form::setPicture(std::span<const unsigned char> jpeg)
{
    const RgbImage decoded = decodeJpeg(jpeg);
    QImage picture(decoded.width, decoded.height, QImage::Format_RGB888);
    const int rowBytes = decoded.width * 3;
    for (int y = 0; y < decoded.height; ++y)
        std::copy_n(decoded.rgb.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes, picture.scanLine(y));
    picture_ = std::move(picture);
    update();
}

void Form::setStayOnTop(bool onTop)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

bool Form::staysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void Form::setCursorShape(Cursor cursor)
{
    setCursor(cursor == Cursor::HandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Form::show()
{
    if (!isVisible()) {
        Application::handle(onShow);
        // The first showing places the window at the size its on-show hook
        // left it; later showings keep that place.
        if (!placed_) {
            centreOnScreen();
            placed_ = true;
        }
        QWidget::show();
    } else {
        raise();
    }
    activateWindow();
}

void Form::hide()
{
    QWidget::hide();
}

void Form::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

namespace {
// Gives back exactly what a modal run took, however the run ends.
class ModalRunScope {
public:
    ModalRunScope(Form& form, QEventLoop& loop, QEventLoop*& slot)
        : form_(form)
        , slot_(slot)
    {
        if (Application* app = Application::instance()) {
            for (Form* other : app->forms()) {
                if (other != &form && other->isVisible() && other->isEnabled()) {
                    other->setEnabled(false);
                    disabled_.emplace_back(other);
                }
            }
        }
        slot_ = &loop;
    }

    ~ModalRunScope()
    {
        slot_ = nullptr;
        form_.hide();
        for (const QPointer<Form>& other : disabled_) {
            if (other)
                other->setEnabled(true);
        }
    }

    ModalRunScope(const ModalRunScope&) = delete;
    ModalRunScope& operator=(const ModalRunScope&) = delete;

private:
    Form& form_;
    QEventLoop*& slot_;
    std::vector<QPointer<Form>> disabled_;
};

bool terminating()
{
    const Application* app = Application::instance();
    return app && app->terminated();
}
} // namespace

void Form::showModal()
{
    if (isVisible() || modalLoop_)
        throw Failure(failures::visibleWindowModal);
    QEventLoop loop;
    ModalRunScope scope(*this, loop, modalLoop_);
    show();
    for (;;) {
        if (terminating())
            return;
        closeRequested_ = false;
        loop.exec();
        if (terminating())
            return;
        if (closeRequested_ && runCloseHook() != CloseAction::None)
            return;
    }
}

CloseAction Form::runCloseHook()
{
    CloseAction action = CloseAction::Hide;
    if (onClose)
        Application::handle([&] { onClose(action); });
    return action;
}

void Form::close()
{
    if (modalLoop_) {
        // Only marks the run as finished: the loop ends after this handler.
        closeRequested_ = true;
        modalLoop_->exit();
        return;
    }
    const CloseAction action = runCloseHook();
    if (action == CloseAction::None)
        return;
    Application* app = Application::instance();
    if (app && app->mainForm() == this) {
        app->terminate();
        return;
    }
    if (action == CloseAction::Minimize)
        showMinimized();
    else
        hide();
}

void Form::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void Form::closeEvent(QCloseEvent* event)
{
    // A close request from the system is a close() of ours.
    event->ignore();
    Application::handle([this] { close(); });
}

void Form::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (onKeyDown)
        Application::handle([&] { onKeyDown(key, modifiers); });
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // With key preview the application has shown the key to onKeyDown.
    if (!keyPreview_)
        previewKey(event->key(), event->modifiers());
    QWidget::keyPressEvent(event);
}

void Form::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (change->oldState().testFlag(Qt::WindowMinimized) && !isMinimized()) {
            if (Application* app = Application::instance())
                app->restoreOthers(this);
        }
    }
    QWidget::changeEvent(event);
}

} // namespace platform
