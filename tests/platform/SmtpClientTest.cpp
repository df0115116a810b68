// The SMTP client against the scripted fake server.
#include "platform/SmtpSocketClient.h"

#include "support/FakePop3Server.h"
#include "support/QtPrinters.h"
#include "support/SmtpEventLog.h"
#include "support/TestCertificates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::EmailMessage;
using platform::SmtpSocketClient;
using testsupport::EventLog;
using testsupport::FakePop3Server;
using testsupport::SmtpEventLog;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;

namespace {

using Script = QList<QByteArray>;

const Script kHello = {"S: 220 mail.example.org ESMTP", "C: EHLO [127.0.0.1]", "S: 250-mail.example.org",
                       "S: 250 SIZE 10000000"};
const Script kQuit = {"C: QUIT", "S: 221 bye"};

// The transaction of a message to bob and carl, accepted.
Script accepted(const QByteArray &to = "bob@example.org")
{
    // A single accepted transaction for the one recipient `to`. It runs MAIL, RCPT, DATA and the
    // final 250, with no QUIT, so scripts append kQuit themselves.
    return {"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<" + to + ">", "S: 250 OK",
            "C: DATA", "S: 354 go ahead", "C*: .", "S: 250 queued as 1"};
}

// The body has a line with one leading dot and a line with two, so the dot-stuffing can be checked
// on the wire.
EmailMessage message(const QString &to = QStringLiteral("bob@example.org"), const QString &cc = {})
{
    EmailMessage m;
    m.setFrom(QStringLiteral("ann@example.org"), QStringLiteral("Ann"));
    m.setSubject(QStringLiteral("Hello"));
    m.setBodyPlainText(QStringLiteral("first line\n.starts with a dot\n..two dots\nlast\n"));
    m.AddRecipient(to);
    if (!cc.isEmpty())
        m.AddCCRecipient(cc);
    return m;
}

// Client settings for one scripted case. Designated initialisers in the table override single
// fields and leave the rest at these values. The reply limit is 64 × 1024 = 65536 bytes, which the
// endless-reply cases exceed.
struct Settings {
    QString user = {};
    QString password = {};
    bool tls = false;
    int mode = 0;
    bool clearLoginOnLoopback = true;
    int silenceMs = 0;
    qint64 replyLimit = 64 * 1024;
};

// Fake server plus configured client. The STARTTLS certificate is always installed, so any script
// can contain a TLS upgrade. Members are built in declaration order, server, then client, then
// log, and the log needs the client.
struct Session {
    explicit Session(Script script, const Settings &s = {}) : server(std::move(script))
    {
        client.Address = QStringLiteral("127.0.0.1");
        client.Username = s.user;
        client.Password = s.password;
        client.SSLEnabled = s.tls;
        client.SMTPConnectionType = s.mode;
        client.clearLoginOnLoopback = s.clearLoginOnLoopback;
        client.silenceTimeoutMs = s.silenceMs;
        client.replySizeLimit = s.replyLimit;
        client.extraCaCertificates = {testsupport::TestCertificates::shared().caCertificate()};
        server.setStartTls(testsupport::TestCertificates::shared().server());
    }

    void start(const QList<EmailMessage> &messages)
    {
        // The port is read here, after the tests have called server.listen(), rather than in the
        // constructor.
        client.Port = server.port();
        for (const EmailMessage &m : messages)
            client.AppendMessage(m);
        log.call([&] { client.SendMail(); });
    }

