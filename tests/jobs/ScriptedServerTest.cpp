// Jobs with the real POP3 client against the scripted server: what a real
// server will not do on demand (an error answer at each step, a drop in the
// middle of a TOP answer, silence), reply bytes split one by one.
#include "jobs/RealEngine.h"
#include "support/FakePop3Server.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "support/FullDisk.h"
#include "toolkit/Fncts.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

using namespace enginetest;
using testsupport::FakePop3Server;
using testsupport::RefusingPort;

namespace {

QList<QByteArray> login()
{
    return {"S: +OK ready", "C: USER box", "S: +OK", "C: PASS pw-box", "S: +OK logged in"};
}

// The unique ids of messages 1 to n.
QList<QByteArray> uidl(int n)
{
    QList<QByteArray> out{"C: UIDL", "S: +OK"};
    for (int i = 1; i <= n; ++i)
        out << "S: " + QByteArray::number(i) + " uid-" + QByteArray::number(i);
    return out << "S: .";
}

QList<QByteArray> topAnswer(int n)
{
    return {"S: +OK", "S: From: a@example.org", "S: Subject: Message " + QByteArray::number(n), "S: ",
            "S: ..a line that began with a dot", "S: ."};
}

// Accepts every connection on 127.0.0.1 and never sends a byte, as a server
// that hangs, or a TLS port reached without TLS.
struct MuteServer {
    QTcpServer server;
    QList<QTcpSocket *> peers;
    MuteServer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                peers << s;
        });
        EXPECT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    }
    // Connections the client has closed.
    int closed() const
    {
        return int(std::count_if(peers.begin(), peers.end(),
                                 [](QTcpSocket *s) { return s->state() == QAbstractSocket::UnconnectedState; }));
    }
};

// A fetch of the one account, automatic so that no question is asked.
struct ScriptedRun {
    RealEngine e;
    FakePop3Server server;
    explicit ScriptedRun(QList<QByteArray> script, bool split = false, bool dataFolderHistory = false)
        : e(fastPacing(), dataFolderHistory), server(std::move(script))
    {
        server.setSplitEveryByte(split);
        EXPECT_TRUE(server.listen());
        e.addAccount(QStringLiteral("box"), server.port());
    }
    bool fetch()
    {
        e.engine.BevBtnRelAct(1, true);
        return waitFor([this] { return e.idle(); });
    }
};

QList<QByteArray> spamAnswer(int n)
{
    return {"S: +OK", "S: From: promo@example.org", "S: Subject: Cheap viagra " + QByteArray::number(n), "S: ",
            "S: Offer.", "S: ."};
}

// The deletions of messages n down to 1, each confirmed.
QList<QByteArray> deletions(int n)
{
    QList<QByteArray> out;
    for (int i = n; i >= 1; --i)
        out << "C: DELE " + QByteArray::number(i) << "S: +OK";
    return out;
}

// n spam fetched from one scripted server; then a purge of them on a
// second one, whose script is the login, the checks of every spam, and
// what the case adds.
struct SpamPurge {
    static constexpr int n = 3;
    ScriptedRun run;
    std::unique_ptr<FakePop3Server> purgeServer;

    explicit SpamPurge(bool dataFolderHistory = false) : run(fetchScript(), false, dataFolderHistory) {}
    static QList<QByteArray> fetchScript()
    {
        QList<QByteArray> s = login();
        s << "C: STAT" << "S: +OK " + QByteArray::number(n) + " 900" << uidl(n);
        for (int i = 1; i <= n; ++i)
            s << "C: TOP " + QByteArray::number(i) + " 50" << spamAnswer(i);
        return s << "C: QUIT" << "S: +OK bye";
    }
    // Fetches, then sets up the purge's server with the checks and after.
    testing::AssertionResult fetchThen(const QList<QByteArray> &after)
    {
        if (!run.fetch() || run.e.wm.NbSpam != n)
            return testing::AssertionFailure() << "the fetch did not give " << n << " spam";
        QList<QByteArray> s = login();
        for (int i = 1; i <= n; ++i) {
            const QByteArray k = QByteArray::number(i);
            s << "C: TOP " + k + " 20" << spamAnswer(i) << "C: UIDL " + k << "S: +OK " + k + " uid-" + k;
        }
        purgeServer = std::make_unique<FakePop3Server>(s + after);
        if (!purgeServer->listen())
            return testing::AssertionFailure() << "no port";
        run.e.wm.accounts[0].PortIn = purgeServer->port();
        return testing::AssertionSuccess();
    }
    bool received(const QByteArray &line) const { return purgeServer->received().contains(line); }
    static QStringList allRecorded() { return {"[Cheap viagra 1][Cheap viagra 2][Cheap viagra 3]"}; }
};

} // namespace

