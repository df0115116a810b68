// The purge over fake servers, in virtual time: it deletes exactly the
// messages marked spam, and nothing of an account whose check fails.
#include "jobs/JobsHarness.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// The subjects left on a server.
QStringList subjects(const FakeMailbox &box)
{
    QStringList out;
    for (const QByteArray &m : box.messages)
        out << QString::fromLatin1(platform::MailMessage::parse(m).header("Subject"));
    return out;
}

// An account of n messages, those numbered in spam marked so by the fetch.
FakeMailbox &account(JobsHarness &h, const QString &name, int n, QList<int> spam)
{
    FakeMailbox &box = h.addAccount(name, true, 0);
    for (int i = 1; i <= n; ++i) {
        const QByteArray subject = spam.contains(i) ? "viagra " + QByteArray::number(i) : "Message " + QByteArray::number(i);
        box.messages.append(mail("sender@example.org", subject, "Hello.",
                                 "<" + name.toLatin1() + QByteArray::number(i) + "@example.org>"));
    }
    return box;
}

// The calls a purge made, after those of the fetch.
QStringList purgeCalls(const FakeMailbox &box, int fetchCalls)
{
    return box.calls.mid(fetchCalls);
}

} // namespace

TEST(Purge, DeletesExactlyTheMessagesMarkedSpam)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 5, {2, 4});
    ASSERT_TRUE(h.fetch());
    ASSERT_EQ(h.wm.NbSpam, 2);
    ASSERT_EQ(h.wm.NbTsMessMem, 5);
    const int before = int(a.calls.size());
    ASSERT_TRUE(h.purge());

    EXPECT_EQ(purgeCalls(a, before),
              QStringList({"Connect", "TOP 2 20", "UIDL 2", "TOP 4 20", "UIDL 4", "DELE 4", "DELE 2", "QUIT", "Close"}));
    EXPECT_EQ(subjects(a), QStringList({"Message 1", "Message 3", "Message 5"}));
    // The history lists the messages in server order, once confirmed.
    EXPECT_EQ(h.histText, QStringList({"[viagra 2][viagra 4]"}));
    EXPECT_EQ(h.history.HistMessSupp.count(QString(89, u'*')), 2);
    EXPECT_EQ(h.wm.NbTsMessMem, 3);
    EXPECT_TRUE(h.win.infos.contains("Suppression message(s) du compte A"));
    EXPECT_TRUE(h.win.infos.contains("Supp. Message 2/5 - 2/5 de A"));
    // The end: the list emptied, the interface free.
    EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 0);
    EXPECT_EQ(h.win.sounds.last(), "Msg");
    EXPECT_EQ(h.win.fin, "Attente Relevé");
    EXPECT_EQ(h.win.nbSpamText, "0 spam(s)");
    EXPECT_EQ(h.win.infos.last(), "Déconnecté");
    EXPECT_EQ(h.win.purgeCaption, "Purger");
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_FALSE(h.engine.state().SupprOn);
    EXPECT_TRUE(h.engine.state().TampAlerte.isEmpty());
}

