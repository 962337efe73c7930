// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/ui/Stacking.h"

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

class QEventLoop;

namespace platform {

// What closing a window does; an on-close hook may change it.
enum class CloseAction { None, Hide, Minimize };

// The two cursors a window shows.
enum class Cursor { Default, HandPoint };

// Qt::Key_Return or Qt::Key_Enter: the key a window's key handler acts on.
bool isEnterKey(int key);

// A borderless top-level window of fixed client size, black behind one
// background picture. show(), hide(), showModal() and close() follow the
// rules written at each below, not Qt's; they hide QWidget's functions of
// the same names, so call them on the Form.
class Form : public QWidget, public StackedWindow {
    Q_OBJECT
public:
    Form();
    ~Form() override;

    // Hooks, set by the window class (onShow = [this] { FormShow(); }).
    std::function<void()> onCreate;                                 // run by createForm
    std::function<void()> onShow;                                   // hidden -> shown
    std::function<void(CloseAction&)> onClose;                      // action starts as Hide
    std::function<void(int key, Qt::KeyboardModifiers)> onKeyDown;  // Qt::Key_* code

    // The client size in pixels at 96 dpi; the window cannot be resized.
    void setClientSize(int width, int height);

    // Draws at the top-left the JPEG picture that fits the screen's
    // density, at the first one's size: the first has the window's own
    // pixels, each other the same picture with as many more pixels a side
    // as the density it is for (Qt's @2x). Empty ones are left out. Only
    // the headers are read here (a damaged one throws); the bytes stay
    // where they are, and a picture is decoded when it is first drawn.
    void setPicture(const std::vector<std::span<const unsigned char>>& jpegs);
    QSize pictureSize() const; // in window pixels
    int decodedPictures() const; // how many are held decoded

    // Set before the window is first shown.
    void setStayOnTop(bool onTop);
    bool staysOnTop() const;

    // With key preview on, onKeyDown sees every key pressed in the window
    // before the focused control, which then gets the key as usual.
    void setKeyPreview(bool preview) { keyPreview_ = preview; }
    bool keyPreview() const { return keyPreview_; }

    void setCursorShape(Cursor cursor);

    // Hidden: runs onShow inside the call, centres the window on the screen
    // at its first showing, shows it. Shown: only brings it to the front.
    void show();
    // Hides the window; its timers keep running.
    void hide();
    // Shows the window and dispatches until it is closed or the program
    // terminates, with every other shown and enabled window disabled; then
    // hides it and enables exactly those windows again. Throws Failure when
    // the window is already shown.
    void showModal();
    // Modal: ends the run once the current handler has returned (onClose runs
    // then). Otherwise onClose runs at once and the window is hidden; closing
    // the main window that way terminates the program.
    void close();

    bool isShown() const override { return isVisible(); }
    bool takesInput() const override { return isEnabled(); }
    bool runsModally() const { return modalLoop_ != nullptr; }

    // The shown window this one stands over, as the window manager is told
    // (Stacking holds the rules); nothing for the taskbar entry.
    Form* standsOver() const;

    // Raised and activated.
    void bringToFront();
    // Gone from the screen without the rearranging a hide does, and shown
    // again at the place it asked for (see showAtItsPlace).
    void unmap();
    void showAtItsPlace();
    // Runs onKeyDown for a key pressed in the window.
    void previewKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    class ModalRunScope;
    void centreOnScreen();
    CloseAction runCloseHook();
    void activate();

    struct Picture {
        std::span<const unsigned char> jpeg;
        QSize size;
        qreal density = 1;
        QImage image; // decoded once drawn
    };
    Picture* fittingPicture();
    const QImage& decoded(Picture& picture);

    std::vector<Picture> pictures_; // from the least dense up
    QEventLoop* modalLoop_ = nullptr;
    bool closeRequested_ = false;
    bool keyPreview_ = false;
    bool placed_ = false;
    QPoint placedAt_; // as asked, whatever a manager made of it
    bool placeToCheck_ = false; // shown, not yet drawn
};

// The Form a window of the stacking is: every one the Application knows.
inline Form* asForm(StackedWindow* window)
{
    return static_cast<Form*>(window);
}

// Takes the input from a window for as long as it lives, then gives it back
// with the focus on the control that had it: Qt drops a disabled window's
// focus, and would otherwise give it to the first control.
class InputBlock {
public:
    explicit InputBlock(QWidget& window);
    ~InputBlock();
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

} // namespace platform
