// The composer end to end, with the real SMTP client, against aiosmtpd on
// 127.0.0.1: what the user typed is what the server's own MIME reader
// (Python's email package) finds in the message.
#include "reply/Composer.h"

#include "platform/SmtpSocketClient.h"
#include "reply/ComposerFakes.h"
#include "support/Aiosmtpd.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/FakePop3Server.h"
#include "support/QtPrinters.h"
#include "support/TestCertificates.h"
#include "toolkit/Fncts.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::FileItem;
using replytest::Ctl;
using replytest::FakePorts;
using replytest::FakeView;
using testsupport::Aiosmtpd;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

// Turns a JSON array from the server's report into a list of strings. A value that is not an array
// gives an empty list, and an element that is not a string becomes an empty string.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

class ComposerAiosmtpd : public testing::Test {
protected:
    void SetUp() override
    {
        // The whole fixture depends on aiosmtpd being importable by the reported Python
        // interpreter. Without it, every test is skipped.
        if (!Aiosmtpd::available())
            GTEST_SKIP() << "aiosmtpd is not installed for " << Aiosmtpd::pythonPath().toStdString();
        // One account, "Maison". Its sender has an accented display name and its signature starts
        // with "-- ". The SMTP server is the loopback address, and the port is set later, in
        // serve.
        ParamCpte a;
        a.UserCpte = QStringLiteral("Maison");
        a.UserEmail = QString::fromUtf8("Ann Lée <ann@example.org>");
        a.SignaturEm = QStringLiteral("-- \nAnn");
        a.ServerSMTP = QStringLiteral("127.0.0.1");
        accounts = {a};
    }

    void TearDown() override
    {
        // After a failure, the server's log is printed to help diagnose what the server saw.
        if (HasFailure() && server)
            std::cerr << "aiosmtpd said:\n" << server->log().toStdString();
        Fncts::DrapMenu = false;
    }

    void serve(Aiosmtpd::Options options)
    {
        server = std::make_unique<Aiosmtpd>(std::move(options));
        ASSERT_TRUE(server->start()) << server->error().toStdString();
        // The server picks its own port, so the account is pointed at it only after start()
        // succeeds.
        accounts[0].PortOut = server->port();
    }

    // A composer opened for a reply from the account, its fields typed.
    void open()
    {
        // Each SMTP client the composer creates trusts the test CA, so the STARTTLS handshake with
        // the local server can succeed.
        composer = std::make_unique<reply::Composer>(view, ports, accounts, settings, state, [] {
            auto c = std::make_unique<platform::SmtpSocketClient>();
            c->extraCaCertificates = {testsupport::TestCertificates::shared().caCertificate()};
            c->clearLoginOnLoopback = false;
            return c;
        });
        // The fake view needs the composer pointer before Event_Opening.
        view.composer = composer.get();
        composer->Event_Opening();
        composer->selectAccount(0);
        state.queue.append({QString(), QStringLiteral("bob@example.org"), QString(), QString(),
                            QStringLiteral("Re: Hello"), QStringLiteral("\n-- \nAnn")});
        composer->UpdtMeFenetr();
    }

    // Runs the event loop until pred holds (false after ms).
    static bool waitFor(const std::function<bool()> &pred, int ms = 15000)
    {
        // Spins the event loop in 10 ms steps. The final pred() is returned, so a condition that
        // becomes true on the last spin still counts as success.
        const QDeadlineTimer deadline(ms);
        while (!pred() && !deadline.hasExpired())
            testsupport::EventLog::spin(10);
        return pred();
    }

    std::unique_ptr<Aiosmtpd> server;
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs;
    AccountTable accounts;
    AppSettings settings;
    reply::ReplyState state;
    FakeView view;
    FakePorts ports;
    std::unique_ptr<reply::Composer> composer;
};

} // namespace

