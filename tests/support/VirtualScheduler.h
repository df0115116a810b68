#pragma once
// Virtual time for the lifetime of the object: a virtual tick clock and a
// scheduler that moves it, both installed. Nothing deferred runs until the
// test calls scheduler.runPending() or scheduler.advance(ms).
#include "platform/Scheduler.h"
#include "platform/TickClock.h"

namespace testsupport {

class ScopedVirtualScheduler {
public:
    ScopedVirtualScheduler()
    {
        previousClock_ = platform::setTickClock(&clock);
        previousScheduler_ = platform::setScheduler(&scheduler);
    }
    ~ScopedVirtualScheduler()
    {
        platform::setScheduler(previousScheduler_);
        platform::setTickClock(previousClock_);
    }
    ScopedVirtualScheduler(const ScopedVirtualScheduler &) = delete;
    ScopedVirtualScheduler &operator=(const ScopedVirtualScheduler &) = delete;

    platform::VirtualTickClock clock;
    platform::VirtualScheduler scheduler{&clock};

private:
    platform::TickClock *previousClock_ = nullptr;
    platform::Scheduler *previousScheduler_ = nullptr;
};

} // namespace testsupport
