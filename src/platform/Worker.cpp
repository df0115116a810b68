/*
 * Drives a job body one step at a time: start() creates the lazy root task and posts a step, each
 * step resumes the innermost suspended coroutine, and the awaiters record where the body stopped
 * and schedule the next step. Once the root task completes, finish() reports any escaped exception
 * and runs the end action. WorkerMailbox numbers requests so that a paused worker waits until its
 * own request is performed.
 */
#include "platform/Worker.h"

#include "platform/InternalError.h"

namespace platform {

Worker::Worker(QString name, Body body, EndAction endAction)
    : name_(std::move(name)), body_(std::move(body)), endAction_(std::move(endAction))
{
}

Worker::~Worker()
{
    // Cancelling first keeps a pending wake from stepping a destroyed worker.
    wake_.cancel();
    suspended_ = {};
    // Destroyed here, while the rest of the object is still whole: the
    // body's locals may refer to it as they go.
    root_ = Task<>();
}

bool Worker::start()
{
    if (state_ != State::NotRunning)
        return false;
    // The task is suspended at its start; the first step resumes it from the event loop, after the
    // caller returns.
    root_ = body_();
    suspended_ = root_.h_;
    state_ = State::Running;
    waitEnded_ = scheduler().monotonicNow();
    wake_ = scheduler().post([this] { step(); });
    return true;
}

void Worker::resumeIfPaused(Scheduler::Instant since)
{
    if (state_ != State::Paused)
        return;
    state_ = State::Running;
    waitEnded_ = since;
    wake_ = scheduler().post([this] { step(); });
}

bool Worker::suspendHere(std::coroutine_handle<> h, State s, const char *what)
{
    // Outside a step, or with a coroutine already suspended, returning false makes the awaiting
    // code continue at once.
    if (!stepping_ || suspended_) {
        reportToAuthors(name_, QLatin1String(what) + QStringLiteral(" awaited outside the worker's body"),
                        ReportForm::Comma);
        return false;
    }
    suspended_ = h;
    state_ = s;
    return true;
}

bool Worker::SleepAwaiter::await_suspend(std::coroutine_handle<> h)
{
    if (!w.suspendHere(h, State::Sleeping, "sleep"))
        return false;
    Worker *self = &w;
    w.wake_ = scheduler().atExactly(deadline, [self, end = deadline] {
        // The deadline, not the time the call runs, so that sleepAfterWait() counts from it.
        self->waitEnded_ = end;
        self->step();
    });
    return true;
}

bool Worker::YieldAwaiter::await_suspend(std::coroutine_handle<> h)
{
    if (!w.suspendHere(h, State::Running, "yield"))
        return false;
    Worker *self = &w;
    w.wake_ = scheduler().post([self] { self->step(); });
    return true;
}

void Worker::step()
{
    wake_ = {};
    // Cleared before resuming so the awaiter that suspends next can record itself; a step with
    // nothing suspended does nothing.
    const std::coroutine_handle<> h = std::exchange(suspended_, {});
    if (!h)
        return;
    state_ = State::Running;
    stepping_ = true;
    h.resume();
    stepping_ = false;
    if (root_.h_.done())
        finish();
}

void Worker::finish()
{
    const std::exception_ptr error = root_.h_.promise().error;
    // The frame is destroyed and the state reset before the end action, so the end action may
    // start() the worker again.
    root_ = Task<>();
    state_ = State::NotRunning;
    if (error) {
        QString what;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            what = QString::fromUtf8(e.what());
        } catch (...) {
            what = QStringLiteral("unknown exception");
        }
        reportToAuthors(name_, what, ReportForm::Comma);
    }
    if (endAction_)
        endAction_();
}

quint64 WorkerMailbox::store(int code, QString text, QString textB)
{
    code_ = code;
    text_ = std::move(text);
    textB_ = std::move(textB);
    const quint64 seq = ++posted_;
    if (arm_)
        arm_();
    return seq;
}

Task<> WorkerMailbox::request(Worker &w, int code, QString text, QString textB)
{
    const quint64 seq = store(code, std::move(text), std::move(textB));
    // Woken early (a stop): the request is still pending, so wait again.
    while (!isPerformed(seq)) {
        co_await w.pause();
        if (!w.stepping_)
            co_return; // not awaited from w's body: reported, and it never waits
    }
}

} // namespace platform
