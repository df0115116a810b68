#include "platform/Scheduler.h"
#include "support/ErrorCapture.h"
#include "support/VirtualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using platform::ScheduledCall;

namespace {

struct Seen {
    QString label;
    qint64 ms;
    qint64 ticks;
};

} // namespace

TEST(VirtualScheduler, RunsCallsByDueTimeThenOrderMovingTheClock)
{
    testsupport::ScopedVirtualScheduler vs;
    vs.clock.set(100);
    QList<Seen> seen;
    auto note = [&](const QString &label) {
        seen.append({label, vs.scheduler.now(), platform::tickClock().ticks()});
    };
    auto &s = platform::scheduler();
    s.after(500, [&] { note(QStringLiteral("t500")); });
    s.after(50, [&] { note(QStringLiteral("t50a")); });
    s.post([&] {
        note(QStringLiteral("p1"));
        // Posted from a call: runs after what was already due.
        s.post([&] { note(QStringLiteral("p3")); });
    });
    s.after(50, [&] { note(QStringLiteral("t50b")); });
    s.post([&] { note(QStringLiteral("p2")); });
    ScheduledCall cancelled = s.after(20, [&] { note(QStringLiteral("cancelled")); });
    cancelled.cancel();
    s.after(-5, [&] { note(QStringLiteral("negative")); });

    EXPECT_TRUE(seen.isEmpty()) << "nothing runs inside the caller";
    EXPECT_FALSE(cancelled.isPending());
    EXPECT_EQ(vs.scheduler.pendingCount(), 6);

    EXPECT_EQ(vs.scheduler.runPending(), 4);
    EXPECT_EQ(vs.scheduler.advance(499), 2);
    EXPECT_EQ(vs.scheduler.now(), 499);
    EXPECT_EQ(vs.scheduler.advance(1), 1);

    const QList<Seen> expected = {
        {QStringLiteral("p1"), 0, 100},
        {QStringLiteral("p2"), 0, 100},
        {QStringLiteral("negative"), 0, 100},
        {QStringLiteral("p3"), 0, 100},
        {QStringLiteral("t50a"), 50, 103},
        {QStringLiteral("t50b"), 50, 103},
        {QStringLiteral("t500"), 500, 130},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].label, expected[i].label) << i;
        EXPECT_EQ(seen[i].ms, expected[i].ms) << expected[i].label.toStdString();
        EXPECT_EQ(seen[i].ticks, expected[i].ticks) << expected[i].label.toStdString();
    }
    EXPECT_EQ(vs.scheduler.pendingCount(), 0);
}

TEST(VirtualScheduler, ClockKeepsInStepOverManySmallAdvancesAndOutsideMoves)
{
    testsupport::ScopedVirtualScheduler vs;
    vs.clock.set(0);
    for (int i = 0; i < 100; ++i)
        vs.scheduler.advance(10); // 1 s in 10 ms steps: exactly 60 ticks
    EXPECT_EQ(vs.clock.ticks(), 60);
    vs.clock.advance(5); // a blocking wait elsewhere moves the clock only
    vs.scheduler.advance(1000);
    EXPECT_EQ(vs.clock.ticks(), 125);
}

// Deadlines on the monotonic clock: a fraction of a millisecond counts as a
// whole one (never early), a deadline already past runs at the next turn;
// a call that takes time (elapse()) makes the calls due meanwhile late, in
// their order, none skipped.
TEST(VirtualScheduler, DeadlinesAndTimeTakenByACall)
{
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    testsupport::ScopedVirtualScheduler vs;
    auto &s = platform::scheduler();
    const platform::Scheduler::Instant zero = s.monotonicNow();
    QList<std::pair<QString, qint64>> seen;
    auto note = [&](const QString &label) { seen.append({label, vs.scheduler.now()}); };

    s.atExactly(zero + microseconds(10200), [&] { note(QStringLiteral("10.2")); });
    s.atExactly(zero + milliseconds(4), [&] { note(QStringLiteral("4")); });
    s.after(0, [&] {
        note(QStringLiteral("slow"));
        vs.scheduler.elapse(30); // a call that takes 30 ms
        s.atExactly(zero + milliseconds(20), [&] { note(QStringLiteral("20, past")); });
        s.afterExactly(5, [&] { note(QStringLiteral("+5")); });
    });
    EXPECT_EQ(vs.scheduler.runPending(), 1);
    EXPECT_EQ(vs.scheduler.now(), 30);
    EXPECT_EQ(s.monotonicNow() - zero, milliseconds(30));
    EXPECT_EQ(vs.scheduler.runPending(), 3) << "what fell due while it ran runs late, nothing is lost";
    vs.scheduler.advance(5);

    const QList<std::pair<QString, qint64>> expected = {
        {QStringLiteral("slow"), 0}, {QStringLiteral("4"), 30}, {QStringLiteral("10.2"), 30},
        {QStringLiteral("20, past"), 30}, {QStringLiteral("+5"), 35},
    };
    EXPECT_EQ(seen, expected);

    // Whole milliseconds: 10.2 ms after 35 runs at 46, not at 45.
    seen.clear();
    s.atExactly(s.monotonicNow() + microseconds(10200), [&] { note(QStringLiteral("late fraction")); });
    vs.scheduler.advance(10);
    EXPECT_TRUE(seen.isEmpty());
    vs.scheduler.advance(1);
    EXPECT_EQ(seen, (QList<std::pair<QString, qint64>>{{QStringLiteral("late fraction"), 46}}));
}