// The server sees each request of a purge no sooner after the event it
// follows than the waits allow, and the waits count from that event: a
// check's unique id 60 ms after the answer to its first lines, the next
// spam's first lines after the wait that ends its check, the wait between
// rows and the three request timers of its row (its copy, the status, the
// details), a deletion after the wait that follows the answer to the one
// before (the rows of the deletions were copied before the first). The
// time spent on an answer once it was whole is not added.
TEST(Purge, RequestsFollowTheEventsTheyWaitForByTheWaitsExactly)
{
    for (const int handlingMs : {0, 5}) {
        SCOPED_TRACE(testing::Message() << handlingMs << " ms spent on each answer");
        JobsHarness h;
        FakeMailbox &a = account(h, "A", 4, {2, 3});
        ASSERT_TRUE(h.fetch());
        const int before = int(a.calls.size());
        QList<std::pair<QString, qint64>> answered;
        platform::Pop3Client &client = h.engine.session().socket();
        auto answer = [&](const QString &what) {
            answered << std::make_pair(what, h.time.scheduler.now());
            h.time.scheduler.elapse(handlingMs);
        };
        QObject::connect(&client, &platform::Pop3Client::TopLinesRetrieved, &client,
                         [&](qint64 n) { answer(QStringLiteral("TOP %1").arg(n)); });
        QObject::connect(&client, &platform::Pop3Client::UniqueIdRetrieved, &client,
                         [&](qint64 n) { answer(QStringLiteral("UIDL %1").arg(n)); });
        QObject::connect(&client, &platform::Pop3Client::MessageDeleted, &client,
                         [&](qint64 n) { answer(QStringLiteral("DELE %1").arg(n)); });
        ASSERT_TRUE(h.purge());

        // Each request after an answer: the time between them.
        const QStringList calls = purgeCalls(a, before);
        ASSERT_EQ(calls, QStringList({"Connect", "TOP 2 20", "UIDL 2", "TOP 3 20", "UIDL 3", "DELE 3", "DELE 2", "QUIT",
                                      "Close"}));
        auto askedAt = [&](const QString &call) { return a.callMs.at(before + calls.indexOf(call)); };
        auto answeredAt = [&](const QString &what) {
            for (const auto &[w, ms] : answered) {
                if (w == what)
                    return ms;
            }
            ADD_FAILURE() << "no answer " << what.toStdString();
            return qint64(0);
        };
        const engine::Pacing &p = h.engine.pacing();
        const int check = p.afterAnswerMs;
        EXPECT_EQ(askedAt("UIDL 2") - answeredAt("TOP 2"), check);
        EXPECT_EQ(askedAt("TOP 3 20") - answeredAt("UIDL 2"), check + p.betweenRowsMs + 3 * p.requestTimerMs);
        EXPECT_EQ(askedAt("UIDL 3") - answeredAt("TOP 3"), check);
        EXPECT_EQ(askedAt("DELE 2") - answeredAt("DELE 3"), p.afterDeleMs);
        EXPECT_EQ(subjects(a), QStringList({"Message 1", "Message 4"}));
    }
}

// An event loop that is always a little late (a busy desktop) makes each
// step of a row a little late, but rows do not add that up: the next spam,
// ten rows on, is asked for by the waits of those rows after the last
// answer, give or take the lateness of its own steps.
TEST(Purge, RowsDoNotAddUpTheLatenessOfTheEventLoop)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 12, {1, 11});
    ASSERT_TRUE(h.fetch());
    const int before = int(a.calls.size());
    qint64 uidlAnswered = -1;
    platform::Pop3Client &client = h.engine.session().socket();
    QObject::connect(&client, &platform::Pop3Client::UniqueIdRetrieved, &client,
                     [&](qint64 n) {
                         if (n == 1)
                             uidlAnswered = h.time.scheduler.now();
                     });
    // Every 3 ms something takes 1 ms.
    std::function<void()> busy = [&] {
        h.time.scheduler.elapse(1);
        platform::scheduler().after(2, busy);
    };
    platform::scheduler().after(0, busy);
    ASSERT_TRUE(h.purge());

    const QStringList calls = purgeCalls(a, before);
    const qsizetype top11 = calls.indexOf(QStringLiteral("TOP 11 20"));
    ASSERT_GE(top11, 0);
    ASSERT_GE(uidlAnswered, 0);
    const engine::Pacing &p = h.engine.pacing();
    // The check's wait, the wait after row 1, nine rows of a copy and a wait,
    // then row 11's copy, status and details.
    const qint64 waits = p.afterAnswerMs + p.betweenRowsMs + 9 * (p.requestTimerMs + p.betweenRowsMs)
        + 3 * p.requestTimerMs;
    const qint64 gap = a.callMs.at(before + top11) - uidlAnswered;
    EXPECT_GE(gap, waits);
    EXPECT_LE(gap, waits + 3) << "the lateness of the rows between added up";
}

TEST(Purge, OnlyAccountsWithSpamAreOpened)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 3, {});
    FakeMailbox &b = account(h, "B", 2, {1});
    ASSERT_TRUE(h.fetch());
    const int beforeA = int(a.calls.size());
    const int beforeB = int(b.calls.size());
    ASSERT_TRUE(h.purge());
    EXPECT_TRUE(purgeCalls(a, beforeA).isEmpty());
    EXPECT_EQ(purgeCalls(b, beforeB), QStringList({"Connect", "TOP 1 20", "UIDL 1", "DELE 1", "QUIT", "Close"}));
    EXPECT_EQ(subjects(b), QStringList({"Message 2"}));
    EXPECT_EQ(subjects(a).size(), 3);
}

