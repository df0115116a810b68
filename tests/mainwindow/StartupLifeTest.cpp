// The end of start-up: the order of its steps at first use and later, the
// launch password's outcomes, the automatic fetch, and the daily update
// check by UTC day.
#include "mainwindow/Lifecycle.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "toolkit/Fncts.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

// Records each port call as a short word, in order, so a test can compare whole sequences.
// `settings` and `life` must be set before FinWMopen, since the password and close steps
// dereference them.
struct FakeStartup : mainwindow::StartupPort {
    QStringList calls;
    bool listsRead = true;
    // What the launch-password window leaves in the password.
    std::optional<QString> passwordOutcome;
    AppSettings *settings = nullptr;
    mainwindow::LifeState *life = nullptr;
    // The flags at the moment the main window was closed.
    bool freeAtClose = false;
    bool timerCloseAtClose = false;

    void InitBevButtRel() override { calls << QStringLiteral("idle"); }
    bool DicosCharger() override
    {
        calls << QStringLiteral("lists");
        return listsRead;
    }
    void AffMasqHelpTag() override { calls << QStringLiteral("tooltips"); }
    void showMailApp(const QString &path) override { calls << QStringLiteral("app ") + path; }
    void fillDetails(const QString &fin, const QString &nbSpam, const QString &tip, const QString &sign) override
    {
        calls << QStringLiteral("details ") + QStringList{fin, nbSpam, tip, sign}.join(QLatin1Char('|'));
    }
    void showDetails() override { calls << QStringLiteral("showDetails"); }
    void showMainWindow() override { calls << QStringLiteral("showMain"); }
    void uncheckMainWindowItem() override { calls << QStringLiteral("uncheckMain"); }
    void showAbout() override { calls << QStringLiteral("about"); }
    void showPreferences() override { calls << QStringLiteral("prefs"); }
    void showLaunchPassword() override
    {
        calls << QStringLiteral("password");
        if (passwordOutcome)
            settings->AppPassW = *passwordOutcome;
    }
    void closeMainWindow() override
    {
        calls << QStringLiteral("close");
        // Snapshots both flags at close time, since the test checks them only after FinWMopen
        // returns.
        freeAtClose = Fncts::DrapMenu;
        timerCloseAtClose = life->DrapTimerFVM;
    }
    void ChgTimerRelAuto() override { calls << QStringLiteral("autoTimer"); }
    void startAutomaticFetch() override { calls << QStringLiteral("autoFetch"); }
    // Records whether the interface was free (DrapMenu) when the buttons were enabled.
    void EnableMenuBoutons() override { calls << (Fncts::DrapMenu ? QStringLiteral("enable free") : QStringLiteral("enable held")); }
    void sortByNo() override { calls << QStringLiteral("sortNo"); }
    void focusLinesField() override { calls << QStringLiteral("focus"); }
    void sendUpdateRequest() override
    {
        // Records whether results would be reported (AlertVerAjour) at the moment the request went
        // out.
        calls << (Fncts::AlertVerAjour ? QStringLiteral("update reporting") : QStringLiteral("update silent"));
    }
};

// Saves three global flags, sets them all false, and restores them on destruction. Making one per
// case gives each case the same starting flags.
struct Flags {
    bool drapMenu = Fncts::DrapMenu;
    bool ainit = Fncts::AinitProg;
    bool alert = Fncts::AlertVerAjour;
    Flags()
    {
        Fncts::DrapMenu = false;
        Fncts::AinitProg = false;
        Fncts::AlertVerAjour = false;
    }
    ~Flags()
    {
        Fncts::DrapMenu = drapMenu;
        Fncts::AinitProg = ainit;
        Fncts::AlertVerAjour = alert;
    }
};

// kHead is the run of steps every completed start begins with, the mail path passed as stored.
// kFree is the tail when no automatic fetch holds the interface.
const QString kDetails = QStringLiteral("details Attente Relevé|0 spam(s)|? : 0\n• : 0|=");
const QStringList kHead{QStringLiteral("idle"), QStringLiteral("lists"), QStringLiteral("tooltips"),
                        QStringLiteral("app :Mailer/mailer.desktop"), kDetails};
const QStringList kFree{QStringLiteral("autoTimer"), QStringLiteral("enable free"), QStringLiteral("sortNo"),
                        QStringLiteral("focus")};

