#pragma once
#include "platform/TickClock.h"

namespace testsupport {

// Installs a virtual tick clock for the lifetime of the object.
class ScopedVirtualClock {
public:
    ScopedVirtualClock() { previous_ = platform::setTickClock(&clock); }
    ~ScopedVirtualClock() { platform::setTickClock(previous_); }
    ScopedVirtualClock(const ScopedVirtualClock &) = delete;
    ScopedVirtualClock &operator=(const ScopedVirtualClock &) = delete;

    platform::VirtualTickClock clock;

private:
    platform::TickClock *previous_ = nullptr;
};

} // namespace testsupport