TEST(ScriptedServer, FetchWithRepliesSplitAtEveryByte)
{
    QList<QByteArray> script = login();
    script << "C: STAT" << "S: +OK 2 300" << uidl(2) << "C: TOP 1 50";
    script << topAnswer(1) << "C: TOP 2 50" << topAnswer(2) << "C: QUIT" << "S: +OK bye";
    ScriptedRun run(script, true);
    ASSERT_TRUE(run.fetch());
    EXPECT_TRUE(run.server.problems().isEmpty()) << run.server.problems().join('\n').toStdString();
    EXPECT_EQ(run.e.column(MsgCol::Objet), QStringList({"Message 1", "Message 2"}));
    ASSERT_EQ(run.e.wm.ListBoxMessages.records().size(), 2);
    EXPECT_EQ(run.e.wm.ListBoxMessages.records().at(1).EmailUid, "uid-2");
    EXPECT_TRUE(run.e.engine.state().QuitAnswered);
}

// A server error at each step of a fetch: reported, the session closed, and
// the fetch ends with what came before the error.
TEST(ScriptedServer, ErrorAnswerAtEachStep)
{
    struct Case {
        const char *step;
        QList<QByteArray> script;
        QString report;
        int rows;
    };
    const QList<QByteArray> quit{"C: QUIT", "S: +OK bye"};
    const Case cases[] = {
        {"login", QList<QByteArray>{"S: +OK ready", "C: USER box", "S: +OK", "C: PASS pw-box", "S: -ERR denied"} + quit,
         "Erreur 3 sur box", 0},
        {"count", login() + QList<QByteArray>{"C: STAT", "S: -ERR busy"} + quit, "Erreur 5 sur box", 0},
        {"first lines",
         login() + QList<QByteArray>{"C: STAT", "S: +OK 2 300"} + uidl(2) + QList<QByteArray>{"C: TOP 1 50"}
             + topAnswer(1) + QList<QByteArray>{"C: TOP 2 50", "S: -ERR gone"} + quit,
         "Erreur 6 sur box", 1},
        // Ids that cannot tell the messages apart: the session is dropped
        // and reported, and no row is made that a purge could act on.
        {"unique ids malformed",
         login() + QList<QByteArray>{"C: STAT", "S: +OK 2 300", "C: UIDL", "S: +OK", "S: 1 same", "S: 2 same", "S: ."},
         "Erreur -23007 sur box", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        ScriptedRun run(c.script);
        ASSERT_TRUE(run.fetch());
        EXPECT_TRUE(run.server.problems().isEmpty()) << run.server.problems().join('\n').toStdString();
        EXPECT_TRUE(run.e.win.infos.contains(c.report)) << run.e.win.infos.join(" / ").toStdString();
        EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), c.rows);
        EXPECT_EQ(run.e.wm.accounts.at(0).NbMessage, c.step == QByteArray("first lines") ? 1 : -1);
    }
}

// A list of unique ids longer than the client's size limit for one answer:
// reported like any answer too long, and nothing is fetched.
TEST(ScriptedServer, UniqueIdListOverTheSizeLimit)
{
    QList<QByteArray> script = login();
    script << "C: STAT" << "S: +OK 40 12000" << uidl(40);
    ScriptedRun run(script);
    run.e.answerSizeLimit = 200;
    run.e.engine.session().renewSessionWindow(); // a client with that limit
    ASSERT_TRUE(run.fetch());
    EXPECT_TRUE(run.e.win.infos.contains("Erreur -23006 sur box")) << run.e.win.infos.join(" / ").toStdString();
    EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), 0);
    EXPECT_EQ(run.e.wm.accounts.at(0).NbMessage, -1);
    EXPECT_TRUE(run.server.received().endsWith("UIDL")) << run.server.received().join(' ').toStdString();
}

// The connection drops in the middle of the second TOP answer: one message
// counts and the fetch ends.
TEST(ScriptedServer, DropInTheMiddleOfTop)
{
    QList<QByteArray> script = login();
    script << "C: STAT" << "S: +OK 3 300" << uidl(3) << "C: TOP 1 50" << topAnswer(1) << "C: TOP 2 50" << "S: +OK"
           << "S: From: b@example.org" << "DROP";
    ScriptedRun run(script);
    ASSERT_TRUE(run.fetch());
    EXPECT_EQ(run.e.column(MsgCol::Objet), QStringList({"Message 1"}));
    EXPECT_EQ(run.e.wm.accounts.at(0).NbMessage, 1);
    EXPECT_FALSE(run.e.engine.state().QuitAnswered);
}

