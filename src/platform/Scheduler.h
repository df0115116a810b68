#pragma once
// Deferred calls on the main thread's event loop. Code that must run "later,
// from the event loop" (a worker's next step, a one-shot delay) goes through
// scheduler() instead of QTimer directly, so that tests can install a
// VirtualScheduler and drive time by hand. Main thread only.
#include <QObject>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace platform {

class VirtualTickClock;

namespace detail {
// Shared between a scheduled call and its handle: the callback is dropped
// when the call runs or is cancelled, so a handle never keeps captures alive
// and a cancelled call can never run, whoever still holds the handle.
struct ScheduledState {
    std::function<void()> fn;
    bool done = false;
};
} // namespace detail

// Handle of one deferred call. Copies share the call. Dropping the handle
// does NOT cancel the call.
class ScheduledCall {
public:
    ScheduledCall() = default;
    // The call will not run. No effect when it already ran.
    void cancel();
    // The call has neither run nor been cancelled.
    bool isPending() const { return state_ && !state_->done; }

private:
    friend class Scheduler;
    explicit ScheduledCall(std::shared_ptr<detail::ScheduledState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::ScheduledState> state_;
};

class Scheduler {
public:
    // A moment on the scheduler's monotonic clock.
    using Instant = std::chrono::steady_clock::time_point;

    virtual ~Scheduler() = default;
    // The monotonic clock's time now: the moment waits count from.
    virtual Instant monotonicNow() const = 0;
    // Runs fn from the event loop, never inside the caller; calls posted in
    // a row run in that order.
    virtual ScheduledCall post(std::function<void()> fn) = 0;
    // Runs fn once, ms milliseconds from now (a negative delay counts as 0).
    virtual ScheduledCall after(int ms, std::function<void()> fn) = 0;
    // For the waits whose length is part of the pacing (a worker's sleep,
    // the request timer): fn runs at deadline on the monotonic clock, never
    // earlier, and as close to it as the system allows; from the event loop
    // as soon as it can when deadline has already passed.
    virtual ScheduledCall atExactly(Instant deadline, std::function<void()> fn) = 0;
    // atExactly() ms milliseconds from now.
    ScheduledCall afterExactly(int ms, std::function<void()> fn)
    {
        return atExactly(monotonicNow() + std::chrono::milliseconds(qMax(0, ms)), std::move(fn));
    }

protected:
    // For implementations: wraps fn in a shared state, and runs that state
    // (once, unless cancelled).
    static std::pair<ScheduledCall, std::shared_ptr<detail::ScheduledState>> make(std::function<void()> fn);
    static void run(const std::shared_ptr<detail::ScheduledState> &state);
};

// The event loop of the thread that created it (queued calls and precise
// single-shot timers on a private context object).
//
// The event loop's timers end up to a millisecond or more after their time,
// never exactly on it. atExactly() therefore lets a timer wake it a little
// before its deadline and waits out the rest (about kWakeEarlyMs at most)
// blocking the thread without dispatching any event, so that nothing else
// can start in between and make it late.
class QtScheduler final : public Scheduler {
public:
    static constexpr int kWakeEarlyMs = 2;

    Instant monotonicNow() const override { return std::chrono::steady_clock::now(); }
    ScheduledCall post(std::function<void()> fn) override;
    ScheduledCall after(int ms, std::function<void()> fn) override;
    ScheduledCall atExactly(Instant deadline, std::function<void()> fn) override;

private:
    QObject context_;
};

// Virtual time for tests: nothing runs until runPending() or advance() is
// called. Calls run in order of due time, then of scheduling. While time
// moves, the given tick clock (if any) moves with it, so that code reading
// ticks sees the same time as the timers.
class VirtualScheduler final : public Scheduler {
public:
    explicit VirtualScheduler(VirtualTickClock *clock = nullptr) : clock_(clock) {}

    // The virtual time, as a moment of the clock's epoch plus now().
    Instant monotonicNow() const override { return Instant(std::chrono::milliseconds(now_)); }
    ScheduledCall post(std::function<void()> fn) override;
    ScheduledCall after(int ms, std::function<void()> fn) override;
    // Virtual time is exact: at the deadline, in whole milliseconds (a
    // fraction counts as a whole one).
    ScheduledCall atExactly(Instant deadline, std::function<void()> fn) override;

    // Runs every call due now, including those they post; returns how many
    // ran. A chain of calls that keeps re-posting itself (a loop waiting for
    // time to pass without ever sleeping) would never end: after a large
    // number of calls at one instant it is reported as an internal error and
    // left pending.
    int runPending();
    // Moves time forward by ms, running each call at its due time, in order;
    // returns how many ran.
    int advance(qint64 ms);
    // Moves time forward by ms without running anything, as a call that
    // takes that long: the calls that fall due meanwhile run late, at the
    // next runPending() or advance().
    void elapse(qint64 ms);
    // Virtual milliseconds since construction.
    qint64 now() const { return now_; }
    // Calls scheduled and neither run nor cancelled.
    int pendingCount() const;

private:
    void moveTo(qint64 ms);
    // Runs the first call due at or before limit; false when there is none.
    bool runNextDue(qint64 limit);

    VirtualTickClock *clock_;
    qint64 now_ = 0;
    quint64 seq_ = 0;
    // (due ms, scheduling order) -> call
    std::map<std::pair<qint64, quint64>, std::shared_ptr<detail::ScheduledState>> queue_;
};

// The scheduler in use (a QtScheduler unless one was installed).
Scheduler &scheduler();
// Installs s (nullptr restores the event-loop scheduler); returns the
// previously installed scheduler or nullptr.
Scheduler *setScheduler(Scheduler *s);

} // namespace platform
