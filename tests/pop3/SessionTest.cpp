// Opening and closing a session over the fake client, the error report and
// the emergency stop, in virtual time.
#include "pop3/SessionHarness.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"

#include <gtest/gtest.h>

using namespace enginetest;
using platform::Task;

namespace {

// Opens and closes one session, noting the state between the two halves.
struct OpenClose {
    // Read between the two halves: whether the session got connected, and whether it returned
    // while still connecting.
    bool connected = false;
    bool connecting = false;
};

std::function<Task<>()> openClose(SessionHarness &h, OpenClose &seen)
{
    return [&h, &seen]() -> Task<> {
        co_await h.session.ConnectServeur(true);
        seen.connected = h.st.Connecte;
        seen.connecting = h.st.ConnectEnCours;
        // A session still connecting, as after a stop during the attempts, is recorded first and
        // then cleared before the closing half runs.
        if (h.st.ConnectEnCours)
            h.st.ConnectEnCours = false;
        co_await h.session.ConnectServeur(false);
    };
}

} // namespace

TEST(Session, FetchSessionLogsInCountsAndClosesOnAFreshSocket)
{
    SessionHarness h;
    // With two messages in the box, STAT gives the account a count of 2, and UIDL follows in a
    // fetch job.
    h.box.messages = {mail("a@example.org", "One"), mail("b@example.org", "Two")};
    OpenClose seen;
    ASSERT_TRUE(h.run(false, openClose(h, seen)));

    EXPECT_TRUE(seen.connected);
    EXPECT_FALSE(seen.connecting);
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, 2);
    EXPECT_EQ(h.box.calls, QStringList({"Connect", "STAT", "UIDL", "QUIT", "Close"}));
    // The last two requests blank the details: an empty account name, then two empty ids separated
    // by a tab.
    EXPECT_EQ(h.requestTexts(), QStringList({"3 Connexion… à Main", "7 Main", "13 Open", "3 Déconnexion… de Main",
                                             "13 Close", "7 ", "8 \t"}));
    EXPECT_EQ(h.win.infos, QStringList({"Connexion… à Main", "Authentification… sur Main",
                                        "Connexion établie avec Main", "2 message(s) sur le compte Main",
                                        "Déconnexion… de Main"}));
    EXPECT_FALSE(h.st.Connecte);
    EXPECT_FALSE(h.st.DeconnectEnCours);
    EXPECT_TRUE(h.st.QuitAnswered);
    // The session window was renewed with a new socket.
    EXPECT_EQ(h.win.sessionRenewals, 1);
    EXPECT_EQ(h.box.clientsMade, 2);
    EXPECT_EQ(h.win.cpteWrites, QStringList({"Main", ""}));
    EXPECT_EQ(h.win.idWrites.last(), "|");
}

TEST(Session, PurgeSessionIsResumedByTheLoginWithoutCounting)
{
    SessionHarness h;
    // In a purge job the login itself resumes the worker. No STAT or UIDL is sent, and NbMessage
    // keeps -1.
    h.box.messages = {mail("a@example.org", "One")};
    OpenClose seen;
    ASSERT_TRUE(h.run(true, openClose(h, seen)));
    EXPECT_TRUE(seen.connected);
    EXPECT_FALSE(seen.connecting);
    EXPECT_EQ(h.box.calls, QStringList({"Connect", "QUIT", "Close"}));
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, -1);
}

TEST(Session, TlsTypeOutOfRangeIsReportedAndTheDefaultKept)
{
    SessionHarness h;
    // SSLTypeIn of -1 is out of range. One report names the value, and the connection is still
    // made with the default type.
    h.wm.accounts[0].SSLTypeIn = -1;
    testsupport::ErrorCapture errors;
    OpenClose seen;
    ASSERT_TRUE(h.run(false, openClose(h, seen)));
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(errors.texts.at(0), "Error ! Please contact the authors, SendMessage :\nSSLTypeIn(CpteActuel)) = -1");
    EXPECT_TRUE(seen.connected);
}