// Whatever order the user sorted the list in, the purge works on the
// fetch's order.
TEST(Purge, ListIsSortedByRunningNumberFirst)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 4, {1, 3});
    ASSERT_TRUE(h.fetch());
    h.wm.ListBoxMessages.sortRows(
        [](const MessageRow &x, const MessageRow &y) { return x.cells[MsgCol::No].toInt() > y.cells[MsgCol::No].toInt(); });
    ASSERT_TRUE(h.purge());
    EXPECT_EQ(subjects(a), QStringList({"Message 2", "Message 4"}));
    EXPECT_TRUE(h.engine.state().TampAlerte.isEmpty());
}

// Anything that says the row is no longer the message on the server stops
// the purge before any deletion of the account.
TEST(Purge, FailedCheckDeletesNothing)
{
    struct Case {
        const char *name;
        std::function<void(JobsHarness &, FakeMailbox &)> change;
    };
    const Case cases[] = {
        {"subject changed on the server",
         [](JobsHarness &, FakeMailbox &a) { a.messages[1] = mail("sender@example.org", "viagra 2 (new)"); }},
        {"sender changed on the server",
         [](JobsHarness &, FakeMailbox &a) {
             a.messages[1] = mail("other@example.org", "viagra 2", "Hello.", "<A2@example.org>");
         }},
        // Another client deleted message 1: message 3 moved into number 2,
        // with the same sender and subject; only its Message-ID tells.
        {"message deleted by another client",
         [](JobsHarness &, FakeMailbox &a) {
             a.messages[2] = mail("sender@example.org", "viagra 2", "Hello.", "<A3@example.org>");
             a.messages.removeAt(0);
         }},
        {"row of another account in the block",
         [](JobsHarness &h, FakeMailbox &) { h.wm.ListBoxMessages.setCell(2, MsgCol::Cpte, QStringLiteral("B")); }},
        // A look-alike without Message-ID, with the very same header lines,
        // moved into the spam's number: only the server's unique id tells.
        {"look-alike without message id",
         [](JobsHarness &, FakeMailbox &a) {
             a.messages[1] = mail("sender@example.org", "viagra 2", "Offer.");
             a.messages[2] = mail("sender@example.org", "viagra 2", "From a friend.");
             a.messages.removeAt(0);
         }},
        // The second row claims server number 3, which is the same message.
        {"server number not the row's place",
         [](JobsHarness &h, FakeMailbox &a) {
             a.messages[2] = a.messages[1];
             h.wm.ListBoxMessages.setCell(1, MsgCol::ID, QStringLiteral("3"));
         }},
        {"answer for another number",
         [](JobsHarness &, FakeMailbox &a) { a.topNumberDelta = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JobsHarness h;
        FakeMailbox &a = account(h, "A", 3, {2});
        account(h, "B", 1, {1});
        ASSERT_TRUE(h.fetch());
        c.change(h, a);
        const QList<QByteArray> onServer = a.messages;
        testsupport::DialogCapture dialogs;
        testsupport::BeepCounter beeps;
        ASSERT_TRUE(h.purge());
        EXPECT_FALSE(a.calls.join(' ').contains("DELE"));
        EXPECT_EQ(a.messages, onServer);
        EXPECT_TRUE(h.histText.isEmpty());
        // The purge stops: the next account is not opened.
        EXPECT_EQ(h.server("B").connections, 1);
        EXPECT_EQ(h.engine.state().TampAlerte,
                  QStringList({"Il y a un problème, ce n'est pas le bon mail à effacer.", "Compte Actuel : A"}));
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests.at(0).message, "Il y a un problème, ce n'est pas le bon mail à effacer.");
        EXPECT_EQ(dialogs.requests.at(0).explanation, "Compte Actuel : A");
        EXPECT_EQ(dialogs.requests.at(0).actionCaption, "Arrêter");
        EXPECT_EQ(dialogs.requests.at(0).iconKind, Fncts::DialogIcon::Caution);
        EXPECT_EQ(beeps.count(), 1 + 3);
        EXPECT_TRUE(h.win.infos.contains("La suppression des messages a été annulée"));
        EXPECT_FALSE(Fncts::ArretUrg);
    }
}

// A server error on the re-check (its first lines, or its unique id): the
// row fails; the alert is recorded unless the user chose to stop.
TEST(Purge, ServerErrorOnTheCheck)
{
    struct Case {
        Step step;
        int times; // the purge's first re-check
        bool automatic;
        QList<int> answers;
        bool alert;
    };
    const Case cases[] = {
        {Step::Top, 4, true, {}, true},   {Step::Top, 4, false, {1}, true},  {Step::Top, 4, false, {2}, false},
        {Step::Uidl, 2, true, {}, true},  {Step::Uidl, 2, false, {2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.step) << " " << c.automatic << " " << c.answers.value(0));
        JobsHarness h;
        FakeMailbox &a = account(h, "A", 3, {2, 3});
        ASSERT_TRUE(h.fetch());
        a.errorAt = c.step;
        a.errorTimes = c.times;
        testsupport::DialogCapture dialogs(c.answers);
        ASSERT_TRUE(h.purge(c.automatic));
        EXPECT_FALSE(a.calls.join(' ').contains("DELE"));
        EXPECT_EQ(subjects(a).size(), 3);
        EXPECT_EQ(h.engine.state().TampAlerte.isEmpty(), !c.alert);
    }
}

// Only the running number stands between this row and a deletion: its
// message, server number and unique id are right, but the row is not at
// its place in the list.
TEST(Purge, RowOutOfItsPlaceIsNotDeleted)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 3, {3});
    ASSERT_TRUE(h.fetch());
    h.wm.ListBoxMessages.setCell(2, MsgCol::No, QStringLiteral("7"));
    const int fetchCalls = int(a.calls.size());
    testsupport::DialogCapture dialogs;
    ASSERT_TRUE(h.purge(true));
    EXPECT_EQ(purgeCalls(a, fetchCalls),
              QStringList({"Connect", "TOP 3 20", "UIDL 3", "QUIT", "Close"}));
    EXPECT_EQ(subjects(a), QStringList({"Message 1", "Message 2", "viagra 3"}));
    EXPECT_FALSE(h.engine.state().TampAlerte.isEmpty());
}

