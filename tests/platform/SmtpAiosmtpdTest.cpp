// The SMTP client and the outgoing message against a real server, aiosmtpd
// on 127.0.0.1. The server reads what it received with Python's email
// package, a MIME parser that is not ours.
#include "platform/SmtpSocketClient.h"

#include "support/Aiosmtpd.h"
#include "support/QtPrinters.h"
#include "support/SmtpEventLog.h"
#include "support/TestCertificates.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::EmailMessage;
using platform::SmtpSocketClient;
using testsupport::Aiosmtpd;
using testsupport::EventLog;
using testsupport::SmtpEventLog;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;

namespace {

// Fixture for one test against a real aiosmtpd server. Each test calls serve() first, then send().
// client_ is declared before log_, so it is built first and log_ can take its address at
// construction. The server is held in a pointer because it is created per test with that test's
// options.
class SmtpAiosmtpd : public testing::Test {
protected:
    // GTEST_SKIP inside SetUp stops the test body from running, so a machine without aiosmtpd
    // reports the tests as skipped rather than failed.
    void SetUp() override
    {
        if (!Aiosmtpd::available())
            GTEST_SKIP() << "aiosmtpd is not installed for " << Aiosmtpd::pythonPath().toStdString();
    }

    // Starts a server with the given options; the client points at it.
    void serve(Aiosmtpd::Options options)
    {
        // The fixture owns the server until the test ends, so TearDown can still read its log
        // after a failure.
        server_ = std::make_unique<Aiosmtpd>(std::move(options));
        // A fatal assertion here ends only this helper, not the test. The failure is still
        // recorded, and server_ is already set, so TearDown prints what the server said.
        ASSERT_TRUE(server_->start()) << server_->error().toStdString();
        client_.Address = QStringLiteral("127.0.0.1");
        // The port comes from the running server, so serve() must come before any send().
        client_.Port = server_->port();
        // The test CA is added to the client's trust, so TLS tests can verify the server's
        // certificate without the system store.
        client_.extraCaCertificates = {testsupport::TestCertificates::shared().caCertificate()};
    }

    // Sends the messages in one session; returns the events.
    QStringList send(const QList<EmailMessage> &messages, qsizetype expected)
    {
        // Every queued message goes out in the single session that one SendMail starts.
        for (const EmailMessage &m : messages)
            client_.AppendMessage(m);
        // The call goes through the log so that it can tell events raised inside SendMail itself
        // from those raised later from the event loop.
        log_.call([&] { client_.SendMail(); });
        log_.waitForCount(expected, 15000, 100);
        // This returns every event the log has seen since the test began, not only those of this
        // call. A test that sends twice clears log_.events in between.
        return log_.events;
    }

    void TearDown() override
    {
        // Only failing tests dump the server's log, so passing runs stay quiet.
        if (HasFailure() && server_)
            std::cerr << "aiosmtpd said:\n" << server_->log().toStdString();
    }

    std::unique_ptr<Aiosmtpd> server_;
    SmtpSocketClient client_;
    // Hooked to client_ at construction, so it depends on client_ being declared above it.
    SmtpEventLog log_{&client_};
};

// A minimal plain-text message with one To recipient, for tests where the content does not matter.
EmailMessage simple(const QString &to, const QString &subject = QStringLiteral("Hello"))
{
    EmailMessage m;
    m.setFrom(QStringLiteral("ann@example.org"));
    m.setSubject(subject);
    m.setBodyPlainText(QStringLiteral("Hello Bob\n"));
    m.AddRecipient(to);
    return m;
}

// QJsonValue::toArray gives an empty array for a value that is not an array, so a missing field
// yields an empty list. Elements that are not strings become empty strings.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

} // namespace

