// The POP3 client against the scripted fake server.
#include "platform/Pop3SocketClient.h"

#include "support/FakePop3Server.h"
#include "support/QtPrinters.h"
#include "support/TestCertificates.h"
#include "support/VirtualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslError>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::Pop3SocketClient;
using testsupport::FakePop3Server;
using testsupport::Pop3EventLog;
using testing::IsEmpty;

namespace {

// The greeting carries a bracketed timestamp, which an APOP login needs; the cases that greet with
// a bare "+OK ready" have none.
const QByteArray kGreeting = "S: +OK POP3 ready <1896.697170952@dbc.mtview.ca.us>";
// The script lines every USER and PASS session starts with: "S:" lines are sent by the fake
// server, "C:" lines are what the client must send.
const QList<QByteArray> kUserLogin = {kGreeting, "C: USER bob", "S: +OK", "C: PASS secret", "S: +OK logged in"};

// Defaults give a plain USER and PASS login with a 1 MiB answer limit; silence and progress limits
// are left at 0 unless a case sets them.
struct Settings {
    QString user = QStringLiteral("bob");
    QString password = QStringLiteral("secret");
    bool apop = false;
    qint64 sizeLimit = 1 << 20;
    int silenceMs = 0;
    int progressWindowMs = 0;
    qint64 progressMinBytes = 0;
};

// One session against the fake, played as the mailbox session plays it.
struct Session {
    // Only settings are copied here; the port is unknown until the server listens, so start() sets
    // it.
    explicit Session(QList<QByteArray> script, const Settings &s = {}) : server(std::move(script))
    {
        client.Address = QStringLiteral("127.0.0.1");
        client.Username = s.user;
        client.Password = s.password;
        client.IsEncryptPassword = s.apop;
        client.answerSizeLimit = s.sizeLimit;
        client.silenceTimeoutMs = s.silenceMs;
        client.progressWindowMs = s.progressWindowMs;
        client.progressMinBytes = s.progressMinBytes;
    }

    // Callers must call server.listen() first, since server.port() is read here.
    void start(const QStringList &requests)
    {
        client.Port = server.port();
        // The requests are queued in the log before Connect, so the session can send them in order
        // as the connection advances.
        log.playSession(requests);
        // Connect runs through log.call, so any event delivered while the call is still running is
        // counted in eventsInsideCalls.
        log.call([&] { client.Connect(); });
    }

    FakePop3Server server;
    Pop3SocketClient client;
    // Declared after client, so the log is built from a constructed client and destroyed before
    // it.
    Pop3EventLog log{&client};
};

// The answer the client keeps for kFullSession's TOP: "..dot line" has its doubled dot removed and
// the final "." line is not part of the message.
const QByteArray kTopAnswer = "Subject: Hello\r\nFrom: a@example.org\r\n\r\n.dot line\r\nsecond\r\n";

// want lists the events in the order they must come; settings only change what differs from
// Settings' defaults.
struct Dialogue {
    const char *name;
    QList<QByteArray> script;
    QStringList requests;
    QStringList want;
    Settings settings;
};

const Dialogue kFullSession = {
    "USER and PASS, STAT, TOP, DELE, QUIT",
    kUserLogin
        + QList<QByteArray>{"C: STAT", "S: +OK 2 320", "C: TOP 1 2", "S: +OK top follows", "S: Subject: Hello",
                            "S: From: a@example.org", "S: ", "S: ..dot line", "S: second", "S: .", "C: DELE 1",
                            "S: +OK deleted", "C: QUIT", "S: +OK bye"},
    {"STAT", "TOP 1 2", "DELE 1", "QUIT"},
    {"ConnectionEstablished plain", "LoginSuccessful", "MessageCount 2", "TopLinesRetrieved 1", "MessageDeleted 1",
     "Disconnected"},
    {}};

// With split true, the fake server sends each reply a byte at a time, so reply lines reach the
// client in pieces.
void check(const Dialogue &c, bool split)
{
    SCOPED_TRACE(testing::Message() << c.name << (split ? ", byte by byte" : ""));
    Session run(c.script, c.settings);
    run.server.setSplitEveryByte(split);
    ASSERT_TRUE(run.server.listen());
    run.start(c.requests);
    // Waits until as many events as expected have arrived or 5000 ms pass, so a missing event
    // shows up as a mismatch below rather than a hang.
    run.log.waitForCount(c.want.size(), 5000, 20);
    EXPECT_EQ(Pop3EventLog::lines(run.log.events), Pop3EventLog::lines(c.want));
    EXPECT_THAT(run.server.problems(), IsEmpty());
    // No event may be delivered while a client call is still running.
    EXPECT_EQ(run.log.eventsInsideCalls, 0);
    EXPECT_FALSE(run.client.IsConnected());
    // quitSent must hold whenever the script expects QUIT, and quitAnswered only when the line
    // after it is a "+OK"; so the "QUIT refused" case expects QUIT sent but not answered.
    const qsizetype quit = c.script.indexOf("C: QUIT");
    EXPECT_EQ(run.client.quitAnswered(), quit >= 0 && c.script.value(quit + 1).startsWith("S: +OK"));
    EXPECT_EQ(run.client.quitSent(), quit >= 0);
    // The message check applies only to dialogues that fetched message 1 with TOP.
    if (c.want.contains(QStringLiteral("TopLinesRetrieved 1"))) {
        ASSERT_EQ(run.log.messages.size(), 1);
        EXPECT_EQ(run.log.messages[0].rawSource(), kTopAnswer);
        EXPECT_EQ(run.log.messages[0].header("Subject"), QByteArray("Hello"));
    }
}

} // namespace