// A refused connection reaches the error report; what follows depends on
// who started the job and on the answer.
TEST(Session, ErrorReportAsksOnlyInAJobStartedByHand)
{
    struct Case {
        bool automatic;
        QList<int> answers;
        bool dialog;
        bool stopAfter;
    };
    // Each case sets whether the job is automatic, the dialog answers queued, whether a dialog
    // appears and whether the emergency stop is set after. Only answer 2 stops, answers 1 and 0 go
    // on, and an automatic job asks nothing.
    const Case cases[] = {
        {true, {}, false, false},
        {false, {1}, true, false},
        {false, {2}, true, true},
        {false, {0}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "automatic " << c.automatic << " answer " << c.answers.value(0, -1));
        SessionHarness h;
        h.st.DrapRelAuto = c.automatic;
        h.box.refuseConnection = true;
        testsupport::DialogCapture dialogs(c.answers);
        testsupport::BeepCounter beeps;
        // Starts true so that a body that never reaches the assignment fails the cases expecting
        // false.
        bool stopSeen = true;
        ASSERT_TRUE(h.run(false, [&]() -> Task<> {
            co_await h.session.ConnectServeur(true);
            stopSeen = Fncts::ArretUrg;
            h.st.ConnectEnCours = false;
            co_await h.session.ConnectServeur(false);
        }));
        EXPECT_EQ(stopSeen, c.stopAfter);
        // Each case beeps once. The refused connection sends no QUIT, and the status shows the
        // error code and the disconnection.
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_TRUE(h.win.infos.contains("Erreur -23100 sur Main")) << h.win.infos.join(" / ").toStdString();
        EXPECT_TRUE(h.win.infos.contains("Déconnecté de Main"));
        EXPECT_FALSE(h.st.Connecte);
        EXPECT_EQ(h.box.calls.count("QUIT"), 0);
        ASSERT_EQ(dialogs.requests.size(), c.dialog ? 1 : 0);
        if (c.dialog) {
            EXPECT_EQ(dialogs.requests.at(0).message,
                      "Message d'erreur du serveur sur le compte “Main”. Souhaitez-vous continuer ou arrêter ?");
            EXPECT_EQ(dialogs.requests.at(0).explanation, "Code erreur -23100 : Connection refused");
            EXPECT_EQ(dialogs.requests.at(0).actionCaption, "Continuer");
            EXPECT_EQ(dialogs.requests.at(0).cancelCaption, "Arrêter");
        }
    }
}

TEST(Session, AReportWhileStoppingOrWithoutAccountShowsNothingAndStops)
{
    struct Case {
        bool stopBefore;
        int account;
    };
    for (const Case &c : {Case{true, 0}, Case{false, -1}}) {
        SessionHarness h;
        // Either an emergency stop is already set or there is no current account (-1).
        Fncts::ArretUrg = c.stopBefore;
        h.st.CpteActuel = c.account;
        testsupport::DialogCapture dialogs({1});
        testsupport::BeepCounter beeps;
        h.st.CodeErrNo = 6;
        h.st.TexteErrMess = QStringLiteral("no");
        // The report has a code, a text and the relaunch flag set, yet shows nothing: no beep,
        // dialog or status text, and the emergency stop ends set.
        h.st.DrapRelanceThread = true;
        h.session.ServeurErr();
        EXPECT_TRUE(Fncts::ArretUrg);
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_TRUE(dialogs.requests.isEmpty());
        EXPECT_TRUE(h.win.infos.isEmpty());
    }
}

