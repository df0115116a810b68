#pragma once
// Cooperative workers: long jobs (a fetch, a purge) written as straight-line
// code that waits for servers and for the user, yet run on the main thread so
// that no lock guards the shared state. A job body is a coroutine returning
// Task<>; it gives way only where it co_awaits its worker's pause(), sleep()
// or yield(), and every other piece of code runs between those points, from
// the event loop.
//
// The rules the jobs rely on:
//  - start() only schedules the body: the caller finishes first.
//  - A resume wakes a paused worker only. One that arrives while the worker
//    runs or sleeps is dropped, never kept for later; two resumes are one.
//  - resumeIfPaused() never runs the worker inside the caller: the handler
//    that resumed finishes first.
//  - A sleep always lasts its full time, and ends as close to it as the
//    system allows.
//  - A wait that follows an event counts from that event: the worker knows
//    when its last wait ended (waitEnded(): a sleep's deadline, or the
//    moment of the event that resumed it, such as an answer that was whole
//    before its handler ran), and sleepUntil() that moment plus the wait.
//    What the program does meanwhile is then not added to the wait.
//  - After the body ends, however it ends, the end action runs.
//
// Sub-steps that wait are coroutines too: `co_await connect(account);`.
// Tasks are lazy: await one in the expression that makes it, so that the
// arguments it refers to are still alive. A lambda body may capture what it
// needs: the closure is kept in the Worker for as long as it lives.
#include "platform/Scheduler.h"

#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace platform {

class Worker;

namespace detail {
struct TaskPromiseBase {
    // Who awaits this task; empty for a job body (its worker resumes it).
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    // Lazy: nothing runs until the task is awaited or its worker steps it.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
        {
            if (auto c = h.promise().continuation)
                return c;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};
} // namespace detail

namespace detail {
// What both kinds of Task share: owning the frame and being awaited.
template <class Promise>
class TaskBase {
public:
    TaskBase(TaskBase &&o) noexcept : h_(std::exchange(o.h_, {})) {}
    TaskBase &operator=(TaskBase &&o) noexcept
    {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~TaskBase() { reset(); }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept
    {
        h_.promise().continuation = caller;
        return h_;
    }

protected:
    TaskBase() = default;
    explicit TaskBase(std::coroutine_handle<Promise> h) : h_(h) {}
    void rethrowIfFailed() const
    {
        if (h_.promise().error)
            std::rethrow_exception(h_.promise().error);
    }
    void reset()
    {
        if (h_)
            std::exchange(h_, {}).destroy();
    }
    std::coroutine_handle<Promise> h_;
};

template <class T>
struct ValuePromise;
struct VoidPromise;
} // namespace detail

// A coroutine that a job body or another Task co_awaits. The awaiting
// coroutine continues when it ends; an exception it lets escape is rethrown
// in the awaiter. Owns its frame: destroying a suspended chain of tasks
// destroys every frame in it, with their locals.
template <class T = void>
class Task : public detail::TaskBase<detail::ValuePromise<T>> {
public:
    using promise_type = detail::ValuePromise<T>;
    T await_resume()
    {
        this->rethrowIfFailed();
        return std::move(*this->h_.promise().value);
    }

private:
    friend promise_type;
    using detail::TaskBase<promise_type>::TaskBase;
};

template <>
class Task<void> : public detail::TaskBase<detail::VoidPromise> {
public:
    using promise_type = detail::VoidPromise;
    Task() = default;
    void await_resume() { rethrowIfFailed(); }

private:
    friend class Worker;
    friend promise_type;
    using TaskBase::TaskBase;
};

namespace detail {
template <class T>
struct ValuePromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() { return Task<T>(std::coroutine_handle<ValuePromise>::from_promise(*this)); }
    template <class U>
    void return_value(U &&v) { value.emplace(std::forward<U>(v)); }
};

struct VoidPromise : TaskPromiseBase {
    Task<> get_return_object() { return Task<>(std::coroutine_handle<VoidPromise>::from_promise(*this)); }
    void return_void() noexcept {}
};
} // namespace detail

// One cooperative worker: a body run on demand, and the end action that
// follows every run. The object is reusable: start() again once it is not
// running.
class Worker {
public:
    enum class State { NotRunning, Running, Sleeping, Paused };

    using Body = std::function<Task<>()>;
    using EndAction = std::function<void()>;