TEST_F(ComposerAiosmtpd, ReplyWithAttachmentsOverStartTls)
{
    serve({.tls = Aiosmtpd::StartTls, .users = {{QStringLiteral("ann"), QStringLiteral("pw")}}});
    accounts[0].SecureSLout = true;
    accounts[0].ModeSMTP = 0;
    accounts[0].SSLTypeOut = 5;
    accounts[0].AuthentifOut = true;
    accounts[0].UserNameOut = QStringLiteral("ann");
    accounts[0].UserPassOut = QStringLiteral("pw");

    QTemporaryDir dir;
    // The PDF is 9 header bytes followed by 40000 bytes that cycle through 0 to 252. That content
    // includes NUL, CR and LF, so the attachment must travel as binary.
    QByteArray pdf("%PDF-1.4\n");
    for (int i = 0; i < 40000; ++i)
        pdf.append(char(i % 253));
    // These lines start with a dot, and one line is a lone dot, which is SMTP's end-of-data mark.
    // The attachment must arrive byte for byte the same.
    const QByteArray notes(".first line starts with a dot\n.\nend\n");
    const struct {
        QString file;
        QByteArray bytes;
        // sentAs is the file name with the attachment's position added: rapport.pdf, the first,
        // goes out as "rapport 1.pdf", and été.txt, the second, as "été 2.txt".
        QString sentAs;
        QString type;
    } files[] = {
        {QStringLiteral("rapport.pdf"), pdf, QStringLiteral("rapport 1.pdf"), QStringLiteral("application/pdf")},
        {QString::fromUtf8("été.txt"), notes, QString::fromUtf8("été 2.txt"), QStringLiteral("text/plain")},
    };
    for (const auto &f : files) {
        QFile out(dir.filePath(f.file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        state.WmessPJ.append(FileItem(dir.filePath(f.file)));
    }

    open();
    // "Re: Hello ? _ = é " is 18 characters, and 182 x's bring it to 200. The subject mixes ?, _,
    // = and é with a length that forces header folding.
    const QString subject = QString::fromUtf8("Re: Hello ? _ = é ") + QString(182, u'x');
    ASSERT_EQ(subject.size(), 200);
    view.setText(Ctl::EditFieldObjet, subject);
    view.setText(Ctl::EditFieldDestEmCc, QStringLiteral("Carl <carl@example.org>"));
    view.setText(Ctl::EditFieldDestEmBcc, QStringLiteral("hidden@example.org"));
    // The typed text goes in front of the loaded signature and has a line that starts with a dot.
    view.setText(Ctl::TxtAreaMessage, QString::fromUtf8("Bonjour Bob,\n.une ligne\nÀ bientôt") +
                                          view.text(Ctl::TxtAreaMessage));
    view.copy = true;
    const QString typedBody = view.text(Ctl::TxtAreaMessage);

    composer->PushButtonSend_Pressed();
    // On timeout, the first report's text is printed.
    ASSERT_TRUE(waitFor([&] { return view.closed; })) << (dialogs.requests.isEmpty()
                                                               ? std::string("no report")
                                                               : dialogs.requests[0].explanation.toStdString());
    EXPECT_THAT(ports.sounds, ElementsAre("Mail_Sent_t wait"));
    EXPECT_THAT(dialogs.requests, IsEmpty());

    ASSERT_EQ(server->messageCount(), 1);
    const QJsonObject got = server->message(1);
    EXPECT_TRUE(got["tls"].toBool());
    EXPECT_EQ(got["login"].toString(), QStringLiteral("ann"));
    EXPECT_THAT(strings(got["defects"]), IsEmpty());
    EXPECT_EQ(got["subject"].toString(), subject);
    // The server's body is the typed text plus one trailing LF.
    EXPECT_EQ(got["body"].toString(), typedBody + u'\n');
    EXPECT_EQ(got["from"].toString(), QString::fromUtf8("Ann Lée <ann@example.org>"));
    EXPECT_EQ(got["to"].toString(), QStringLiteral("bob@example.org"));
    // The copy to the sender goes as a Cc.
    EXPECT_EQ(got["cc"].toString(), QStringLiteral("carl@example.org, ann@example.org"));
    // Envelope recipients run in this order: To, Cc, the sender's copy, then Bcc. The Bcc address
    // appears in no header and nowhere in the raw message.
    EXPECT_THAT(strings(got["rcpt_tos"]), ElementsAre("bob@example.org", "carl@example.org", "ann@example.org",
                                                      "hidden@example.org"));
    for (const QString &name : strings(got["header_names"]))
        EXPECT_NE(name.toLower(), QStringLiteral("bcc"));
    EXPECT_FALSE(server->raw(1).contains("hidden@"));
    EXPECT_THAT(strings(got["header_names"]), Contains(QStringLiteral("X-Mailer")));

    const QJsonArray attachments = got["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject a = attachments[i].toObject();
        EXPECT_EQ(a["filename"].toString(), files[i].sentAs);
        EXPECT_EQ(a["content_type"].toString(), files[i].type);
        // The SHA-256 of each decoded attachment is compared with that of the original file bytes.
        EXPECT_EQ(a["sha256"].toString(),
                  QString::fromLatin1(QCryptographicHash::hash(files[i].bytes, QCryptographicHash::Sha256).toHex()));
    }
    // The attachments stay for the next composer.
    EXPECT_EQ(state.WmessPJ.size(), 2);
}

// A sender name with the characters of address syntax, a long name of
// several-byte characters and a French text: the server's reader finds
// each as it was given, with no defect anywhere in the message.
TEST_F(ComposerAiosmtpd, NamesAndTextReadBackExactly)
{
    serve({});
    QTemporaryDir dir;
    // The attachment's name is in Japanese and contains a space, so its file name must be encoded
    // in the MIME headers.
    const QString file = dir.filePath(QString::fromUtf8("日本語 ファイル.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("contenu\n");
    }
    state.WmessPJ.append(FileItem(file));
    const QString text = QString::fromUtf8("Bonjour\u00a0! Voici\u00a0: le fichier\u00a0; à bientôt\u00a0?");

    // ";" and the brackets are special characters in address syntax, so these display names must
    // be quoted to be read back whole.
    const QString senders[] = {QStringLiteral("Ann; x"), QStringLiteral("J. [IT]")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(senders[i].toStdString());
        accounts[0].UserEmail = senders[i] + QStringLiteral(" <ann@example.org>");
        // Each pass builds a new composer, so the closed flag of the previous one is reset first.
        view.closed = false;
        open();
        view.setText(Ctl::TxtAreaMessage, text + view.text(Ctl::TxtAreaMessage));
        const QString typedBody = view.text(Ctl::TxtAreaMessage);
        composer->PushButtonSend_Pressed();
        ASSERT_TRUE(waitFor([&] { return view.closed; })) << (dialogs.requests.isEmpty()
                                                                   ? std::string("no report")
                                                                   : dialogs.requests[0].explanation.toStdString());

        ASSERT_EQ(server->messageCount(), i + 1);
        // Messages are numbered from 1 in arrival order, so pass i reads message i + 1.
        const QJsonObject got = server->message(i + 1);
        EXPECT_THAT(strings(got["defects"]), IsEmpty()) << server->raw(i + 1).toStdString();
        EXPECT_EQ(got["mail_from"].toString(), QStringLiteral("ann@example.org"));
        const QJsonArray from = got["from_mailboxes"].toArray();
        ASSERT_EQ(from.size(), 1);
        // The server parses the From header back into the display name and the address, and each
        // must match what was given.
        EXPECT_THAT(strings(from[0]), ElementsAre(senders[i], "ann@example.org"));
        EXPECT_EQ(got["body"].toString(), typedBody + u'\n');
        const QJsonArray attachments = got["attachments"].toArray();
        ASSERT_EQ(attachments.size(), 1);
        // Both the filename and the name parameters carry the Japanese name, with " 1" added
        // before the extension.
        EXPECT_EQ(attachments[0].toObject()["filename"].toString(), QString::fromUtf8("日本語 ファイル 1.txt"));
        EXPECT_EQ(attachments[0].toObject()["name"].toString(), QString::fromUtf8("日本語 ファイル 1.txt"));
    }
    EXPECT_THAT(dialogs.requests, IsEmpty());
}

TEST_F(ComposerAiosmtpd, RefusedRecipientThenCorrectedResend)
{
    serve({.refused = {QStringLiteral("nobody@example.org")}});
    open();
    view.setText(Ctl::EditFieldDestEmCc, QStringLiteral("nobody@example.org"));
    composer->PushButtonSend_Pressed();
    // The test waits for DrapEnvMail to drop, the end of the attempt, because on a refusal the
    // composer stays open.
    ASSERT_TRUE(waitFor([&] { return !composer->DrapEnvMail; }));
    ASSERT_EQ(dialogs.requests.size(), 1);
    // The report starts with the server's reply code and enhanced status for the refused address.
    EXPECT_TRUE(dialogs.requests[0].explanation.startsWith(QString::fromUtf8("Err-Id n° 550 - 5.1.1 <nobody@example.org>")))
        << dialogs.requests[0].explanation.toStdString();
    EXPECT_FALSE(view.closed);
    EXPECT_TRUE(view.fieldsEnabled());
    // The composer stays open with its fields usable, and the server stored nothing: the one
    // refused recipient stopped the whole message.
    EXPECT_EQ(server->messageCount(), 0);

    view.setText(Ctl::EditFieldDestEmCc, QStringLiteral("carl@example.org"));
    composer->PushButtonSend_Pressed();
    ASSERT_TRUE(waitFor([&] { return view.closed; }));
    ASSERT_EQ(server->messageCount(), 1);
    // A second send from the same composer succeeds once the Cc is corrected.
    EXPECT_THAT(strings(server->message(1)["rcpt_tos"]), ElementsAre("bob@example.org", "carl@example.org"));
}

TEST_F(ComposerAiosmtpd, ServerGoneAfterTheData)
{
    serve({.dropAfterData = true});
    open();
    composer->PushButtonSend_Pressed();
    // The error sound marks the end of the failed attempt, so the test waits for any sound.
    ASSERT_TRUE(waitFor([&] { return !ports.sounds.isEmpty(); }));
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_TRUE(dialogs.requests[0].explanation.startsWith(QString::fromUtf8("Err-Ex n° -241")))
        << dialogs.requests[0].explanation.toStdString();
    // Exactly one report and one error sound. The composer stays open, its fields are enabled
    // again, and DrapEnvMail is cleared.
    EXPECT_THAT(ports.sounds, ElementsAre("ErreurDG wait"));
    EXPECT_FALSE(composer->DrapEnvMail);
    EXPECT_TRUE(view.fieldsEnabled());
    EXPECT_FALSE(view.closed);
}