    FakePop3Server server;
    SmtpSocketClient client;
    SmtpEventLog log{&client};
};

// One scripted session. It holds the lines the server plays and expects, the messages queued, and
// the events the client must raise, in order.
struct Dialogue {
    const char *name;
    Script script;
    QList<EmailMessage> messages;
    QStringList want;
    Settings settings;
    // Also played with the replies sent a byte at a time.
    bool byteByByte = true;
};

QList<Dialogue> dialogues()
{
    const QString sentToBob = QStringLiteral("MessageSent bob@example.org");
    // This message has both a To and a CC recipient, for the cases that accept or refuse the
    // second RCPT.
    const EmailMessage two = message(QStringLiteral("bob@example.org"), QStringLiteral("carl@example.org"));
    // A refusal is reported as one ServerError per affected message, naming its first recipient,
    // and the session goes on until MailSent. A refused greeting or login refuses every queued
    // message. Local failures such as a timeout, a dropped connection, a reply over the limit,
    // refused STARTTLS or a clear-text login end the session with a single Error and no MailSent.
    // A multi-line reply is joined with "\n".
    return {
        {"one message to two recipients, dot-stuffed",
         kHello + Script{"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<bob@example.org>", "S: 250 OK",
                         "C: RCPT TO:<carl@example.org>", "S: 251 will forward", "C: DATA", "S: 354 go ahead",
                         "C*: .", "S: 250 queued"} + kQuit,
         {two},
         {"MessageSent bob@example.org", "MailSent"},
         {}},
        {"EHLO refused: HELO",
         Script{"S: 220 old", "C: EHLO [127.0.0.1]", "S: 502 what?", "C: HELO [127.0.0.1]", "S: 250 hi"} + accepted()
             + kQuit,
         {message()},
         {sentToBob, "MailSent"},
         {}},
        {"greeting refused: every message refused",
         Script{"S: 554 no service here"} + kQuit,
         {message(), message(QStringLiteral("dan@example.org"))},
         {"ServerError 554 no service here bob@example.org", "ServerError 554 no service here dan@example.org",
          "MailSent"},
         {}},
        {"HELO refused too",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 500 no", "C: HELO [127.0.0.1]", "S: 501 no either"} + kQuit,
         {message()},
         {"ServerError 501 no either bob@example.org", "MailSent"},
         {}},
        {"AUTH PLAIN in clear to the loopback address",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250 AUTH PLAIN LOGIN", "C: AUTH PLAIN AGFubgBzZWNyZXQ=",
                "S: 235 ok"} + accepted() + kQuit,
         {message()},
         {sentToBob, "MailSent"},
         {.user = QStringLiteral("ann"), .password = QStringLiteral("secret")}},
        {"AUTH LOGIN",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250 AUTH=LOGIN", "C: AUTH LOGIN",
                "S: 334 VXNlcm5hbWU6", "C: YW5u", "S: 334 UGFzc3dvcmQ6", "C: c2VjcmV0", "S: 235 ok"}
             + accepted() + kQuit,
         {message()},
         {sentToBob, "MailSent"},
         {.user = QStringLiteral("ann"), .password = QStringLiteral("secret")}},
        {"CRAM-MD5 in clear to another machine",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250 AUTH PLAIN LOGIN CRAM-MD5",
                "C: AUTH CRAM-MD5", "S: 334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+",
                "C: dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw", "S: 235 ok"} + accepted() + kQuit,
         {message()},
         {sentToBob, "MailSent"},
         {.user = QStringLiteral("tim"), .password = QStringLiteral("tanstaaftanstaaf"),
          .clearLoginOnLoopback = false}},
        {"PLAIN and LOGIN in clear to another machine: refused, nothing sent",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250 AUTH PLAIN LOGIN"},
         {message()},
         {"Error -24006 The server would receive the password in clear: the connection is not encrypted. Turn "
          "TLS on for this account."},
         {.user = QStringLiteral("ann"), .password = QStringLiteral("secret"), .clearLoginOnLoopback = false}},
        {"no login method offered",
         kHello,
         {message()},
         {"Error -24007 The server offers no login method this program knows"},
         {.user = QStringLiteral("ann"), .password = QStringLiteral("secret")}},
        {"login refused: every message refused",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250 AUTH PLAIN", "C: AUTH PLAIN AGFubgBzZWNyZXQ=",
                "S: 535 5.7.8 Authentication credentials invalid"} + kQuit,
         {message()},
         {"ServerError 535 5.7.8 Authentication credentials invalid bob@example.org", "MailSent"},
         {.user = QStringLiteral("ann"), .password = QStringLiteral("secret")}},
        {"MAIL refused: reset",
         kHello + Script{"C: MAIL FROM:<ann@example.org>", "S: 451 try later", "C: RSET", "S: 250 ok"} + kQuit,
         {message()},
         {"ServerError 451 try later bob@example.org", "MailSent"},
         {}},
        {"second recipient refused: reset, no DATA",
         kHello + Script{"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<bob@example.org>", "S: 250 OK",
                         "C: RCPT TO:<carl@example.org>", "S: 550-5.1.1 <carl@example.org>", "S: 550 no such user",
                         "C: RSET", "S: 250 ok"} + kQuit,
         {two},
         {"ServerError 550 5.1.1 <carl@example.org>\nno such user bob@example.org", "MailSent"},
         {}},
        {"DATA refused: reset",
         kHello + Script{"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<bob@example.org>", "S: 250 OK",
                         "C: DATA", "S: 554 no valid recipients", "C: RSET", "S: 250 ok"} + kQuit,
         {message()},
         {"ServerError 554 no valid recipients bob@example.org", "MailSent"},
         {}},
        {"message refused at its end",
         kHello + Script{"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<bob@example.org>", "S: 250 OK",
                         "C: DATA", "S: 354 go", "C*: .", "S: 552 too big"} + kQuit,
         {message()},
         {"ServerError 552 too big bob@example.org", "MailSent"},
         {}},
        {"a refused message, then an accepted one",
         kHello + Script{"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<zed@example.org>",
                         "S: 550 unknown", "C: RSET", "S: 250 ok"} + accepted() + kQuit,
         {message(QStringLiteral("zed@example.org")), message()},
         {"ServerError 550 unknown zed@example.org", sentToBob, "MailSent"},
         {}},
        {"RSET refused: the rest refused",
         kHello + Script{"C: MAIL FROM:<ann@example.org>", "S: 451 later", "C: RSET", "S: 421 closing"} + kQuit,
         {message(), message(QStringLiteral("dan@example.org"))},
         {"ServerError 451 later bob@example.org", "ServerError 421 closing dan@example.org", "MailSent"},
         {}},
        {"an address that cannot stand in a command: refused before MAIL",
         kHello + accepted() + kQuit,
         {message(QStringLiteral("x y@example.org")), message()},
         {"ServerError -24020 Invalid address: x y@example.org x y@example.org", sentToBob, "MailSent"},
         {}},
        {"server silent after EHLO",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "SILENT"},
         {message()},
         {"Error -24016 Timeout Error"},
         {.silenceMs = 200}},
        {"server gone after DATA: the message is not reported sent",
         kHello + Script{"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<bob@example.org>", "S: 250 OK",
                         "C: DATA", "S: 354 go", "C*: .", "DROP"},
         {message()},
         {"Error -24101 The remote host closed the connection"},
         {}},
        {"a reply line without end", Script{"S: 220 x", "C: EHLO [127.0.0.1]", "ENDLESS: 250-xxxxxxxxxxxxxxxxxxxx"},
         {message()},
         {"Error -24008 Reply too long"},
         {},
         false},
        {"reply lines without end",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "ENDLESS: 250-capability\r\n"},
         {message()},
         {"Error -24008 Reply too long"},
         {},
         false},
        {"not SMTP", Script{"S: +OK POP3 ready"}, {message()}, {"Error -24009 +OK POP3 ready"}, {}},
        {"STARTTLS, then a fresh EHLO",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250-STARTTLS", "S: 250 AUTH PLAIN",
                "C: STARTTLS", "S: 220 go ahead", "TLS", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250 AUTH LOGIN",
                "C: AUTH LOGIN", "S: 334 VXNlcm5hbWU6", "C: YW5u", "S: 334 UGFzc3dvcmQ6", "C: c2VjcmV0",
                "S: 235 ok"} + accepted() + kQuit,
         {message()},
         {sentToBob, "MailSent"},
         {.user = QStringLiteral("ann"), .password = QStringLiteral("secret"), .tls = true, .mode = 0}},
        {"STARTTLS: what came with the go-ahead is dropped",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250 STARTTLS", "C: STARTTLS",
                "S: 220 go ahead\r\n554 injected before the handshake", "TLS", "C: EHLO [127.0.0.1]", "S: 250 x"}
             + accepted() + kQuit,
         {message()},
         {sentToBob, "MailSent"},
         {.tls = true, .mode = 0},
         false},
        {"STARTTLS not offered: nothing in clear",
         kHello,
         {message()},
         {"Error -24005 The server does not offer STARTTLS"},
         {.user = QStringLiteral("ann"), .password = QStringLiteral("secret"), .tls = true, .mode = 0}},
        {"STARTTLS refused: nothing in clear",
         Script{"S: 220 x", "C: EHLO [127.0.0.1]", "S: 250-x", "S: 250 STARTTLS", "C: STARTTLS",
                "S: 454 TLS not available"},
         {message()},
         {"Error -24005 The server refused STARTTLS: 454 TLS not available"},
         {.tls = true, .mode = 0}},
    };
}

