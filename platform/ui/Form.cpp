// SPDX-License-Identifier: MIT
#include "platform/ui/Form.h"

#include "platform/base/Failure.h"
#include "platform/base/Jpeg.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowManager.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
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
    installAccessibleFactory();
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

void Form::setPicture(const std::vector<std::span<const unsigned char>>& jpegs)
{
    std::vector<Picture> pictures;
    for (std::span<const unsigned char> jpeg : jpegs) {
        if (jpeg.empty())
            continue;
        const JpegSize size = readJpegSize(jpeg);
        Picture picture;
        picture.jpeg = jpeg;
        picture.size = QSize(size.width, size.height);
        if (!pictures.empty() && pictures.front().size.width() > 0)
            picture.density = qreal(size.width) / pictures.front().size.width();
        pictures.push_back(picture);
    }
    pictures_ = std::move(pictures);
    update();
}

QSize Form::pictureSize() const
{
    return pictures_.empty() ? QSize() : pictures_.front().size;
}

int Form::decodedPictures() const
{
    return int(std::ranges::count_if(pictures_, [](const Picture& p) { return !p.image.isNull(); }));
}

// The least dense picture that is as dense as the screen, else the
// densest there is.
Form::Picture* Form::fittingPicture()
{
    if (pictures_.empty())
        return nullptr;
    const qreal density = devicePixelRatioF();
    auto fits = std::ranges::find_if(pictures_, [density](const Picture& p) { return p.density >= density; });
    return fits != pictures_.end() ? &*fits : &pictures_.back();
}

const QImage& Form::decoded(Picture& picture)
{
    if (picture.image.isNull()) {
        const RgbImage rgb = decodeJpeg(picture.jpeg);
        QImage image(rgb.width, rgb.height, QImage::Format_RGB888);
        const int rowBytes = rgb.width * 3;
        for (int y = 0; y < rgb.height; ++y)
            std::copy_n(rgb.rgb.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes, image.scanLine(y));
        image.setDevicePixelRatio(picture.density);
        picture.image = std::move(image);
    }
    return picture.image;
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
    Application* app = Application::instance();
    if (!isVisible()) {
        if (app && !runsModally())
            app->stacking().placeForShowing(*this);
        Application::handle(onShow);
        // Decoded here rather than in the paint, where a failure could not
        // be shown.
        if (Picture* picture = fittingPicture())
            decoded(*picture);
        showAtItsPlace();
        if (app) {
            app->stacking().shown(*this);
            app->arrangeWindows();
        }
    } else {
        raise();
    }
    activate();
}

