#include "platform/ui/Application.h"

#include "platform/base/Failure.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <csignal>
#include <exception>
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

// SIGTERM and SIGINT reach the loop through a pipe: the handler only writes
// one byte, which is all a signal handler may safely do.
namespace {
int signalWriteEnd = -1;

extern "C" void onTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = saved;
}
} // namespace

class SignalPipe {
public:
    explicit SignalPipe(const std::function<void()>& onSignal)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        signalWriteEnd = writeEnd_;
        notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this, onSignal] {
            char bytes[16];
            while (::read(readEnd_, bytes, sizeof bytes) > 0) {
            }
            onSignal();
        });
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }

    ~SignalPipe()
    {
        if (writeEnd_ < 0)
            return;
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        signalWriteEnd = -1;
        notifier_.reset();
        ::close(readEnd_);
        ::close(writeEnd_);
    }

    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
    , title_(applicationTitleFrom(QCoreApplication::applicationFilePath()))
{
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
    Application app(argc, argv);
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
}

void Application::unregisterForm(Form* form)
{
    std::erase(forms_, form);
    std::erase(minimizedTogether_, form);
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void Application::setIcon(std::span<const unsigned char> png)
{
    const QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
    if (image.isNull())
        throw Failure(failures::iconNotPng);
    setWindowIcon(QIcon(QPixmap::fromImage(image)));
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
    minimizedTogether_.clear();
    for (Form* form : forms_) {
        if (form->isVisible() && !form->isMinimized()) {
            minimizedTogether_.push_back(form);
            form->showMinimized();
        }
    }
}

void Application::restoreOthers(Form* restored)
{
    if (std::find(minimizedTogether_.begin(), minimizedTogether_.end(), restored) == minimizedTogether_.end())
        return;
    const std::vector<Form*> others = std::exchange(minimizedTogether_, {});
    for (Form* form : others) {
        if (form != restored && form->isVisible() && form->isMinimized())
            form->showNormal();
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
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !event->spontaneous())
        return;
    auto* form = qobject_cast<Form*>(widget->window());
    if (!form || !form->keyPreview())
        return;
    const auto* key = static_cast<QKeyEvent*>(event);
    form->previewKey(key->key(), key->modifiers());
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Every handler runs through handle(); this catches what a Qt override
    // of a window class might throw.
    try {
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
