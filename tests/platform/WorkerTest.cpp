/*
 * Tests the coroutine Worker, whose body is a Task<> run on the event loop that stops at pause(),
 * sleep(), sleepUntil() and yield() and exposes a state after each step. The fixture supplies a
 * virtual scheduler, so each test moves the clock with advance(), elapse() or runPending() and
 * sees exactly which parts of the body ran; only the last test uses the real Qt event loop. Bodies
 * reach their own worker through a self pointer set right after construction, which works because
 * start() never runs the body at once. The groups cover resume and sleep rules, nested Task values
 * and exceptions, destruction while suspended, the WorkerMailbox handshake, misuse, and how waits
 * measure time.
 */
#include "platform/Worker.h"
#include "support/ErrorCapture.h"
#include "support/VirtualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

using platform::Task;
using platform::Worker;
using State = platform::Worker::State;

namespace {

QString joined(const QStringList &l) { return l.join(QLatin1Char(' ')); }

// Names the table rows in failure messages.
template <class Case>
    requires requires(const Case &c) { c.name; }
// Lets GoogleTest print a parameter row by its name field instead of as raw bytes; the requires
// clause limits this to types that have such a field.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Shared by all groups: vs drives virtual time, errors collects reported error texts, log records
// what a body did, and ends counts end-action calls.
class WorkerTest : public ::testing::Test {
protected:
    testsupport::ScopedVirtualScheduler vs;
    testsupport::ErrorCapture errors;
    QStringList log;
    int ends = 0;

};

// --- deferral, resume and sleep rules, and the state in each ---------------

enum class Act { Start, Resume, Run, Advance };

struct Step {
    Act act;
    int ms;
    State after;      // state right after the step
    const char *log;  // what the body has done so far
};

struct ResumeCase {
    const char *name;
    std::vector<Step> steps;
    int ends; // end actions run by the last step
};

class WorkerResumeTest : public WorkerTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(WorkerResumeTest, FollowsTheResumeAndSleepRules)
{
    // The body reaches self only after start() and an event-loop turn, by which time self has been
    // set below.
    Worker *self = nullptr;
    Worker w(
        QStringLiteral("Stepped"),
        [&]() -> Task<> {
            log << QStringLiteral("a");
            co_await self->pause();
            log << QStringLiteral("b");
            co_await self->sleep(100);
            log << QStringLiteral("c");
            co_await self->pause();
            log << QStringLiteral("d");
        },
        [&] { ++ends; });
    self = &w;