// A server that falls silent while an answer is awaited: the silence
// time-out ends the session with the time-out report.
TEST(ScriptedServer, SilenceEndsWithTheTimeoutReport)
{
    QList<QByteArray> script = login();
    script << "C: STAT" << "S: +OK 1 300" << uidl(1) << "C: TOP 1 50" << "SILENT";
    ScriptedRun run(script);
    run.e.engine.pacing().silenceTimeoutMs = 400;
    ASSERT_TRUE(run.fetch());
    EXPECT_TRUE(run.e.win.infos.contains("Erreur -23016 sur box")) << run.e.win.infos.join(" / ").toStdString();
    EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), 0);
    EXPECT_EQ(run.e.wm.accounts.at(0).NbMessage, 0);
}

// A server that trickles its answer, a byte well within the silence
// time-out each: the progress rule ends the session with the same time-out
// report.
TEST(ScriptedServer, TricklingAnswerEndsWithTheTimeoutReport)
{
    QList<QByteArray> script = login();
    script << "C: STAT" << "S: +OK 1 300" << uidl(1) << "C: TOP 1 50" << "S: +OK"
           << "S: Subject: " + QByteArray(300, 'x') << "S: ." << "C: QUIT" << "S: +OK bye";
    ScriptedRun run(script, true);
    run.server.setByteIntervalMs(20);
    run.e.engine.pacing().progressWindowMs = 500;
    run.e.engine.pacing().progressMinBytes = 1000;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.fetch());
    EXPECT_TRUE(run.e.win.infos.contains("Erreur -23016 sur box")) << run.e.win.infos.join(" / ").toStdString();
    EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), 0);
    // The TOP answer alone would take 6 s.
    EXPECT_LT(clock.elapsed(), 5000);
}

// A server that accepts the connection and never greets: each of the three
// attempts expires after the watchdog's silence, the first one too, and the
// third becomes the time-out report, long before the client's own silence
// time-out.
TEST(ScriptedServer, MuteServerEndsWithTheTimeoutReport)
{
    MuteServer mute;
    RealEngine e;
    e.engine.pacing().watchdogTicks = 30; // half a second
    ASSERT_EQ(e.engine.pacing().silenceTimeoutMs, 10000);
    e.addAccount(QStringLiteral("box"), mute.server.serverPort());
    QElapsedTimer clock;
    clock.start();
    e.engine.BevBtnRelAct(1, true);
    ASSERT_TRUE(waitFor([&] { return e.idle(); }));
    // Three attempts of half a second and their pauses, with room to spare.
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(mute.peers.size(), 3);
    EXPECT_TRUE(e.win.infos.contains("Erreur -23016 sur box")) << e.win.infos.join(" / ").toStdString();
    EXPECT_EQ(e.wm.accounts.at(0).NbMessage, -1);
    spin(50);
    EXPECT_EQ(mute.closed(), 3);
}

// The user stops while the server says nothing: the connection is dropped
// and the fetch ends within a second, whether the greeting never came or an
// answer stopped half-way (QUIT then waits behind it for ever).
TEST(ScriptedServer, StopEndsASessionWithAMuteServerWithinASecond)
{
    struct Case {
        const char *name;
        bool greeting;
        QString waiting; // the status shown while the server says nothing
    };
    const Case cases[] = {
        {"no greeting", false, QStringLiteral("Authentification… sur box")},
        {"a TOP answer cut short", true, QStringLiteral("Récept. Message(s) 1 - 1/2 de box")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MuteServer mute;
        QList<QByteArray> script = login();
        script << "C: STAT" << "S: +OK 2 300" << uidl(2) << "C: TOP 1 50" << "S: +OK" << "S: From: a@example.org"
               << "SILENT";
        FakePop3Server speaking(script);
        ASSERT_TRUE(speaking.listen());
        RealEngine e;
        e.addAccount(QStringLiteral("box"), c.greeting ? speaking.port() : mute.server.serverPort());
        e.engine.BevBtnRelAct(1, true);
        ASSERT_TRUE(waitFor([&] { return e.win.infos.value(e.win.infos.size() - 1) == c.waiting; }, 5000))
            << e.win.infos.join(" / ").toStdString();
        spin(300);
        QElapsedTimer clock;
        clock.start();
        e.engine.session().TraitArretUrg();
        ASSERT_TRUE(waitFor([&] { return e.idle(); }));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(e.wm.ListBoxMessages.rowCount(), 0);
        if (!c.greeting) {
            spin(50);
            EXPECT_EQ(mute.closed(), 1);
        }
    }
}

// A purge whose server leaves a deletion unanswered, and the user stops: no
// further deletion is sent, the session ends within a second, and nothing
// is recorded as deleted.
TEST(ScriptedServer, StopDuringAnUnansweredDeletionRecordsNothing)
{
    SpamPurge purge;
    ASSERT_TRUE(purge.fetchThen({"C: DELE 3", "SILENT"}));
    ScriptedRun &run = purge.run;
    run.e.engine.BevBtnPurgAct(true);
    ASSERT_TRUE(waitFor([&] { return purge.received("DELE 3"); }, 5000));
    spin(300);
    QElapsedTimer clock;
    clock.start();
    run.e.engine.session().TraitArretUrg();
    ASSERT_TRUE(waitFor([&] { return run.e.idle(); }));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(purge.purgeServer->problems().isEmpty()) << purge.purgeServer->problems().join('\n').toStdString();
    EXPECT_FALSE(purge.received("DELE 2"));
    EXPECT_FALSE(purge.received("QUIT"));
    EXPECT_EQ(run.e.histText, QStringList());
    EXPECT_TRUE(run.e.history.HistMessSupp.isEmpty());
    // Nothing was deleted: the rows stay.
    EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), SpamPurge::n);
}

