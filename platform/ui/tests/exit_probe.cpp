// A small program on the window layer, run by the exit-code tests. It
// reports what happens on standard output, one word a line.

#include "platform/base/Failure.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <QAbstractButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void say(const char* word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

platform::Form* mainWindow = nullptr;
platform::Form* menu = nullptr;

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    // Answers every box at once and reports its text.
    platform::setDialogObserver([](QMessageBox& box) {
        std::printf("box: %s\n", box.text().toUtf8().constData());
        std::fflush(stdout);
        box.button(QMessageBox::Ok)->click();
    });
    return platform::Application::main(argc, argv, [mode](platform::Application& app) {
        app.createForm(mainWindow);
        app.createForm(menu);
        mainWindow->onClose = [](platform::CloseAction&) { say("main closed"); };
        menu->onClose = [](platform::CloseAction&) { say("farewell"); };
        if (std::strcmp(mode, "failure-at-create") == 0)
            throw platform::Failure("Resource first1 not found");
        if (std::strcmp(mode, "failure-at-first-show") == 0)
            mainWindow->onShow = [] { throw std::runtime_error("Cannot create file x"); };
        if (std::strcmp(mode, "normal") == 0)
            mainWindow->onShow = [] { QTimer::singleShot(10, [] { platform::Application::instance()->terminate(); }); };
        if (std::strcmp(mode, "close-main") == 0)
            mainWindow->onShow = [] { QTimer::singleShot(10, [] { mainWindow->close(); }); };
        if (std::strcmp(mode, "signal") == 0) {
            mainWindow->onShow = [] {
                QTimer::singleShot(0, [] {
                    platform::Application::handle([] {
                        QTimer::singleShot(0, [] { say("ready"); });
                        menu->showModal();
                        say("modal run returned");
                    });
                });
            };
        }
    });
}
