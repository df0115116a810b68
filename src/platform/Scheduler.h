#pragma once
// Deferred calls on the main thread's event loop. Code that must run "later,
// from the event loop" (a worker's next step, a one-shot delay) goes through
// scheduler() instead of QTimer directly, so that tests can install a
// VirtualScheduler and drive time by hand. Main thread only.
#include <QObject>
#include <QtGlobal>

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
    virtual ~Scheduler() = default;
    // Runs fn from the event loop, never inside the caller; calls posted in
    // a row run in that order.
    virtual ScheduledCall post(std::function<void()> fn) = 0;
    // Runs fn once, ms milliseconds from now (a negative delay counts as 0).
    virtual ScheduledCall after(int ms, std::function<void()> fn) = 0;
    // Like after(), for the waits whose length is part of the pacing (a
    // worker's sleep, the request timer): fn runs ms milliseconds from now
    // on the monotonic clock, never earlier, and as close to that as the
    // system allows.
    virtual ScheduledCall afterExactly(int ms, std::function<void()> fn) = 0;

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
// never exactly on it. afterExactly() therefore sets a deadline on the
// monotonic clock, lets a timer wake it a little before, and waits out the
// rest (about kWakeEarlyMs at most) blocking the thread without dispatching
// any event, so that nothing else can start in between and make it late.
class QtScheduler final : public Scheduler {
public:
    static constexpr int kWakeEarlyMs = 2;

    ScheduledCall post(std::function<void()> fn) override;
    ScheduledCall after(int ms, std::function<void()> fn) override;
    ScheduledCall afterExactly(int ms, std::function<void()> fn) override;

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

    ScheduledCall post(std::function<void()> fn) override;
    ScheduledCall after(int ms, std::function<void()> fn) override;
    // Virtual time is exact: the same as after().
    ScheduledCall afterExactly(int ms, std::function<void()> fn) override;

    // Runs every call due now, including those they post; returns how many
    // ran. A chain of calls that keeps re-posting itself (a loop waiting for
    // time to pass without ever sleeping) would never end: after a large
    // number of calls at one instant it is reported as an internal error and
    // left pending.
    int runPending();
    // Moves time forward by ms, running each call at its due time, in order;
    // returns how many ran.
    int advance(qint64 ms);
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
