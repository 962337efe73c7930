// SPDX-License-Identifier: MIT
#include "platform/ui/Application.h"

#include "platform/base/Failure.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Display.h"
#include "platform/ui/Form.h"
#include "platform/ui/PngImage.h"
#include "platform/ui/SignalPipe.h"
#include "platform/ui/Translations.h"
#include "platform/ui/WindowManager.h"

#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <utility>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

QString applicationTitleFrom(const QString& path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        name.truncate(stop);
    if (name.isEmpty())
        return name;
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

std::string failureText(std::string_view text)
{
    std::string shown(text);
    // UTF-8 bytes of any character beyond ASCII are all above '.'.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > static_cast<unsigned char>('.'))
        shown += '.';
    return shown;
}

namespace {
bool isUserInput(const QEvent* event)
{
    return dynamic_cast<const QInputEvent*>(event) != nullptr;
}

// For messages before the application exists: the program file's name.
std::string programName(int argc, char** argv)
{
    const std::string_view path = argc > 0 && argv[0] ? argv[0] : "kitab";
    return std::string(path.substr(path.find_last_of('/') + 1));
}
} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
    , title_(applicationTitleFrom(QCoreApplication::applicationFilePath()))
{
    loadQtTranslations(*this);
    // Hidden windows are normal here; only terminate() ends the loop.
    setQuitOnLastWindowClosed(false);
    signals_ = std::make_unique<SignalPipe>([this] { terminate(); });
    // The session ending ends the program at once, without a farewell.
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { terminate(); });
}

Application::~Application()
{
    // Last made, first gone, as the windows may refer to earlier ones.
    while (!owned_.empty())
        owned_.pop_back();
}

Application* Application::instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

int Application::main(int& argc, char** argv, const std::function<void(Application&)>& createForms)
{
    // A write past a file-size limit then fails as on a full disk, and the
    // failure is shown, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool throughX11 = preferX11(argc, argv);
    if (throughX11)
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (const auto display = unreachableDisplay(argc, argv)) {
        std::fprintf(stderr, "%s: cannot open the display %s\n", programName(argc, argv).c_str(), display->c_str());
        return 1;
    }
    Application app(argc, argv);
    // Only for this program: what it starts (a browser) chooses for itself.
    if (throughX11)
        ::unsetenv("QT_QPA_PLATFORM");
    // Qt's first look at the fonts takes a while; taken on a thread of its
    // own while the title window is made, it is done by the time the first
    // text control wants it (the font database is thread-safe).
    std::jthread fonts([] { QFontDatabase::families(); });
    try {
        app.startingUp_ = true;
        createForms(app);
        return app.run();
    } catch (const std::exception& failure) {
        app.startingUp_ = false;
        app.showFailure(failure.what());
        return 1;
    }
}

void Application::adopt(std::unique_ptr<Form> form)
{
    Form* made = form.get();
    owned_.push_back(std::move(form));
    if (!mainForm_)
        mainForm_ = made;
    if (made->onCreate)
        handle(made->onCreate);
}

void Application::registerForm(Form* form)
{
    forms_.push_back(form);
    stacking_.add(*form);
}