// Once QUIT was written after deletions the server confirmed, the server
// commits them whether its answer ever comes back: they are recorded
// whatever follows. The session still ends at once after a stop when the
// server stays silent, and within the watchdog or the answer's deadline
// otherwise.
TEST(ScriptedServer, QuitWrittenRecordsTheDeletionsWhateverFollows)
{
    struct Case {
        const char *name;
        QList<QByteArray> afterQuit;
        bool stop;  // the user stops once the last deletion went out
        qint64 watchdogTicks;
        int silenceTimeoutMs; // the client's own
    };
    const Case cases[] = {
        {"a stop, QUIT answered after 0.6 s", {"WAIT: 600", "S: +OK bye"}, true, 300, 10000},
        {"a stop, QUIT answered after 2 s", {"WAIT: 2000", "S: +OK bye"}, true, 300, 10000},
        {"QUIT answered after the watchdog's silence", {"WAIT: 1500", "S: +OK bye"}, false, 30, 10000},
        {"QUIT answered after the client's silence time-out", {"WAIT: 1500", "S: +OK bye"}, false, 300, 500},
        {"reset after QUIT reached the server", {"RESET"}, false, 300, 10000},
        {"QUIT answered at once", {"S: +OK bye"}, false, 300, 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpamPurge purge;
        ASSERT_TRUE(purge.fetchThen(deletions(SpamPurge::n) + QList<QByteArray>{"C: QUIT"} + c.afterQuit));
        ScriptedRun &run = purge.run;
        run.e.engine.pacing().watchdogTicks = c.watchdogTicks;
        run.e.engine.pacing().silenceTimeoutMs = c.silenceTimeoutMs;
        QElapsedTimer clock;
        run.e.engine.BevBtnPurgAct(true);
        if (c.stop) {
            ASSERT_TRUE(waitFor([&] { return purge.received("DELE 1"); }, 5000));
            clock.start();
            run.e.engine.session().TraitArretUrg();
        }
        ASSERT_TRUE(waitFor([&] { return run.e.idle(); }));
        if (c.stop) {
            EXPECT_LT(clock.elapsed(), 1000) << "a stop ends a silent session at once";
        }
        EXPECT_TRUE(purge.received("QUIT"));
        EXPECT_EQ(run.e.histText, SpamPurge::allRecorded());
        EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), 0);
    }
}

// The record of a purge is written before QUIT leaves, not after the
// session's closing steps: a crash during them loses nothing.
TEST(ScriptedServer, TheDeletionsAreRecordedBeforeTheSessionsClosingSleeps)
{
    SpamPurge purge;
    ASSERT_TRUE(purge.fetchThen(deletions(SpamPurge::n) + QList<QByteArray>{"C: QUIT", "S: +OK bye"}));
    ScriptedRun &run = purge.run;
    run.e.engine.pacing().closeStepMs = 1000;
    run.e.engine.BevBtnPurgAct(true);
    ASSERT_TRUE(waitFor([&] { return purge.received("QUIT"); }, 5000));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return !run.e.histText.isEmpty(); }, 5000));
    const qint64 recordedAfter = clock.elapsed();
    EXPECT_LT(recordedAfter, 500);
    ASSERT_TRUE(waitFor([&] { return run.e.idle(); }));
    EXPECT_GT(clock.elapsed(), 3000) << "the closing's three steps came after the record";
    EXPECT_EQ(run.e.histText, SpamPurge::allRecorded());
}

