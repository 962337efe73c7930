// SPDX-License-Identifier: MIT
#include "platform/ui/SignalPipe.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

namespace platform {

// The handler does no more than a signal handler may: a flag, a byte into
// the pipe, a post to the watchdog.
namespace {
int signalWriteEnd = -1;
std::atomic<bool> signalled{false};
std::atomic<bool> stopping{false};
sem_t watchdogWake;
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the loop is given to end of its own accord; well within a second.
constexpr long graceNanoseconds = 500'000'000;

extern "C" void onTerminationSignal(int)
{
    const int saved = errno;
    signalled.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    ::sem_post(&watchdogWake);
    errno = saved;
}

timespec graceFromNow()
{
    timespec at{};
    ::clock_gettime(CLOCK_REALTIME, &at);
    at.tv_nsec += graceNanoseconds;
    at.tv_sec += at.tv_nsec / 1'000'000'000;
    at.tv_nsec %= 1'000'000'000;
    return at;
}
} // namespace

SignalPipe::SignalPipe(const std::function<void()>& onSignal)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0 || ::sem_init(&watchdogWake, 0, 0) != 0)
        return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    signalWriteEnd = writeEnd_;
    stopping = false;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this, onSignal] {
        char bytes[16];
        while (::read(readEnd_, bytes, sizeof bytes) > 0) {
        }
        if (taken())
            onSignal();
    });
    watchdog_ = std::thread([this] { watch(); });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : terminationSignals)
        ::sigaction(signal, &action, nullptr);
}

SignalPipe::~SignalPipe()
{
    if (writeEnd_ < 0)
        return;
    for (const int signal : terminationSignals)
        std::signal(signal, SIG_DFL);
    stopping = true;
    ::sem_post(&watchdogWake);
    watchdog_.join();
    ::sem_destroy(&watchdogWake);
    signalWriteEnd = -1;
    notifier_.reset();
    ::close(readEnd_);
    ::close(writeEnd_);
}

bool SignalPipe::taken()
{
    return signalled.exchange(false);
}

// Waits for a signal, then gives the loop the grace to end the program;
// the program ending normally stops the watchdog first.
void SignalPipe::watch()
{
    for (;;) {
        while (::sem_wait(&watchdogWake) != 0) {
        }
        if (stopping)
            return;
        const timespec deadline = graceFromNow();
        for (;;) {
            if (::sem_timedwait(&watchdogWake, &deadline) == 0) {
                if (stopping)
                    return;
            } else if (errno == ETIMEDOUT) {
                std::quick_exit(0);
            }
        }
    }
}

} // namespace platform