    int i = 0;
    // Each step acts once and then must leave the listed state and log; the log shows how far the
    // body got.
    for (const Step &s : GetParam().steps) {
        switch (s.act) {
        case Act::Start:
            EXPECT_TRUE(w.start());
            break;
        // Resume only marks the worker Running. The body goes on at the next Run, as the Resume
        // steps with an unchanged log show.
        case Act::Resume:
            w.resumeIfPaused();
            break;
        case Act::Run:
            vs.scheduler.runPending();
            break;
        case Act::Advance:
            vs.scheduler.advance(s.ms);
            break;
        }
        EXPECT_EQ(w.state(), s.after) << "step " << i;
        EXPECT_EQ(joined(log), QString::fromLatin1(s.log)) << "step " << i;
        ++i;
    }
    EXPECT_EQ(ends, GetParam().ends);
    EXPECT_TRUE(errors.texts.isEmpty());
}

// In order: a resume needs the event loop before the body moves on. A resume before the body
// reaches its first pause is not kept. A second resume while Running is not kept, so the body
// stops at its second pause. A resume during the 100 ms sleep neither wakes nor shortens it: after
// 50 + 49 ms it still sleeps, and the last 1 ms ends it. After its end action the same worker
// starts again from the top, adding a second "a".
INSTANTIATE_TEST_SUITE_P(
    Rules, WorkerResumeTest,
    ::testing::Values(
        ResumeCase{"StartAndResumeRunOnlyFromTheEventLoop",
                   {{Act::Start, 0, State::Running, ""},
                    {Act::Run, 0, State::Paused, "a"},
                    {Act::Resume, 0, State::Running, "a"},
                    {Act::Run, 0, State::Sleeping, "a b"},
                    {Act::Advance, 100, State::Paused, "a b c"},
                    {Act::Resume, 0, State::Running, "a b c"},
                    {Act::Run, 0, State::NotRunning, "a b c d"}},
                   1},
        ResumeCase{"ResumeBeforeTheBodyBeginsIsDropped",
                   {{Act::Start, 0, State::Running, ""},
                    {Act::Resume, 0, State::Running, ""},
                    {Act::Advance, 1000, State::Paused, "a"}},
                   0},
        ResumeCase{"TwoResumesAreOne",
                   {{Act::Start, 0, State::Running, ""},
                    {Act::Run, 0, State::Paused, "a"},
                    {Act::Resume, 0, State::Running, "a"},
                    {Act::Resume, 0, State::Running, "a"},
                    {Act::Advance, 1000, State::Paused, "a b c"}},
                   0},
        ResumeCase{"ResumeDuringSleepIsDroppedAndDoesNotShortenIt",
                   {{Act::Start, 0, State::Running, ""},
                    {Act::Run, 0, State::Paused, "a"},
                    {Act::Resume, 0, State::Running, "a"},
                    {Act::Run, 0, State::Sleeping, "a b"},
                    {Act::Advance, 50, State::Sleeping, "a b"},
                    {Act::Resume, 0, State::Sleeping, "a b"},
                    {Act::Advance, 49, State::Sleeping, "a b"},
                    {Act::Advance, 1, State::Paused, "a b c"},
                    {Act::Advance, 1000, State::Paused, "a b c"}},
                   0},
        ResumeCase{"ReusableAfterItsEnd",
                   {{Act::Start, 0, State::Running, ""},
                    {Act::Run, 0, State::Paused, "a"},
                    {Act::Resume, 0, State::Running, "a"},
                    {Act::Advance, 100, State::Paused, "a b c"},
                    {Act::Resume, 0, State::Running, "a b c"},
                    {Act::Run, 0, State::NotRunning, "a b c d"},
                    {Act::Start, 0, State::Running, "a b c d"},
                    {Act::Run, 0, State::Paused, "a b c d a"}},
                   1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WorkerTest, StartWhileRunningIsRefusedAndLeavesTheBodyAlone)
{
    int runs = 0;
    Worker *self = nullptr;
    Worker w(
        QStringLiteral("Once"),
        [&]() -> Task<> {
            ++runs;
            co_await self->sleep(10);
        },
        [&] { ++ends; });
    self = &w;
    ASSERT_TRUE(w.start());
    // Both refusals leave the body alone: runs stays 1, and the sleep still ends at 10 ms with one
    // end action.
    EXPECT_FALSE(w.start()); // not begun yet
    vs.scheduler.runPending();
    EXPECT_FALSE(w.start()); // sleeping
    vs.scheduler.advance(10);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(w.state(), State::NotRunning);
}

TEST_F(WorkerTest, ResumeFromInsideTheRunningBodyIsDropped)
{
    Worker *self = nullptr;
    Worker w(
        QStringLiteral("Self"),
        [&]() -> Task<> {
            self->resumeIfPaused(); // Running: must not be banked
            co_await self->yield();
            self->resumeIfPaused();
            co_await self->pause();
            log << QStringLiteral("past pause");
        },
        [&] { ++ends; });
    self = &w;
    w.start();
    // A full second of virtual time lets every pending event run, yet the body still sits at its
    // pause because neither resume was kept.
    vs.scheduler.advance(1000);
    EXPECT_EQ(w.state(), State::Paused);
    EXPECT_TRUE(log.isEmpty());
}

// --- nested tasks, values and exceptions ------------------------------------

TEST_F(WorkerTest, NestedTasksReturnValuesAndWaitInside)
{
    Worker *self = nullptr;
    // child(10) sleeps 30 ms and gives 20, then child(20) sleeps 30 ms more and gives 40. The
    // sleeps run one after the other, so middle returns 60 at virtual time 60.
    auto child = [&](int x) -> Task<int> {
        co_await self->sleep(30);
        co_return x * 2;
    };
    auto middle = [&]() -> Task<int> {
        const int a = co_await child(10);
        const int b = co_await child(a);
        co_return a + b;
    };
    int result = 0;
    qint64 at = -1;
    Worker w(
        QStringLiteral("Nested"),
        [&]() -> Task<> {
            result = co_await middle();
            at = vs.scheduler.now();
        },
        [&] { ++ends; });
    self = &w;
    w.start();
    // At 59 ms the second sleep still has 1 ms to go.
    vs.scheduler.advance(59);
    EXPECT_EQ(w.state(), State::Sleeping);
    vs.scheduler.advance(1);
    EXPECT_EQ(result, 60);
    EXPECT_EQ(at, 60);
    EXPECT_EQ(ends, 1);
}

struct EndCase {
    const char *name;
    int throwAt; // 0 none, 1 in the body, 2 in a nested task, 3 nested but caught by the body
    bool reported;
    const char *log;
};

class WorkerEndTest : public WorkerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WorkerEndTest, EndActionRunsOnceAfterTheBodyHoweverItEnds)
{
    const EndCase &c = GetParam();
    Worker *self = nullptr;
    // Sleeps 5 ms before failing, so the exception comes from a nested frame that had been
    // suspended.
    auto nested = [&](bool fail) -> Task<> {
        co_await self->sleep(5);
        if (fail)
            throw std::runtime_error("nested failure");
        log << QStringLiteral("nested");
    };
    // Starts as Running so that the check shows the end action really read NotRunning.
    State stateAtEnd = State::Running;
    Worker w(
        QStringLiteral("ThreadTest"),
        [&]() -> Task<> {
            co_await self->sleep(10);
            if (c.throwAt == 1)
                throw std::runtime_error("body failure");
            if (c.throwAt == 3) {
                try {
                    co_await nested(true);
                } catch (const std::runtime_error &) {
                    log << QStringLiteral("caught");
                }
            } else {
                co_await nested(c.throwAt == 2);
            }
            log << QStringLiteral("end");
        },
        [&] {
            stateAtEnd = self->state();
            log << QStringLiteral("endAction");
            ++ends;
        });
    self = &w;
    w.start();
    vs.scheduler.advance(100);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(stateAtEnd, State::NotRunning);
    EXPECT_EQ(joined(log), QString::fromLatin1(c.log));
    // A reported failure gives exactly one error text, prefixed "Error ! ", naming both the worker
    // and the exception's message.
    if (c.reported) {
        ASSERT_EQ(errors.texts.size(), 1);
        EXPECT_TRUE(errors.texts[0].startsWith(QStringLiteral("Error ! ")));
        EXPECT_TRUE(errors.texts[0].contains(QStringLiteral("ThreadTest")));
        EXPECT_TRUE(errors.texts[0].contains(QStringLiteral("failure")));
    } else {
        EXPECT_TRUE(errors.texts.isEmpty());
    }
    // Reusable after a failure.
    log.clear();
    // With throwAt 1 or 2 the second run fails again; only the end-action count is checked for it.
    EXPECT_TRUE(w.start());
    vs.scheduler.advance(100);
    EXPECT_EQ(ends, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WorkerEndTest,
    ::testing::Values(EndCase{"Normal", 0, false, "nested end endAction"},
                      EndCase{"ThrowInBody", 1, true, "endAction"},
                      EndCase{"ThrowInNestedTask", 2, true, "endAction"},
                      EndCase{"NestedThrowCaughtByBody", 3, false, "caught end endAction"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- destruction while suspended ---------------------------------------------

struct Tracked {
    // Counts live instances through a shared counter: construction adds one and destruction
    // removes one. Copying is ruled out, so each count is one object.
    int *alive;
    explicit Tracked(int *a) : alive(a) { ++*alive; }
    ~Tracked() { --*alive; }
    Tracked(const Tracked &) = delete;
    Tracked &operator=(const Tracked &) = delete;
};

struct DestroyCase {
    const char *name;
    bool begin;   // let the body begin
    int resumeMs; // -1: no resume; else resume, then advance this long
    State state;  // state when destroyed
    int alive;    // tracked locals alive when destroyed
};

class WorkerDestroyTest : public WorkerTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(WorkerDestroyTest, DestroyingASuspendedWorkerFreesItsFramesAndCancelsItsWakeUp)
{
    const DestroyCase &c = GetParam();
    int alive = 0;
    Worker *self = nullptr;
    // inner holds the second Tracked, so a worker suspended inside it has 2 alive: one in the
    // body's frame and one in inner's.
    auto inner = [&]() -> Task<> {
        Tracked t(&alive);
        co_await self->pause();
        co_await self->sleep(100);
        co_await self->pause();
    };
    auto w = std::make_unique<Worker>(
        QStringLiteral("Doomed"),
        [&]() -> Task<> {
            Tracked t(&alive);
            co_await inner();
        },
        [&] { ++ends; });
    self = w.get();
    w->start();
    // Without runPending the body never begins, so no Tracked exists and the state stays Running.
    if (c.begin)
        vs.scheduler.runPending();
    // resumeMs 0 resumes without running events, leaving a Running worker still inside inner. 50
    // resumes and lets the body reach the middle of its 100 ms sleep.
    if (c.resumeMs >= 0) {
        w->resumeIfPaused();
        if (c.resumeMs > 0)
            vs.scheduler.advance(c.resumeMs);
    }
    EXPECT_EQ(w->state(), c.state);
    EXPECT_EQ(alive, c.alive);

    // Destroying must free both suspended frames (alive back to 0), leave no scheduled event and
    // never run the end action.
    w.reset();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(vs.scheduler.pendingCount(), 0);
    vs.scheduler.advance(1000); // a cancelled wake-up must not touch the freed worker
    EXPECT_EQ(ends, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Destroy, WorkerDestroyTest,
    ::testing::Values(DestroyCase{"BeforeTheBodyBegan", false, -1, State::Running, 0},
                      DestroyCase{"PausedInANestedTask", true, -1, State::Paused, 2},
                      DestroyCase{"ResumedButNotYetContinued", true, 0, State::Running, 2},
                      DestroyCase{"SleepingInANestedTask", true, 50, State::Sleeping, 2}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the mailbox ---------------------------------------------------------------

enum class Ev { Handler, Stop, Run };

struct MailboxCase {
    const char *name;
    // What happens, from the event loop, once the worker waits on its first
    // request (later requests are handled by a 1 ms request timer).
    std::vector<Ev> events;
};

class WorkerMailboxTest : public WorkerTest, public ::testing::WithParamInterface<MailboxCase> {};

TEST_P(WorkerMailboxTest, WorkerGoesOnOnlyAfterItsRequestWasPerformed)
{
    Worker *self = nullptr;
    std::unique_ptr<platform::WorkerMailbox> box;
    // The main thread's handler: performs the stored request, marks it and
    // resumes the worker when paused.
    auto handler = [&] {
        log << QStringLiteral("performed %1 %2").arg(box->code()).arg(box->text());
        box->performed();
        self->resumeIfPaused();
    };
    int arms = 0;
    // The arm callback runs each time a request is stored. The first arming does nothing, so the
    // test's events alone decide when the first request is performed. Each later request is
    // performed by a timer 1 ms after it is stored.
    box = std::make_unique<platform::WorkerMailbox>([&] {
        if (arms++ > 0)
            platform::scheduler().after(1, handler);
    });
    Worker w(
        QStringLiteral("Poster"),
        [&]() -> Task<> {
            co_await box->request(*self, 3, QStringLiteral("first"));
            log << QStringLiteral("back");
            co_await box->request(*self, 7, QStringLiteral("second"));
            log << QStringLiteral("back");
        },
        [&] { ++ends; });
    self = &w;
    w.start();
    // After one turn the body has stored its first request and paused waiting for it.
    vs.scheduler.runPending();
    ASSERT_EQ(w.state(), State::Paused);
    ASSERT_EQ(arms, 1);
    for (Ev e : GetParam().events) {
        switch (e) {
        case Ev::Handler:
            platform::scheduler().post(handler);
            break;
        // A stop is a resume with no request performed; the worker must treat the request as
        // unanswered and wait again.
        case Ev::Stop:
            w.resumeIfPaused();
            break;
        case Ev::Run:
            vs.scheduler.runPending();
            break;
        }
        // Until the first request has been performed, the body must not have logged "back".
        if (!log.contains(QStringLiteral("performed 3 first"))) {
            EXPECT_FALSE(log.contains(QStringLiteral("back"))) << "returned before its request ran";
        }
    }
    // 100 ms covers the 1 ms timer of the second request and any resume still pending.
    vs.scheduler.advance(100);
    EXPECT_EQ(log, (QStringList{QStringLiteral("performed 3 first"), QStringLiteral("back"),
                                QStringLiteral("performed 7 second"), QStringLiteral("back")}));
    EXPECT_EQ(ends, 1);
}

// The stop cases resume before the request runs, once or twice, or between posting the handler and
// running it.
INSTANTIATE_TEST_SUITE_P(
    Mailbox, WorkerMailboxTest,
    ::testing::Values(MailboxCase{"Plain", {Ev::Handler, Ev::Run}},
                      MailboxCase{"StopBeforeTheRequestRuns", {Ev::Stop, Ev::Run, Ev::Handler, Ev::Run}},
                      MailboxCase{"TwoStopsBeforeTheRequestRuns",
                                  {Ev::Stop, Ev::Run, Ev::Stop, Ev::Run, Ev::Handler, Ev::Run}},
                      MailboxCase{"StopQueuedAfterTheRequest", {Ev::Handler, Ev::Stop, Ev::Run}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WorkerTest, MailboxStoreFromTheMainThreadArmsWithoutWaiting)
{
    int armed = 0;
    platform::WorkerMailbox box([&] { ++armed; });
    // A store from the main thread arms at once and returns a sequence number. isPerformed turns
    // true only after performed() follows that store, and a later store gets a number not yet
    // performed.
    const quint64 seq = box.store(18, QStringLiteral("True"));
    EXPECT_EQ(armed, 1);
    EXPECT_EQ(box.code(), 18);
    EXPECT_EQ(box.text(), QStringLiteral("True"));
    EXPECT_FALSE(box.isPerformed(seq));
    box.performed();
    EXPECT_TRUE(box.isPerformed(seq));
    EXPECT_FALSE(box.isPerformed(box.store(3, QString())));
}

// --- misuse ------------------------------------------------------------------

TEST_F(WorkerTest, AwaitingAnotherWorkersPauseIsReportedAndDoesNotWait)
{
    // other is never started, so its pause cannot be awaited from Mine's body.
    Worker other(QStringLiteral("Other"), []() -> Task<> { co_return; }, [] {});
    Worker *self = nullptr;
    Worker w(
        QStringLiteral("Mine"),
        [&]() -> Task<> {
            co_await other.pause();
            log << QStringLiteral("went on");
            co_await self->sleep(10);
        },
        [&] { ++ends; });
    self = &w;
    w.start();
    // The body goes straight on after one reported error, then sleeps 10 ms and ends.
    vs.scheduler.advance(10);
    EXPECT_EQ(log, QStringList{QStringLiteral("went on")});
    EXPECT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(other.state(), State::NotRunning);
    EXPECT_EQ(ends, 1);
}

// A wait that follows an event counts from the event: the moment given to
// the resume (an answer read before its handler ran), or the deadline of
// the sleep before; the time the program took in between is not added. A
// deadline already past only gives way once.
TEST_F(WorkerTest, WaitsCountFromTheEventTheyFollow)
{
    using std::chrono::milliseconds;
    using Instant = platform::Scheduler::Instant;
    const Instant zero = platform::scheduler().monotonicNow();
    // msOf gives milliseconds after zero, read before any time passed, so its values line up with
    // vs.scheduler.now() in the expectations.
    auto msOf = [&](Instant i) { return std::chrono::duration_cast<milliseconds>(i - zero).count(); };
    QList<std::pair<QString, qint64>> seen; // what the body did, and when
    Worker *self = nullptr;
    Worker w(
        QStringLiteral("Paced"),
        [&]() -> Task<> {
            co_await self->pause();
            seen.append({QStringLiteral("resumed, wait ended at %1").arg(msOf(self->waitEnded())), vs.scheduler.now()});
            // Sleeps until 60 ms after the recorded end of the wait: 4 + 60 = 64, not 13 + 60.
            co_await self->sleepUntil(self->waitEnded() + milliseconds(60));
            seen.append({QStringLiteral("slept, wait ended at %1").arg(msOf(self->waitEnded())), vs.scheduler.now()});
            co_await self->yield();
            // Runs before the body goes on only if the sleep gives way.
            platform::scheduler().post([&] { seen.append({QStringLiteral("the event loop ran"), vs.scheduler.now()}); });
            // A deadline 10 ms before the last wait's end (64 - 10 = 54) has already passed. The
            // body gives way once so the event posted above runs, then goes on at 64 with
            // waitEnded reporting 54.
            co_await self->sleepUntil(self->waitEnded() - milliseconds(10));
            seen.append({QStringLiteral("past deadline, wait ended at %1").arg(msOf(self->waitEnded())),
                         vs.scheduler.now()});
            co_await self->pause();
            seen.append({QStringLiteral("resumed, wait ended at %1").arg(msOf(self->waitEnded())), vs.scheduler.now()});
        },
        [&] { ++ends; });
    self = &w;
    ASSERT_TRUE(w.start());
    vs.scheduler.advance(10);
    ASSERT_EQ(w.state(), State::Paused);
    // The instant given becomes the end of this wait.
    w.resumeIfPaused(zero + milliseconds(4)); // the answer was whole at 4
    // elapse moves the clock without running events, so the body continues at 13 yet reports that
    // its wait ended at 4.
    vs.scheduler.elapse(3);                   // its handler took 3 ms
    vs.scheduler.runPending();
    EXPECT_EQ(w.state(), State::Sleeping);
    vs.scheduler.advance(50); // 63: one millisecond short
    EXPECT_EQ(w.state(), State::Sleeping);
    vs.scheduler.advance(1);
    EXPECT_EQ(w.state(), State::Paused);
    // Resumed at 70 with no instant given, the wait's end is the current time, 70.
    vs.scheduler.advance(6);
    w.resumeIfPaused();
    vs.scheduler.runPending();

    const QList<std::pair<QString, qint64>> expected = {
        {QStringLiteral("resumed, wait ended at 4"), 13},
        {QStringLiteral("slept, wait ended at 64"), 64},
        {QStringLiteral("the event loop ran"), 64},
        {QStringLiteral("past deadline, wait ended at 54"), 64},
        {QStringLiteral("resumed, wait ended at 70"), 70},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(errors.texts.isEmpty());
}

// --- on the real event loop ----------------------------------------------------

// A sleep never ends before its time, read on the monotonic clock, whatever
// the load (how late it ends is measured by the waits benchmark).
TEST(WorkerOnTheEventLoop, SleepsNeverEndBeforeTheirTime)
{
    using Clock = std::chrono::steady_clock;
    // Mixed lengths, including a repeat and a zero-length sleep, each timed on steady_clock from
    // inside the body.
    const std::vector<int> lengths = {1, 2, 5, 1, 10, 3, 25, 0};
    std::vector<Clock::duration> slept;
    Worker *self = nullptr;
    Worker w(
        QStringLiteral("Sleeper"),
        [&]() -> Task<> {
            for (int ms : lengths) {
                const Clock::time_point start = Clock::now();
                co_await self->sleep(ms);
                slept.push_back(Clock::now() - start);
            }
        },
        [] {});
    self = &w;
    ASSERT_TRUE(w.start());
    QElapsedTimer guard;
    guard.start();
    // Runs the real event loop until the body ends, waiting up to 100 ms per call, with a 10 s
    // guard against a hang.
    while (w.isAlive() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(slept.size(), lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_GE(slept[i], std::chrono::milliseconds(lengths[i])) << "sleep " << i << " of " << lengths[i] << " ms";
}

} // namespace
