// The POP3 client against a real Dovecot on 127.0.0.1.
#include "platform/Pop3SocketClient.h"

#include "support/DovecotSuite.h"
#include "support/FakePop3Server.h"
#include "support/QtPrinters.h"
#include "support/TestCertificates.h"
#include "support/WireText.h"

#include <gtest/gtest.h>

using platform::Pop3SocketClient;
using testsupport::Dovecot;
using testsupport::Pop3EventLog;
using testsupport::crlf;

namespace {

// The fourth line starts with a dot, so Dovecot must dot-stuff it in a TOP answer and the client
// must strip the extra dot again; the fetch test expects that line back exactly as written here.
const QByteArray kFirst = crlf("From: Ann <ann@example.org>\nSubject: First\nMessage-ID: <1@example.org>\n\n"
                               "line 1\n.line 2 starts with a dot\nline 3\nline 4\n");
const QByteArray kSecond = crlf("From: Bob <bob@example.org>\nSubject: Second\n\nonly line\n");

class Pop3Dovecot : public testsupport::DovecotSuite<Pop3Dovecot> {
public:
    // Each of the three users gets its own mailbox holding the same two messages, so a test that
    // deletes touches only its own user. The password is "pw-" plus the user name, which is what
    // every setUp call passes.
    static void seed(Dovecot &server)
    {
        for (const char *user : {"reader", "purger", "dropper"})
            server.addUser(QString::fromLatin1(user), QStringLiteral("pw-") + QString::fromLatin1(user));
        for (const char *user : {"reader", "purger", "dropper"}) {
            server.addMessage(QString::fromLatin1(user), kFirst);
            server.addMessage(QString::fromLatin1(user), kSecond);
        }
    }

protected:
    // Plays one session; returns its events.
    static QStringList play(Pop3SocketClient &client, Pop3EventLog &log, const QStringList &requests,
                            qsizetype expected)
    {
        // The requests are queued before Connect, so the log can answer each event with the next
        // command; the caller gives the number of events to wait for, and whatever has arrived by
        // then is returned, so a short list shows up as a failed comparison rather than a hang.
        log.playSession(requests);
        log.call([&] { client.Connect(); });
        log.waitForCount(expected, 5000, 20);
        return log.events;
    }

    // TLS switches both the port and SSLEnabled together, and the shared test CA is added so the
    // client can verify the server's test certificate.
    static void setUp(Pop3SocketClient &client, const QString &user, const QString &password, bool tls)
    {
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = tls ? server_->tlsPort() : server_->port();
        client.SSLEnabled = tls;
        client.Username = user;
        client.Password = password;
        client.extraCaCertificates = {testsupport::TestCertificates::shared().caCertificate()};
    }
};

} // namespace

