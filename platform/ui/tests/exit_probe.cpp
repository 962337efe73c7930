// SPDX-License-Identifier: MIT
// A small program on the window layer, run by the exit-code tests. It
// reports what happens on standard output, one word a line.

#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void say(const char* word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

platform::Form* mainWindow = nullptr;
platform::Form* menu = nullptr;

// Input that takes its time, as a window busy with each key would.
class SlowKeys : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void keyPressEvent(QKeyEvent*) override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
};

// Writes more than a file-size limit allows into a file of folder.
void writePastTheLimit(const std::string& folder)
{
    const platform::PrivateFolder scratch(folder);
    scratch.create();
    platform::OutputFile file = scratch.createFile("big");
    const std::vector<unsigned char> bytes(100'000, 'x');
    file.write(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    const std::string folder = argc > 2 ? argv[2] : "";
    // Answers every box at once and reports its text.
    platform::setDialogObserver([](QMessageBox& box) {
        std::printf("box: %s\n", box.text().toUtf8().constData());
        std::fflush(stdout);
        box.button(QMessageBox::Ok)->click();
    });
    return platform::Application::main(argc, argv, [mode, folder](platform::Application& app) {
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
        if (std::strcmp(mode, "write-past-limit") == 0) {
            mainWindow->onShow = [folder] {
                QTimer::singleShot(0, [folder] {
                    platform::Application::handle([folder] { writePastTheLimit(folder); });
                    platform::Application::instance()->terminate();
                });
            };
        }
        if (std::strcmp(mode, "flood") == 0) {
            mainWindow->onShow = [] {
                QTimer::singleShot(0, [] {
                    auto* keys = new SlowKeys(mainWindow);
                    for (int i = 0; i < 5000; ++i)
                        QCoreApplication::postEvent(keys, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
                    say("ready");
                });
            };
        }
        if (std::strcmp(mode, "busy") == 0) {
            // A handler that keeps the GUI thread for a minute, as a huge
            // page's layout would; the folder must still go with the program.
            static platform::CopyFolder copy{platform::PrivateFolder(folder)};
            copy.removeAtQuickExit();
            copy.folder().createFile("5.rtf").close();
            mainWindow->onShow = [] {
                QTimer::singleShot(0, [] {
                    std::printf("folder: %s\n", copy.folder().path().c_str());
                    say("ready");
                    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                    while (std::chrono::steady_clock::now() < until) {
                    }
                    say("busy handler returned");
                });
            };
        }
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