// A login refused on a live connection: the report sends QUIT itself and
// the disconnection resumes the worker; the closing sends no second QUIT.
TEST(Session, ErrorOnALiveConnectionQuitsOnce)
{
    SessionHarness h;
    // The server refuses the login after connecting, so a QUIT is due. The report sends it and the
    // closing sends no other.
    h.box.errorAt = Step::Login;
    testsupport::DialogCapture dialogs({1});
    OpenClose seen;
    ASSERT_TRUE(h.run(false, openClose(h, seen)));
    EXPECT_FALSE(seen.connected);
    EXPECT_EQ(h.box.calls.count("QUIT"), 1);
    EXPECT_TRUE(h.win.infos.contains("Erreur 3 sur Main"));
    EXPECT_TRUE(h.win.infos.contains("Déconnexion… de Main"));
    EXPECT_FALSE(h.st.DrapRelanceThread);
    EXPECT_EQ(dialogs.requests.size(), 1);
}

// A server that accepts the connection and then says nothing: the first
// attempt expires after 300 ticks of silence like the others, so the third
// becomes the time-out report within seconds, long before the client's own
// silence time-out of 120 s.
TEST(Session, MuteServerEndsWithTheTimeoutReportWithinSeconds)
{
    SessionHarness h;
    h.box.silentAt = Step::Login;
    h.st.DrapRelAuto = true;
    // Pins the client's silence time-out at 120 s. Ending within the 20 s limit below can then
    // only come from the attempts' own expiry.
    ASSERT_EQ(h.pacing.silenceTimeoutMs, 120000);
    OpenClose seen;
    // Three attempts of 5 s, each followed by 600 ms, and the closing.
    ASSERT_TRUE(h.run(false, openClose(h, seen), 20000));
    EXPECT_FALSE(seen.connected);
    EXPECT_FALSE(seen.connecting);
    EXPECT_TRUE(h.win.infos.contains("Erreur -23016 sur Main")) << h.win.infos.join(" / ").toStdString();
    // Each attempt shows the authentication text once and connects once. The login never answers,
    // so no QUIT is sent.
    EXPECT_EQ(h.win.infos.count("Authentification… sur Main"), 3);
    EXPECT_EQ(h.box.calls.count("Connect"), 3);
    EXPECT_EQ(h.box.calls.count("QUIT"), 0);
    EXPECT_FALSE(h.st.Connecte);
}