void Application::unregisterForm(Form* form)
{
    std::erase(forms_, form);
    stacking_.remove(*form);
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

namespace {
constexpr int firstIconSide = 64;

void addIconPicture(QIcon& icon, std::span<const unsigned char> png)
{
    const QImage image = decodePng(png);
    if (image.isNull())
        throw Failure(failures::iconNotPng);
    icon.addPixmap(QPixmap::fromImage(image));
}
} // namespace

void Application::setIcon(const std::vector<std::span<const unsigned char>>& pngs)
{
    QIcon icon;
    laterIcon_.clear();
    for (std::span<const unsigned char> png : pngs) {
        if (png.empty())
            continue;
        const QSize size = pngSize(png);
        if (size.isEmpty())
            throw Failure(failures::iconNotPng);
        if (std::max(size.width(), size.height()) > firstIconSide)
            laterIcon_.emplace_back(png.begin(), png.end());
        else
            addIconPicture(icon, png);
    }
    setWindowIcon(icon);
}

void Application::formPainted()
{
    if (laterIcon_.empty() || std::exchange(iconCompletionPosted_, true))
        return;
    // After the paint has reached the screen.
    QTimer::singleShot(0, this, [this] { handle([this] { completeIcon(); }); });
}

void Application::completeIcon()
{
    iconCompletionPosted_ = false;
    QIcon icon = windowIcon();
    for (const std::vector<unsigned char>& png : std::exchange(laterIcon_, {}))
        addIconPicture(icon, png);
    setWindowIcon(icon);
}

int Application::run()
{
    if (mainForm_ && !terminated_)
        mainForm_->show();
    startingUp_ = false;
    if (!terminated_)
        exec();
    return 0;
}

void Application::terminate()
{
    terminated_ = true;
    // Ends every loop running now, the nested ones included.
    QCoreApplication::exit(0);
}

void Application::resetTerminated()
{
    terminated_ = false;
    // Qt refuses new loops after exit() until exec() has run once more.
    QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
    exec();
}

void Application::minimize()
{
    Stacking::Minimized together{{}, qobject_cast<Form*>(activeWindow())};
    for (StackedWindow* window : stacking_.order()) {
        if (!asForm(window)->isMinimized())
            together.windows.push_back(window);
    }
    stacking_.minimizedTogether(together);
    for (StackedWindow* window : together.windows)
        asForm(window)->showMinimized();
}

void Application::restoreOthers(Form* restored)
{
    std::optional<Stacking::Minimized> together = stacking_.restoring(*restored);
    if (!together)
        return;
    Form* focus = asForm(together->active);
    // On Wayland the compositor keeps a minimised surface to itself: every
    // window is mapped anew, all gone first, so that none comes back over one
    // still shown that should stand over it.
    std::vector<Form*> unmapped;
    if (onWayland()) {
        for (auto window = together->windows.rbegin(); window != together->windows.rend(); ++window) {
            Form* form = asForm(*window);
            if (form->isVisible()) {
                form->unmap();
                unmapped.push_back(form);
            }
        }
    }
    // Bottom first, so that each comes back above the ones it stood over.
    for (StackedWindow* window : together->windows) {
        Form* form = asForm(window);
        // The manager may have brought it back by itself, its hint left
        // Iconic for the next map.
        mapNormally(*form);
        if (onWayland()) {
            if (std::find(unmapped.begin(), unmapped.end(), form) == unmapped.end())
                continue;
            form->showAtItsPlace(); // no longer minimised
        } else if (!form->isVisible()) {
            continue;
        } else if (form->isMinimized()) {
            form->showNormal();
        }
        form->raise();
    }
    if (!focus || !focus->isVisible() || !focus->isEnabled())
        focus = frontWindow();
    if (focus)
        focus->bringToFront();
}

Form* Application::taskbarEntry() const
{
    return asForm(stacking_.taskbarEntry());
}

Form* Application::dialogOwner() const
{
    if (auto* active = qobject_cast<Form*>(activeWindow()); active && active->isVisible())
        return active;
    const std::vector<StackedWindow*> order = stacking_.order();
    return order.empty() ? nullptr : asForm(order.back());
}

Form* Application::frontWindow() const
{
    return asForm(stacking_.front());
}

void Application::arrangeWindows()
{
    const Form* entry = taskbarEntry();
    for (Form* form : forms_) {
        if (!form->isVisible())
            continue;
        const Form* under = form->standsOver();
        tellWindowManager(*form, {under, form == entry, form->runsModally() && under});
    }
}

void Application::handle(const std::function<void()>& handler)
{
    if (!handler)
        return;
    Application* app = instance();
    if (!app || app->startingUp_) {
        handler();
        return;
    }
    try {
        handler();
    } catch (const std::exception& failure) {
        app->showFailure(failure.what());
    }
}

void Application::showFailure(std::string_view text)
{
    showFailureBox(text);
}

void Application::previewKey(QObject* receiver, QEvent* event)
{
    // A key the window forwards is previewed whether it came from the
    // system or was held back and sent again by the accessibility bridge;
    // any other key sent in-process (a retyped copy) was previewed already.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !(event->spontaneous() || event == windowKey_))
        return;
    auto* form = qobject_cast<Form*>(widget->window());
    if (!form || !form->keyPreview())
        return;
    const auto* key = static_cast<QKeyEvent*>(event);
    form->previewKey(key->key(), key->modifiers());
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // A termination signal takes effect before any input queued behind it,
    // and input waiting when the loops are to end is not handled.
    if (QThread::currentThread() == thread() && SignalPipe::taken())
        terminate();
    if (terminated_ && isUserInput(event))
        return true;
    // Every handler runs through handle(); this catches what a Qt override
    // of a window class might throw.
    try {
        if (event->type() == QEvent::KeyPress && receiver->isWindowType()) {
            const QScopedValueRollback<const QEvent*> forwarding(windowKey_, event);
            return QApplication::notify(receiver, event);
        }
        if (event->type() == QEvent::KeyPress)
            previewKey(receiver, event);
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        if (startingUp_)
            throw;
        showFailure(failure.what());
        return true;
    }
}

} // namespace platform
