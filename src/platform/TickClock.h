#pragma once
// The system tick counter: 1/60 s of a monotonic clock, counted from an
// arbitrary start and never going back. Code reads time only through
// tickClock(), so tests can install a virtual clock.
#include <QtGlobal>

namespace platform {

class TickClock {
public:
    virtual ~TickClock() = default;
    // Current tick count.
    virtual qint64 ticks() const = 0;
    // Blocks the calling thread for n ticks without dispatching any event.
    // A virtual clock simply advances.
    virtual void blockFor(qint64 n) = 0;
};

// The monotonic system clock.
class SystemTickClock final : public TickClock {
public:
    qint64 ticks() const override;
    void blockFor(qint64 n) override;
};

// A clock that moves only when told to. For tests.
class VirtualTickClock final : public TickClock {
public:
    qint64 ticks() const override { return now_; }
    void blockFor(qint64 n) override { if (n > 0) now_ += n; }
    void advance(qint64 n) { if (n > 0) now_ += n; }
    void set(qint64 t) { now_ = t; }
private:
    qint64 now_ = 1000;
};

// The clock in use (the system clock unless one was installed).
TickClock &tickClock();
// Installs clock (nullptr restores the system clock); returns the previous
// installed clock or nullptr.
TickClock *setTickClock(TickClock *clock);

constexpr qint64 msToTicks(qint64 ms) { return (ms * 60 + 999) / 1000; }
constexpr qint64 ticksToMs(qint64 t) { return t * 1000 / 60; }

} // namespace platform
