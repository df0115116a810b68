/*
 * Checks that error reports reach whichever ErrorCapture was made last, with the earlier capture
 * back once it is gone. It also checks the exact texts reportToAuthors builds for each ReportForm,
 * and that a ScopedVirtualClock drives the tick clock only inside its scope.
 */
#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

TEST(InternalError, ReachesTheInstalledHandlerAndIsRestored)
{
    {
        testsupport::ErrorCapture capture;
        platform::internalError(QStringLiteral("Error ! one"));
        {
            // The inner capture takes the second report alone; the outer one misses it and
            // receives again once inner is destroyed, which its expected list of one and three
            // shows.
            testsupport::ErrorCapture inner;
            platform::internalError(QStringLiteral("Error ! two"));
            EXPECT_EQ(inner.texts, QStringList{QStringLiteral("Error ! two")});
        }
        platform::internalError(QStringLiteral("Error ! three"));
        EXPECT_EQ(capture.texts, (QStringList{QStringLiteral("Error ! one"), QStringLiteral("Error ! three")}));
    }
}

// The four forms the program's reports have always taken.
TEST(InternalError, ReportsToTheAuthorsInTheirForms)
{
    using platform::ReportForm;
    const struct {
        ReportForm form;
        const char *details;
        const char *text;
    } cases[] = {
        {ReportForm::NextLine, "n = 2", "Error ! Please contact the authors.\nRoutine\nn = 2"},
        {ReportForm::NextLine, "", "Error ! Please contact the authors.\nRoutine"},
        {ReportForm::Comma, "n = 2", "Error ! Please contact the authors, Routine\nn = 2"},
        {ReportForm::Blank, "n = 2", "Error ! Please contact the authors. Routine\nn = 2"},
        {ReportForm::TwoLines, "", "Error !\nPlease contact the authors.\nRoutine"},
    };
    for (const auto &c : cases) {
        testsupport::ErrorCapture capture;
        // An empty details string drops the last line instead of leaving an empty one, as the
        // second NextLine case shows.
        platform::reportToAuthors(QStringLiteral("Routine"), QString::fromUtf8(c.details), c.form);
        EXPECT_EQ(capture.texts, QStringList{QString::fromUtf8(c.text)});
    }
}

TEST(TickClock, VirtualClockIsInstalledAndRemoved)
{
    const qint64 before = platform::tickClock().ticks();
    {
        testsupport::ScopedVirtualClock v;
        v.clock.set(5);
        // From 5, blockFor(7) gives 12, so the virtual clock is moved forward instead of being
        // waited on.
        platform::tickClock().blockFor(7);
        EXPECT_EQ(platform::tickClock().ticks(), 12);
    }
    // Only a lower bound holds once the real clock is back, because real time has passed
    // meanwhile.
    EXPECT_GE(platform::tickClock().ticks(), before);
}
