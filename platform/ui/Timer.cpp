// SPDX-License-Identifier: MIT
#include "platform/ui/Timer.h"

#include "platform/ui/Application.h"

namespace platform {

Timer::Timer(QObject* parent)
    : QObject(parent)
{
    // The coarse kind may fire 5 % early or late; the windows' delays are exact.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Application::handle(onTimer); });
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    restart();
}

void Timer::restart()
{
    timer_.stop();
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

} // namespace platform