// `beeps` and `dialogs` are counts; `passwordAfter` is AppPassW once FinWMopen returns.
struct Case {
    const char *name;
    bool firstUse;
    bool visibleAtLastQuit;
    bool detailsToggle;
    QString storedPassword;
    std::optional<QString> passwordOutcome;
    bool autoFetch;
    QStringList calls;
    int beeps;
    int dialogs;
    bool finished; // start-up finished (else the program ends)
    QString passwordAfter;
};

TEST(StartupLife, StepsInOrderForEachStart)
{
    // The password outcomes read as follows. A leading tab means go on with the rest stored, so
    // "\tPw" leaves "Pw" and "\t" leaves none. An outcome without the tab means Quit, giving
    // "close" and no finish. On first use, "about" and "prefs" follow "showMain", with one beep
    // and one dialog. Automatic fetch replaces the enable/sort steps with "autoFetch".
    const Case cases[] = {
        {"later start, no launch password", false, true, false, {}, {}, false,
         kHead + QStringList{QStringLiteral("showMain")} + kFree, 0, 0, true, {}},
        {"first use shows the window even when stored hidden", true, false, false, {}, {}, false,
         kHead + QStringList{QStringLiteral("showMain"), QStringLiteral("about"), QStringLiteral("prefs")} + kFree, 1, 1, true, {}},
        {"first use, then the password just typed is asked", true, false, true, QStringLiteral("Pw"),
         QStringLiteral("\tPw"), false,
         kHead
             + QStringList{QStringLiteral("showDetails"), QStringLiteral("showMain"), QStringLiteral("about"),
                           QStringLiteral("prefs"), QStringLiteral("password")}
             + kFree,
         1, 1, true, QStringLiteral("Pw")},
        {"hidden at the last quit: stays hidden, password still asked", false, false, false, QStringLiteral("Pw"),
         QStringLiteral("\tPw"), false,
         kHead + QStringList{QStringLiteral("uncheckMain"), QStringLiteral("password")} + kFree, 0, 0, true,
         QStringLiteral("Pw")},
        {"third wrong password: goes on without one", false, true, false, QStringLiteral("Pw"), QStringLiteral("\t"),
         false, kHead + QStringList{QStringLiteral("showMain"), QStringLiteral("password")} + kFree, 0, 0, true, {}},
        {"Quit in the password window ends the program", false, true, false, QStringLiteral("Pw"),
         QStringLiteral("Pw"), true,
         kHead + QStringList{QStringLiteral("showMain"), QStringLiteral("password"), QStringLiteral("close")}, 0, 0,
         false, QStringLiteral("Pw")},
        {"automatic fetch: it starts and holds the interface", false, true, false, {}, {}, true,
         kHead
             + QStringList{QStringLiteral("showMain"), QStringLiteral("autoTimer"), QStringLiteral("autoFetch"),
                           QStringLiteral("focus")},
         0, 0, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Flags flags;
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({1});
        mainwindow::LifeState life;
        AppSettings settings;
        settings.WMvisible = c.visibleAtLastQuit;
        settings.AppPassW = c.storedPassword;
        // A stored ":" form, passed to showMailApp exactly as stored.
        settings.MailAppPath = QStringLiteral(":Mailer/mailer.desktop");
        WinMainModel model;
        model.SegButtDetails = c.detailsToggle;
        model.CheckBoxAutoRel = c.autoFetch;
        FakeStartup port;
        port.settings = &settings;
        port.life = &life;
        port.passwordOutcome = c.passwordOutcome;

        // First use is passed as the text "True" or "False".
        mainwindow::FinWMopen(c.firstUse ? QStringLiteral("True") : QStringLiteral("False"), life, settings, model,
                              port);

        EXPECT_EQ(port.calls, c.calls);
        EXPECT_EQ(beeps.count(), c.beeps);
        ASSERT_EQ(dialogs.requests.size(), c.dialogs);
        EXPECT_EQ(Fncts::AinitProg, c.finished);
        EXPECT_EQ(settings.AppPassW, c.passwordAfter);
        // First use stores the window as visible even when it was stored hidden.
        if (c.firstUse) {
            EXPECT_TRUE(settings.WMvisible);
            // The purge warning, its placeholder filled with the purge
            // button's tooltip.
            const Fncts::DialogBoxRequest &w = dialogs.requests.at(0);
            EXPECT_EQ(w.message, QStringLiteral("ATTENTION !\r \rVeuillez bien noter que si vous cliquez le bouton "
                                                "Purger, \r \rTous les messages ayant un point rouge seront effacés "
                                                "du serveur.\r \rIl en sera de même si la purge automatique est "
                                                "activée."));
            EXPECT_EQ(w.actionCaption, QStringLiteral("Ok"));
            EXPECT_EQ(w.iconKind, Fncts::DialogIcon::Caution);
        }
        if (!c.finished) {
            // The gate must accept that close and end the program, whatever
            // the hide option says.
            EXPECT_TRUE(port.freeAtClose);
            EXPECT_TRUE(port.timerCloseAtClose);
        } else {
            // After a finished start the interface is free, unless the automatic fetch holds it.
            EXPECT_EQ(Fncts::DrapMenu, !c.autoFetch);
        }
    }
}

// The update check is on, yet nothing after "close" runs: unreadable word lists stop start-up
// before the window and the update request.
TEST(StartupLife, UnreadableWordListsEndTheProgramBeforeAnythingElse)
{
    Flags flags;
    mainwindow::LifeState life;
    AppSettings settings;
    settings.AutoCheckUpdt = true;
    WinMainModel model;
    FakeStartup port;
    port.settings = &settings;
    port.life = &life;
    port.listsRead = false;

    mainwindow::FinWMopen(QStringLiteral("True"), life, settings, model, port);

    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("idle"), QStringLiteral("lists"), QStringLiteral("close")}));
    EXPECT_TRUE(port.freeAtClose);
    EXPECT_TRUE(port.timerCloseAtClose);
    EXPECT_FALSE(Fncts::AinitProg);
}