// The connection lost after a deletion's "+OK" and before QUIT: the server
// deleted nothing, so nothing is recorded, the user is told (as of any
// server error) and the rows stay in the list, not emptied as after a
// success; a stop comes with it when the user answers "Arrêter".
TEST(ScriptedServer, AResetBeforeQuitIsReportedAndTheRowsStay)
{
    for (const int answer : {1, 2}) {
        SCOPED_TRACE(answer == 1 ? "Continuer" : "Arrêter");
        SpamPurge purge;
        // The reset comes while the purge waits before its next deletion,
        // with nothing asked of the server.
        ASSERT_TRUE(purge.fetchThen({"C: DELE 3", "S: +OK", "WAIT: 50", "RESET"}));
        ScriptedRun &run = purge.run;
        run.e.engine.pacing().afterDeleMs = 300;
        testsupport::DialogCapture dialogs({answer});
        ASSERT_TRUE(run.e.purge(false));
        EXPECT_FALSE(purge.received("QUIT"));
        EXPECT_FALSE(purge.received("DELE 2"));
        EXPECT_EQ(run.e.histText, QStringList());
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests[0].explanation, "Code erreur -23101 : The remote host closed the connection");
        EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), SpamPurge::n);
        EXPECT_EQ(run.e.wm.NbSpam, SpamPurge::n);
        EXPECT_EQ(run.e.wm.NbTousMess, SpamPurge::n);
        EXPECT_EQ(run.e.win.infos.value(run.e.win.infos.size() - 2), "La suppression des messages a été annulée");
        EXPECT_EQ(run.e.win.purgeCaption, "Purger");
    }
}

// A history that could not take the purge's entries (a full disk, a folder
// that cannot be written): no deletion is sent at all, the failure is
// reported, and the rows stay. Asked of the data folder's history file as
// the program asks it.
TEST(ScriptedServer, NoDeletionThatTheHistoryCouldNotRecord)
{
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "a full disk" : "room enough");
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        const platform::FileItem savedFolder = Fncts::DossierPref;
        Fncts::DossierPref = platform::FileItem(data.path());
        auto restore = qScopeGuard([&] { Fncts::DossierPref = savedFolder; });
        SpamPurge purge(true);
        ASSERT_TRUE(purge.fetchThen((full ? QList<QByteArray>() : deletions(SpamPurge::n))
                                    + QList<QByteArray>{"C: QUIT", "S: +OK bye"}));
        testsupport::ErrorCapture errors;
        {
            testsupport::FullDisk disk(full ? 100 : RLIM_INFINITY);
            ASSERT_TRUE(disk.active());
            ASSERT_TRUE(purge.run.e.purge(true));
        }
        EXPECT_TRUE(purge.purgeServer->problems().isEmpty()) << purge.purgeServer->problems().join('\n').toStdString();
        EXPECT_EQ(purge.received("DELE 3"), !full);
        EXPECT_EQ(purge.run.e.histText, full ? QStringList() : SpamPurge::allRecorded());
        EXPECT_EQ(errors.texts,
                  full ? QStringList{"Error ! Please contact the authors.\nHistSauver, problem while writing file!"}
                       : QStringList());
        EXPECT_EQ(purge.run.e.wm.ListBoxMessages.rowCount(), full ? SpamPurge::n : 0);
        EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden),
                  full ? QStringList() : QStringList{"Historic Removed Mess.txt"})
            << "the probe left nothing";
    }
}

// The data folder of a test, its history file holding one earlier entry
// and read as the program reads it at start.
struct DataFolderHistory {
    QTemporaryDir data;
    platform::FileItem savedFolder = Fncts::DossierPref;
    QString file;
    QString earlier = QStringLiteral("Objet : earlier\n") + QString(89, u'*') + u'\n';
    explicit DataFolderHistory(history::History &history)
    {
        Fncts::DossierPref = platform::FileItem(data.path());
        file = data.path() + QStringLiteral("/Historic Removed Mess.txt");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(Fncts::DefAppEncod.encode(earlier)) > 0);
        f.close();
        history.HistCharger(platform::FileItem(file), Fncts::DefAppEncod);
    }
    ~DataFolderHistory() { Fncts::DossierPref = savedFolder; }
    // The file's entries as the program would read them: their subjects.
    QString onDisk() const
    {
        history::History h;
        h.HistCharger(platform::FileItem(file), Fncts::DefAppEncod);
        return EngineParts::subjectsOf(h.HistMessSupp);
    }
};

