// The request timer and the list reset.
#include "jobs/JobsHarness.h"
#include "jobs/RealEngine.h"
#include "support/ErrorCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace enginetest;
using platform::Task;

TEST(RequestTimer, EachRequestIsPerformedThenThePosterGoesOn)
{
    JobsHarness h;
    h.addAccount("A");
    MessageList &list = h.wm.ListBoxMessages;
    for (int r = 0; r < 2; ++r) {
        list.addRow();
        for (int c = 0; c < MsgCol::Count; ++c)
            list.setCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    // The counter case (code 17 with the counter segment on) expects {0, 4, 1}: account index 0
    // and this count of 4.
    h.wm.accounts[0].NbMessage = 4;

    // segConnect and segCounter are copied into the window model before each post; check runs
    // after the clock moves and gets the errors captured during that case.
    struct Case {
        int code;
        QString text;
        QString textB;
        bool segConnect;
        bool segCounter;
        std::function<void(JobsHarness &, const testsupport::ErrorCapture &)> check;
    };
    const Case cases[] = {
        {2, "Supp. Message 1/", " - 3", false, false,
         [](JobsHarness &h, auto &) { EXPECT_EQ(h.win.infos.last(), "Supp. Message 1/2 - 3"); }},
        {3, "Status", {}, false, false, [](JobsHarness &h, auto &) { EXPECT_EQ(h.win.infos.last(), "Status"); }},
        {7, "Acc", {}, false, false, [](JobsHarness &h, auto &) { EXPECT_EQ(h.win.cpte, "Acc"); }},
        {8, "7\t07", {}, false, false,
         [](JobsHarness &h, auto &) {
             // The tab in "7\t07" splits the text in two, which shows up as "7|07" with the sign
             // "="; with "12\t" the second part is empty and the sign stays the "…" set before
             // each case.
             EXPECT_EQ(h.win.idWrites.last(), "7|07");
             EXPECT_EQ(h.win.sign, "=");
         }},
        {8, "12\t", {}, false, false,
         [](JobsHarness &h, auto &) {
             EXPECT_EQ(h.win.idWrites.last(), "12|");
             EXPECT_EQ(h.win.sign, "…");
         }},
        {11, "3 spam(s)", {}, false, false, [](JobsHarness &h, auto &) { EXPECT_EQ(h.win.nbSpamText, "3 spam(s)"); }},
        {12, "tip", {}, false, false, [](JobsHarness &h, auto &) { EXPECT_EQ(h.win.nbSpamHelpTag, "tip"); }},
        {13, "Open", {}, false, false, [](JobsHarness &h, auto &) { EXPECT_EQ(h.win.sessionShows, 0); }},
        {13, "Open", {}, true, false, [](JobsHarness &h, auto &) { EXPECT_EQ(h.win.sessionShows, 1); }},
        {13, "Close", {}, true, false,
         [](JobsHarness &h, auto &) {
             // Closing with the connect segment on renews the session once and leaves ResetSocket
             // false.
             EXPECT_EQ(h.win.sessionRenewals, 1);
             EXPECT_FALSE(h.engine.state().ResetSocket);
         }},
        {17, "0", {}, false, false, [](JobsHarness &h, auto &) { EXPECT_TRUE(h.win.counterCalls.isEmpty()); }},
        {17, "0", {}, false, true,
         [](JobsHarness &h, auto &) { EXPECT_EQ(h.win.counterCalls, QList<QList<int>>({{0, 4, 1}})); }},
        // Codes no request uses any more are unknown like any other.
        {15, "old", {}, false, false,
         [](JobsHarness &, const testsupport::ErrorCapture &e) {
             // Unknown codes go to the internal-error handler, whose text quotes the code and the
             // request text.
             EXPECT_EQ(e.texts, QStringList({"Error ! Please contact the authors, TimerThr\nThrNo 15\n'old'\nWhich Case ?"}));
         }},
        {19, "t", {}, false, false,
         [](JobsHarness &, const testsupport::ErrorCapture &e) {
             EXPECT_EQ(e.texts, QStringList({"Error ! Please contact the authors, TimerThr\nThrNo 19\n't'\nWhich Case ?"}));
         }},
    };
    // One harness serves every case, so the per-case window counters and the sign are reset at the
    // top of the loop; SupprOn selects which job's worker the engine resumes.
    for (bool purge : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " " << c.text.toStdString() << " purge " << purge);
            testsupport::ErrorCapture errors;
            h.wm.SegButtConnect = c.segConnect;
            h.wm.SegButtCpteMess = c.segCounter;
            h.win.sessionShows = 0;
            h.win.sessionRenewals = 0;
            h.win.counterCalls.clear();
            h.win.sign = QStringLiteral("…");
            engine::EngineState &st = h.engine.state();
            st.SupprOn = purge;
            platform::Worker &w = purge ? h.engine.ThreadSuppMess() : h.engine.ThreadRelMess();
            // A stand-in job whose request is posted like the worker's.
            bool after = false;
            platform::Worker poster(QStringLiteral("poster"),
                                    [&]() -> Task<> {
                                        // The poster awaits here until the request timer performs
                                        // the request and resumes the worker stored for the
                                        // running job.
                                        co_await st.TimerThr.request(*st.runningWorker(), c.code, c.text, c.textB);
                                        after = true;
                                    },
                                    {});
            (void)w;
            // The engine resumes the worker of the job; let that be this one.
            (purge ? st.ThreadSuppMess : st.ThreadRelMess) = &poster;
            poster.start();
            // Five fake milliseconds are enough for the timer to fire and resume the poster; after
            // being true shows it did.
            h.time.scheduler.advance(5);
            EXPECT_TRUE(after);
            c.check(h, errors);
            (purge ? st.ThreadSuppMess : st.ThreadRelMess) = &w;
        }
    }
}