// A stop while the worker rests between two rows of the check: the rows
// already checked are deleted and recorded, the others are left, and the
// new-mail reference is cleared.
TEST(Purge, StopBetweenTwoRowsDeletesTheRowsAlreadyChecked)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 4, {2, 3});
    ASSERT_TRUE(h.fetch());
    ASSERT_EQ(h.wm.NbTsMessMem, 4);
    const int fetchCalls = int(a.calls.size());
    // Row 2's answers each take the pause after an answer; the stop comes
    // halfway through the rest that follows them.
    const engine::Pacing &p = h.engine.pacing();
    const int stopAtMs = 2 * p.slowed(p.afterAnswerMs, h.engine.state().ValSlidPause) + p.betweenRowsMs / 2;
    platform::ScheduledCall stop;
    a.beforeTop = [&](qint64 n) {
        if (n == 2 && h.engine.state().SupprOn)
            stop = platform::scheduler().after(stopAtMs, [&h] { h.engine.TraitArretUrg(); });
    };
    ASSERT_TRUE(h.purge(true));
    EXPECT_EQ(purgeCalls(a, fetchCalls), QStringList({"Connect", "TOP 2 20", "UIDL 2", "DELE 2", "QUIT", "Close"}));
    EXPECT_EQ(subjects(a), QStringList({"Message 1", "viagra 3", "Message 4"}));
    EXPECT_EQ(h.histText, QStringList({"[viagra 2]"}));
    EXPECT_EQ(h.wm.NbTsMessMem, 0);
    EXPECT_TRUE(h.engine.state().TampAlerte.isEmpty());
}

// The program must end now (SIGTERM) while the purge deletes: no further
// DELE goes out, QUIT commits what the server confirmed, which is recorded,
// and no mail application is opened.
TEST(Purge, EndNowDuringTheDeletionsSendsOnlyTheQuit)
{
    QTemporaryFile app;
    ASSERT_TRUE(app.open());
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 3, {1, 2, 3});
    h.wm.CheckBoxLappApPurge = true;
    h.win.mailPath = app.fileName();
    ASSERT_TRUE(h.fetch());
    const int fetchCalls = int(a.calls.size());
    a.beforeDele = [&h](qint64) { h.engine.endNow(); };
    ASSERT_TRUE(h.purge(true));
    EXPECT_EQ(purgeCalls(a, fetchCalls), QStringList({"Connect", "TOP 1 20", "UIDL 1", "TOP 2 20", "UIDL 2", "TOP 3 20",
                                                      "UIDL 3", "DELE 3", "QUIT", "Close"}));
    EXPECT_EQ(subjects(a), QStringList({"viagra 1", "viagra 2"}));
    EXPECT_EQ(h.histText, QStringList({"[viagra 3]"}));
    EXPECT_TRUE(h.win.opened.isEmpty());
}

