// The one gate every close and quit of the main window passes: which case
// decides, what it refuses, and the order of the saves of an orderly quit.
#include "mainwindow/Lifecycle.h"
#include "model/AppSettings.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"

#include <gmock/gmock.h>

namespace {

using mainwindow::CloseCase;

// Records every port call, in order, as a short word in calls, so a row can compare the whole
// sequence at once. The toggle getters report counter and history, which the close methods clear,
// so a toggle read after its window has closed reads false.
struct FakeGate : mainwindow::CloseGatePort {
    QStringList calls;
    bool counter = false;
    bool history = false;
    // The interface flag and start-up mark at each save.
    QList<bool> ainitAtSave;

    void hideMainWindow() override { calls << QStringLiteral("hide"); }
    bool counterToggle() const override { return counter; }
    bool historyToggle() const override { return history; }
    QString detailsPlace() override
    {
        calls << QStringLiteral("details");
        // The gate stores the two place strings it reads; the accepted rows expect them back in
        // MemParamSauv[1] and [2].
        return QStringLiteral("1,2,292,134");
    }
    QString socketPlace() override
    {
        calls << QStringLiteral("socket");
        return QStringLiteral("3,4,64,64");
    }
    void DicosSauver() override { save(QStringLiteral("dicos")); }
    void closeHistoryWindow() override
    {
        calls << QStringLiteral("closeHistory");
        history = false;
    }
    void closeCounterWindow(bool on) override
    {
        // The word shows which way the gate called it. The tables expect "closeCounter" only when
        // the counter toggle was on, and "counterClosed" when it was off.
        calls << (on ? QStringLiteral("closeCounter") : QStringLiteral("counterClosed"));
        counter = false;
    }
    void HistSauver() override { save(QStringLiteral("history")); }
    void PrefsSauver() override { save(QStringLiteral("prefs")); }
    void EnableMenuBoutons() override { calls << QStringLiteral("enable"); }
    void startTimerQuit() override { calls << QStringLiteral("timerQuit"); }

    // Every save also notes AinitProg at that moment, so the test can prove that each save ran
    // after start-up was marked over.
    void save(const QString &what)
    {
        calls << what;
        ainitAtSave << Fncts::AinitProg;
    }
};

// Captures the two global flags when built and writes them back when destroyed. A case's changes
// to DrapMenu and AinitProg therefore end with its loop iteration, and do not reach the next row
// or test.
struct Flags {
    bool drapMenu = Fncts::DrapMenu;
    bool ainit = Fncts::AinitProg;
    ~Flags()
    {
        Fncts::DrapMenu = drapMenu;
        Fncts::AinitProg = ainit;
    }
};

struct Case {
    const char *name;
    // State before the request.
    bool appQuitting;
    bool drapOkQuit;
    bool hideOption;
    bool timerClose; // DrapTimerFVM: the quit timer's close
    bool interfaceFree;
    bool startupDone;
    bool counterOn;
    bool historyOn;
    // What the gate does.
    CloseCase taken;
    bool refused;
    QStringList calls;
    int beeps;
};

// Every accepted close reads the two places first and ends with enabling and the quit timer. This
// holds even when start-up has not finished and no saves run in between.
const QStringList kStore{QStringLiteral("details"), QStringLiteral("socket")};
const QStringList kEnd{QStringLiteral("enable"), QStringLiteral("timerQuit")};

// Each row sets the flags and toggles before one close request, then gives the case the gate
// should report, whether it refuses, the exact order of port calls and the number of beeps. For
// example, the row "accepted before start-up finished" has startupDone false, so only kStore and
// kEnd are called, and the four saves in between are skipped.
TEST(CloseGateLife, EachCaseRefusesHidesOrQuitsAndSavesInOrder)
{
    const Case cases[] = {
        {"the quit's own close once the quit is accepted", true, true, false, false, false, false, false, false,
         CloseCase::QuitAccepted, false, {}, 0},
        {"a second close box click during the 10 ms", false, true, false, false, false, false, false, false,
         CloseCase::QuitAccepted, false, {}, 1},
        {"the framework's quit becomes the quit timer", true, false, false, false, true, true, false, false,
         CloseCase::FrameworkQuit, true, {QStringLiteral("timerQuit")}, 0},
        {"the framework's quit ignores the hide option", true, false, true, false, true, true, false, false,
         CloseCase::FrameworkQuit, true, {QStringLiteral("timerQuit")}, 0},
        {"close box with the hide option, even during a job", false, false, true, false, false, true, false, false,
         CloseCase::Hidden, true, {QStringLiteral("hide")}, 0},
        {"close box while the interface is held", false, false, false, false, false, true, false, false,
         CloseCase::Held, true, {}, 1},
        {"the quit timer's close while a job runs", false, false, true, true, false, true, false, false,
         CloseCase::Held, true, {}, 1},
        {"accepted before start-up finished: nothing saved", false, false, false, true, true, false, true, false,
         CloseCase::Accepted, true, kStore + kEnd, 0},
        {"accepted: word lists, windows, history, preferences", false, false, true, true, true, true, true, true,
         CloseCase::Accepted, true,
         kStore
             + QStringList{QStringLiteral("dicos"), QStringLiteral("closeHistory"), QStringLiteral("closeCounter"),
                           QStringLiteral("history"), QStringLiteral("prefs")}
             + kEnd,
         0},
        {"accepted with no satellite shown", false, false, false, false, true, true, false, false,
         CloseCase::Accepted, true,
         kStore
             + QStringList{QStringLiteral("dicos"), QStringLiteral("counterClosed"), QStringLiteral("history"),
                           QStringLiteral("prefs")}
             + kEnd,
         0},
    };
    // Each row builds fresh flags, captures, life state, settings and fake, so one row's outcome
    // never feeds the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Flags flags;
        testsupport::BeepCounter beeps;
        testsupport::ErrorCapture errors;
        Fncts::DrapMenu = c.interfaceFree;
        Fncts::AinitProg = c.startupDone;
        mainwindow::LifeState life;
        life.DrapOkQuit = c.drapOkQuit;
        life.DrapTimerFVM = c.timerClose;
        AppSettings settings;
        settings.PasQuitQdClose = c.hideOption;
        // Set true beforehand, so the check below can see that only the Hidden case clears it.
        settings.WMvisible = true;
        FakeGate gate;
        gate.counter = c.counterOn;
        gate.history = c.historyOn;

        // The start value is QuitAccepted, so for the two QuitAccepted rows the check passes
        // whether or not the gate writes taken.
        CloseCase taken = CloseCase::QuitAccepted;
        // The result is true when the gate refuses this close. Accepted rows refuse as well: they
        // save and start the quit timer instead of letting this close through. Only the
        // QuitAccepted rows return false.
        const bool refused = mainwindow::CancelClosing(c.appQuitting, life, settings, gate, &taken);

        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(gate.calls, c.calls);
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_THAT(errors.texts, testing::IsEmpty());
        // The quit timer's mark holds for one close only.
        EXPECT_FALSE(life.DrapTimerFVM);
        EXPECT_EQ(settings.WMvisible, c.taken != CloseCase::Hidden);
        if (c.taken == CloseCase::Accepted) {
            EXPECT_TRUE(life.DrapOkQuit);
            // Held for good, and no later close saves again.
            EXPECT_FALSE(Fncts::DrapMenu);
            EXPECT_FALSE(Fncts::AinitProg);
            // The toggle as it stood before its window was closed.
            EXPECT_EQ(settings.MemParamSauv[0], c.counterOn ? QStringLiteral("True") : QStringLiteral("False"));
            EXPECT_EQ(settings.MemParamSauv[1], QStringLiteral("1,2,292,134"));
            EXPECT_EQ(settings.MemParamSauv[2], QStringLiteral("3,4,64,64"));
            // Saving comes after start-up is marked over, so that no option
            // handler acts on what the saves touch.
            EXPECT_THAT(gate.ainitAtSave, testing::Each(false));
        } else {
            EXPECT_EQ(life.DrapOkQuit, c.drapOkQuit);
            EXPECT_EQ(Fncts::DrapMenu, c.interfaceFree);
            EXPECT_EQ(Fncts::AinitProg, c.startupDone);
            // An empty first slot shows that nothing was stored on a refusal or a pass-through.
            EXPECT_TRUE(settings.MemParamSauv[0].isEmpty());
        }
    }
}

