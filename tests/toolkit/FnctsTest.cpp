#include "toolkit/Fncts.h"

#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const QString kPauseError = QStringLiteral(
    "Error ! Please contact the authors, Fncts - Pause should no longer use App.DoEvents !");

TEST(BeepNbT, SoundsCountBeepsTenTicksApart)
{
    for (int count : {-3, -1, 0, 1, 2, 3, 5}) {
        SCOPED_TRACE(count);
        testsupport::ScopedVirtualClock v;
        const qint64 start = v.clock.ticks();
        testsupport::BeepCounter beeps;
        Fncts::BeepNbT(count);

        const int expected = count > 0 ? count : 0;
        ASSERT_EQ(beeps.count(), expected);
        if (expected > 0) {
            EXPECT_EQ(beeps.at.first(), start) << "no pause before the first beep";
        }
        for (int i = 1; i < beeps.count(); ++i)
            EXPECT_EQ(beeps.at[i] - beeps.at[i - 1], 10);
        // No pause after the last beep either.
        EXPECT_EQ(v.clock.ticks() - start, expected > 1 ? 10 * (expected - 1) : 0);
    }
}

TEST(Pause, WaitsExactlyTheTicksAndReportsAskedEventDispatch)
{
    struct Case {
        int ticks;
        bool dispatch;
        qint64 waited;
        int reports;
    };
    const Case cases[] = {
        {0, false, 0, 0},
        {-5, false, 0, 0},
        {1, false, 1, 0},
        {10, false, 10, 0},
        {65535, false, 65535, 0},
        // A refused dispatch is reported but the wait ends at the same tick;
        // a wait that is already over reports nothing.
        {0, true, 0, 0},
        {12, true, 12, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << (c.dispatch ? " dispatch" : ""));
        testsupport::ScopedVirtualClock v;
        testsupport::ErrorCapture errors;
        const qint64 start = v.clock.ticks();
        Fncts::Pause(c.ticks, c.dispatch);
        EXPECT_EQ(v.clock.ticks() - start, c.waited);
        EXPECT_EQ(errors.texts, QStringList(c.reports, kPauseError));
    }
}

TEST(Pause, ErrorBoxThatOutlastsTheWaitEndsIt)
{
    // A box held open past the wait's end: the wait returns after it without
    // a second report and without waiting further.
    testsupport::ScopedVirtualClock v;
    int reports = 0;
    const auto previous = platform::setInternalErrorHandler([&](const QString &) {
        ++reports;
        v.clock.advance(100);
    });
    const qint64 start = v.clock.ticks();
    Fncts::Pause(30, true);
    platform::setInternalErrorHandler(previous);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(v.clock.ticks() - start, 100);
}

TEST(Pause, BlocksOnTheSystemClock)
{
    // 3 ticks last at least two whole ticks of real time (33 ms).
    QElapsedTimer timer;
    timer.start();
    Fncts::Pause(3, false);
    EXPECT_GE(timer.elapsed(), 2 * 1000 / 60);
}

} // namespace