TEST(Purge, UserStopDuringTheCheckDeletesNothingWithoutAlert)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 3, {1, 2});
    ASSERT_TRUE(h.fetch());
    a.beforeTop = [&h](qint64 n) {
        if (n == 2 && h.engine.state().SupprOn)
            platform::scheduler().post([&h] { h.engine.TraitArretUrg(); });
    };
    testsupport::DialogCapture dialogs;
    ASSERT_TRUE(h.purge());
    EXPECT_FALSE(a.calls.join(' ').contains("DELE"));
    EXPECT_TRUE(a.calls.contains("QUIT"));
    EXPECT_TRUE(h.engine.state().TampAlerte.isEmpty());
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_TRUE(h.win.infos.contains("La suppression des messages a été annulée"));
}

// A server commits the deletions it confirmed as soon as it receives QUIT,
// whether its answer comes back or not: once QUIT was written they are
// recorded (a message recorded but still there comes back at the next
// fetch; one deleted and not recorded would be lost for good). A session
// that breaks before QUIT deletes nothing and records nothing, says so, and
// leaves the rows in the list.
TEST(Purge, DeletionsAreRecordedOnceQuitWasWritten)
{
    struct Case {
        const char *name;
        std::function<void(FakeMailbox &)> misbehave;
        QStringList deletesSent;
        QStringList history;
        int memoryAfter;
        int rowsAfter;
    };
    const Case cases[] = {
        {"QUIT never answered", [](FakeMailbox &a) { a.silentAt = Step::Quit; }, {"DELE 3", "DELE 2", "DELE 1"},
         {"[viagra 1][viagra 2][viagra 3]"}, 0, 0},
        {"dropped at the second DELE",
         [](FakeMailbox &a) {
             a.dropAt = Step::Dele;
             a.dropTimes = 2;
         },
         {"DELE 3", "DELE 2"}, {}, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JobsHarness h;
        FakeMailbox &a = account(h, "A", 3, {1, 2, 3});
        ASSERT_TRUE(h.fetch());
        c.misbehave(a);
        ASSERT_TRUE(h.purge(true));
        QStringList deletes;
        for (const QString &call : a.calls) {
            if (call.startsWith("DELE"))
                deletes << call;
        }
        EXPECT_EQ(deletes, c.deletesSent);
        EXPECT_EQ(h.histText, c.history);
        EXPECT_EQ(h.wm.NbTsMessMem, c.memoryAfter);
        EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), c.rowsAfter);
        EXPECT_EQ(h.wm.NbSpam, c.rowsAfter);
        if (c.rowsAfter > 0) {
            EXPECT_TRUE(h.win.infos.contains("Erreur -23101 sur A")) << h.win.infos.join(" / ").toStdString();
            EXPECT_TRUE(h.win.infos.contains("La suppression des messages a été annulée"));
        }
    }
}

// The entries of the confirmed deletions cannot be written when QUIT is
// due (the disk filled since the check before the first deletion): QUIT
// is kept back and the connection dropped, so that the server deletes
// nothing; the failure is reported once and the rows stay.
TEST(Purge, ARecordThatCannotBeWrittenKeepsQuitBack)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 3, {1, 2, 3});
    FakeMailbox &b = account(h, "B", 2, {1});
    ASSERT_TRUE(h.fetch());
    const int fetchCalls = int(a.calls.size());
    h.historyWrites = false;
    testsupport::ErrorCapture errors;
    testsupport::BeepCounter beeps;
    ASSERT_TRUE(h.purge(true));
    const QStringList calls = purgeCalls(a, fetchCalls);
    EXPECT_TRUE(calls.contains("DELE 1")) << calls.join(' ').toStdString();
    EXPECT_TRUE(calls.contains("QUIT withheld")) << calls.join(' ').toStdString();
    EXPECT_EQ(subjects(a), QStringList({"viagra 1", "viagra 2", "viagra 3"}));
    EXPECT_EQ(b.connections, 1) << "the purge stopped: the next account was not opened";
    EXPECT_EQ(h.histText, QStringList());
    EXPECT_TRUE(h.history.HistMessSupp.isEmpty());
    EXPECT_EQ(errors.texts, QStringList({"Error ! Please contact the authors.\nHistSauver, problem while writing file!"}));
    EXPECT_GE(beeps.count(), 3);
    EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 5);
    EXPECT_EQ(h.wm.NbSpam, 4);
    EXPECT_TRUE(h.win.infos.contains("La suppression des messages a été annulée"));
}