// The startup request only fires once 50 ms have passed on the fake clock: nothing at 49, the
// callback at 50. No worker waits on it.
TEST(RequestTimer, StartupRequestRunsAfter50MsAndResumesNobody)
{
    JobsHarness h;
    QStringList startup;
    h.engine.onStartup = [&startup](const QString &text) { startup << text; };
    h.engine.postStartupRequest(QStringLiteral("True"));
    h.time.scheduler.advance(49);
    EXPECT_TRUE(startup.isEmpty());
    h.time.scheduler.advance(1);
    EXPECT_EQ(startup, QStringList{"True"});
}

// A row copy (request 16) is the row as the main thread reads it when it
// performs the request; a worker that the stop resumed before that waits
// until it is: it never reads a copy that is not there yet.
TEST(RequestTimer, RowCopyWaitsForThePendingRequest)
{
    JobsHarness h;
    h.addAccount("A");
    MessageList &list = h.wm.ListBoxMessages;
    for (int r = 0; r < 2; ++r) {
        list.addRow();
        for (int c = 0; c < 11; ++c)
            list.setCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    // Row 1's account cell is overwritten after the fill, so "fresh" can only come from the row as
    // it stands when the copy is made.
    list.setCell(1, MsgCol::Cpte, QStringLiteral("fresh"));
    engine::EngineState &st = h.engine.state();
    st.SupprOn = true;
    st.BtnSupprMessOn = true;
    QString seen;
    engine::RowCopy copy;
    platform::Worker poster(QStringLiteral("poster"),
                            [&]() -> Task<> {
                                copy = co_await h.engine.copyRow(1);
                                seen = copy[MsgCol::Cpte];
                            },
                            {});
    st.ThreadSuppMess = &poster;
    poster.start();
    // runPending runs only what is already due without moving the clock, so the copy request is
    // queued and the poster stays paused.
    h.time.scheduler.runPending(); // posted, the timer not yet fired
    ASSERT_EQ(poster.state(), platform::Worker::State::Paused);
    // The stop comes while the request is pending; seen staying empty shows the poster did not
    // read the copy early.
    h.engine.TraitArretUrg();
    h.time.scheduler.runPending();
    EXPECT_TRUE(seen.isEmpty());
    // Moving the clock 2 ms lets the timer fire; only then is the row copied, with its first and
    // last cells intact.
    h.time.scheduler.advance(2);
    EXPECT_EQ(seen, "fresh");
    EXPECT_EQ(copy[0], "r1c0");
    EXPECT_EQ(copy[10], "r1c10");
    st.ThreadSuppMess = &h.engine.ThreadSuppMess();
}

// Run with all true and false: only NbTsMessMem tells them apart (0 against the 4 it held); every
// other count, the rows, the sort mark and the dot are reset either way.
TEST(ListReset, EmptiesTheListAndTheCounts)
{
    for (bool all : {true, false}) {
        JobsHarness h;
        h.addAccount("A");
        h.addAccount("B");
        h.wm.SegButtCpteMess = true;
        h.wm.accounts[0].NbMessage = 3;
        h.wm.NbTsMessMem = 4;
        h.wm.NbTousMess = h.wm.NbSpam = h.wm.NbInconnu = h.wm.NbConnu = 2;
        h.wm.PtitRond = 0;
        h.engine.state().NoMessage = 9;
        h.wm.ListBoxMessages.addRow();
        h.win.sortMark = {5, false};
        h.engine.ResetListe(all);
        EXPECT_EQ(h.wm.NbTsMessMem, all ? 0 : 4);
        EXPECT_EQ(h.wm.NbTousMess + h.wm.NbSpam + h.wm.NbInconnu + h.wm.NbConnu, 0);
        EXPECT_EQ(h.wm.accounts.at(0).NbMessage, -1);
        // One counter call per account, each with -1, the same value NbMessage is set to.
        EXPECT_EQ(h.win.counterCalls, QList<QList<int>>({{0, -1, 1}, {1, -1, 1}}));
        EXPECT_EQ(h.engine.state().NoMessage, 0);
        EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 0);
        EXPECT_EQ(h.win.sortMark, std::make_pair(1, true));
        EXPECT_EQ(h.wm.PtitRond, 1);
        EXPECT_EQ(h.win.sourceClears, 1);
        EXPECT_EQ(h.win.dotRefreshes, 1);
    }
}

