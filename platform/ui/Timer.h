// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace platform {

// Calls onTimer again and again at its interval, counted from the moment it
// was enabled, and only while a message loop runs. Made disabled, 1000 ms.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    std::function<void()> onTimer;

    // Enabling an enabled timer and disabling a disabled one change nothing;
    // disabling stops it at once.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    // A new interval restarts an enabled timer; 0 keeps it from firing.
    void setInterval(int milliseconds);
    int interval() const { return interval_; }

private:
    void restart();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};

} // namespace platform
