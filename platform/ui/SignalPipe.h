// SPDX-License-Identifier: MIT
#pragma once

// SIGTERM, SIGINT and SIGHUP end the program. The signal reaches the
// message loop through a pipe, which wakes it, and a flag, which every
// event delivered sees first, so the loops end as terminate() ends them.
// When the GUI thread is too busy to see either (a long layout, a blocking
// call), a watchdog thread ends the process itself after a short grace with
// std::quick_exit(0): no destructor runs then, and what must not outlive
// the program (its temporary files) is registered with std::at_quick_exit.

#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <thread>

namespace platform {

class SignalPipe {
public:
    explicit SignalPipe(const std::function<void()>& onSignal);
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Whether a signal came since the last call.
    static bool taken();

private:
    void watch();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::thread watchdog_;
};

} // namespace platform