    // name appears in the error report of an escaped exception. endAction is
    // what announces the job's end to the main thread (typically arming its
    // end-of-job timer); it runs after the body's frame is gone and the state
    // is back to NotRunning, also after an exception.
    Worker(QString name, Body body, EndAction endAction);
    // Safe at any time except from inside the body: a suspended body is
    // abandoned (its frames and their locals destroyed, its pending wake-up
    // cancelled) and the end action does not run.
    ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // Schedules a new run of the body; it begins from the event loop. A
    // worker runs one body at a time: while it is running (any state but
    // NotRunning) the call is refused and returns false, leaving the
    // running body untouched.
    bool start();
    // Wakes the worker when it is Paused, from the event loop; otherwise
    // nothing. since is the moment of the event that wakes it (now unless
    // given), which waitEnded() then gives.
    void resumeIfPaused(Scheduler::Instant since = scheduler().monotonicNow());
    // The moment the worker's latest sleep or pause ended: the sleep's
    // deadline, or the moment given when it was resumed.
    Scheduler::Instant waitEnded() const { return waitEnded_; }

    State state() const { return state_; }
    // Started and not yet ended.
    bool isAlive() const { return state_ != State::NotRunning; }
    const QString &name() const { return name_; }

    // Awaitables, for the body of this worker only (and the tasks it
    // awaits). Awaiting them from any other code is a program error: it is
    // reported and the awaiting code goes on without waiting.
    struct PauseAwaiter;
    struct SleepAwaiter;
    struct YieldAwaiter;
    // Waits until resumeIfPaused().
    PauseAwaiter pause();
    // Waits ms milliseconds, never less (scheduler().afterExactly); a resume
    // does not shorten it.
    SleepAwaiter sleep(int ms);
    // Waits until deadline on the scheduler's monotonic clock, never less
    // (scheduler().atExactly); a deadline already past only gives way to
    // the event loop once. A resume does not shorten it.
    SleepAwaiter sleepUntil(Scheduler::Instant deadline);
    // Waits until ms after the event that ended the last wait (waitEnded():
    // an answer, a request performed, the sleep before), never less from it.
    SleepAwaiter sleepAfterWait(int ms);
    // Lets the event loop run once, then goes on. The worker stays Running,
    // so a resume meanwhile is dropped.
    YieldAwaiter yield();

private:
    friend class WorkerMailbox;
    bool suspendHere(std::coroutine_handle<> h, State s, const char *what);
    void step();
    void finish();

    QString name_;
    Body body_;
    EndAction endAction_;
    State state_ = State::NotRunning;
    Task<> root_;
    // The innermost suspended coroutine of the body: what the next step
    // resumes.
    std::coroutine_handle<> suspended_;
    ScheduledCall wake_;
    Scheduler::Instant waitEnded_{};
    bool stepping_ = false;
};

struct Worker::PauseAwaiter {
    Worker &w;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) { return w.suspendHere(h, State::Paused, "pause"); }
    void await_resume() const noexcept {}
};

struct Worker::SleepAwaiter {
    Worker &w;
    Scheduler::Instant deadline;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct Worker::YieldAwaiter {
    Worker &w;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

inline Worker::PauseAwaiter Worker::pause() { return {*this}; }
inline Worker::SleepAwaiter Worker::sleep(int ms)
{
    return {*this, scheduler().monotonicNow() + std::chrono::milliseconds(qMax(0, ms))};
}
inline Worker::SleepAwaiter Worker::sleepUntil(Scheduler::Instant deadline) { return {*this, deadline}; }
inline Worker::SleepAwaiter Worker::sleepAfterWait(int ms)
{
    return {*this, waitEnded_ + std::chrono::milliseconds(ms)};
}
inline Worker::YieldAwaiter Worker::yield() { return {*this}; }

// The one-slot mailbox through which a worker asks the main thread to do
// something for it (show a status, read a row...). The worker stores a
// request, arms the request timer and pauses; the timer's handler performs
// the request and then resumes the worker. A worker may also be resumed
// early by someone else (a stop): each request carries a sequence number and
// the worker waits again until its own request has been performed, so it
// never reads a result that is not there yet.
class WorkerMailbox {
public:
    // arm starts the request timer whose handler performs the stored request
    // and then calls performed() and resumes the worker.
    explicit WorkerMailbox(std::function<void()> arm) : arm_(std::move(arm)) {}

    // Worker side: stores the request, arms the timer and waits (as w) until
    // this request has been performed.
    Task<> request(Worker &w, int code, QString text, QString textB = {});
    // Stores a request and arms the timer without waiting: for a request
    // posted from the main thread, where nobody pauses.
    quint64 store(int code, QString text, QString textB = {});

    // Handler side: the stored request.
    int code() const { return code_; }
    const QString &text() const { return text_; }
    const QString &textB() const { return textB_; }
    // Marks the stored request as performed. Call it after performing and
    // before resuming the worker.
    void performed() { performed_ = posted_; }
    // Whether request number seq (from store()) has been performed.
    bool isPerformed(quint64 seq) const { return performed_ >= seq; }

private:
    std::function<void()> arm_;
    int code_ = 0;
    QString text_;
    QString textB_;
    quint64 posted_ = 0;
    quint64 performed_ = 0;
};

} // namespace platform