// A stop while the server says nothing ends the session within a second:
// the connection is dropped instead of waiting on the server (a QUIT it
// never answers, or a greeting that never comes).
TEST(Session, StopEndsASessionWithAMuteServerWithinASecond)
{
    struct Case {
        const char *name;
        Step silentAt;
        qint64 stopAtMs;
        bool quitSent;
    };
    // The stop comes 2 s in while the login is unanswered, or 3 s in while QUIT is unanswered.
    // Only the second case has sent its QUIT.
    const Case cases[] = {
        {"while the server is to log in", Step::Login, 2000, false},
        {"while QUIT is unanswered", Step::Quit, 3000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SessionHarness h;
        h.box.silentAt = c.silentAt;
        OpenClose seen;
        h.start(false, openClose(h, seen));
        h.time.scheduler.advance(c.stopAtMs);
        ASSERT_TRUE(h.fetch.isAlive());
        ASSERT_TRUE(h.st.Connecte);
        h.session.TraitArretUrg();
        // A single stop leaves ArretUrg2 clear, yet the connection is dropped and the session has
        // to end within 1000 ms of virtual time.
        EXPECT_FALSE(h.st.ArretUrg2);
        // After a failure the loop goes on to the next case, so both cases report.
        if (!h.advanceUntilEnd(1000)) {
            ADD_FAILURE() << "still running a second after the stop";
            continue;
        }
        EXPECT_EQ(h.box.calls.count("QUIT"), c.quitSent ? 1 : 0);
        EXPECT_EQ(h.box.calls.count("Disconnect"), 1);
        EXPECT_FALSE(h.st.Connecte);
        EXPECT_FALSE(h.st.QuitAnswered);
    }
}

// A connection lost while logging in, three times: each attempt expires
// after 300 ticks of silence, and the third becomes the time-out report.
TEST(Session, ThreeLostAttemptsBecomeTheTimeoutReport)
{
    SessionHarness h;
    h.box.dropAt = Step::Login;
    testsupport::DialogCapture dialogs({1});
    OpenClose seen;
    ASSERT_TRUE(h.run(false, openClose(h, seen)));
    EXPECT_FALSE(seen.connected);
    EXPECT_FALSE(seen.connecting);
    EXPECT_EQ(h.box.calls.count("Connect"), 3);
    EXPECT_EQ(h.win.infos.count("Pas de réponse de Main"), 3 + 3); // the event's and the watchdog's
    EXPECT_EQ(h.win.infos.count("Connexion… à Main"), 3);
    ASSERT_EQ(dialogs.requests.size(), 1);
    // Only the time-out report after the third loss asks the user, and the wait flag ends cleared.
    EXPECT_EQ(dialogs.requests.at(0).explanation, "Code erreur -23016 : Timeout Error");
    EXPECT_FALSE(h.st.DrapAttThread);
}

TEST(Session, StopDuringTheAttemptsReturnsStillConnecting)
{
    SessionHarness h;
    h.box.dropAt = Step::Login;
    OpenClose seen;
    h.start(false, openClose(h, seen));
    // A stop 2 s in, during the first attempt: no further Connect follows, the session returns
    // still connecting and one sound is played.
    h.time.scheduler.advance(2000);
    h.session.TraitArretUrg();
    ASSERT_TRUE(h.advanceUntilEnd());
    EXPECT_TRUE(seen.connecting);
    EXPECT_EQ(h.box.calls.count("Connect"), 1);
    EXPECT_EQ(h.win.sounds, QStringList({"Zoum"}));
}

// QUIT that is never answered: a second stop ends the wait at once.
TEST(Session, SecondStopForcesTheDisconnection)
{
    SessionHarness h;
    h.box.silentAt = Step::Quit;
    // silenceTimeoutMs is zeroed for this case, so the end below comes from the second stop within
    // 1000 ms.
    h.pacing.silenceTimeoutMs = 0;
    OpenClose seen;
    h.start(false, openClose(h, seen));
    h.time.scheduler.advance(3000);
    ASSERT_TRUE(h.fetch.isAlive());
    EXPECT_EQ(h.box.calls.count("QUIT"), 1);
    // The first stop sets the emergency stop. The second sets ArretUrg2 and ends the wait on QUIT:
    // Disconnect is called and the status ends with the disconnected text.
    h.session.TraitArretUrg();
    h.session.TraitArretUrg();
    EXPECT_TRUE(h.st.ArretUrg2);
    ASSERT_TRUE(h.advanceUntilEnd(1000)); // well before the watchdog
    EXPECT_TRUE(h.box.calls.contains("Disconnect"));
    EXPECT_EQ(h.win.infos.last(), "Déconnecté de Main");
    EXPECT_FALSE(h.st.Connecte);
}

TEST(Session, EmergencyStopRequestsInOneJob)
{
    SessionHarness h;
    testsupport::ErrorCapture errors;
    testsupport::BeepCounter beeps;
    // No job: one beep and a report, nothing else.
    h.session.TraitArretUrg();
    EXPECT_EQ(beeps.count(), 1);
    ASSERT_EQ(errors.texts.size(), 1);
    // The report text ends with the current DrapMenu as True or False.
    EXPECT_EQ(errors.texts.at(0), "Error ! Please contact the authors.\nTraitArretUrg, nothing to stop!\nDrapMenu = "
                                  + QString::fromLatin1(Fncts::DrapMenu ? "True" : "False"));
    EXPECT_FALSE(Fncts::ArretUrg);

    h.st.BtnSupprMessOn = true;
    struct Expect {
        bool arretUrg2;
        int sounds;
    };
    // With a purge job marked, the first stop sets ArretUrg and plays one sound. The second sets
    // ArretUrg2 and plays a second sound, and a third changes neither.
    const Expect after[] = {{false, 1}, {true, 2}, {true, 2}};
    for (const Expect &e : after) {
        h.session.TraitArretUrg();
        EXPECT_TRUE(Fncts::ArretUrg);
        EXPECT_EQ(h.st.ArretUrg2, e.arretUrg2);
        EXPECT_EQ(h.win.sounds.size(), e.sounds);
    }
}

TEST(Session, StopResumesOnlyThePausedWorkerOfTheRunningJob)
{
    SessionHarness h;
    // Only the purge job is marked running, and its worker runs to the pause before the stop.
    h.st.SupprOn = true;
    h.st.BtnSupprMessOn = true;
    bool resumed = false;
    h.body = [&]() -> Task<> {
        co_await h.purge.pause();
        resumed = true;
    };
    h.purge.start();
    h.time.scheduler.runPending();
    ASSERT_EQ(h.purge.state(), platform::Worker::State::Paused);
    // The stop resumes the paused purge worker, and runPending lets it continue past the pause.
    h.session.TraitArretUrg();
    h.time.scheduler.runPending();
    EXPECT_TRUE(resumed);
}

TEST(Session, ConnectionWithAnotherTlsStateIsReportedAndGoesOn)
{
    SessionHarness h;
    // The client reports a TLS state other than the account's. One report gives both values, and
    // the connection goes on.
    h.box.tlsMismatch = true;
    testsupport::ErrorCapture errors;
    OpenClose seen;
    ASSERT_TRUE(h.run(false, openClose(h, seen)));
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(errors.texts.at(0), "Error ! Please contact the authors.\nConnectionEstablished, should be the same "
                                  "value :\nMe.SSLConnected : True\nSecureSL(CpteActuel)) : False");
    EXPECT_TRUE(seen.connected);
}

// Events that come when they are not expected change nothing but the stamp.
TEST(Session, UnexpectedCountAndLoginAreDropped)
{
    SessionHarness h;
    // Distinct clock values tell the two stamps apart. Each unexpected event stamps
    // DerServeurTicks with its own time and does nothing else: NbMessage stays -1 and no status
    // text or client call appears.
    h.time.clock.set(5000);
    h.session.TCPSocketPop3_MessageCount(7);
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, -1);
    EXPECT_EQ(h.st.DerServeurTicks, 5000);
    h.time.clock.set(6000);
    h.session.TCPSocketPop3_LoginSuccessful();
    EXPECT_EQ(h.st.DerServeurTicks, 6000);
    EXPECT_TRUE(h.win.infos.isEmpty());
    EXPECT_TRUE(h.box.calls.isEmpty());
}

TEST(Session, DisconnectionWritesItsTextOnlyWhileConnectingWithoutStop)
{
    struct Case {
        int account;
        bool connecting;
        bool stop;
        bool text;
    };
    // Only a valid account, a connection in progress and no stop show the no-answer text. Every
    // case clears Connecte, DrapAttThread and DeconnectEnCours, and leaves ConnectEnCours as it
    // was.
    const Case cases[] = {
        {0, true, false, true},
        {0, false, false, false},
        {0, true, true, false},
        {-1, true, false, false},
    };
    for (const Case &c : cases) {
        SessionHarness h;
        h.st.CpteActuel = c.account;
        h.st.ConnectEnCours = c.connecting;
        Fncts::ArretUrg = c.stop;
        h.st.Connecte = true;
        h.st.DrapAttThread = true;
        h.session.TCPSocketPop3_Disconnected();
        EXPECT_EQ(h.win.infos.contains("Pas de réponse de Main"), c.text);
        EXPECT_FALSE(h.st.Connecte);
        EXPECT_FALSE(h.st.DrapAttThread);
        EXPECT_FALSE(h.st.DeconnectEnCours);
        EXPECT_EQ(h.st.ConnectEnCours, c.connecting);
    }
}