// The deletions the server confirmed are in the history file on the disk
// before QUIT leaves: read from the disk while the server holds QUIT's
// answer back, after a stop too, so that a crash or a power cut at any
// moment from then on keeps their record. A connection lost before QUIT
// (the server then deletes nothing) leaves the file as it was.
TEST(ScriptedServer, TheRecordIsOnTheDiskBeforeQuitLeaves)
{
    const QList<QByteArray> heldQuit = deletions(SpamPurge::n) + QList<QByteArray>{"C: QUIT", "WAIT: 1500", "S: +OK bye"};
    struct Case {
        const char *name;
        QList<QByteArray> after;
        bool stop; // the user stops once the last deletion went out
        bool quit;
    };
    const Case cases[] = {
        {"QUIT answered after 1.5 s", heldQuit, false, true},
        {"a stop, QUIT answered after 1.5 s", heldQuit, true, true},
        {"a reset after the first deletion's answer", {"C: DELE 3", "S: +OK", "WAIT: 50", "RESET"}, false, false},
    };
    const QString all = QStringLiteral("[earlier][Cheap viagra 1][Cheap viagra 2][Cheap viagra 3]");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpamPurge purge(true);
        ScriptedRun &run = purge.run;
        DataFolderHistory folder(run.e.history);
        ASSERT_EQ(folder.onDisk(), "[earlier]");
        ASSERT_TRUE(purge.fetchThen(c.after));
        run.e.engine.pacing().afterDeleMs = 300;
        run.e.engine.BevBtnPurgAct(true);
        if (c.stop) {
            ASSERT_TRUE(waitFor([&] { return purge.received("DELE 1"); }, 5000));
            run.e.engine.session().TraitArretUrg();
        }
        if (c.quit) {
            ASSERT_TRUE(waitFor([&] { return purge.received("QUIT"); }, 5000));
            EXPECT_EQ(folder.onDisk(), all) << "on the disk when QUIT reached the server";
        }
        ASSERT_TRUE(waitFor([&] { return run.e.idle(); }));
        // A stop ends the session without waiting for QUIT's answer.
        if (!c.stop) {
            EXPECT_TRUE(purge.purgeServer->problems().isEmpty())
                << purge.purgeServer->problems().join('\n').toStdString();
        }
        EXPECT_EQ(folder.onDisk(), c.quit ? all : QStringLiteral("[earlier]"));
        EXPECT_EQ(EngineParts::subjectsOf(run.e.history.HistMessSupp), folder.onDisk());
        EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), c.quit ? 0 : SpamPurge::n);
    }
}

// The history could take the entries before the first deletion, and no
// longer when QUIT is due (the disk has filled meanwhile, or its file has
// become a folder, which no file can replace): QUIT never leaves, so the
// server deletes nothing; the failure is reported once and the rows stay.
TEST(ScriptedServer, NoQuitWhenTheRecordCannotBeWritten)
{
    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "the disk filled" : "the file became a folder");
        SpamPurge purge(true);
        ScriptedRun &run = purge.run;
        DataFolderHistory folder(run.e.history);
        QList<QByteArray> after = deletions(SpamPurge::n);
        after.insert(after.size() - 1, "WAIT: 500"); // before DELE 1's answer
        ASSERT_TRUE(purge.fetchThen(after + QList<QByteArray>{"C: QUIT", "S: +OK bye"}));
        testsupport::ErrorCapture errors;
        run.e.engine.BevBtnPurgAct(true);
        ASSERT_TRUE(waitFor([&] { return purge.received("DELE 1"); }, 5000));
        std::optional<testsupport::FullDisk> disk;
        if (fullDisk) {
            disk.emplace(folder.earlier.size() + 10);
            ASSERT_TRUE(disk->active());
        } else {
            ASSERT_TRUE(QFile::remove(folder.file));
            ASSERT_TRUE(QDir().mkpath(folder.file + QStringLiteral("/inside")));
        }
        ASSERT_TRUE(waitFor([&] { return run.e.idle(); }));
        disk.reset();
        EXPECT_FALSE(purge.received("QUIT"));
        EXPECT_EQ(errors.texts,
                  QStringList({"Error ! Please contact the authors.\nHistSauver, problem while writing file!"}));
        EXPECT_EQ(run.e.histText, QStringList());
        EXPECT_EQ(run.e.history.HistMessSupp, folder.earlier);
        if (fullDisk) {
            EXPECT_EQ(folder.onDisk(), "[earlier]") << "the file as it was";
        }
        EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), SpamPurge::n);
        EXPECT_EQ(QDir(folder.data.path()).entryList(QDir::Files | QDir::Hidden),
                  fullDisk ? QStringList{"Historic Removed Mess.txt"} : QStringList())
            << "nothing left beside";
    }
}

// A refused deletion is reported to a user who reads the box for longer
// than the watchdog: the session's QUIT waits for the answer, and leaves
// with the deletion the server confirmed before already on the disk.
TEST(ScriptedServer, TheRecordIsOnTheDiskBeforeTheQuitOfAReportReadForLong)
{
    SpamPurge purge(true);
    ScriptedRun &run = purge.run;
    DataFolderHistory folder(run.e.history);
    ASSERT_TRUE(purge.fetchThen({"C: DELE 3", "S: +OK", "C: DELE 2", "S: -ERR no such message", "C: QUIT",
                                 "WAIT: 1000", "S: +OK bye"}));
    run.e.engine.pacing().watchdogTicks = 30; // half a second
    testsupport::DialogCapture dialogs({1}, 1500);
    run.e.engine.BevBtnPurgAct(false);
    ASSERT_TRUE(waitFor([&] { return dialogs.requests.size() == 1; }, 5000));
    EXPECT_FALSE(purge.received("QUIT")) << "not before the box is answered";
    ASSERT_TRUE(waitFor([&] { return purge.received("QUIT"); }, 5000));
    EXPECT_EQ(folder.onDisk(), "[earlier][Cheap viagra 3]") << "on the disk when QUIT reached the server";
    ASSERT_TRUE(waitFor([&] { return run.e.idle(); }));
    EXPECT_TRUE(purge.purgeServer->problems().isEmpty()) << purge.purgeServer->problems().join('\n').toStdString();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].explanation, "Code erreur 7 : no such message");
    EXPECT_EQ(folder.onDisk(), "[earlier][Cheap viagra 3]");
}

