// The fetch button's menu and the automatic fetch timer.
#include "jobs/JobsHarness.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace enginetest;
using engine::FetchMenuItem;

// Each menu item holds its caption, its index and whether it is checked: two scopes, a separator,
// then the accounts indented by two spaces, with the one added as included ("Two") checked.
// Building the menu also sets the fetch scope back to the included accounts, even though a single
// account was chosen before.
TEST(Buttons, FetchMenuListsTheScopesAndTheAccounts)
{
    JobsHarness h;
    h.addAccount("One", false);
    h.addAccount("Two", true);
    h.addAccount("Three", false);
    h.engine.state().CpteArelever = engine::FetchScope::account(1);
    testsupport::ErrorCapture errors;
    const QList<FetchMenuItem> items = h.engine.PushButtRelever_ConstructContextualMenu();
    EXPECT_EQ(items, QList<FetchMenuItem>({{"Comptes inclus", 0, false},
                                           {"Tous les comptes", 1, false},
                                           {"-", 2, false},
                                           {"  One", 3, false},
                                           {"  Two", 4, true},
                                           {"  Three", 5, false}}));
    EXPECT_EQ(h.engine.state().CpteArelever, engine::FetchScope::included());
    EXPECT_TRUE(errors.texts.isEmpty());

    // Choosing the third account fetches it alone.
    h.engine.PushButtRelever_ContextualMenuItemSelected(5);
    ASSERT_TRUE(h.untilIdle());
    EXPECT_EQ(h.server("One").connections + h.server("Two").connections, 0);
    EXPECT_EQ(h.server("Three").connections, 1);
}

// Once the fetch has started, the menu is empty and no error is reported.
TEST(Buttons, FetchMenuWhileFetchingIsEmpty)
{
    JobsHarness h;
    h.addAccount("One", true, 1);
    h.engine.PushButtRelever_Pressed();
    testsupport::ErrorCapture errors;
    EXPECT_TRUE(h.engine.PushButtRelever_ConstructContextualMenu().isEmpty());
    EXPECT_TRUE(errors.texts.isEmpty());
    // A button that does not show the state is reported; the menu stays empty.
    h.win.views.status.setFetchMenuArrow(true);
    h.win.views.status.setFetchCaption(QStringLiteral("Relever"));
    EXPECT_TRUE(h.engine.PushButtRelever_ConstructContextualMenu().isEmpty());
    EXPECT_EQ(errors.texts,
              QStringList({"Error ! Please contact the authors, ConstrucContextualMenu\nShould be : Arrêter\n"
                           "Me.Caption = Relever",
                           "Error ! Please contact the authors, ConstrucContextualMenu\nLabPopArwRelever should be "
                           "not Visible !"}));
    // Waits for the fetch started above to end before the harness goes.
    ASSERT_TRUE(h.untilIdle());
}