// Two accounts: the first one's deletions go through, the second one's
// session breaks before QUIT. The second one's rows stay, numbered as if the
// first one's had never been fetched (those no longer match their server);
// a purge started again deletes the second one's spam.
TEST(Purge, AfterAPartlyFailedPurgeTheRowsLeftCanBePurgedAgain)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 3, {1, 3});
    FakeMailbox &b = account(h, "B", 4, {2, 3});
    ASSERT_TRUE(h.fetch());
    b.dropAt = Step::Dele;
    b.dropTimes = 1;
    ASSERT_TRUE(h.purge(true));
    EXPECT_EQ(subjects(a), QStringList({"Message 2"}));
    EXPECT_EQ(h.histText, QStringList({"[viagra 1][viagra 3]"}));
    EXPECT_EQ(h.column(MsgCol::Cpte), QStringList({"B", "B", "B", "B"}));
    EXPECT_EQ(h.column(MsgCol::No), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(h.column(MsgCol::Objet), QStringList({"Message 1", "viagra 2", "viagra 3", "Message 4"}));
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, -1);
    EXPECT_EQ(h.wm.accounts.at(1).NbMessage, 4);
    EXPECT_EQ(h.wm.NbSpam, 2);
    EXPECT_EQ(h.wm.ListBoxMessages.records().size(), 4);
    ASSERT_NE(h.wm.ListBoxMessages.recordOfRow(1), nullptr);
    EXPECT_EQ(h.wm.ListBoxMessages.recordOfRow(1)->EmailNo.header("Subject"), QByteArray("viagra 2"));

    b.dropAt = Step::None;
    ASSERT_TRUE(h.purge(true));
    EXPECT_TRUE(h.engine.state().TampAlerte.isEmpty());
    EXPECT_EQ(subjects(b), QStringList({"Message 1", "Message 4"}));
    EXPECT_EQ(h.histText, QStringList({"[viagra 1][viagra 3]", "[viagra 2][viagra 3]"}));
    EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 0);
}

// A deletion the server leaves unanswered, and the user stops: nothing more
// is sent behind it, the session is dropped within a second instead of
// waiting for the client's silence time-out, and nothing is recorded as
// deleted, since the server confirmed nothing.
TEST(Purge, StopDuringAnUnansweredDeletionEndsWithinASecond)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 3, {1, 2, 3});
    ASSERT_TRUE(h.fetch());
    const int fetchCalls = int(a.calls.size());
    a.silentAt = Step::Dele;
    h.engine.BevBtnPurgAct(true);
    for (int t = 0; t < 60000 && !a.calls.contains("DELE 3"); t += 50)
        h.time.scheduler.advance(50);
    h.time.scheduler.advance(2000);
    ASSERT_TRUE(h.engine.ThreadSuppMess().isAlive());
    h.engine.TraitArretUrg();
    for (int t = 0; t < 1000 && h.engine.ThreadSuppMess().isAlive(); t += 10)
        h.time.scheduler.advance(10);
    EXPECT_FALSE(h.engine.ThreadSuppMess().isAlive());
    ASSERT_TRUE(h.untilIdle());
    EXPECT_EQ(purgeCalls(a, fetchCalls), QStringList({"Connect", "TOP 1 20", "UIDL 1", "TOP 2 20", "UIDL 2", "TOP 3 20",
                                                      "UIDL 3", "DELE 3", "QUIT", "Disconnect", "Close"}));
    EXPECT_EQ(subjects(a).size(), 3);
    EXPECT_EQ(h.histText, QStringList());
    EXPECT_TRUE(h.history.HistMessSupp.isEmpty());
}

// The new-mail reference never goes below 0.
TEST(Purge, NewMailReferenceStopsAtZero)
{
    JobsHarness h;
    account(h, "A", 3, {1, 2, 3});
    ASSERT_TRUE(h.fetch());
    h.wm.NbTsMessMem = 1;
    ASSERT_TRUE(h.purge());
    EXPECT_EQ(h.wm.NbTsMessMem, 0);
}