// Plays one case against a fresh server. With split set, the server sends its replies one byte at
// a time, so the client must assemble lines and multi-line replies from partial reads.
void check(const Dialogue &c, bool split)
{
    SCOPED_TRACE(testing::Message() << c.name << (split ? ", byte by byte" : ""));
    Session run(c.script, c.settings);
    run.server.setSplitEveryByte(split);
    ASSERT_TRUE(run.server.listen());
    run.start(c.messages);
    // This waits for as many events as the case expects, then for a short extra time, so that
    // surplus events would also show in the comparison.
    run.log.waitForCount(c.want.size(), 10000, 30);
    EXPECT_EQ(EventLog::lines(run.log.events), EventLog::lines(c.want));
    // The server lists every place where the client departed from the script, so an empty list
    // means each expected command arrived in order.
    EXPECT_THAT(run.server.problems(), IsEmpty());
    // No event may be raised while SendMail is still on the stack.
    EXPECT_EQ(run.log.eventsInsideCalls, 0);
    // After a complete session the queue is emptied, and MessagesLastIndex reports -1.
    if (c.want.last() == QLatin1String("MailSent")) {
        EXPECT_EQ(run.client.MessagesLastIndex(), -1);
    }
    // The login's secrets never show in the trace.
    for (const QString &line : run.log.wire) {
        // These are fragments of the base64 credentials in the scripts' login lines. Matching
        // fragments rather than whole lines also catches partial or masked-but-incomplete output
        // in the trace.
        EXPECT_FALSE(line.contains(QStringLiteral("AGFubgBzZWNyZXQ")) || line.contains(QStringLiteral("YW5u"))
                     || line.contains(QStringLiteral("c2VjcmV0")) || line.contains(QStringLiteral("dGltIGI5")))
            << line.toStdString();
    }
}

} // namespace