// A history file this run could not read is kept as a copy before its
// first replacement; when even the copy cannot be made (a file no one may
// read), the history cannot take a purge's entries and no deletion is
// sent.
TEST(ScriptedServer, NoDeletionWhenAnUnreadHistoryCannotBeKept)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    SpamPurge purge(true);
    ScriptedRun &run = purge.run;
    testsupport::ErrorCapture errors;
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const platform::FileItem savedFolder = Fncts::DossierPref;
    Fncts::DossierPref = platform::FileItem(data.path());
    auto restore = qScopeGuard([&] { Fncts::DossierPref = savedFolder; });
    const QString file = data.path() + QStringLiteral("/Historic Removed Mess.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("Objet : earlier\n") > 0);
    }
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
    run.e.history.HistCharger(platform::FileItem(file), Fncts::DefAppEncod);
    ASSERT_EQ(errors.texts.size(), 1) << "the file could not be read";
    ASSERT_TRUE(purge.fetchThen({"C: QUIT", "S: +OK bye"}));
    ASSERT_TRUE(run.e.purge(true));
    EXPECT_TRUE(purge.purgeServer->problems().isEmpty()) << purge.purgeServer->problems().join('\n').toStdString();
    EXPECT_FALSE(purge.received("DELE 3"));
    EXPECT_EQ(errors.texts.value(1), "Error ! Please contact the authors.\nHistSauver, problem while writing file!");
    EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), SpamPurge::n);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The report of a refused connection or a refused login, left open by the
// user for longer than the watchdog: the session makes no new attempt
// meanwhile and no second report opens; the answer decides (the next
// account, or the stop), each failure is reported once with its own code,
// never as a time-out, and the interface is free at the end.
TEST(ScriptedServer, AReportLeftOpenIsTheOnlyOneOfItsSession)
{
    struct Case {
        const char *name;
        bool login; // the connection is made and the login refused
        QList<int> answers;
        int boxes;
    };
    const Case cases[] = {
        {"refused connection, Continuer", false, {1, 1}, 2},
        {"refused connection, Arrêter", false, {2}, 1},
        {"refused login, Continuer", true, {1, 1}, 2},
        {"refused login, the box closed otherwise", true, {0, 0}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QByteArray> refused{"S: +OK ready", "C: USER box", "S: +OK", "C: PASS pw-box",
                                        "S: -ERR [AUTH] Authentication failed.", "DROP"};
        FakePop3Server first(refused);
        FakePop3Server second(refused);
        const RefusingPort nobody;
        RealEngine e;
        e.engine.pacing().watchdogTicks = 30; // half a second
        if (c.login) {
            ASSERT_TRUE(first.listen() && second.listen());
            e.addAccount(QStringLiteral("box"), first.port());
            e.addAccount(QStringLiteral("box"), second.port());
            e.wm.accounts[1].UserCpte = QStringLiteral("other");
        } else {
            ASSERT_NE(nobody.port(), 0);
            e.addAccount(QStringLiteral("box"), nobody.port());
            e.addAccount(QStringLiteral("other"), nobody.port());
        }
        // Each box read for three times the watchdog's silence.
        testsupport::DialogCapture dialogs(c.answers, 1500);
        e.engine.BevBtnRelAct(1, false);
        ASSERT_TRUE(waitFor([&] { return e.idle(); }, 30000));
        ASSERT_EQ(dialogs.requests.size(), c.boxes);
        EXPECT_EQ(dialogs.deepest, 1);
        for (const Fncts::DialogBoxRequest &box : dialogs.requests) {
            EXPECT_EQ(box.explanation, c.login ? QStringLiteral("Code erreur 3 : [AUTH] Authentication failed.")
                                               : QStringLiteral("Code erreur -23100 : Connection refused"));
        }
        if (c.login) {
            EXPECT_EQ(first.connections(), 1);
            EXPECT_EQ(second.connections(), c.boxes == 2 ? 1 : 0);
        }
        EXPECT_FALSE(e.win.infos.join(' ').contains("-23016")) << e.win.infos.join(" / ").toStdString();
        EXPECT_TRUE(Fncts::DrapMenu);
        EXPECT_FALSE(Fncts::ArretUrg);
        EXPECT_EQ(e.win.fetchCaption, "Relever");
    }
}

// The same for an automatic fetch, which asks nothing, and for a purge
// whose server has gone.
TEST(ScriptedServer, ARefusedConnectionIsReportedOnceByAnAutomaticFetchAndAPurge)
{
    {
        SCOPED_TRACE("automatic fetch");
        const RefusingPort nobody;
        ASSERT_NE(nobody.port(), 0);
        RealEngine e;
        e.engine.pacing().watchdogTicks = 30;
        e.addAccount(QStringLiteral("box"), nobody.port());
        e.addAccount(QStringLiteral("other"), nobody.port());
        testsupport::DialogCapture dialogs;
        e.engine.BevBtnRelAct(1, true);
        ASSERT_TRUE(waitFor([&] { return e.idle(); }, 30000));
        EXPECT_TRUE(dialogs.requests.isEmpty());
        EXPECT_EQ(e.win.infos.count("Erreur -23100 sur box"), 1) << e.win.infos.join(" / ").toStdString();
        EXPECT_EQ(e.win.infos.count("Erreur -23100 sur other"), 1);
        EXPECT_FALSE(e.win.infos.join(' ').contains("-23016"));
        EXPECT_TRUE(Fncts::DrapMenu);
    }
    {
        SCOPED_TRACE("purge");
        const RefusingPort nobody;
        ASSERT_NE(nobody.port(), 0);
        SpamPurge purge;
        ASSERT_TRUE(purge.fetchThen({}));
        purge.run.e.engine.pacing().watchdogTicks = 30;
        purge.run.e.wm.accounts[0].PortIn = nobody.port();
        testsupport::DialogCapture dialogs({1}, 1500);
        ASSERT_TRUE(purge.run.e.purge(false));
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests[0].explanation, QStringLiteral("Code erreur -23100 : Connection refused"));
        EXPECT_EQ(dialogs.deepest, 1);
        EXPECT_TRUE(purge.run.e.histText.isEmpty());
        EXPECT_TRUE(Fncts::DrapMenu);
        EXPECT_EQ(purge.run.e.win.purgeCaption, "Purger");
    }
}