TEST(Purge, NothingMarkedSpamOnlyTellsSo)
{
    JobsHarness h;
    account(h, "A", 2, {});
    ASSERT_TRUE(h.fetch());
    testsupport::DialogCapture dialogs;
    testsupport::BeepCounter beeps;
    h.engine.BevBtnPurgAct(false);
    EXPECT_EQ(beeps.count(), 1);
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.at(0).message, "Il n'y a pas de message à effacer.");
    EXPECT_EQ(dialogs.requests.at(0).actionCaption, "Ok");
    EXPECT_FALSE(h.engine.state().BtnSupprMessOn);
    EXPECT_FALSE(h.engine.state().SupprOn);
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_EQ(h.win.purgeCaption, "Purger");
}

// With "fetch again after a purge", the end of the purge starts a fetch of
// the included accounts instead of emptying the list.
TEST(Purge, FetchFollowsWhenAsked)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 3, {2});
    h.wm.CheckBoxRelApPurge = true;
    ASSERT_TRUE(h.fetch());
    ASSERT_TRUE(h.purge());
    EXPECT_EQ(a.calls.count("STAT"), 2);
    EXPECT_EQ(h.column(MsgCol::Objet), QStringList({"Message 1", "Message 3"}));
    EXPECT_FALSE(h.win.sounds.contains("Msg"));
}

TEST(Purge, MailApplicationOpenedOrReported)
{
    QTemporaryFile app;
    ASSERT_TRUE(app.open());
    for (bool exists : {true, false}) {
        JobsHarness h;
        account(h, "A", 1, {1});
        h.wm.CheckBoxLappApPurge = true;
        h.win.mailPath = exists ? app.fileName() : QStringLiteral("/nonexistent/Mail.app");
        ASSERT_TRUE(h.fetch());
        testsupport::DialogCapture dialogs;
        ASSERT_TRUE(h.purge());
        if (exists) {
            EXPECT_EQ(h.win.opened, QStringList{app.fileName()});
            EXPECT_TRUE(dialogs.requests.isEmpty());
            EXPECT_TRUE(h.wm.CheckBoxLappApPurge);
        } else {
            EXPECT_TRUE(h.win.opened.isEmpty());
            ASSERT_EQ(dialogs.requests.size(), 1);
            EXPECT_EQ(dialogs.requests.at(0).message, "Impossible de trouver l'application.");
            EXPECT_EQ(dialogs.requests.at(0).explanation, ":Mail.app");
            EXPECT_FALSE(h.wm.CheckBoxLappApPurge);
        }
    }
}

TEST(Purge, StopPressesAreDebounced)
{
    JobsHarness h;
    FakeMailbox &a = account(h, "A", 2, {1});
    ASSERT_TRUE(h.fetch());
    a.silentAt = Step::Top;
    h.engine.pacing().silenceTimeoutMs = 0;
    h.engine.BevBtnPurgAct(false);
    h.time.clock.advance(10);
    h.engine.PushButtPurger_Pressed();
    EXPECT_EQ(h.win.sounds.count("Zoum"), 0);
    h.time.clock.advance(1);
    h.engine.PushButtPurger_Pressed();
    EXPECT_EQ(h.win.sounds.count("Zoum"), 1);
    ASSERT_TRUE(h.untilIdle());
    EXPECT_FALSE(a.calls.join(' ').contains("DELE"));
}

// An error answer to DELE or to QUIT: what the server confirmed before
// QUIT is recorded, nothing else. A QUIT refused ("some deleted messages
// not removed") may have removed any of them: they are recorded all the
// same, and a fetch shows again those still there.
TEST(Purge, ErrorAnswersToDeleteAndQuit)
{
    struct Case {
        const char *name;
        Step step;
        int times;
        QStringList left;
        QStringList history;
    };
    const Case cases[] = {
        {"second DELE refused", Step::Dele, 2, {"viagra 1", "viagra 2"}, {"[viagra 3]"}},
        {"QUIT refused", Step::Quit, 0, {"viagra 1", "viagra 2", "viagra 3"}, {"[viagra 1][viagra 2][viagra 3]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JobsHarness h;
        FakeMailbox &a = account(h, "A", 3, {1, 2, 3});
        ASSERT_TRUE(h.fetch());
        a.errorAt = c.step;
        a.errorTimes = c.times;
        ASSERT_TRUE(h.purge(true));
        EXPECT_EQ(subjects(a), c.left);
        EXPECT_EQ(h.histText, c.history);
        EXPECT_TRUE(h.win.infos.join(' ').contains("Erreur "));
    }
}
