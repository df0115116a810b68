#pragma once
// A single-shot timer as the composer's timers are used: a period, started,
// stopped, and reset (its countdown starts again while it runs). It runs
// through the program's scheduler, so tests drive it in virtual time. Off
// again once it has fired.
#include "platform/Scheduler.h"

#include <functional>

namespace reply {

class Timer {
public:
    Timer(int periodMs, std::function<void()> action) : period_(periodMs), action_(std::move(action)) {}
    ~Timer() { call_.cancel(); }
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    int period() const { return period_; }
    // Takes effect at the next start or reset.
    void setPeriod(int ms) { period_ = ms; }
    bool running() const { return call_.isPending(); }
    // Starts the countdown when the timer is off (a running one goes on).
    void startSingle()
    {
        if (!running())
            arm();
    }
    // Restarts the countdown of a running timer.
    void reset()
    {
        if (running())
            arm();
    }
    void stop() { call_.cancel(); }

private:
    void arm()
    {
        call_.cancel();
        call_ = platform::scheduler().after(period_, [this] { action_(); });
    }

    int period_;
    std::function<void()> action_;
    platform::ScheduledCall call_;
};

} // namespace reply
