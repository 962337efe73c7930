// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

// The plain message dialog: no icon, one OK button, the application's title
// as caption, centred on the screen, its frame included; it belongs to the
// window that shows it (Application::dialogOwner). Waits until it is closed.
void showMessage(std::string_view text);

// The failure box: the stop icon, one OK button, the application's title as
// caption, the text as failureText() makes it.
void showFailureBox(std::string_view text);

// Called with every message box of this layer once it is open, from inside
// its own loop: tests read it and close it. Empty by default.
using DialogObserver = std::function<void(QMessageBox&)>;
DialogObserver setDialogObserver(DialogObserver observer);

// For tests: records each box of this layer and presses its OK button.
class DialogCapture {
public:
    struct Shown {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        const QWidget* owner;
        QRect frame;
    };

    DialogCapture();
    ~DialogCapture();
    DialogCapture(const DialogCapture&) = delete;
    DialogCapture& operator=(const DialogCapture&) = delete;

    const std::vector<Shown>& shown() const { return shown_; }

private:
    std::vector<Shown> shown_;
    DialogObserver previous_;
};

} // namespace platform
