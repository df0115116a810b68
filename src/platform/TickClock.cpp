/*
 * tickClock() returns the clock installed by setTickClock(), or else a system clock counting 1/60
 * s from a monotonic timer started on first use.
 */
#include "platform/TickClock.h"

#include <QElapsedTimer>
#include <QThread>

namespace platform {
namespace {
TickClock *g_installed = nullptr;

qint64 monotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
} // namespace

qint64 SystemTickClock::ticks() const
{
    // Offset so that the count never starts at zero (callers compare with 0).
    return 600 + monotonicMs() * 60 / 1000;
}

void SystemTickClock::blockFor(qint64 n)
{
    if (n <= 0)
        return;
    const qint64 end = ticks() + n;
    // Polls in 2 ms sleeps, so the block ends soon after the count reaches end.
    while (ticks() < end)
        QThread::msleep(2);
}

TickClock &tickClock()
{
    static SystemTickClock system;
    return g_installed ? *g_installed : static_cast<TickClock &>(system);
}

TickClock *setTickClock(TickClock *clock)
{
    TickClock *old = g_installed;
    g_installed = clock;
    return old;
}

} // namespace platform