// Every case uses the same reader mailbox and sends only STAT and QUIT. After a failed login the
// session goes straight to Disconnected with no MessageCount.
TEST_F(Pop3Dovecot, Logins)
{
    const QStringList ok = {QStringLiteral("LoginSuccessful"), QStringLiteral("MessageCount 2"),
                            QStringLiteral("Disconnected")};
    const struct {
        const char *name;
        const char *password;
        bool apop;
        bool tls;
        QStringList want; // after ConnectionEstablished
    } cases[] = {
        {"USER and PASS", "pw-reader", false, false, ok},
        {"TLS", "pw-reader", false, true, ok},
        {"APOP", "pw-reader", true, false, ok},
        {"APOP over TLS", "pw-reader", true, true, ok},
        {"wrong password", "nope", false, false,
         {QStringLiteral("ServerError 3 [AUTH] Authentication failed. 0"), QStringLiteral("Disconnected")}},
        {"wrong APOP digest", "nope", true, false,
         {QStringLiteral("ServerError 4 [AUTH] Authentication failed. 0"), QStringLiteral("Disconnected")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pop3SocketClient client;
        Pop3EventLog log(&client);
        setUp(client, QStringLiteral("reader"), QString::fromLatin1(c.password), c.tls);
        client.IsEncryptPassword = c.apop;
        // The ConnectionEstablished line depends only on the transport, so it is prepended here
        // rather than repeated in each case; want.size() then tells play how many events to wait
        // for.
        QStringList want = c.want;
        want.prepend(c.tls ? QStringLiteral("ConnectionEstablished TLS")
                           : QStringLiteral("ConnectionEstablished plain"));
        const QStringList got = play(client, log, {QStringLiteral("STAT"), QStringLiteral("QUIT")}, want.size());
        EXPECT_EQ(Pop3EventLog::lines(got), Pop3EventLog::lines(want));
        // log.call wraps Connect, and this check requires that no event was counted as raised
        // inside that call.
        EXPECT_EQ(log.eventsInsideCalls, 0);
    }
    // No case sends DELE, so the reader's two messages must remain after all six logins.
    EXPECT_EQ(server_->messageCount(QStringLiteral("reader")), 2);
}

// TOP gives the headers and the lines asked for; the deletion stands once
// QUIT is answered.
TEST_F(Pop3Dovecot, FetchThenDeleteCommittedByQuit)
{
    Pop3SocketClient client;
    Pop3EventLog log(&client);
    setUp(client, QStringLiteral("purger"), QStringLiteral("pw-purger"), false);
    // TOP 1 2 asks for the headers plus two body lines of the first message, TOP 2 0 for the
    // second message's headers only; seven events cover connect, login, STAT, both TOPs, the
    // deletion and the disconnect.
    const QStringList events = play(client, log,
                                    {QStringLiteral("STAT"), QStringLiteral("TOP 1 2"), QStringLiteral("TOP 2 0"),
                                     QStringLiteral("DELE 1"), QStringLiteral("QUIT")},
                                    7);
    EXPECT_EQ(Pop3EventLog::lines(events),
              Pop3EventLog::lines({QStringLiteral("ConnectionEstablished plain"), QStringLiteral("LoginSuccessful"),
                                   QStringLiteral("MessageCount 2"), QStringLiteral("TopLinesRetrieved 1"),
                                   QStringLiteral("TopLinesRetrieved 2"), QStringLiteral("MessageDeleted 1"),
                                   QStringLiteral("Disconnected")}));
    ASSERT_EQ(log.messages.size(), 2);
    // The body stops after two lines, and the second comes back with its single leading dot, as
    // seeded.
    EXPECT_EQ(log.messages[0].rawSource(),
              crlf("From: Ann <ann@example.org>\nSubject: First\nMessage-ID: <1@example.org>\n\n"
                   "line 1\n.line 2 starts with a dot\n"));
    EXPECT_EQ(log.messages[0].header("Subject"), QByteArray("First"));
    EXPECT_EQ(log.messages[1].header("From"), QByteArray("Bob <bob@example.org>"));
    EXPECT_TRUE(client.quitAnswered());
    // The DELE was followed by an answered QUIT, so the server has removed one of the two
    // messages.
    EXPECT_EQ(server_->messageCount(QStringLiteral("purger")), 1);
}

// A session dropped before QUIT deletes nothing.
TEST_F(Pop3Dovecot, DropBeforeQuitDeletesNothing)
{
    Pop3SocketClient client;
    Pop3EventLog log(&client);
    setUp(client, QStringLiteral("dropper"), QStringLiteral("pw-dropper"), false);
    // The session has no QUIT, so the only way it ends is the Disconnect issued from the wrapped
    // handler below.
    log.playSession({QStringLiteral("DELE 1"), QStringLiteral("DELE 2")});
    const auto session = log.onEvent;
    // The queued handler still runs first for every event; only after the second deletion is
    // reported does the test close the connection, with both deletions marked but never committed.
    log.onEvent = [&](const QString &e) {
        session(e);
        if (e == QStringLiteral("MessageDeleted 2"))
            client.Disconnect();
    };
    log.call([&] { client.Connect(); });
    log.waitForCount(5, 5000, 20);
    EXPECT_EQ(Pop3EventLog::lines(log.events),
              Pop3EventLog::lines({QStringLiteral("ConnectionEstablished plain"), QStringLiteral("LoginSuccessful"),
                                   QStringLiteral("MessageDeleted 1"), QStringLiteral("MessageDeleted 2"),
                                   QStringLiteral("Disconnected")}));
    // No QUIT was answered, so by POP3 rules the server must roll both deletions back.
    EXPECT_FALSE(client.quitAnswered());
    // A new session still finds both.
    Pop3SocketClient again;
    Pop3EventLog againLog(&again);
    setUp(again, QStringLiteral("dropper"), QStringLiteral("pw-dropper"), false);
    // Four events are expected here: connect, login, MessageCount and Disconnected.
    EXPECT_TRUE(play(again, againLog, {QStringLiteral("STAT"), QStringLiteral("QUIT")}, 4)
                    .contains(QStringLiteral("MessageCount 2")));
    EXPECT_EQ(server_->messageCount(QStringLiteral("dropper")), 2);
}