TEST(VirtualScheduler, SelfRepostingLoopIsReportedInsteadOfHanging)
{
    testsupport::ScopedVirtualScheduler vs;
    testsupport::ErrorCapture errors;
    std::function<void()> again = [&] { platform::scheduler().post(again); };
    platform::scheduler().post(again);
    vs.scheduler.runPending();
    EXPECT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(vs.scheduler.pendingCount(), 1);
}

TEST(QtScheduler, RunsFromTheEventLoopInOrderAndHonoursCancel)
{
    platform::QtScheduler s;
    QStringList seen;
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 timerAt = -1;

    s.after(30, [&] {
        timerAt = elapsed.elapsed();
        seen.append(QStringLiteral("t30"));
        loop.quit();
    });
    ScheduledCall dropped = s.after(10, [&] { seen.append(QStringLiteral("cancelled")); });
    s.post([&] { seen.append(QStringLiteral("p1")); });
    s.post([&] { seen.append(QStringLiteral("p2")); });
    dropped.cancel();
    EXPECT_TRUE(seen.isEmpty()) << "nothing runs inside the caller";

    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // guard against a hang
    loop.exec();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("t30")}));
    EXPECT_GE(timerAt, 29);
}

// The exact waits wake early and finish the wait themselves: whatever the
// load, none may run before its deadline, read on the same monotonic clock
// (lateness depends on the machine and is measured by the waits benchmark,
// not here). A cancelled one never runs, even when cancelled after its
// early wake-up was armed.
TEST(QtScheduler, ExactCallsNeverRunBeforeTheirDeadline)
{
    using Clock = std::chrono::steady_clock;
    platform::QtScheduler s;
    struct Wait {
        int ms;
        Clock::time_point asked;
        Clock::time_point ran;
        int runs = 0;
    };
    std::vector<Wait> waits;
    for (int round = 0; round < 3; ++round)
        for (int ms : {0, 1, 2, 3, 5, 10, 25})
            waits.push_back({ms, {}, {}});
    int pending = int(waits.size());
    QEventLoop loop;
    for (Wait &w : waits) {
        w.asked = Clock::now();
        s.afterExactly(w.ms, [&w, &pending, &loop] {
            w.ran = Clock::now();
            ++w.runs;
            if (--pending == 0)
                loop.quit();
        });
    }
    bool cancelledRan = false;
    ScheduledCall cancelled = s.afterExactly(3, [&] { cancelledRan = true; });
    ScheduledCall cancelledLate = s.afterExactly(20, [&] { cancelledRan = true; });
    cancelled.cancel();
    s.after(5, [&] { cancelledLate.cancel(); }); // after its early wake-up was armed
    EXPECT_EQ(pending, int(waits.size())) << "nothing runs inside the caller";

    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // guard against a hang
    loop.exec();
    // Past the cancelled calls' deadlines.
    QEventLoop rest;
    QTimer::singleShot(40, &rest, &QEventLoop::quit);
    rest.exec();

    EXPECT_EQ(pending, 0);
    for (const Wait &w : waits) {
        EXPECT_EQ(w.runs, 1) << w.ms << " ms";
        EXPECT_GE(w.ran - w.asked, std::chrono::milliseconds(w.ms)) << w.ms << " ms";
    }
    EXPECT_FALSE(cancelledRan);
}

// A wait that counts from an earlier moment (an answer read before its
// handler ran): its deadline is that moment plus the wait, never earlier,
// and one already past runs from the event loop, not inside the caller.
TEST(QtScheduler, CallsAtADeadlineNeverRunBeforeIt)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    platform::QtScheduler s;
    const Clock::time_point event = s.monotonicNow() - milliseconds(4);
    std::vector<std::pair<Clock::time_point, Clock::time_point>> runs; // deadline, ran
    QEventLoop loop;
    for (int ms : {0, 3, 6, 10, 30}) {
        const Clock::time_point deadline = event + milliseconds(ms);
        s.atExactly(deadline, [&runs, &loop, deadline] {
            runs.emplace_back(deadline, Clock::now());
            if (runs.size() == 5)
                loop.quit();
        });
    }
    EXPECT_TRUE(runs.empty()) << "nothing runs inside the caller, also when its deadline has passed";
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // guard against a hang
    loop.exec();
    ASSERT_EQ(runs.size(), 5u);
    for (const auto &[deadline, ran] : runs)
        EXPECT_GE(ran, deadline);
    // In the order of their deadlines.
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_LT(runs[i - 1].first, runs[i].first);
}