TEST(SmtpClient, Dialogues)
{
    // Each case is played once, with replies arriving as whole writes.
    for (const Dialogue &c : dialogues())
        check(c, false);
}

TEST(SmtpClient, RepliesByteByByte)
{
    for (const Dialogue &c : dialogues()) {
        // Cases marked false are played only in the normal run above.
        if (c.byteByByte)
            check(c, true);
    }
}

TEST(SmtpClient, TheMessageGoesOutDotStuffedWithCrLf)
{
    // The accepted transaction for the default message, used only to look at the bytes the server
    // received.
    Session run(kHello + accepted() + kQuit);
    ASSERT_TRUE(run.server.listen());
    run.start({message()});
    ASSERT_TRUE(run.log.waitForCount(2));
    const QList<QByteArray> &lines = run.server.received();
    const qsizetype data = lines.indexOf("DATA");
    // Stuffed body lines start with at least two dots, so the first line that is exactly "." is
    // the terminator.
    const qsizetype end = lines.indexOf(".");
    ASSERT_GT(end, data);
    // For example, DATA at index 4 and the dot at 20 give the 15 lines at indices 5 to 19: the
    // headers and the body between them.
    const QList<QByteArray> body = lines.mid(data + 1, end - data - 1);
    EXPECT_THAT(body, Contains(QByteArray("..starts with a dot")));
    EXPECT_THAT(body, Contains(QByteArray("...two dots")));
    // The subject is sent as a UTF-8 Q encoded word even though it is plain ASCII.
    EXPECT_THAT(body, Contains(QByteArray("Subject: =?UTF-8?Q?Hello?=")));
    // The original line must not appear unstuffed.
    EXPECT_THAT(body, Not(Contains(QByteArray(".starts with a dot"))));
    EXPECT_GT(run.log.progress, 0);
}

TEST(SmtpClient, NothingHappensWhileAHandlerRuns)
{
    // Each handler runs the event loop, as a message box would; the client
    // neither delivers another event nor goes on with the server meanwhile.
    Session run(kHello
                + Script{"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<zed@example.org>",
                         "S: 550 unknown", "C: RSET", "S: 250 ok"}
                + accepted() + kQuit);
    // Each handler runs the event loop for 150 ms. If the client delivered events or talked to the
    // server during that time, the counters checked below would be non-zero.
    run.log.handlerLoopMs = 150;
    ASSERT_TRUE(run.server.listen());
    run.start({message(QStringLiteral("zed@example.org")), message()});
    run.log.waitForCount(3, 10000, 50);
    EXPECT_EQ(EventLog::lines(run.log.events),
              EventLog::lines({"ServerError 550 unknown zed@example.org", "MessageSent bob@example.org", "MailSent"}));
    EXPECT_EQ(run.log.eventsInsideHandlers, 0);
    EXPECT_EQ(run.log.wireInsideHandlers, 0);
    EXPECT_THAT(run.server.problems(), IsEmpty());
}