TEST(StartupLife, UpdateCheckOnceADayByUtcDay)
{
    // 00:01 UTC, so a previous start at 23:59 is two minutes but one UTC day earlier.
    const QDateTime now(QDate(2024, 4, 19), QTime(0, 1), Qt::UTC);
    struct Case {
        const char *name;
        bool enabled;
        QDateTime previous;
        bool sent;
    };
    // A request goes out only when the check is on and the previous start fell on an earlier UTC
    // day. The same day, or a later one after the clock was set back, sends nothing, and a
    // disabled check sends nothing after any gap.
    const Case cases[] = {
        {"previous start the same UTC day", true, QDateTime(QDate(2024, 4, 19), QTime(0, 0), Qt::UTC), false},
        {"two minutes earlier, across 00:00 UTC", true, QDateTime(QDate(2024, 4, 18), QTime(23, 59), Qt::UTC),
         true},
        {"the clock was set back", true, QDateTime(QDate(2024, 4, 20), QTime(9, 0), Qt::UTC), false},
        {"the check is off", false, QDateTime(QDate(2023, 1, 1), QTime(9, 0), Qt::UTC), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Flags flags;
        mainwindow::LifeState life;
        AppSettings settings;
        settings.AutoCheckUpdt = c.enabled;
        settings.DateDuJour = now;
        settings.DateDerLaunch = c.previous;
        WinMainModel model;
        FakeStartup port;
        port.settings = &settings;
        port.life = &life;

        mainwindow::FinWMopen(QStringLiteral("False"), life, settings, model, port);

        // Any request sent must be silent; the flag is raised only when nothing was sent.
        EXPECT_EQ(port.calls.contains(QStringLiteral("update silent")), c.sent);
        EXPECT_FALSE(port.calls.contains(QStringLiteral("update reporting")));
        // Not sent: a check asked from the menu reports every outcome.
        EXPECT_EQ(Fncts::AlertVerAjour, !c.sent);
    }
    // Day numbers are whole UTC days, also before 1970.
    EXPECT_EQ(mainwindow::dayNumber(QDateTime(QDate(1970, 1, 1), QTime(23, 59), Qt::UTC)), 0);
    // Day numbers round down: 23:59 on the last day of 1969 is day -1, not 0 as truncation toward
    // zero would give.
    EXPECT_EQ(mainwindow::dayNumber(QDateTime(QDate(1969, 12, 31), QTime(23, 59), Qt::UTC)), -1);
}

} // namespace