TEST(Pop3Client, Dialogues)
{
    // The last number of a ServerError event is the message number the failing request named, or 0
    // when it named none: "TOP refused" gives 7 and "DELE refused" gives 3. In each failing case
    // the client still ends with Disconnected.
    const Dialogue cases[] = {
        kFullSession,
        {"APOP",
         {kGreeting, "C: APOP mrose c4c9334bac560ecc979e58001b3e22fb", "S: +OK maildrop has 1 message", "C: QUIT",
          "S: +OK"},
         {"QUIT"},
         {"ConnectionEstablished plain", "LoginSuccessful", "Disconnected"},
         {.user = QStringLiteral("mrose"), .password = QStringLiteral("tanstaaf"), .apop = true}},
        {"APOP without a timestamp sends no login",
         {"S: +OK ready", "C: QUIT", "S: +OK"},
         {},
         {"ConnectionEstablished plain", "ServerError -23005 APOP: no timestamp in the greeting 0", "Disconnected"},
         {.apop = true}},
        {"greeting refused", {"S: -ERR busy", "C: QUIT", "S: +OK"}, {},
         {"ConnectionEstablished plain", "ServerError 1 busy 0", "Disconnected"},
         {}},
        {"USER refused", {kGreeting, "C: USER bob", "S: -ERR who?", "C: QUIT", "S: +OK"}, {},
         {"ConnectionEstablished plain", "ServerError 2 who? 0", "Disconnected"},
         {}},
        {"PASS refused",
         {kGreeting, "C: USER bob", "S: +OK", "C: PASS secret", "S: -ERR [AUTH] Authentication failed.", "C: QUIT",
          "S: +OK"},
         {},
         {"ConnectionEstablished plain", "ServerError 3 [AUTH] Authentication failed. 0", "Disconnected"},
         {}},
        {"APOP refused",
         {kGreeting, "C: APOP mrose c4c9334bac560ecc979e58001b3e22fb", "S: -ERR denied", "C: QUIT", "S: +OK"},
         {},
         {"ConnectionEstablished plain", "ServerError 4 denied 0", "Disconnected"},
         {.user = QStringLiteral("mrose"), .password = QStringLiteral("tanstaaf"), .apop = true}},
        {"STAT refused", kUserLogin + QList<QByteArray>{"C: STAT", "S: -ERR locked", "C: QUIT", "S: +OK"}, {"STAT"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError 5 locked 0", "Disconnected"},
         {}},
        {"TOP refused, with the number asked",
         kUserLogin + QList<QByteArray>{"C: TOP 7 5", "S: -ERR no such message", "C: QUIT", "S: +OK"}, {"TOP 7 5"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError 6 no such message 7", "Disconnected"},
         {}},
        {"DELE refused", kUserLogin + QList<QByteArray>{"C: DELE 3", "S: -ERR already deleted", "C: QUIT", "S: +OK"},
         {"DELE 3"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError 7 already deleted 3", "Disconnected"},
         {}},
        {"QUIT refused", kUserLogin + QList<QByteArray>{"C: QUIT", "S: -ERR some messages not removed"}, {"QUIT"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError 8 some messages not removed 0",
          "Disconnected"},
         {}},
        {"server text read as Latin-1", {"S: -ERR d\xe9j\xe0", "C: QUIT", "S: +OK"}, {},
         {"ConnectionEstablished plain", QString::fromUtf8("ServerError 1 déjà 0"), "Disconnected"},
         {}},
        {"silent server", {kGreeting, "C: USER bob", "SILENT"}, {},
         {"ConnectionEstablished plain", "ServerError -23016 Timeout Error 0", "Disconnected"},
         {.silenceMs = 150}},
        {"silent server after a request",
         kUserLogin + QList<QByteArray>{"C: TOP 2 0", "S: +OK", "S: Subject: x", "SILENT"}, {"TOP 2 0"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23016 Timeout Error 2", "Disconnected"},
         {.silenceMs = 150}},
        {"dropped in the middle of TOP",
         kUserLogin + QList<QByteArray>{"C: TOP 4 3", "S: +OK", "S: Subject: x", "DROP"}, {"TOP 4 3"},
         {"ConnectionEstablished plain", "LoginSuccessful",
          "ServerError -23101 The remote host closed the connection 4", "Disconnected"},
         {}},
        // Before QUIT the session's deletions are lost: no plain end.
        {"dropped while idle after the login", kUserLogin + QList<QByteArray>{"DROP"}, {},
         {"ConnectionEstablished plain", "LoginSuccessful",
          "ServerError -23101 The remote host closed the connection 0", "Disconnected"},
         {}},

        {"answer over the size limit",
         kUserLogin
             + QList<QByteArray>{"C: TOP 1 9", "S: +OK", "S: Subject: a subject long enough to pass the limit set",
                                 "S: ."},
         {"TOP 1 9"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23006 Answer too long 1", "Disconnected"},
         {.sizeLimit = 60}},
        {"an answer that is not POP3", kUserLogin + QList<QByteArray>{"C: STAT", "S: hello there", "SILENT"},
         {"STAT"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23007 hello there 0", "Disconnected"},
         {}},
        {"STAT reply without a count", kUserLogin + QList<QByteArray>{"C: STAT", "S: +OK many", "SILENT"}, {"STAT"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23007 +OK many 0", "Disconnected"},
         {}},
        {"UIDL list and one id",
         kUserLogin
             + QList<QByteArray>{"C: UIDL", "S: +OK", "S: 1 whqtswO00WBw418f9t5JxYwZ", "S: 2 QhdPYR:00WBw1Ph7x7",
                                 "S: .", "C: UIDL 2", "S: +OK 2 QhdPYR:00WBw1Ph7x7", "C: QUIT", "S: +OK"},
         {"UIDL", "UIDL 2", "QUIT"},
         {"ConnectionEstablished plain", "LoginSuccessful", "UniqueIdList 1=whqtswO00WBw418f9t5JxYwZ 2=QhdPYR:00WBw1Ph7x7",
          "UniqueIdRetrieved 2 QhdPYR:00WBw1Ph7x7", "Disconnected"},
         {}},
        // UIDL is optional: a server without it is no error for the list...
        {"UIDL list refused", kUserLogin + QList<QByteArray>{"C: UIDL", "S: -ERR unknown command", "C: QUIT", "S: +OK"},
         {"UIDL", "QUIT"},
         {"ConnectionEstablished plain", "LoginSuccessful", "UniqueIdList unsupported", "Disconnected"},
         {}},
        // ...but one message's id that cannot be had is.
        {"UIDL n refused", kUserLogin + QList<QByteArray>{"C: UIDL 3", "S: -ERR no such message", "C: QUIT", "S: +OK"},
         {"UIDL 3"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError 9 no such message 3", "Disconnected"},
         {}},
        {"UIDL n answered for another number",
         kUserLogin + QList<QByteArray>{"C: UIDL 3", "S: +OK 4 abc", "SILENT"}, {"UIDL 3"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23007 +OK 4 abc 3", "Disconnected"},
         {}},
        // A list that cannot tell two messages apart proves nothing: the
        // connection is dropped, as for any answer that is not POP3.
        {"UIDL list with one id twice",
         kUserLogin + QList<QByteArray>{"C: UIDL", "S: +OK", "S: 1 same", "S: 2 same", "S: .", "SILENT"}, {"UIDL"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23007 2 same 0", "Disconnected"},
         {}},
        {"UIDL list over the size limit",
         kUserLogin
             + QList<QByteArray>{"C: UIDL", "S: +OK", "S: 1 a-unique-id-long-enough", "S: 2 another-unique-id-long-enough",
                                 "S: ."},
         {"UIDL"},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23006 Answer too long 0", "Disconnected"},
         {.sizeLimit = 60}},
        {"bytes nobody asked for",
         {kGreeting, "C: USER bob", "S: +OK", "C: PASS secret", "S: +OK logged in", "S: ?", "SILENT"},
         {},
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23007 ? 0", "Disconnected"},
         {}},
    };
    // Every dialogue runs with whole replies; the byte-by-byte runs are in RepliesByteByByte.
    for (const Dialogue &c : cases)
        check(c, false);
}

// Replies that reach the client one byte per read.
TEST(Pop3Client, RepliesByteByByte)
{
    // Byte-sized pieces check that reply lines, the UIDL list and a dropped TOP are assembled the
    // same way when every read holds one byte.
    const Dialogue cases[] = {
        kFullSession,
        {"UIDL list",
         kUserLogin + QList<QByteArray>{"C: UIDL", "S: +OK 2 messages", "S: 1 a1", "S: 2 b2", "S: .", "C: QUIT", "S: +OK"},
         {"UIDL", "QUIT"},
         {"ConnectionEstablished plain", "LoginSuccessful", "UniqueIdList 1=a1 2=b2", "Disconnected"},
         {}},
        {"dropped in the middle of TOP",
         kUserLogin + QList<QByteArray>{"C: TOP 4 3", "S: +OK", "S: Subject: x", "DROP"}, {"TOP 4 3"},
         {"ConnectionEstablished plain", "LoginSuccessful",
          "ServerError -23101 The remote host closed the connection 4", "Disconnected"},
         {}},
    };
    for (const Dialogue &c : cases)
        check(c, true);
}

// A server that sends its answer a byte at a time, each soon enough for the
// silence time-out never to run out: the answer's deadline ends it, and
// answers that come within it are not touched.
TEST(Pop3Client, ATrickleEndsAndASteadyLongAnswerIsReadWhole)
{
    // The greeting has no timestamp, which is harmless here because these cases log in with USER
    // and PASS.
    const QList<QByteArray> login = {"S: +OK", "C: USER bob", "S: +OK", "C: PASS secret", "S: +OK"};
    // Each line is 1022 letters plus CRLF, 1024 bytes, so count lines make a message of count KiB,
    // which the size column checks.
    auto longLines = [](int count) {
        QList<QByteArray> lines;
        for (int i = 0; i < count; ++i)
            lines << "S: " + QByteArray(1022, char('a' + i % 26));
        return lines;
    };
    struct Case {
        const char *name;
        QList<QByteArray> answer;
        int bytesPerWrite;
        qint64 atMostMs;
        QStringList want;
        qsizetype size; // of the message read
    };
    // bytesPerWrite is how many bytes go out every 20 ms, atMostMs bounds the case's run time, and
    // size is the expected length of the message kept, or 0 when none is kept.
    const Case cases[] = {
        // About 4 s at 20 ms a byte, 25 bytes a window.
        {"a trickle", QList<QByteArray>{"S: +OK", "S: " + QByteArray(200, 'x'), "S: ."}, 1, 2500,
         {"ConnectionEstablished plain", "LoginSuccessful", "ServerError -23016 Timeout Error 1", "Disconnected"}, 0},
        // 256 KiB in about 2.6 s, 2 KiB every 20 ms: far longer than a
        // window, and well above its least.
        {"a long answer arriving steadily", QList<QByteArray>{"S: +OK"} + longLines(256) + QList<QByteArray>{"S: ."},
         2048, 10000, {"ConnectionEstablished plain", "LoginSuccessful", "TopLinesRetrieved 1", "Disconnected"},
         256 * 1024},
        // The first byte comes late in a window measured from the request:
        // that window would hold less than its least while the answer
        // streams at 256 bytes every 20 ms (6 KiB a window).
        {"a steady answer beginning late",
         QList<QByteArray>{"WAIT: 400", "S: +OK"} + longLines(16) + QList<QByteArray>{"S: ."}, 256, 10000,
         {"ConnectionEstablished plain", "LoginSuccessful", "TopLinesRetrieved 1", "Disconnected"}, 16 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A 1000 ms silence limit never fires while bytes come every 20 ms; the 500 ms window with
        // its least of 2048 bytes is what can end a slow answer.
        Session run(login + QList<QByteArray>{"C: TOP 1 5"} + c.answer + QList<QByteArray>{"C: QUIT", "S: +OK"},
                    {.silenceMs = 1000, .progressWindowMs = 500, .progressMinBytes = 2048});
        run.server.setSplitEveryByte(true);
        run.server.setByteIntervalMs(20);
        // A trickle of 1 byte every 20 ms gives 25 bytes a window, far under 2048, so the answer
        // ends in a timeout before its 200 bytes are all in.
        run.server.setBytesPerWrite(c.bytesPerWrite);
        ASSERT_TRUE(run.server.listen());
        QElapsedTimer clock;
        clock.start();
        run.start({QStringLiteral("TOP 1 5"), QStringLiteral("QUIT")});
        // 12000 ms leaves room for the long answer, whose 262144 bytes at 2048 every 20 ms take
        // 128 writes, about 2.6 s.
        run.log.waitForCount(c.want.size(), 12000, 20);
        EXPECT_EQ(Pop3EventLog::lines(run.log.events), Pop3EventLog::lines(c.want));
        // The trickle must end well before its roughly 4 s of bytes could finish, which the 2500
        // ms bound enforces.
        EXPECT_LT(clock.elapsed(), c.atMostMs);
        EXPECT_FALSE(run.client.IsConnected());
        if (c.size > 0) {
            ASSERT_EQ(run.log.messages.size(), 1);
            // The whole steady answer is kept: 256 lines of 1024 bytes give exactly 256 * 1024.
            EXPECT_EQ(run.log.messages[0].rawSource().size(), c.size);
        }
    }
}

// QUIT leaves only once what it commits is safe: the hook is asked when
// every answer before QUIT is in, with the deletions the server confirmed,
// before QUIT is written; when it says no, QUIT never leaves and the
// connection ends without an error.
TEST(Pop3Client, QuitWaitsForItsHook)
{
    // DELE 2 is refused, so the hook must be told only of 1 and 3.
    const QList<QByteArray> deletions = {"C: DELE 1", "S: +OK", "C: DELE 2", "S: -ERR no such message", "C: DELE 3",
                                         "S: +OK"};
    struct Case {
        const char *name;
        bool allow;
        QStringList want;
    };
    const Case cases[] = {
        {"allowed", true,
         {"LoginSuccessful", "MessageDeleted 1", "ServerError 7 no such message 2", "MessageDeleted 3", "Disconnected"}},
        {"refused", false,
         {"LoginSuccessful", "MessageDeleted 1", "ServerError 7 no such message 2", "MessageDeleted 3", "Disconnected"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // When the hook refuses, the script holds no QUIT at all, so a QUIT sent anyway would show
        // up among the server's problems.
        Session run(kUserLogin + deletions + (c.allow ? QList<QByteArray>{"C: QUIT", "S: +OK bye"} : QList<QByteArray>{}));
        ASSERT_TRUE(run.server.listen());
        QList<QList<qint64>> asked;
        QList<QByteArray> receivedThen;
        // The hook records what it was told and what the server had received at that moment, which
        // shows both that the DELE answers were in and that QUIT was not yet written.
        run.client.beforeQuit = [&](const QList<qint64> &deleted) {
            asked << deleted;
            receivedThen = run.server.received();
            return c.allow;
        };
        run.start({QStringLiteral("DELE 1"), QStringLiteral("DELE 2"), QStringLiteral("DELE 3"), QStringLiteral("QUIT")});
        // One more than want, because the ConnectionEstablished event is also counted.
        run.log.waitForCount(c.want.size() + 1, 5000);
        // The removed first event is the connection event, which is the same in both cases.
        run.log.events.removeFirst(); // ConnectionEstablished
        EXPECT_EQ(Pop3EventLog::lines(run.log.events), Pop3EventLog::lines(c.want));
        // Exactly one call, with the confirmed deletions 1 and 3 in the order sent.
        EXPECT_EQ(asked, QList<QList<qint64>>({{1, 3}}));
        // DELE 3 being the last line received when the hook ran means QUIT had not gone out yet.
        EXPECT_EQ(receivedThen.value(receivedThen.size() - 1), "DELE 3") << "every answer before QUIT was in";
        // A refused hook keeps QUIT off the wire, and the connection still ends with a plain
        // Disconnected and no error.
        EXPECT_EQ(run.server.received().contains("QUIT"), c.allow);
        EXPECT_EQ(run.client.quitSent(), c.allow);
        EXPECT_FALSE(run.client.IsConnected());
    }
}

// Settings that cannot be used are refused before any connection is made,
// with the event delivered later, never inside the call.
TEST(Pop3Client, RefusedBeforeConnecting)
{
    // A NUL character, which would end or cut a protocol line.
    const QChar nul(0);
    const struct {
        const char *name;
        std::function<void(Pop3SocketClient &)> tweak;
        QString want;
    } cases[] = {
        {"CR LF in the user name", [](auto &c) { c.Username = QStringLiteral("bob\r\nDELE 1"); },
         QStringLiteral("ServerError -23002 User name or password holds a line break or NUL 0")},
        {"LF in the password", [](auto &c) { c.Password = QStringLiteral("se\ncret"); },
         QStringLiteral("ServerError -23002 User name or password holds a line break or NUL 0")},
        {"NUL in the password", [&](auto &c) { c.Password = QStringLiteral("se") + nul + QStringLiteral("cret"); },
         QStringLiteral("ServerError -23002 User name or password holds a line break or NUL 0")},
        {"no server", [](auto &c) { c.Address.clear(); },
         QStringLiteral("ServerError -23001 Invalid server, port or TLS type 0")},
        {"port 0", [](auto &c) { c.Port = 0; },
         QStringLiteral("ServerError -23001 Invalid server, port or TLS type 0")},
        {"port 65536", [](auto &c) { c.Port = 65536; },
         QStringLiteral("ServerError -23001 Invalid server, port or TLS type 0")},
        {"TLS type 2", [](auto &c) { c.SSLConnectionType = 2; },
         QStringLiteral("ServerError -23001 Invalid server, port or TLS type 0")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty script, because no connection must ever reach the server.
        Session run({});
        ASSERT_TRUE(run.server.listen());
        run.client.Port = run.server.port();
        // Each tweak spoils one setting after the valid port is set, so that setting alone is what
        // gets refused.
        c.tweak(run.client);
        run.log.call([&] { run.client.Connect(); });
        // Nothing may be delivered during Connect itself; the refusal must arrive later from the
        // event loop.
        EXPECT_THAT(run.log.events, IsEmpty());
        run.log.waitForCount(1, 2000, 20);
        EXPECT_EQ(Pop3EventLog::lines(run.log.events), c.want.toStdString());
        // No TCP connection was made, so bad settings are refused before any connect attempt.
        EXPECT_EQ(run.server.connections(), 0);
        EXPECT_FALSE(run.client.IsConnected());
    }
}

// The port the tests hand out for "nothing answers there" refuses the
// client's connection, and stays taken while it is held: no other program
// can start listening on it meanwhile and answer.
TEST(Pop3Client, AConnectionToARefusingPortIsRefused)
{
    // Held for the whole test, so the port cannot be reused meanwhile.
    const testsupport::RefusingPort nobody;
    ASSERT_NE(nobody.port(), 0);
    QTcpServer other;
    // A failed listen on the same port shows the port is still taken while nobody is held.
    EXPECT_FALSE(other.listen(QHostAddress(QHostAddress::LocalHost), nobody.port())) << "the port was free";
    Pop3SocketClient client;
    Pop3EventLog log(&client);
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = nobody.port();
    log.call([&] { client.Connect(); });
    // Up to 10000 ms, since a refused connection is reported by the system rather than by a server
    // script.
    log.waitForCount(1, 10000, 50);
    EXPECT_EQ(Pop3EventLog::lines(log.events), "ServerError -23100 Connection refused 0");
    EXPECT_FALSE(client.IsConnected());
}

// Six requests made without a connection: the three mailbox requests each report Not connected
// with their message number, and the three ways of disconnecting report nothing at all.
TEST(Pop3Client, RequestsWithoutALoginAreRefused)
{
    Pop3SocketClient client;
    Pop3EventLog log(&client);
    log.call([&] {
        client.CountMessages();
        client.RetrieveLines(1, 5);
        client.RemoveMessageAt(2);
        client.DisconnectFromServer();
        client.Disconnect();
        client.Close();
    });
    // Three events: CountMessages gives 0, RetrieveLines(1, 5) gives 1 and RemoveMessageAt(2)
    // gives 2.
    log.waitForCount(3, 2000, 50);
    EXPECT_EQ(Pop3EventLog::lines(log.events),
              Pop3EventLog::lines({QStringLiteral("ServerError -23003 Not connected 0"),
                                   QStringLiteral("ServerError -23003 Not connected 1"),
                                   QStringLiteral("ServerError -23003 Not connected 2")}));
    EXPECT_EQ(log.eventsInsideCalls, 0);
}

// Disconnect() ends the connection without QUIT: one Disconnected, nothing
// more from Close(), and the client connects again afterwards.
TEST(Pop3Client, DisconnectedOncePerConnection)
{
    // The server goes silent after the login, so the connection stays open until the client ends
    // it.
    Session first(kUserLogin + QList<QByteArray>{"SILENT"});
    ASSERT_TRUE(first.server.listen());
    first.start({});
    ASSERT_TRUE(first.log.waitFor(QStringLiteral("LoginSuccessful")));
    EXPECT_TRUE(first.client.IsConnected());
    // Disconnect, Close and a second Disconnect in a row must yield a single Disconnected for the
    // connection.
    first.log.call([&] {
        first.client.Disconnect();
        first.client.Close();
        first.client.Disconnect();
    });
    first.log.waitForCount(3, 2000, 50);
    EXPECT_EQ(Pop3EventLog::lines(first.log.events), Pop3EventLog::lines({QStringLiteral("ConnectionEstablished plain"),
                                             QStringLiteral("LoginSuccessful"), QStringLiteral("Disconnected")}));
    // Disconnect sends no QUIT, so no QUIT can have been answered.
    EXPECT_FALSE(first.client.quitAnswered());
    EXPECT_FALSE(first.client.IsConnected());

    // A second server with its own script checks that the same client object connects again after
    // the first connection ended.
    FakePop3Server second(kUserLogin + QList<QByteArray>{"C: QUIT", "S: +OK"});
    ASSERT_TRUE(second.listen());
    first.client.Port = second.port();
    first.log.events.clear();
    // DisconnectFromServer is called from inside the LoginSuccessful handler, so a request made
    // during event delivery is tested too.
    first.log.onEvent = [&](const QString &e) {
        if (e == QStringLiteral("LoginSuccessful"))
            first.client.DisconnectFromServer();
    };
    first.log.call([&] { first.client.Connect(); });
    first.log.waitForCount(3, 5000, 50);
    EXPECT_EQ(Pop3EventLog::lines(first.log.events), Pop3EventLog::lines({QStringLiteral("ConnectionEstablished plain"),
                                             QStringLiteral("LoginSuccessful"), QStringLiteral("Disconnected")}));
    // This time the client ended with QUIT and got "+OK", unlike Disconnect above.
    EXPECT_TRUE(first.client.quitAnswered());
    EXPECT_THAT(second.problems(), IsEmpty());
    EXPECT_EQ(first.log.eventsInsideCalls, 0);
}

TEST(Pop3Client, Tls)
{
    // The certificates are made once and shared; a setup error is reported instead of failing each
    // case.
    const testsupport::TestCertificates &certs = testsupport::TestCertificates::shared();
    ASSERT_TRUE(certs.error().isEmpty()) << certs.error().toStdString();
    const QList<QByteArray> fullScript = kUserLogin + QList<QByteArray>{"C: STAT", "S: +OK 3 900", "C: QUIT", "S: +OK"};
    const QStringList fullEvents = {QStringLiteral("ConnectionEstablished TLS"), QStringLiteral("LoginSuccessful"),
                                    QStringLiteral("MessageCount 3"), QStringLiteral("Disconnected")};
    // Builds the expected event from the client's code for a failed handshake and Qt's text for
    // the given SSL error, with message number 0.
    const auto failed = [](QSslError::SslError e) {
        return QStringList{QStringLiteral("ServerError %1 %2 0")
                               .arg(platform::pop3error::socketErrorCode(QAbstractSocket::SslHandshakeFailedError))
                               .arg(QSslError(e).errorString())};
    };
    const struct {
        const char *name;
        const testsupport::TestServerIdentity *identity; // null: the server speaks plain POP3
        bool trustCa;
        int tlsType;
        QString host;
        QList<QByteArray> script;
        QStringList want;
    } cases[] = {
        {"trusted", &certs.server(), true, 1, QStringLiteral("127.0.0.1"), fullScript, fullEvents},
        {"TLS 1.0 or later", &certs.server(), true, 3, QStringLiteral("127.0.0.1"), fullScript, fullEvents},
        {"TLS 1.2 or later", &certs.server(), true, 5, QStringLiteral("127.0.0.1"), fullScript, fullEvents},
        {"authority not trusted", &certs.server(), false, 1, QStringLiteral("127.0.0.1"), {"SILENT"},
         failed(QSslError::UnableToGetLocalIssuerCertificate)},
        {"certificate for another host", &certs.otherHost(), true, 1, QStringLiteral("127.0.0.1"), {"SILENT"},
         failed(QSslError::HostNameMismatch)},
        {"server without TLS", nullptr, true, 1, QStringLiteral("127.0.0.1"), {kGreeting, "SILENT"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Session run(c.script);
        // Without an identity the fake server answers in plain text, so the client's TLS handshake
        // meets a plain greeting.
        if (c.identity)
            run.server.setTls(*c.identity);
        ASSERT_TRUE(run.server.listen());
        run.client.Address = c.host;
        run.client.SSLEnabled = true;
        run.client.SSLConnectionType = c.tlsType;
        // Without the test authority added, the server's certificate cannot be traced to a trusted
        // issuer, which gives the expected UnableToGetLocalIssuerCertificate.
        if (c.trustCa)
            run.client.extraCaCertificates = {certs.caCertificate()};
        run.start({QStringLiteral("STAT"), QStringLiteral("QUIT")});
        // An empty want marks the plain server, whose exact error depends on how the handshake
        // breaks, so only the event's leading code is checked.
        if (c.want.isEmpty()) {
            // A plain answer to a TLS greeting: the handshake fails, and
            // nothing of the dialogue ever starts.
            run.log.waitForCount(1, 5000, 50);
            ASSERT_EQ(run.log.events.size(), 1);
            EXPECT_TRUE(run.log.events[0].startsWith(QStringLiteral("ServerError -231")))
                << run.log.events[0].toStdString();
        } else {
            run.log.waitForCount(c.want.size(), 5000, 50);
            EXPECT_EQ(Pop3EventLog::lines(run.log.events), Pop3EventLog::lines(c.want));
        }
        // Cases that did not complete must never have sent the password, checked against
        // everything the server received.
        if (c.want == fullEvents)
            EXPECT_THAT(run.server.problems(), IsEmpty());
        else // the password never goes over a connection that is not trusted
            EXPECT_FALSE(run.server.received().join('\n').contains("secret"));
        EXPECT_EQ(run.log.eventsInsideCalls, 0);
    }
}

// ---- Timing: a command leaves at once, an answer knows when it came -------------

namespace {

// A server on 127.0.0.1 driven by the test itself, one line at a time,
// through plain sockets: what it reads is what has left the client,
// whatever the client's event loop does.
class LineServer {
public:
    // Binding to loopback with port 0 lets the system choose a free port, which getsockname then
    // reads back.
    LineServer()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // ok_ is false if any step fails; callers check ok() before using the port.
        ok_ = listen_ >= 0 && ::bind(listen_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::listen(listen_, 1) == 0 && ::getsockname(listen_, reinterpret_cast<sockaddr *>(&a), &len) == 0;
        port_ = ntohs(a.sin_port);
    }
    ~LineServer()
    {
        // Both sockets are closed, either one possibly still -1 when setup or accept failed.
        for (int fd : {listen_, peer_}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    bool ok() const { return ok_; }
    quint16 port() const { return port_; }

    // Accepts the client, running the client's event loop meanwhile.
    bool accept()
    {
        // Up to 5000 ms, running Qt events between short polls, because the client's connect runs
        // on this same thread and would stall while the listening socket is waited on.
        for (QElapsedTimer t = started(); peer_ < 0 && t.elapsed() < 5000;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (readable(listen_, 5))
                peer_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        }
        return peer_ >= 0;
    }
    // A blocking write, so the bytes are handed to the socket before the call returns; a short
    // write is ignored.
    void send(const QByteArray &bytes) { [[maybe_unused]] const ssize_t n = ::write(peer_, bytes.data(), size_t(bytes.size())); }
    // The client's next line; the client's event loop runs meanwhile only
    // when spin is true. Empty when none came within ms.
    QByteArray line(bool spin, int ms = 5000)
    {
        // The returned line keeps its line end; bytes read past it stay in in_ for the next call.
        for (QElapsedTimer t = started(); t.elapsed() < ms;) {
            const qsizetype end = in_.indexOf('\n');
            if (end >= 0) {
                const QByteArray l = in_.left(end + 1);
                in_.remove(0, end + 1);
                return l;
            }
            if (spin)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (readable(peer_, 2)) {
                char buf[1024];
                const ssize_t n = ::read(peer_, buf, sizeof buf);
                // A closed or failed connection gives an empty result at once instead of waiting
                // out ms.
                if (n <= 0)
                    return {};
                in_.append(buf, n);
            }
        }
        return {};
    }

private:
    static QElapsedTimer started()
    {
        QElapsedTimer t;
        t.start();
        return t;
    }
    // Waits at most ms for fd to have data; a timeout or a poll error both read as not readable.
    static bool readable(int fd, int ms)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

    int listen_ = -1;
    int peer_ = -1;
    quint16 port_ = 0;
    bool ok_ = false;
    QByteArray in_;
};

// Connects client to server and logs it in with USER and PASS.
void logIn(Pop3SocketClient &client, LineServer &server)
{
    // The client is driven step by step: each server line is awaited before the next answer is
    // sent, so the USER and PASS order is checked.
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = server.port();
    client.Username = QStringLiteral("bob");
    client.Password = QStringLiteral("secret");
    client.Connect();
    ASSERT_TRUE(server.accept());
    server.send("+OK ready\r\n");
    // The client's event loop must run here, since the client only writes USER after reading the
    // greeting.
    ASSERT_EQ(server.line(true), "USER bob\r\n");
    server.send("+OK\r\n");
    ASSERT_EQ(server.line(true), "PASS secret\r\n");
    server.send("+OK logged in\r\n");
    // The client takes the answer in; its events wait for the event loop.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

} // namespace

// A request is on the wire when the call returns, not at the event loop's
// next pass, which may first repaint windows for a while.
TEST(Pop3Client, RequestLeavesBeforeTheEventLoopRunsAgain)
{
    struct Case {
        const char *name;
        std::function<void(Pop3SocketClient &)> ask;
        QByteArray line;
    };
    const Case cases[] = {
        {"TOP", [](Pop3SocketClient &c) { c.RetrieveLines(3, 20); }, "TOP 3 20\r\n"},
        {"DELE", [](Pop3SocketClient &c) { c.RemoveMessageAt(2); }, "DELE 2\r\n"},
        {"UIDL n", [](Pop3SocketClient &c) { c.RetrieveUniqueId(4); }, "UIDL 4\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineServer server;
        ASSERT_TRUE(server.ok());
        Pop3SocketClient client;
        // ASSERT_NO_FATAL_FAILURE stops this case when logIn failed one of its own assertions.
        ASSERT_NO_FATAL_FAILURE(logIn(client, server));
        c.ask(client);
        // spin is false, so the event loop does not run while waiting: the line can only come if
        // the call itself wrote it.
        EXPECT_EQ(server.line(false, 500), c.line);
    }
}

// The moment an answer was whole is the moment its bytes were read, before
// the client parsed it and however late the event loop came to its event;
// other events give the moment they are delivered.
TEST(Pop3Client, AnAnswerTellsWhenItWasWhole)
{
    // The virtual scheduler gives the test control of both the clock and when posted events are
    // delivered.
    testsupport::ScopedVirtualScheduler vs;
    LineServer server;
    ASSERT_TRUE(server.ok());
    Pop3SocketClient client;
    ASSERT_NO_FATAL_FAILURE(logIn(client, server));
    QStringList seen;
    auto note = [&](const QString &event) {
        const auto ms = [&](platform::Scheduler::Instant i) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(i.time_since_epoch()).count();
        };
        // Each record gives answeredAt, the moment the answer was whole, beside the scheduler's
        // time at delivery.
        seen << event + QStringLiteral(" whole at %1, delivered at %2").arg(ms(client.answeredAt())).arg(vs.scheduler.now());
    };
    QObject::connect(&client, &platform::Pop3Client::LoginSuccessful, &client, [&] { note(QStringLiteral("login")); });
    QObject::connect(&client, &platform::Pop3Client::TopLinesRetrieved, &client,
                     [&](qint64, const platform::MailMessage &) { note(QStringLiteral("TOP")); });
    QObject::connect(&client, &platform::Pop3Client::MessageDeleted, &client, [&](qint64) { note(QStringLiteral("DELE")); });
    QObject::connect(&client, &platform::Pop3Client::UniqueIdRetrieved, &client,
                     [&](qint64, const QByteArray &) { note(QStringLiteral("UIDL")); });
    // The clock starts at 10 after the login; each step then adds 5 before its answer is sent and
    // 7 before delivery.
    vs.scheduler.advance(10);

    struct Step {
        std::function<void()> ask;
        QByteArray answer;
    };
    const Step steps[] = {
        {[&] { client.RetrieveLines(1, 2); }, "+OK\r\nSubject: Hi\r\n\r\nbody\r\n.\r\n"},
        {[&] { client.RemoveMessageAt(1); }, "+OK deleted\r\n"},
        {[&] { client.RetrieveUniqueId(2); }, "+OK 2 abc\r\n"},
    };
    for (const Step &s : steps) {
        // The pending count before the request lets the loop below know when the client has posted
        // the answer's event.
        const int before = vs.scheduler.pendingCount();
        s.ask();
        // The request must reach the server before its answer is sent.
        ASSERT_FALSE(server.line(true).isEmpty());
        // For TOP the clock goes from 10 to 15 here, and that 15 becomes the moment the answer was
        // whole.
        vs.scheduler.advance(5);
        server.send(s.answer);
        // The client reads the answer and posts its event...
        QElapsedTimer t;
        t.start();
        // Runs Qt events until the client has read the answer and posted its event, with a 5000 ms
        // cap.
        while (vs.scheduler.pendingCount() == before && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        // ...which the event loop reaches 7 ms later.
        vs.scheduler.elapse(7);
        // Delivery happens 7 ms after the answer was read: TOP whole at 15 and delivered at 22,
        // then DELE at 27 and 34, then UIDL at 39 and 46.
        vs.scheduler.runPending();
        // Outside a delivery, answeredAt gives the current time rather than a stored one.
        EXPECT_EQ(client.answeredAt(), vs.scheduler.monotonicNow()) << "outside a delivery: now";
    }
    // The login answer was read and delivered before the clock moved, so both of its times are 0.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("login whole at 0, delivered at 0"),
                                 QStringLiteral("TOP whole at 15, delivered at 22"),
                                 QStringLiteral("DELE whole at 27, delivered at 34"),
                                 QStringLiteral("UIDL whole at 39, delivered at 46")}));
}