// The first showing places the window at the size its on-show hook left it;
// later showings keep the place it asked for then, not the one a manager
// moved it to, which some move by their frame at every mapping.
void Form::showAtItsPlace()
{
    if (!placed_) {
        centreOnScreen();
        placedAt_ = pos();
        placed_ = true;
    } else if (testAttribute(Qt::WA_PendingMoveEvent)) {
        placedAt_ = pos(); // moved while hidden
    } else {
        move(placedAt_);
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    Application* app = Application::instance();
    prepareToShow(*this, app ? asForm(app->stacking().below(*this)) : nullptr);
    QWidget::show();
    placeToCheck_ = true;
}

// Gone from the screen without the rearranging a hide does: shown again
// at its place, the one way on Wayland to bring back a window the
// compositor keeps minimised.
void Form::unmap()
{
    QWidget::hide();
}

void Form::hide()
{
    const bool wasShown = isVisible();
    QWidget::hide();
    if (Application* app = Application::instance(); app && wasShown)
        app->arrangeWindows();
}

void Form::bringToFront()
{
    raise();
    activate();
}

// Where the manager lets the request go unanswered (weston's X manager,
// i3 told to ignore activation), the focus would stay nowhere, or in a
// window a modal run has disabled, until a click: the window then takes it.
void Form::activate()
{
    activateWindow();
    QTimer::singleShot(250, this, [this] {
        const Application* app = Application::instance();
        if (isVisible() && isEnabled() && !isMinimized() && app && app->frontWindow() == this)
            takeInputFocus(*this);
    });
}

Form* Form::standsOver() const
{
    const Application* app = Application::instance();
    return app ? asForm(app->stacking().standsOver(*this)) : nullptr;
}

void Form::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    QPoint at(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    // Too large for what the panels leave: the top and the right edge, where
    // the close and minimise hot-spots are, stay on the screen.
    const QRect free = screen->availableGeometry();
    if (width() > free.width())
        at.setX(free.x() + free.width() - width());
    else
        at.setX(std::clamp(at.x(), free.x(), free.x() + free.width() - width()));
    if (height() > free.height())
        at.setY(free.y());
    else
        at.setY(std::clamp(at.y(), free.y(), free.y() + free.height() - height()));
    move(at);
}

InputBlock::InputBlock(QWidget& window)
    : window_(&window)
    , focus_(window.focusWidget())
{
    window.setEnabled(false);
}

InputBlock::~InputBlock()
{
    if (!window_)
        return;
    window_->setEnabled(true);
    // Into an inactive window this only marks the control that gets the
    // focus when the window is next activated.
    if (focus_ && focus_->window() == window_ && focus_->isEnabled() && focus_->isVisible())
        focus_->setFocus(Qt::OtherFocusReason);
}

// Gives back exactly what a modal run took, however the run ends, and the
// focus to the window the run stood over.
class Form::ModalRunScope {
public:
    ModalRunScope(Form& form, QEventLoop& loop)
        : form_(form)
        , app_(Application::instance())
    {
        if (app_) {
            app_->stacking().beginModalRun(form, qobject_cast<Form*>(QApplication::activeWindow()), app_->mainForm());
            for (Form* other : app_->forms()) {
                if (other != &form && other->isVisible() && other->isEnabled())
                    blocked_.push_back(std::make_unique<InputBlock>(*other));
            }
        }
        form.modalLoop_ = &loop;
    }

    ~ModalRunScope()
    {
        form_.modalLoop_ = nullptr;
        if (app_)
            app_->stacking().endModalRun(form_);
        form_.hide();
        blocked_.clear();
        if (!app_ || app_->terminated())
            return;
        Form* back = asForm(app_->stacking().placedOver(form_));
        if (!back || !back->isVisible() || !back->isEnabled())
            back = app_->frontWindow();
        if (back)
            back->bringToFront();
    }

    ModalRunScope(const ModalRunScope&) = delete;
    ModalRunScope& operator=(const ModalRunScope&) = delete;

private:
    Form& form_;
    Application* app_;
    std::vector<std::unique_ptr<InputBlock>> blocked_;
};

namespace {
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
    ModalRunScope scope(*this, loop);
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
    // Drawn once the manager has taken the window on and placed it.
    if (std::exchange(placeToCheck_, false))
        keepAskedPlace(*this, placedAt_);
    if (Application* app = Application::instance())
        app->formPainted();
    Picture* picture = fittingPicture();
    if (!picture)
        return;
    // Drawn at the window's own size whatever its density. A picture that
    // cannot be decoded leaves the window black.
    const QImage* image = nullptr;
    try {
        image = &decoded(*picture);
    } catch (const Failure&) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), *image);
}

void Form::closeEvent(QCloseEvent* event)
{
    // A close request from the system is a close() of ours. A disabled
    // window takes no input, and a request to close it is input too: once
    // queued it would end a modal run from under the one above it.
    event->ignore();
    if (isEnabled())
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

void Form::moveEvent(QMoveEvent* event)
{
    // The program's own moves; the manager's come from the system.
    if (!event->spontaneous())
        placedAt_ = pos();
    QWidget::moveEvent(event);
}

void Form::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isEnabled()) {
        // Activated from outside (a window manager without modal hints, a
        // pager): the focus goes on to the window in front.
        QTimer::singleShot(0, this, [this] {
            Application* app = Application::instance();
            Form* front = app && isActiveWindow() && !isEnabled() ? app->frontWindow() : nullptr;
            if (front)
                front->bringToFront();
        });
    }
    // Wayland tells no one of a window brought back from minimised; its
    // activation is the first sign of it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && onWayland()) {
        if (Application* app = Application::instance())
            app->restoreOthers(this);
    }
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