TEST(SmtpClient, NoEventAfterPurgeOrClose)
{
    // Both ways of stopping are tried from inside the first event's handler.
    for (const bool purge : {true, false}) {
        SCOPED_TRACE(purge ? "Purge" : "Close");
        // After RSET the server stays silent without closing. Only the client's stop can end the
        // session, and the second message must never start.
        Session run(kHello
                    + Script{"C: MAIL FROM:<ann@example.org>", "S: 250 OK", "C: RCPT TO:<zed@example.org>",
                             "S: 550 unknown", "C: RSET", "S: 250 ok", "SILENT"});
        ASSERT_TRUE(run.server.listen());
        run.log.onEvent = [&](const QString &) {
            if (purge)
                run.client.Purge();
            else
                run.client.Close();
        };
        run.start({message(QStringLiteral("zed@example.org")), message()});
        // The extra 300 ms leaves room for any late event, such as the second message's result or
        // MailSent, to show up and fail the comparison.
        run.log.waitForCount(1, 5000, 300);
        EXPECT_EQ(EventLog::lines(run.log.events), EventLog::lines({"ServerError 550 unknown zed@example.org"}));
        EXPECT_FALSE(run.client.isSending());
    }
}

// Each case breaks one setting and must be refused with a single event before any connection is
// made. A user name with CRLF or a password with NUL could otherwise inject commands.
TEST(SmtpClient, SettingsRefusedBeforeConnecting)
{
    const struct {
        const char *name;
        std::function<void(SmtpSocketClient &)> set;
        QString want;
    } cases[] = {
        {"no server", [](SmtpSocketClient &c) { c.Address.clear(); }, "Error -24001"},
        {"port 0", [](SmtpSocketClient &c) { c.Port = 0; }, "Error -24001"},
        {"TLS type 2", [](SmtpSocketClient &c) { c.SSLConnectionType = 2; }, "Error -24001"},
        {"mode 3", [](SmtpSocketClient &c) { c.SMTPConnectionType = 3; }, "Error -24001"},
        {"user name with a line break", [](SmtpSocketClient &c) { c.Username = QStringLiteral("a\r\nRCPT TO:<x>"); },
         "Error -24002"},
        {"password with NUL", [](SmtpSocketClient &c) { c.Password = QStringLiteral("a") + QChar(0); },
         "Error -24002"},
        {"nothing queued", [](SmtpSocketClient &c) { c.RemoveAllMessages(); }, "MailSent"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server only greets. A connection is counted even if the client would fail later.
        FakePop3Server server({"S: 220 x"});
        ASSERT_TRUE(server.listen());
        SmtpSocketClient client;
        SmtpEventLog log(&client);
        client.Address = QStringLiteral("127.0.0.1");
        client.Port = server.port();
        // The message is queued before the case's change, so the "nothing queued" case really
        // starts empty and ends at once with MailSent.
        client.AppendMessage(message());
        c.set(client);
        log.call([&] { client.SendMail(); });
        log.waitForCount(1, 2000, 100);
        ASSERT_EQ(log.events.size(), 1);
        // Only the prefix is compared, because the event's text may go on after the code.
        EXPECT_TRUE(log.events[0].startsWith(c.want)) << log.events[0].toStdString();
        EXPECT_EQ(log.eventsInsideCalls, 0);
        EXPECT_EQ(server.connections(), 0);
    }
}

TEST(SmtpClient, TlsFromTheStartChecksTheCertificate)
{
    const Script script = kHello + accepted() + kQuit;
    {
        Session run(script, {.tls = true, .mode = 1});
        // setTls makes the server speak TLS from the first byte. Type 1 matches that on the client
        // side.
        run.server.setTls(testsupport::TestCertificates::shared().server());
        ASSERT_TRUE(run.server.listen());
        run.start({message()});
        run.log.waitForCount(2);
        EXPECT_EQ(EventLog::lines(run.log.events), EventLog::lines({"MessageSent bob@example.org", "MailSent"}));
        EXPECT_THAT(run.server.problems(), IsEmpty());
    }
    {
        // A certificate for another host name: nothing is sent.
        Session run(script, {.tls = true, .mode = 1});
        // A certificate for another host name must fail verification during the handshake.
        run.server.setTls(testsupport::TestCertificates::shared().otherHost());
        ASSERT_TRUE(run.server.listen());
        run.start({message()});
        run.log.waitForCount(1);
        ASSERT_EQ(run.log.events.size(), 1);
        EXPECT_TRUE(run.log.events[0].startsWith(QStringLiteral("Error -24113"))) << run.log.events[0].toStdString();
        // The server received no line at all, so no command went out before the certificate was
        // checked.
        EXPECT_THAT(run.server.received(), IsEmpty());
    }
}
