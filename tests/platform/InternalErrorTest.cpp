#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

TEST(InternalError, ReachesTheInstalledHandlerAndIsRestored)
{
    {
        testsupport::ErrorCapture capture;
        platform::internalError(QStringLiteral("Error ! one"));
        {
            testsupport::ErrorCapture inner;
            platform::internalError(QStringLiteral("Error ! two"));
            EXPECT_EQ(inner.texts, QStringList{QStringLiteral("Error ! two")});
        }
        platform::internalError(QStringLiteral("Error ! three"));
        EXPECT_EQ(capture.texts, (QStringList{QStringLiteral("Error ! one"), QStringLiteral("Error ! three")}));
    }
}

TEST(TickClock, VirtualClockIsInstalledAndRemoved)
{
    const qint64 before = platform::tickClock().ticks();
    {
        testsupport::ScopedVirtualClock v;
        v.clock.set(5);
        platform::tickClock().blockFor(7);
        EXPECT_EQ(platform::tickClock().ticks(), 12);
    }
    EXPECT_GE(platform::tickClock().ticks(), before);
}
