// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>

#include "platform/ui/Stacking.h"

#include <functional>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Form;
class SignalPipe;

// The program's title from its file: no folder, nothing from the first full
// stop on, every letter after the first in lower case ("KITAB.bin" gives
// "Kitab"). The first letter is kept as it is.
QString applicationTitleFrom(const QString& path);

// The text of a failure as the failure box shows it: a full stop is added
// when the text is not empty and its last character sorts after ".".
std::string failureText(std::string_view text);

// One per process. Owns the windows made by createForm, runs the message
// loop, and is the one place where a failure inside a handler is caught.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The running Application, or nullptr when the process has none.
    static Application* instance();

    // Start-up as the program unit does it: makes the Application, runs
    // createForms, then the message loop. A failure in createForms or while
    // the main window is first shown is shown in the failure box and gives
    // exit code 1; a normal end gives 0.
    static int main(int& argc, char** argv, const std::function<void(Application&)>& createForms);

    // Constructs a window hidden (from the arguments given), sets the
    // reference, then runs its on-create hook. The first window made this
    // way becomes the main window. The Application owns it until the program
    // ends.
    template <class T, class... Arguments>
    void createForm(T*& reference, Arguments&&... arguments)
    {
        auto form = std::make_unique<T>(std::forward<Arguments>(arguments)...);
        reference = form.get();
        adopt(std::move(form));
    }

    // Shows the main window (its on-show hook runs), then dispatches until
    // terminate(). Returns the exit code 0.
    int run();

    // Posts a quit request: the running handler goes on to its end, then
    // every message loop ends, modal runs without their on-close hooks.
    void terminate();
    bool terminated() const { return terminated_; }

    // Minimises every shown window; restoring one of them restores the rest
    // in the order they were stacked, with the focus where it was.
    void minimize();

    QString title() const { return title_; }

    // The icon every window shows, from PNGs held in memory: one picture at
    // several sizes, so that the taskbar and the window switcher find a
    // sharp one. Empty ones are left out. The sizes up to 64 pixels come
    // with the first window; the larger ones, which only a switcher or a
    // dock draws, once a window has been painted: decoded and handed to the
    // display server before, they held the title up by a few milliseconds.
    void setIcon(const std::vector<std::span<const unsigned char>>& pngs);
    // A window has painted itself: the icon's larger sizes follow.
    void formPainted();
    Form* mainForm() const { return mainForm_; }
    const std::vector<Form*>& forms() const { return forms_; }

    // The program's one entry in the taskbar: of the shown windows that
    // stand over no other, the one shown first. Every other shown window
    // stands over some window and skips the taskbar.
    Form* taskbarEntry() const;

    // The window a message box shown now belongs to: the active window, or
    // the one in front.
    Form* dialogOwner() const;

    // Runs an event handler: a failure abandons the rest of it and is shown
    // in the failure box; the program goes on. While the program starts up
    // the failure is passed on instead, so that start-up ends with code 1.
    static void handle(const std::function<void()>& handler);

    // The stop-icon message box with the text of a failure.
    void showFailure(std::string_view text);

    // After terminate() a test may go on with further scenarios in the same
    // process; the program itself never needs this.
    void resetTerminated();

    bool notify(QObject* receiver, QEvent* event) override;

    // Every Form while it lives, from its constructor to its destructor.
    void registerForm(Form* form);
    void unregisterForm(Form* form);

    // Which window stands over which; a Form tells it of its showings and
    // modal runs.
    Stacking& stacking() { return stacking_; }
    const Stacking& stacking() const { return stacking_; }
    // The shown window in front that takes input.
    Form* frontWindow() const;
    // Tells the window manager of every shown window's place, after a
    // window was shown or hidden.
    void arrangeWindows();
    // A window minimised by minimize() was restored: the others come back
    // too.
    void restoreOthers(Form* restored);

private:
    void adopt(std::unique_ptr<Form> form);
    void completeIcon();
    void previewKey(QObject* receiver, QEvent* event);

    QString title_;
    std::vector<Form*> forms_;
    std::vector<std::unique_ptr<Form>> owned_;
    Stacking stacking_;
    Form* mainForm_ = nullptr;
    const QEvent* windowKey_ = nullptr; // the key press a window is delivering
    bool terminated_ = false;
    bool startingUp_ = false;
    std::unique_ptr<SignalPipe> signals_;
    std::vector<std::vector<unsigned char>> laterIcon_; // PNGs
    bool iconCompletionPosted_ = false;
};

} // namespace platform
