// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QKeyEvent;

namespace platform {

// Alt and Shift pressed together and released with no other key between
// them: the switch between the Arabic layout and the system's own that
// users of that layout expect.
class AltShiftSwitch {
public:
    // Follows one key event; true when it completes the switch.
    bool observe(const QKeyEvent& key);

private:
    bool armed_ = false;
};

// The application-wide filter that makes the program's text boxes type the
// Arabic (101) layout. It hands the box a copy of each key press that
// carries the Arabic text, so the box's own typing (selection replacement,
// undo, cursor movement) stays in charge.
class KeyFilter : public QObject {
    Q_OBJECT

public:
    explicit KeyFilter(QObject* parent);

    bool arabicActive() const { return arabic_; }
    void setArabicActive(bool active) { arabic_ = active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool retype(QObject* target, QKeyEvent& key);

    AltShiftSwitch switch_;
    bool arabic_ = true;
    bool retyping_ = false;
};

} // namespace platform
