// Fetch and purge against a real Dovecot on 127.0.0.1, with the real POP3
// client.
#include "jobs/RealEngine.h"
#include "support/DialogCapture.h"
#include "support/DovecotSuite.h"

#include <gtest/gtest.h>

using namespace enginetest;
using testsupport::Dovecot;

namespace {

QByteArray spamMail(int n, const QByteArray &messageId)
{
    return mail("Promo <promo@example.org>", "Cheap viagra", "Offer " + QByteArray::number(n) + ".", messageId);
}

QByteArray hamMail(int n)
{
    return mail("=?UTF-8?Q?Ren=C3=A9?= <rene@example.org>", "=?UTF-8?B?UsOpdW5pb24=?= " + QByteArray::number(n),
                "See you.", "<ham" + QByteArray::number(n) + "@example.org>");
}

// Deletes message number on the server as another mail program would.
bool deleteAsAnotherClient(Dovecot &dovecot, const QString &user, qint64 number)
{
    platform::Pop3SocketClient c;
    c.Address = QStringLiteral("127.0.0.1");
    c.Port = dovecot.port();
    c.Username = user;
    c.Password = QStringLiteral("pw-") + user;
    bool deleted = false;
    bool ended = false;
    QObject::connect(&c, &platform::Pop3Client::LoginSuccessful, &c, [&] { c.RemoveMessageAt(number); });
    QObject::connect(&c, &platform::Pop3Client::MessageDeleted, &c, [&] {
        deleted = true;
        c.DisconnectFromServer();
    });
    QObject::connect(&c, &platform::Pop3Client::Disconnected, &c, [&] { ended = true; });
    QObject::connect(&c, &platform::Pop3Client::ServerError, &c, [&] { ended = true; });
    c.Connect();
    return waitFor([&] { return ended; }, 10000) && deleted && c.quitAnswered();
}

class JobsDovecot : public testsupport::DovecotSuite<JobsDovecot> {
public:
    static void seed(Dovecot &server)
    {
        for (const char *user : {"alpha", "beta", "purger", "moved", "dropped", "twins"})
            server.addUser(QString::fromLatin1(user), QStringLiteral("pw-") + QString::fromLatin1(user));
        server.addMessage(QStringLiteral("alpha"), hamMail(1));
        server.addMessage(QStringLiteral("alpha"), spamMail(2, "<a2@example.org>"));
        for (int i = 1; i <= 3; ++i)
            server.addMessage(QStringLiteral("beta"), hamMail(i));
        for (int i = 1; i <= 6; ++i) {
            server.addMessage(QStringLiteral("purger"),
                              i % 3 == 1 ? hamMail(i) : spamMail(i, "<p" + QByteArray::number(i) + "@example.org>"));
        }
        for (int i = 1; i <= 3; ++i)
            server.addMessage(QStringLiteral("dropped"), spamMail(i, "<d" + QByteArray::number(i) + "@example.org>"));
        // Two messages with one sender and one subject, the second one a
        // friend's (its body holds a word of the pass list).
        server.addMessage(QStringLiteral("moved"), hamMail(1));
        server.addMessage(QStringLiteral("moved"), spamMail(2, "<m2@example.org>"));
        server.addMessage(QStringLiteral("moved"), mail("Promo <promo@example.org>", "Cheap viagra",
                                                        "From a friend.", "<m3@example.org>"));
        // The same, without Message-ID: the spam and the friend's message
        // have the very same header lines.
        server.addMessage(QStringLiteral("twins"), hamMail(1));
        server.addMessage(QStringLiteral("twins"), mail("Promo <promo@example.org>", "Cheap viagra", "Offer 2."));
        server.addMessage(QStringLiteral("twins"), mail("Promo <promo@example.org>", "Cheap viagra", "From a friend."));
    }
};

} // namespace

// Two accounts, one plain, one over TLS with APOP: every message becomes a
// classified row, and nothing changes on the server.
TEST_F(JobsDovecot, FetchOfTwoAccounts)
{
    RealEngine e;
    e.addAccount(QStringLiteral("alpha"), server_->port());
    e.addAccount(QStringLiteral("beta"), server_->tlsPort(), true, true);
    testsupport::DialogCapture dialogs;
    ASSERT_TRUE(e.fetch());
    EXPECT_TRUE(dialogs.requests.isEmpty()) << dialogs.requests.value(0).explanation.toStdString();
    EXPECT_EQ(e.column(MsgCol::Cpte), QStringList({"alpha", "alpha", "beta", "beta", "beta"}));
    EXPECT_EQ(e.column(MsgCol::ID), QStringList({"1", "2", "1", "2", "3"}));
    EXPECT_EQ(e.column(MsgCol::Objet),
              QStringList({"Réunion 1", "Cheap viagra", "Réunion 1", "Réunion 2", "Réunion 3"}));
    EXPECT_EQ(e.column(MsgCol::De).value(0), "René <rene@example.org>");
    EXPECT_EQ(e.column(MsgCol::MarqueMess), QStringList({"inco", "spam", "inco", "inco", "inco"}));
    EXPECT_EQ(e.wm.NbTousMess, 5);
    EXPECT_FALSE(e.engine.state().ErreurID);
    EXPECT_EQ(server_->messageCount(QStringLiteral("alpha")), 2);
    EXPECT_EQ(server_->messageCount(QStringLiteral("beta")), 3);
}