// Each case gives the typed period, the option, the beeps expected, the field's text afterwards
// and the period in ms. "0", "" and "1000" lie outside 1 to 999, so each gets one beep and the
// field's fresh default of 5 minutes. "7.9" passes without a beep, keeps its text and runs 7
// minutes, because the fraction is dropped.
TEST(AutoFetch, PeriodIsCheckedAndApplied)
{
    struct Case {
        QString typed;
        bool option;
        int beeps;
        QString field;
        int periodMs;
    };
    const Case cases[] = {
        {"15", true, 0, "15", 15 * 60000},  {"1", true, 0, "1", 60000},      {"999", false, 0, "999", 999 * 60000},
        {"0", true, 1, "5", 5 * 60000},     {"", true, 1, "5", 5 * 60000},   {"1000", true, 1, "5", 5 * 60000},
        {"7.9", true, 0, "7.9", 7 * 60000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A fresh harness for each case, so no earlier case's period becomes the fallback.
        JobsHarness h;
        // A fixed clock at 10:00 makes the next fetch time predictable.
        h.engine.currentDateTime = [] { return QDateTime(QDate(2024, 6, 3), QTime(10, 0)); };
        h.wm.EdFieldAutoRelDelai = c.typed;
        h.wm.CheckBoxAutoRel = c.option;
        testsupport::BeepCounter beeps;
        h.engine.ChgTimerRelAuto();
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_EQ(h.wm.EdFieldAutoRelDelai, c.field);
        EXPECT_EQ(h.engine.autoFetchPeriodMs(), c.periodMs);
        EXPECT_EQ(h.engine.autoFetchArmed(), c.option);
        // The expected time is 10:00 plus the period in the locale's short format, so "15" gives
        // 10:15.
        const QString at = QLocale().toString(QTime(10, 0).addMSecs(c.periodMs), QLocale::ShortFormat);
        EXPECT_EQ(h.win.infos.last(), c.option ? "Déconnecté - Prochain relevé à " + at : QString("Déconnecté"));
    }
}

// A bad period falls back to the previous one.
TEST(AutoFetch, BadPeriodKeepsThePreviousOne)
{
    // "12" is accepted first, so the rejected "0" falls back to 12 minutes, not to 5.
    JobsHarness h;
    h.wm.EdFieldAutoRelDelai = QStringLiteral("12");
    h.engine.ChgTimerRelAuto();
    h.wm.EdFieldAutoRelDelai = QStringLiteral("0");
    h.engine.ChgTimerRelAuto();
    EXPECT_EQ(h.wm.EdFieldAutoRelDelai, "12");
    EXPECT_EQ(h.engine.autoFetchPeriodMs(), 12 * 60000);
}

// Every period the included accounts are fetched, marked automatic, when the
// user could start a fetch; a tick during a job is dropped.
TEST(AutoFetch, TicksStartAutomaticFetches)
{
    JobsHarness h;
    FakeMailbox &a = h.addAccount("A", true, 1);
    // The server stops answering at TOP, so the fetch hangs and stays the running job.
    a.silentAt = Step::Top;
    h.engine.pacing().silenceTimeoutMs = 0;
    h.wm.EdFieldAutoRelDelai = QStringLiteral("1");
    h.wm.CheckBoxAutoRel = true;
    h.engine.ChgTimerRelAuto();
    // A one-minute period: 59999 ms starts nothing, and the next millisecond starts the fetch.
    h.time.scheduler.advance(59999);
    EXPECT_FALSE(h.engine.state().BtnReleverMessOn);
    h.time.scheduler.advance(1);
    EXPECT_TRUE(h.engine.state().BtnReleverMessOn);
    EXPECT_TRUE(h.engine.state().DrapRelAuto);
    // The fetch hangs on a silent server: the next tick does nothing.
    h.time.scheduler.advance(60000);
    EXPECT_EQ(a.connections, 1);
    // The emergency stop ends the hung fetch so the harness can become idle.
    h.engine.TraitArretUrg();
    ASSERT_TRUE(h.untilIdle());
    // Unchecking the option stops the ticks.
    h.wm.CheckBoxAutoRel = false;
    h.engine.ChgTimerRelAuto();
    // Three periods pass with the option off, and no new connection is made.
    h.time.scheduler.advance(180000);
    EXPECT_EQ(a.connections, 1);
}

TEST(AutoFetch, TickWhileTheInterfaceIsHeldOnlyShowsTheNextTime)
{
    JobsHarness h;
    h.addAccount("A", true, 1);
    h.wm.CheckBoxAutoRel = true;
    h.engine.ChgTimerRelAuto();
    Fncts::DrapMenu = false; // a dialog of the program is open
    h.win.infos.clear();
    // With the interface held, the tick starts no fetch and only writes the next fetch time.
    h.engine.TimerRelAuto_Action();
    EXPECT_FALSE(h.engine.state().BtnReleverMessOn);
    ASSERT_EQ(h.win.infos.size(), 1);
    EXPECT_TRUE(h.win.infos.at(0).startsWith("Déconnecté - Prochain relevé à "));
    // While a job runs, nothing at all.
    h.engine.state().BtnSupprMessOn = true;
    h.engine.TimerRelAuto_Action();
    EXPECT_EQ(h.win.infos.size(), 1);
    h.engine.state().BtnSupprMessOn = false;
}
