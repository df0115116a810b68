/*
 * Wraps each deferred callback in a shared state through make(), and run() executes that state at
 * most once, since cancel() and run() both set done. QtScheduler hands the state to the event loop
 * as a queued invocation or a precise single-shot timer on its private context object.
 * VirtualScheduler keeps the states in a map ordered by due millisecond, then by scheduling order,
 * and runs them only when advance() or runPending() is called, moving its optional tick clock
 * along with it. scheduler() returns the installed scheduler, or else a static QtScheduler.
 */
#include "platform/Scheduler.h"

#include "platform/InternalError.h"
#include "platform/TickClock.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace platform {
namespace {
Scheduler *g_installed = nullptr;

// Far more calls than any real chain at one instant; reaching it means a
// loop that only re-posts itself.
constexpr int kMaxCallsPerInstant = 100000;

// Sixty ticks per second, truncated: 16 ms gives 0 ticks, 17 ms gives 1 (1020 / 1000).
qint64 msToWholeTicks(qint64 ms) { return ms * 60 / 1000; }

using Clock = std::chrono::steady_clock;

// Blocks the thread until deadline, never returning before it. A sleep ends
// a little late (the kernel's timer slack, 50 µs by default, and the
// wake-up), so it stops short of the deadline and the last moment is spent
// reading the clock.
void waitUntil(Clock::time_point deadline)
{
    constexpr auto kSpin = std::chrono::microseconds(150);
    // When less than 150 µs is left, there is no sleep at all, only the spin.
    if (Clock::now() < deadline - kSpin)
        std::this_thread::sleep_until(deadline - kSpin);
    while (Clock::now() < deadline) {
    }
}
} // namespace

void ScheduledCall::cancel()
{
    if (state_ && !state_->done) {
        state_->done = true;
        state_->fn = nullptr;
    }
}

std::pair<ScheduledCall, std::shared_ptr<detail::ScheduledState>> Scheduler::make(std::function<void()> fn)
{
    auto s = std::make_shared<detail::ScheduledState>();
    s->fn = std::move(fn);
    return {ScheduledCall(s), s};
}

void Scheduler::run(const std::shared_ptr<detail::ScheduledState> &state)
{
    if (state->done)
        return;
    state->done = true;
    // Moved out first: the callback may cancel or reschedule through its
    // own handle while it runs.
    std::function<void()> fn = std::move(state->fn);
    state->fn = nullptr;
    if (fn)
        fn();
}

ScheduledCall QtScheduler::post(std::function<void()> fn)
{
    auto [call, state] = make(std::move(fn));
    QMetaObject::invokeMethod(&context_, [state = state] { run(state); }, Qt::QueuedConnection);
    return call;
}

ScheduledCall QtScheduler::after(int ms, std::function<void()> fn)
{
    auto [call, state] = make(std::move(fn));
    QTimer::singleShot(qMax(0, ms), Qt::PreciseTimer, &context_, [state = state] { run(state); });
    return call;
}

ScheduledCall QtScheduler::atExactly(Instant deadline, std::function<void()> fn)
{
    // The timer is set to the remaining time rounded up, less the early margin. For example, 10.3
    // ms left gives 11 - 2 = 9 ms. A passed deadline clamps to 0, and a far one clamps to the
    // largest int.
    const qint64 wakeMs =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count() - kWakeEarlyMs;
    const int timerMs = int(std::clamp<qint64>(wakeMs, 0, std::numeric_limits<int>::max()));
    auto [call, state] = make(std::move(fn));
    QTimer::singleShot(timerMs, Qt::PreciseTimer, &context_, [state = state, deadline] {
        // A cancelled call returns here, so it never spins the thread.
        if (state->done)
            return; // cancelled: nothing to wait for
        waitUntil(deadline);
        run(state);
    });
    return call;
}

ScheduledCall VirtualScheduler::post(std::function<void()> fn)
{
    return after(0, std::move(fn));
}

ScheduledCall VirtualScheduler::atExactly(Instant deadline, std::function<void()> fn)
{
    // Virtual instants count milliseconds from the clock's epoch, so a deadline at 5.2 ms falls
    // due at 6. A deadline already passed is queued at now_ and runs at the next runPending().
    // seq_ keeps equal due times in scheduling order.
    const qint64 due = std::chrono::ceil<std::chrono::milliseconds>(deadline.time_since_epoch()).count();
    auto [call, state] = make(std::move(fn));
    queue_.emplace(std::make_pair(qMax(now_, due), seq_++), state);
    return call;
}

ScheduledCall VirtualScheduler::after(int ms, std::function<void()> fn)
{
    return afterExactly(ms, std::move(fn));
}

bool VirtualScheduler::runNextDue(qint64 limit)
{
    // Cancelled calls are dropped on the way.
    while (!queue_.empty()) {
        auto it = queue_.begin();
        // The map's first entry is the earliest, so once it lies beyond the limit, nothing else is
        // due.
        if (it->first.first > limit)
            return false;
        std::shared_ptr<detail::ScheduledState> state = std::move(it->second);
        const qint64 due = it->first.first;
        // The entry leaves the map before its call runs, so calls that the callback schedules are
        // separate entries.
        queue_.erase(it);
        if (state->done)
            continue;
        // Time reaches the due moment before the call, so monotonicNow() inside it reads that
        // moment. A late call (due below now_) leaves time unchanged.
        moveTo(due);
        run(state);
        return true;
    }
    return false;
}

void VirtualScheduler::moveTo(qint64 ms)
{
    if (ms <= now_)
        return;
    // The tick difference is taken between totals since zero, so truncation does not pile up.
    // Moving 0 to 16 to 32 gives 0 then 1 tick, while converting each 16 ms step would give 0
    // twice.
    if (clock_)
        clock_->advance(msToWholeTicks(ms) - msToWholeTicks(now_));
    now_ = ms;
}

int VirtualScheduler::runPending()
{
    return advance(0);
}

int VirtualScheduler::advance(qint64 ms)
{
    const qint64 end = now_ + qMax<qint64>(0, ms);
    int count = 0;
    // Counts the calls run at the current virtual millisecond, and resets when time moves on.
    int atInstant = 0;
    qint64 instant = now_;
    while (runNextDue(end)) {
        ++count;
        if (now_ != instant) {
            instant = now_;
            atInstant = 0;
        }
        if (++atInstant >= kMaxCallsPerInstant) {
            internalError(QStringLiteral("Error ! VirtualScheduler: calls keep re-posting themselves without time passing"));
            // Returns without moving to end, leaving the rest of the queue pending.
            return count;
        }
    }
    // Time reaches end even when no call fell due there.
    moveTo(end);
    return count;
}

void VirtualScheduler::elapse(qint64 ms)
{
    moveTo(now_ + qMax<qint64>(0, ms));
}

int VirtualScheduler::pendingCount() const
{
    int n = 0;
    for (const auto &e : queue_)
        if (!e.second->done)
            ++n;
    return n;
}

Scheduler &scheduler()
{
    static QtScheduler loop;
    return g_installed ? *g_installed : static_cast<Scheduler &>(loop);
}

Scheduler *setScheduler(Scheduler *s)
{
    // No ownership is taken. The caller keeps the returned scheduler in order to restore it.
    Scheduler *old = g_installed;
    g_installed = s;
    return old;
}

} // namespace platform