// The purge deletes exactly the messages marked spam and keeps every other.
TEST_F(JobsDovecot, PurgeDeletesExactlyTheSpam)
{
    RealEngine e;
    e.addAccount(QStringLiteral("purger"), server_->port());
    ASSERT_TRUE(e.fetch());
    ASSERT_EQ(e.wm.NbSpam, 4);
    testsupport::DialogCapture dialogs;
    ASSERT_TRUE(e.purge());
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_TRUE(e.engine.state().TampAlerte.isEmpty());
    EXPECT_EQ(server_->messageCount(QStringLiteral("purger")), 2);
    ASSERT_EQ(e.histText.size(), 1);
    EXPECT_EQ(e.histText.at(0), "[Cheap viagra][Cheap viagra][Cheap viagra][Cheap viagra]");
    for (int n : {2, 3, 5, 6})
        EXPECT_TRUE(e.history.HistMessSupp.contains(QStringLiteral("Offer %1.").arg(n))) << n;
    // What is left is what was not spam.
    ASSERT_TRUE(e.fetch());
    EXPECT_EQ(e.column(MsgCol::Objet), QStringList({"Réunion 1", "Réunion 4"}));
}

// Another program deleted a message between the fetch and the purge: the
// next message, a friend's with the same sender and subject as the spam,
// moved into the spam's number. The purge deletes nothing and records no
// deletion: in "moved" the Message-ID tells them apart, in "twins" (no
// Message-ID, the very same header lines) only the server's unique id does.
TEST_F(JobsDovecot, MessageDeletedByAnotherClientBetweenFetchAndPurge)
{
    for (const QString &user : {QStringLiteral("moved"), QStringLiteral("twins")}) {
        SCOPED_TRACE(user.toStdString());
        RealEngine e;
        e.wm.DicoPasser = {QStringLiteral("friend")};
        e.addAccount(user, server_->port());
        ASSERT_TRUE(e.fetch());
        ASSERT_EQ(e.column(MsgCol::MarqueMess), QStringList({"inco", "spam", "connu"}));
        ASSERT_TRUE(deleteAsAnotherClient(*server_, user, 1));
        ASSERT_EQ(server_->messageCount(user), 2);
        testsupport::DialogCapture dialogs;
        ASSERT_TRUE(e.purge(true));
        EXPECT_EQ(server_->messageCount(user), 2);
        EXPECT_EQ(e.engine.state().TampAlerte,
                  QStringList({"Il y a un problème, ce n'est pas le bon mail à effacer.", "Compte Actuel : " + user}));
        EXPECT_TRUE(e.histText.isEmpty());
        // Both messages are still there: the spam and the friend's.
        ASSERT_TRUE(e.fetch());
        EXPECT_EQ(e.column(MsgCol::MarqueMess), QStringList({"spam", "connu"}));
    }
}

// The connection breaks after a deletion was confirmed and before QUIT:
// nothing is deleted on the server and nothing enters the history.
TEST_F(JobsDovecot, SessionDroppedBeforeQuitDeletesNothing)
{
    RealEngine e;
    e.addAccount(QStringLiteral("dropped"), server_->port());
    ASSERT_TRUE(e.fetch());
    ASSERT_EQ(e.wm.NbSpam, 3);
    // Once the server has confirmed the first deletion, the connection is
    // lost (the purge's client is the one made after the fetch's session).
    platform::Pop3Client &client = e.engine.session().socket();
    int confirmed = 0;
    QObject::connect(&client, &platform::Pop3Client::MessageDeleted, &client, [&] {
        if (++confirmed == 1)
            client.Disconnect();
    });
    ASSERT_TRUE(e.purge(true));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(server_->messageCount(QStringLiteral("dropped")), 3);
    EXPECT_TRUE(e.histText.isEmpty());
    EXPECT_FALSE(e.engine.state().QuitAnswered);
    // The server still has every message: a new fetch finds all three.
    ASSERT_TRUE(e.fetch());
    EXPECT_EQ(e.wm.NbTousMess, 3);
}