// When the system's "end now" has run out of time, a held interface no
// longer refuses the quit timer's close: the state is stored and saved as
// for any accepted close, and before start-up has finished nothing is.
TEST(CloseGateLife, EndNowLetsAHeldInterfaceQuitWithTheSaves)
{
    // Runs once after start-up and once during it. Only the saves between the place reads and the
    // end should differ.
    for (const bool startupDone : {true, false}) {
        SCOPED_TRACE(startupDone ? "after start-up" : "during start-up");
        Flags flags;
        testsupport::BeepCounter beeps;
        // DrapMenu false holds the interface. In the first test, a held interface with the timer's
        // close gives Held and a beep; here endNow turns it into an accepted close.
        Fncts::DrapMenu = false;
        Fncts::AinitProg = startupDone;
        mainwindow::LifeState life;
        life.DrapTimerFVM = true;
        life.endNow = true;
        AppSettings settings;
        // The hide option is on, yet nothing is hidden: the quit timer's close does not take the
        // Hidden case.
        settings.PasQuitQdClose = true;
        FakeGate gate;

        // The start value is Held, so reading Accepted afterwards proves the gate wrote taken.
        CloseCase taken = CloseCase::Held;
        EXPECT_TRUE(mainwindow::CancelClosing(false, life, settings, gate, &taken));

        EXPECT_EQ(taken, CloseCase::Accepted);
        EXPECT_TRUE(life.DrapOkQuit);
        const QStringList saves{QStringLiteral("dicos"), QStringLiteral("counterClosed"), QStringLiteral("history"),
                                QStringLiteral("prefs")};
        EXPECT_EQ(gate.calls, kStore + (startupDone ? saves : QStringList()) + kEnd);
        EXPECT_EQ(beeps.count(), 0);
    }
}

// After an accepted close, the quit's own close and a stray second close
// both let the window go; neither saves again.
TEST(CloseGateLife, NothingIsSavedTwice)
{
    Flags flags;
    testsupport::BeepCounter beeps;
    Fncts::DrapMenu = true;
    Fncts::AinitProg = true;
    mainwindow::LifeState life;
    AppSettings settings;
    FakeGate gate;

    // The interface is free and start-up is done, so the first close is accepted: everything is
    // saved and the close is refused while the quit timer is started.
    EXPECT_TRUE(mainwindow::CancelClosing(false, life, settings, gate));
    const qsizetype callsAfterFirst = gate.calls.size();
    // DrapOkQuit is now set, so the next close box click passes without any call. The
    // application's own quit passes in the same way.
    EXPECT_FALSE(mainwindow::CancelClosing(false, life, settings, gate));
    EXPECT_FALSE(mainwindow::CancelClosing(true, life, settings, gate));
    EXPECT_EQ(gate.calls.size(), callsAfterFirst);
    // The preferences save ran exactly once across all three requests.
    EXPECT_EQ(gate.calls.count(QStringLiteral("prefs")), 1);
}

} // namespace
