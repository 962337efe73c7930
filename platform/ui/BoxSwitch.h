// SPDX-License-Identifier: MIT
#pragma once

// A setting that is on or off for as long as the program runs, and its
// place in an input box: a checkable entry of the box's context menu, a key
// that flips it from anywhere in the box's window, and a sign inside the box
// while it is on.

#include <QObject>
#include <QString>

#include <string_view>

class QAction;
class QLineEdit;
class QMenu;

namespace platform {

// Off until it is turned on; nothing of it is saved.
class Switch : public QObject {
    Q_OBJECT
public:
    bool isOn() const noexcept { return on_; }
    void set(bool on);
    void flip() { set(!on_); }

signals:
    void changed(bool on);

private:
    bool on_ = false;
};

// What the window gives for its box: the menu entry's caption, the key, and
// the box's accessible description while the switch is on.
struct BoxSwitchTexts {
    std::string_view caption;
    std::string_view key; // in the portable form: "F8"
    std::string_view onDescription;
};

// Ties the switch to a box, for the box's lifetime. The box's context menu
// (right-click, the Menu key, Shift+F10) is its standard one with the entry
// added at its end.
class BoxSwitch : public QObject {
    Q_OBJECT
public:
    BoxSwitch(QLineEdit& box, Switch& setting, const BoxSwitchTexts& texts);

    QAction& entry() { return *entry_; }
    // The menu as it would open now; the caller owns it.
    QMenu* makeMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(bool on);
    void openMenu(const QPoint& at);

    QLineEdit& box_;
    Switch& setting_;
    QAction* entry_;
    QAction* sign_;
    QString onDescription_;
    QString ownDescription_;
    bool shownOn_ = false;
};

} // namespace platform