TEST_F(SmtpAiosmtpd, WhatWasTypedIsWhatArrives)
{
    // The server knows exactly one user, and the client logs in with that user's credentials.
    serve({.users = {{QStringLiteral("ann"), QStringLiteral("s3cret")}}});
    client_.Username = QStringLiteral("ann");
    client_.Password = QStringLiteral("s3cret");

    // QTemporaryDir deletes the attachment files when the test ends.
    QTemporaryDir dir;
    QByteArray binary;
    // Since 7 and 256 share no factor, i * 7 % 256 runs through all 256 byte values in each cycle.
    // For example, i = 37 gives 259 % 256 = 3. The 70000 bytes therefore hold every value,
    // including NUL, CR and LF.
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7 % 256));
    // The first line starts with a dot, a line starts with "From ", there is an empty line, and
    // there is a line holding only a dot, which would end the DATA section if it were sent
    // unstuffed. All of these must come back byte for byte.
    const QByteArray text = ".a line with a dot\r\nFrom the start\r\n\r\n.\r\n";
    const QString binaryPath = dir.filePath(QStringLiteral("data.bin"));
    const QString textPath = dir.filePath(QStringLiteral("notes.txt"));
    // A file that cannot be opened ends the test before anything is sent.
    for (const auto &[path, bytes] : {std::pair{binaryPath, binary}, std::pair{textPath, text}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The subject is padded with é to exactly 200 characters. Encoded words are limited to 75
    // characters, so the header must be split over several encoded words and still decode to the
    // same text.
    const QString start = QString::fromUtf8("Re: Réunion ? a_b = « oui » ");
    const QString subject = start + QString(200 - start.size(), u'é');
    ASSERT_EQ(subject.size(), 200);
    // The body has a line starting with a dot, an empty line and the "-- " separator with its
    // trailing space. The server must hand back exactly this text.
    const QString body = QString::fromUtf8("Bonjour Bob,\n.ligne qui commence par un point\n\nÀ bientôt\n-- \nAnn\n");
    EmailMessage m;
    m.setFrom(QStringLiteral("ann@example.org"), QString::fromUtf8("Ann Lée"));
    m.setSubject(subject);
    m.setBodyPlainText(body);
    m.AddHeader(QStringLiteral("Mime-version"), QStringLiteral("1.0"));
    m.AddHeader(QStringLiteral("X-Mailer"), QStringLiteral("Zelq SMTP Quillamorant"));
    m.AddRecipient(QStringLiteral("bob@example.org"));
    m.AddCCRecipient(QStringLiteral("carl@example.org"));
    // The hidden recipient must be in the envelope but in no header. That is checked below, by
    // header name and by searching the raw bytes.
    m.AddBCCRecipient(QStringLiteral("hidden@example.org"));
    m.AddAttachment(binaryPath, QStringLiteral("data 1.bin"), QStringLiteral("application/octet-stream"));
    m.AddAttachment(textPath, QString::fromUtf8("notes d'été 2.txt"), QStringLiteral("text/plain"));

    // One session sends one MessageSent, carrying the first To recipient, then the final MailSent.
    EXPECT_EQ(EventLog::lines(send({m}, 2)), EventLog::lines({"MessageSent bob@example.org", "MailSent"}));
    ASSERT_EQ(server_->messageCount(), 1);
    // Messages on the server are numbered from 1.
    const QJsonObject got = server_->message(1);
    EXPECT_EQ(got["login"].toString(), QStringLiteral("ann"));
    EXPECT_EQ(got["mail_from"].toString(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(strings(got["rcpt_tos"]),
              (QStringList{"bob@example.org", "carl@example.org", "hidden@example.org"}));
    // "defects" is what Python's parser flagged while reading the message. An empty list means the
    // MIME structure parsed without complaint.
    EXPECT_THAT(strings(got["defects"]), IsEmpty());
    EXPECT_EQ(got["subject"].toString(), subject);
    EXPECT_EQ(got["from"].toString(), QString::fromUtf8("Ann Lée <ann@example.org>"));
    EXPECT_EQ(got["content_type"].toString(), QStringLiteral("multipart/mixed"));
    EXPECT_EQ(got["body"].toString(), body);
    EXPECT_EQ(got["body_transfer_encoding"].toString(), QStringLiteral("quoted-printable"));
    // The header name is compared in lower case, so a Bcc header in any spelling fails the test.
    for (const QString &name : strings(got["header_names"]))
        EXPECT_NE(name.toLower(), QStringLiteral("bcc"));
    EXPECT_FALSE(server_->raw(1).contains("hidden@example.org"));

    const QJsonArray attachments = got["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    // Expected attachments, in the order they were added. The server reports them in message
    // order.
    const struct {
        QString name;
        QByteArray bytes;
        QString type;
    } want[] = {{QStringLiteral("data 1.bin"), binary, QStringLiteral("application/octet-stream")},
                {QString::fromUtf8("notes d'été 2.txt"), text, QStringLiteral("text/plain")}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject a = attachments[i].toObject();
        EXPECT_EQ(a["filename"].toString(), want[i].name);
        EXPECT_EQ(a["content_type"].toString(), want[i].type);
        // Size and SHA-256 are taken from the decoded attachment, so a match proves an exact round
        // trip of the binary content.
        EXPECT_EQ(a["transfer_encoding"].toString(), QStringLiteral("base64"));
        EXPECT_EQ(a["size"].toInt(), want[i].bytes.size());
        EXPECT_EQ(a["sha256"].toString(),
                  QString::fromLatin1(QCryptographicHash::hash(want[i].bytes, QCryptographicHash::Sha256).toHex()));
    }
}

// With no attachments, the message has a single text/plain part, and the headers added by the
// caller stay on the top-level message.
TEST_F(SmtpAiosmtpd, WithoutAttachmentsTheTextHeadersStandOnTheMessage)
{
    serve({});
    EmailMessage m = simple(QStringLiteral("bob@example.org"), QStringLiteral("x"));
    // The line of more than 300 characters is longer than quoted-printable allows, so it must be
    // split with soft line breaks. It must then decode back to the same body.
    m.setBodyPlainText(QString::fromUtf8("Ligne accentuée, très longue ") + QString(300, u'x') + u'\n');
    m.AddHeader(QStringLiteral("Mime-version"), QStringLiteral("1.0"));
    m.AddHeader(QStringLiteral("Content-transfer-encoding"), QStringLiteral("quoted-printable"));
    m.AddHeader(QStringLiteral("Content-type"), QStringLiteral("text/plain; charset=UTF-8"));
    m.AddHeader(QStringLiteral("X-Mailer"), QStringLiteral("Zelq SMTP Quillamorant"));
    EXPECT_EQ(EventLog::lines(send({m}, 2)), EventLog::lines({"MessageSent bob@example.org", "MailSent"}));
    const QJsonObject got = server_->message(1);
    EXPECT_THAT(strings(got["defects"]), IsEmpty());
    EXPECT_EQ(got["content_type"].toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(got["body"].toString(), m.BodyPlainText());
    QStringList headers;
    // Each header arrives as a [name, value] pair. It is rebuilt as "Name: value" so the check can
    // match the spelling the caller used.
    for (const QJsonValue &h : got["headers"].toArray())
        headers << h.toArray()[0].toString() + QStringLiteral(": ") + h.toArray()[1].toString();
    for (const char *h : {"Mime-version: 1.0", "Content-transfer-encoding: quoted-printable",
                          "Content-type: text/plain; charset=UTF-8", "X-Mailer: Zelq SMTP Quillamorant"})
        EXPECT_THAT(headers, Contains(QString::fromLatin1(h)));
}

TEST_F(SmtpAiosmtpd, StartTlsThenPlainLogin)
{
    serve({.tls = Aiosmtpd::StartTls, .users = {{QStringLiteral("ann"), QStringLiteral("pw")}}});
    // SSLEnabled with connection type 0 makes the client upgrade with STARTTLS after a plain
    // greeting.
    client_.SSLEnabled = true;
    client_.SMTPConnectionType = 0;
    client_.Username = QStringLiteral("ann");
    client_.Password = QStringLiteral("pw");
    client_.clearLoginOnLoopback = false; // the login must wait for TLS
    EXPECT_EQ(EventLog::lines(send({simple(QStringLiteral("bob@example.org"))}, 2)),
              EventLog::lines({"MessageSent bob@example.org", "MailSent"}));
    ASSERT_EQ(server_->messageCount(), 1);
    EXPECT_TRUE(server_->message(1)["tls"].toBool());
    EXPECT_EQ(server_->message(1)["login"].toString(), QStringLiteral("ann"));
    // A fresh EHLO after the upgrade, and the password never in the trace.
    EXPECT_EQ(log_.wire.filter(QStringLiteral("C: EHLO")).size(), 2);
    // The trace keeps the command but masks its credentials.
    EXPECT_THAT(log_.wire, Contains(QStringLiteral("C: AUTH PLAIN ***")));
}

TEST_F(SmtpAiosmtpd, TlsFromTheStartThenLoginMethod)
{
    // PLAIN is withheld from the server's offer, so the client must fall back to AUTH LOGIN over a
    // connection that is TLS from the first byte.
    serve({.tls = Aiosmtpd::Implicit,
           .users = {{QStringLiteral("ann"), QStringLiteral("pw")}},
           .excludedLogins = {QStringLiteral("PLAIN")}});
    client_.SSLEnabled = true;
    client_.SMTPConnectionType = 1;
    client_.SSLConnectionType = 5;
    client_.Username = QStringLiteral("ann");
    client_.Password = QStringLiteral("pw");
    EXPECT_EQ(EventLog::lines(send({simple(QStringLiteral("bob@example.org"))}, 2)),
              EventLog::lines({"MessageSent bob@example.org", "MailSent"}));
    ASSERT_EQ(server_->messageCount(), 1);
    EXPECT_TRUE(server_->message(1)["tls"].toBool());
    EXPECT_THAT(log_.wire, Contains(QStringLiteral("C: AUTH LOGIN")));
}

TEST_F(SmtpAiosmtpd, WrongPasswordRefusesTheMessage)
{
    serve({.users = {{QStringLiteral("ann"), QStringLiteral("pw")}}});
    client_.Username = QStringLiteral("ann");
    client_.Password = QStringLiteral("not it");
    const QStringList events = send({simple(QStringLiteral("bob@example.org"))}, 2);
    ASSERT_EQ(events.size(), 2);
    // The event carries the server's reply code and text, and only the code prefix is stable.
    // MailSent still follows, because the session ends normally.
    EXPECT_TRUE(events[0].startsWith(QStringLiteral("ServerError 535 "))) << events[0].toStdString();
    EXPECT_EQ(events[1], QStringLiteral("MailSent"));
    EXPECT_EQ(server_->messageCount(), 0);
}

TEST_F(SmtpAiosmtpd, ARefusedRecipientStopsTheWholeMessage)
{
    // The server refuses this one address. It is a CC recipient placed between an accepted To and
    // a BCC.
    serve({.refused = {QStringLiteral("nobody@example.org")}});
    EmailMessage m = simple(QStringLiteral("bob@example.org"));
    m.AddCCRecipient(QStringLiteral("nobody@example.org"));
    m.AddBCCRecipient(QStringLiteral("carl@example.org"));
    const QStringList events = send({m}, 2);
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0].startsWith(QStringLiteral("ServerError 550 5.1.1 <nobody@example.org>")))
        << events[0].toStdString();
    EXPECT_EQ(events[1], QStringLiteral("MailSent"));
    EXPECT_EQ(server_->messageCount(), 0);
    // After the refusal the client resets the transaction instead of going on to DATA, so the
    // accepted recipients receive nothing.
    EXPECT_THAT(log_.wire, Contains(QStringLiteral("C: RSET")));

    // The corrected message reaches each recipient once.
    log_.events.clear();
    // The same client and server are used again. The envelope must hold only this message's
    // recipients, each once, with nothing left over from the failed transaction.
    EmailMessage fixed = simple(QStringLiteral("bob@example.org"));
    fixed.AddBCCRecipient(QStringLiteral("carl@example.org"));
    EXPECT_EQ(EventLog::lines(send({fixed}, 2)), EventLog::lines({"MessageSent bob@example.org", "MailSent"}));
    ASSERT_EQ(server_->messageCount(), 1);
    EXPECT_EQ(strings(server_->message(1)["rcpt_tos"]), (QStringList{"bob@example.org", "carl@example.org"}));
}

TEST_F(SmtpAiosmtpd, ServerGoneAfterTheDataIsAnError)
{
    serve({.dropAfterData = true});
    send({simple(QStringLiteral("bob@example.org"))}, 1);
    // This waits briefly for a second event that must not come, so the error is neither followed
    // by MessageSent nor by MailSent.
    log_.waitForCount(2, 300, 0);
    ASSERT_EQ(log_.events.size(), 1) << EventLog::lines(log_.events);
    // The message counts as not sent, even though the server may have stored the data before
    // dropping the connection.
    EXPECT_TRUE(log_.events[0].startsWith(QStringLiteral("Error -241"))) << log_.events[0].toStdString();
}