// A server without UIDL: the purge proves the message by its whole answer.
// After another client deleted message 1, a look-alike with the very same
// header lines stands at the spam's number; its body tells it apart.
TEST(ScriptedServer, PurgeWithoutUniqueIdsComparesTheWholeAnswer)
{
    const auto answer = [](const QByteArray &body, const QByteArray &subject = "Cheap viagra") {
        return QList<QByteArray>{"S: +OK", "S: From: Promo <promo@example.org>", "S: To: me@example.com",
                                 "S: Subject: " + subject, "S: Date: Mon, 3 Jun 2024 10:00:00 +0200", "S: ",
                                 "S: " + body, "S: ."};
    };
    const QList<QByteArray> spam = answer("Offer 2.");
    const QList<QByteArray> friendMail = answer("From a friend.");
    const QList<QByteArray> quit{"C: QUIT", "S: +OK bye"};
    struct Case {
        const char *name;
        QList<QByteArray> atNumber2;
        bool deleted;
    };
    for (const Case &c : {Case{"the spam itself", spam, true}, Case{"a look-alike moved into its number", friendMail, false}}) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> fetch = login();
        fetch << "C: STAT" << "S: +OK 3 900" << "C: UIDL" << "S: -ERR unknown command" << "C: TOP 1 50" << answer("Hello.", "News")
              << "C: TOP 2 50" << spam << "C: TOP 3 50" << friendMail << quit;
        ScriptedRun run(fetch);
        run.e.wm.DicoPasser = {QStringLiteral("friend")};
        ASSERT_TRUE(run.fetch());
        ASSERT_TRUE(run.server.problems().isEmpty()) << run.server.problems().join('\n').toStdString();
        ASSERT_EQ(run.e.column(MsgCol::MarqueMess), QStringList({"inco", "spam", "connu"}));

        QList<QByteArray> purge = login();
        purge << "C: TOP 2 20" << c.atNumber2;
        if (c.deleted)
            purge << "C: DELE 2" << "S: +OK";
        FakePop3Server purgeServer(purge + quit);
        ASSERT_TRUE(purgeServer.listen());
        run.e.wm.accounts[0].PortIn = purgeServer.port();
        testsupport::DialogCapture dialogs;
        ASSERT_TRUE(run.e.purge(true));
        EXPECT_TRUE(purgeServer.problems().isEmpty()) << purgeServer.problems().join('\n').toStdString();
        EXPECT_EQ(run.e.engine.state().TampAlerte.isEmpty(), c.deleted);
        EXPECT_EQ(run.e.histText.size(), c.deleted ? 1 : 0);
    }
}