// On the real event loop, with the product's period: no request is
// performed, and no worker goes on, before the period has passed since the
// request, on the monotonic clock, whatever the load.
TEST(RequestTimer, OnTheEventLoopNoRequestEndsBeforeItsPeriod)
{
    using Clock = std::chrono::steady_clock;
    // The product's period on the real event loop, timed with the monotonic clock.
    const engine::Pacing pacing = engine::Pacing::product();
    RealEngine e(pacing);
    engine::EngineState &st = e.engine.state();
    // The report request is performed by the internal-error handler: the
    // moment the request timer ended.
    std::vector<Clock::time_point> asked, performed, resumed;
    // Report requests end in the internal-error handler, so it stamps when each one was performed;
    // the previous handler is put back before the assertions, since a failing ASSERT returns
    // early.
    const platform::InternalErrorHandler previous =
        platform::setInternalErrorHandler([&](const QString &) { performed.push_back(Clock::now()); });
    // The body needs the poster's own address, which only exists once the poster is built; it is
    // filled in before start, the only point where the body runs.
    platform::Worker *self = nullptr;
    platform::Worker poster(
        QStringLiteral("poster"),
        [&]() -> Task<> {
            for (int k = 0; k < 20; ++k) {
                asked.push_back(Clock::now());
                // Even k posts Status and odd k posts Report, so the 20 requests give 10 reports
                // and 10 status lines.
                co_await st.TimerThr.request(*self, int(k % 2 ? engine::Request::Report : engine::Request::Status),
                                             QStringLiteral("request %1").arg(k));
                resumed.push_back(Clock::now());
            }
        },
        {});
    self = &poster;
    // The engine resumes the worker of the running job: let that be this one.
    platform::Worker *fetchWorker = st.ThreadRelMess;
    st.ThreadRelMess = &poster;
    poster.start();
    // waitFor spins the real event loop, which lets the timers fire.
    const bool ended = waitFor([&] { return !poster.isAlive(); }, 10000);
    st.ThreadRelMess = fetchWorker;
    platform::setInternalErrorHandler(previous);

    ASSERT_TRUE(ended);
    ASSERT_EQ(resumed.size(), 20u);
    ASSERT_EQ(performed.size(), 10u);
    const auto period = std::chrono::milliseconds(pacing.requestTimerMs);
    for (std::size_t k = 0; k < 20; ++k) {
        // Report k is the (k / 2)-th performed: k = 3 gives performed[1].
        EXPECT_GE(resumed[k] - asked[k], period) << "request " << k;
        if (k % 2) {
            EXPECT_GE(performed[k / 2] - asked[k], period) << "request " << k;
        }
    }
    // Only the 10 status requests add an info line.
    EXPECT_EQ(e.win.infos.size(), 10);
}
