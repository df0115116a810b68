// The fetch over fake servers, in virtual time: scope, worker, rows, stops,
// lost sessions and the end of the fetch.
#include "jobs/JobsHarness.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace enginetest;

TEST(Fetch, TwoAccountsGiveOneRowPerMessageInOrder)
{
    JobsHarness h;
    FakeMailbox &a = h.addAccount("Alpha", true, 3);
    FakeMailbox &b = h.addAccount("Beta", true, 2);
    b.messages[1] = mail("x@example.org", "Cheap viagra");
    ASSERT_TRUE(h.fetch());

    EXPECT_EQ(a.calls, QStringList({"Connect", "STAT", "UIDL", "TOP 1 200", "TOP 2 200", "TOP 3 200", "QUIT", "Close"}));
    EXPECT_EQ(b.calls, QStringList({"Connect", "STAT", "UIDL", "TOP 1 200", "TOP 2 200", "QUIT", "Close"}));
    EXPECT_EQ(h.column(MsgCol::No), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(h.column(MsgCol::ID), QStringList({"1", "2", "3", "1", "2"}));
    EXPECT_EQ(h.column(MsgCol::Cpte), QStringList({"Alpha", "Alpha", "Alpha", "Beta", "Beta"}));
    EXPECT_EQ(h.column(MsgCol::MarqueMess), QStringList({"inco", "inco", "inco", "inco", "spam"}));
    EXPECT_EQ(h.wm.ListBoxMessages.records().size(), 5);
    EXPECT_EQ(h.engine.state().NoMessage, 5);
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, 3);
    EXPECT_EQ(h.wm.accounts.at(1).NbMessage, 2);
    EXPECT_TRUE(h.win.infos.contains("Récept. Message(s) 1 - 1/3 de Alpha"));
    EXPECT_TRUE(h.win.infos.contains("Récept. Message(s) 5 - 2/2 de Beta"));

    // The end of the fetch.
    EXPECT_EQ(h.wm.NbTousMess, 5);
    EXPECT_EQ(h.wm.NbSpam, 1);
    EXPECT_EQ(h.win.fin, "5 message(s)");
    EXPECT_EQ(h.win.infos.last(), "Déconnecté");
    EXPECT_EQ(h.win.sounds, QStringList({"Glass_t"}));
    EXPECT_EQ(h.wm.NbTsMessMem, 5);
    EXPECT_TRUE(h.wm.ListBoxMessages.selected(4));
    EXPECT_EQ(h.wm.ListBoxMessages.selCount(), 1);
    EXPECT_EQ(h.win.sign, "=");
    EXPECT_EQ(h.win.fetchCaption, "Relever");
    EXPECT_TRUE(h.win.arrowVisible);
    EXPECT_FALSE(h.win.wheel);
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_FALSE(h.engine.state().DrapRelAuto);
    ASSERT_FALSE(h.win.sorts.isEmpty());
    EXPECT_EQ(h.win.sorts.last(), std::make_pair(h.wm.LBmessSortCol, h.wm.LBmessSortDirAsc));
    EXPECT_EQ(h.engine.state().CpteActuel, -1);
    EXPECT_EQ(h.engine.state().CpteArelever, engine::FetchScope::included());
}

// Drawing a fetched message's pane never stands between an answer and the
// worker's sleep: each is announced once the worker sleeps, every message
// in its turn.
TEST(Fetch, EachMessageIsShownOnceItsWorkerSleeps)
{
    JobsHarness h;
    h.addAccount("Alpha", true, 3);
    QStringList shown;
    QList<platform::Worker::State> workerWas;
    QObject::connect(&h.win.views.messages, &MessageViewState::sourcePaneChanged, &h.win, [&] {
        const QString &text = h.win.views.messages.sourcePane().text;
        if (text.isEmpty())
            return;
        for (int i = 1; i <= 3; ++i) {
            if (text.contains(QStringLiteral("Message %1").arg(i)))
                shown << QString::number(i);
        }
        workerWas << h.engine.ThreadRelMess().state();
    });
    ASSERT_TRUE(h.fetch());

    EXPECT_EQ(shown, QStringList({"1", "2", "3"}));
    EXPECT_EQ(workerWas, QList<platform::Worker::State>(3, platform::Worker::State::Sleeping));
    EXPECT_EQ(h.win.paneWrites, 3);
}

// The server sees the next first-lines request no sooner after an answer
// than the waits allow: the sleep after the answer (with the user's
// slow-down) and the two request timers of the next message. The sleep
// counts from the moment the answer was whole, so the time spent turning it
// into a row is not added to it.
TEST(Fetch, NextRequestFollowsAnAnswerByTheWaitsExactly)
{
    struct Case {
        const char *name;
        int handlingMs; // what turning an answer into a row takes
        int slider;     // the details window's slow-down
    };
    const Case cases[] = {
        {"instant handling", 0, 0},
        {"5 ms of handling", 5, 0},
        {"5 ms of handling, slowed down", 5, 2},
        {"handling longer than the sleep", 75, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JobsHarness h;
        FakeMailbox &box = h.addAccount("Alpha", true, 4);
        h.engine.state().ValSlidPause = c.slider;
        QList<qint64> answered;
        platform::Pop3Client &client = h.engine.session().socket();
        QObject::connect(&client, &platform::Pop3Client::TopLinesRetrieved, &client, [&] {
            answered << h.time.scheduler.now();
            h.time.scheduler.elapse(c.handlingMs);
        });
        ASSERT_TRUE(h.fetch());

        QList<qint64> asked;
        for (qsizetype i = 0; i < box.calls.size(); ++i) {
            if (box.calls.at(i).startsWith(QLatin1String("TOP ")))
                asked << box.callMs.at(i);
        }
        ASSERT_EQ(asked.size(), 4);
        ASSERT_EQ(answered.size(), 4);
        const engine::Pacing &p = h.engine.pacing();
        const qint64 waits = p.slowed(p.afterAnswerMs, c.slider) + 2 * p.requestTimerMs;
        for (int n = 1; n < 4; ++n) {
            const qint64 expected = std::max<qint64>(waits, c.handlingMs + 2 * p.requestTimerMs);
            EXPECT_EQ(asked.at(n) - answered.at(n - 1), expected) << "TOP " << n + 1;
        }
        EXPECT_EQ(h.column(MsgCol::No), QStringList({"1", "2", "3", "4"}));
    }
}

// The modifier keys the verdict reads are read while the worker sleeps
// before each message (and when the fetch starts), never while an answer
// is being turned into a row: on a desktop, reading them waits for the
// display server.
TEST(Fetch, KeysAreReadWhileTheWorkerSleeps)
{
    JobsHarness h;
    h.addAccount("Alpha", true, 3);
    h.addAccount("Beta", true, 2);
    QStringList seen;
    h.win.onReadKeyboard = [&] {
        seen << (h.engine.ThreadRelMess().state() == platform::Worker::State::Sleeping ? "keys, worker sleeping"
                                                                                         : "keys, worker not sleeping");
    };
    QObject::connect(&h.wm.ListBoxMessages, &QAbstractItemModel::rowsInserted, &h.win, [&] { seen << "row"; });
    ASSERT_TRUE(h.fetch());

    const QString keys = QStringLiteral("keys, worker sleeping");
    const QString row = QStringLiteral("row");
    EXPECT_EQ(seen, QStringList({"keys, worker not sleeping", // the press
                                 keys, row, keys, row, keys, row, keys, // Alpha
                                 keys, row, keys, row, keys}))          // Beta
        << seen.join(u'\n').toStdString();
}

// Each row keeps what it reads again of its message (the answer's bytes,
// its record) and not what parsing made of the answer: that is read again
// where a view needs it.
TEST(Fetch, RowsKeepTheAnswerNotWhatParsingMadeOfIt)
{
    JobsHarness h;
    FakeMailbox &box = h.addAccount("Alpha", true, 3);
    box.messages[1] = mail("x@example.org", "Cheap viagra", "First line.\r\nSecond line.");
    ASSERT_TRUE(h.fetch());
    const QList<EmailRecord> &records = h.wm.ListBoxMessages.records();
    ASSERT_EQ(records.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const platform::MailMessage &kept = records.at(i).EmailNo;
        EXPECT_EQ(kept.rawSource(), box.messages.at(i));
        EXPECT_EQ(kept.source(), platform::MailMessage::parse(box.messages.at(i)).source());
        EXPECT_FALSE(kept.plainPart().present) << "the parsed body went with the answer";
        EXPECT_FALSE(records.at(i).EmailPText.isEmpty());
    }
    EXPECT_EQ(records.at(1).EmailPText.text(), "First line.\nSecond line.\n");
    EXPECT_EQ(h.column(MsgCol::MarqueMess), QStringList({"inco", "spam", "inco"}));
}

TEST(Fetch, ScopeChoosesTheAccounts)
{
    struct Case {
        int tag;
        QList<bool> include;
        QStringList connected;
    };
    const Case cases[] = {
        {-1, {false, true, false}, {"b"}},
        {-1, {false, false, false}, {"a", "b", "c"}},
        {0, {false, false, false}, {}},
        {0, {true, false, true}, {"a", "c"}},
        {1, {false, true, false}, {"a", "b", "c"}},
        {2, {true, true, true}, {}},
        {5, {false, false, false}, {"c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag);
        JobsHarness h;
        const QStringList names{"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            h.addAccount(names.at(i), c.include.at(i), 1);
        ASSERT_TRUE(h.fetch(c.tag));
        QStringList connected;
        for (const QString &n : names) {
            if (h.server(n).connections > 0)
                connected << n.toLower();
        }
        EXPECT_EQ(connected, c.connected);
    }
}

TEST(Fetch, LinesFieldIsBoundedAndRewritten)
{
    struct Case {
        QString typed;
        int lines;
        bool rewritten;
        QString shown;
    };
    const Case cases[] = {
        {"", 20, true, "20"},       {"5", 20, true, "20"},         {"abc", 20, true, "20"},
        {"20", 20, false, "20"},    {"40000", 40000, false, "40000"}, {"999999", 999999, false, "999999"},
        {"1234567", 999999, true, "999999"}, {"25.9", 25, false, "25.9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        JobsHarness h;
        FakeMailbox &a = h.addAccount("A", true, 1);
        h.wm.EditFieldNbLignCharg = c.typed;
        ASSERT_TRUE(h.fetch());
        EXPECT_EQ(h.wm.NbLignChargees, c.lines);
        EXPECT_EQ(h.wm.EditFieldNbLignCharg, c.shown);
        EXPECT_EQ(h.win.fields.contains(WinMainModel::Field::EditFieldNbLignCharg), c.rewritten);
        EXPECT_TRUE(a.calls.contains(QStringLiteral("TOP 1 %1").arg(c.lines)));
    }
}

TEST(Fetch, AccountWithoutMessagesOpensAndClosesOnly)
{
    JobsHarness h;
    FakeMailbox &a = h.addAccount("A", true, 0);
    testsupport::BeepCounter beeps;
    ASSERT_TRUE(h.fetch());
    EXPECT_EQ(a.calls, QStringList({"Connect", "STAT", "UIDL", "QUIT", "Close"}));
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, 0);
    EXPECT_EQ(h.win.fin, "0 message(s)");
    EXPECT_EQ(h.win.sounds, QStringList({"Bop"}));
    EXPECT_EQ(beeps.count(), 0);
}

// A stop while the answer to message 4 is awaited: message 4 is taken back,
// no later account is opened, and the end reports the cancellation.
TEST(Fetch, StopWhileAnAnswerIsAwaited)
{
    JobsHarness h;
    FakeMailbox &a = h.addAccount("A", true, 5);
    FakeMailbox &b = h.addAccount("B", true, 2);
    a.beforeTop = [&h](qint64 n) {
        if (n == 4)
            platform::scheduler().post([&h] { h.engine.TraitArretUrg(); });
    };
    testsupport::BeepCounter beeps;
    ASSERT_TRUE(h.fetch());
    EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 3);
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, 3);
    EXPECT_EQ(h.engine.state().NoMessage, 3);
    EXPECT_TRUE(a.calls.contains("QUIT"));
    EXPECT_EQ(b.connections, 0);
    EXPECT_TRUE(h.win.infos.contains("Le relever des messages a été annulé"));
    EXPECT_EQ(h.win.infos.last(), "Déconnecté");
    EXPECT_EQ(h.win.sounds, QStringList({"Zoum"}));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(Fncts::ArretUrg);
    EXPECT_TRUE(Fncts::DrapMenu);
}

// A server that falls mute (after accepting the connection, or in the middle
// of a TOP answer) and the user stops: the connection is dropped and the
// fetch ends within a second, not when the client's silence time-out of
// 120 s would end it.
TEST(Fetch, StopWithAMuteServerEndsWithinASecond)
{
    struct Case {
        const char *name;
        Step silentAt;
        QString waiting; // the status shown while the server says nothing
    };
    const Case cases[] = {
        {"before the login", Step::Login, QStringLiteral("Authentification… sur A")},
        {"in a TOP answer", Step::Top, QStringLiteral("Récept. Message(s) 1 - 1/2 de A")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JobsHarness h;
        FakeMailbox &a = h.addAccount("A", true, 2);
        a.silentAt = c.silentAt;
        h.engine.BevBtnRelAct(-1, true);
        h.time.scheduler.advance(3000);
        ASSERT_EQ(h.win.infos.last(), c.waiting);
        h.engine.TraitArretUrg();
        qint64 droppedAfter = -1;
        for (qint64 t = 0; t <= 1000 && (droppedAfter < 0 || h.engine.ThreadRelMess().isAlive()); t += 10) {
            if (droppedAfter < 0 && a.calls.contains("Disconnect"))
                droppedAfter = t;
            h.time.scheduler.advance(10);
        }
        EXPECT_GE(droppedAfter, 0) << a.calls.join(' ').toStdString();
        EXPECT_FALSE(h.engine.ThreadRelMess().isAlive());
        ASSERT_TRUE(h.untilIdle());
        EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 0);
        EXPECT_TRUE(h.win.infos.contains("Le relever des messages a été annulé"));
    }
}

// A stop that comes after the worker's last look at the stop flag and
// before its next first-lines request: no request goes out, and the fetch
// ends (it once waited for an answer that counted for nothing, forever).
TEST(Fetch, StopJustBeforeAFirstLinesRequest)
{
    JobsHarness h;
    FakeMailbox &a = h.addAccount("A", true, 3);
    engine::EngineState &st = h.engine.state();
    const std::function<void()> arm = st.armTimerThr;
    st.armTimerThr = [&] {
        if (st.ThrNo() == int(engine::Request::DetailsIds) && st.ThrText().startsWith(QStringLiteral("2\t"))
            && !Fncts::ArretUrg)
            h.engine.TraitArretUrg();
        arm();
    };
    ASSERT_TRUE(h.fetch(-1, false, 60000));
    EXPECT_EQ(a.calls, QStringList({"Connect", "STAT", "UIDL", "TOP 1 200", "QUIT", "Close"}));
    EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 1);
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, 1);
}

// The server drops the connection at the third TOP: two messages count, the
// session is closed, and the next account is fetched.
TEST(Fetch, LostSessionCountsWhatCameAndGoesOn)
{
    JobsHarness h;
    FakeMailbox &a = h.addAccount("A", true, 5);
    h.addAccount("B", true, 2);
    a.dropAt = Step::Top;
    a.dropTimes = 3;
    ASSERT_TRUE(h.fetch());
    EXPECT_EQ(h.wm.accounts.at(0).NbMessage, 2);
    EXPECT_EQ(h.wm.accounts.at(1).NbMessage, 2);
    EXPECT_EQ(h.column(MsgCol::ID), QStringList({"1", "2", "1", "2"}));
    EXPECT_EQ(h.column(MsgCol::No), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(a.calls.count("QUIT"), 0);
}

// A server error on TOP in a fetch started by hand: "Continuer" goes on with
// the next account, "Arrêter" stops the fetch.
TEST(Fetch, ServerErrorOnTopAsksWhetherToGoOn)
{
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        JobsHarness h;
        FakeMailbox &a = h.addAccount("A", true, 3);
        FakeMailbox &b = h.addAccount("B", true, 1);
        a.errorAt = Step::Top;
        a.errorTimes = 2;
        testsupport::DialogCapture dialogs({answer});
        ASSERT_TRUE(h.fetch());
        EXPECT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(h.wm.accounts.at(0).NbMessage, 1);
        EXPECT_EQ(a.calls.count("QUIT"), 1);
        EXPECT_EQ(b.connections, answer == 1 ? 1 : 0);
        EXPECT_EQ(h.win.infos.contains("Le relever des messages a été annulé"), answer == 2);
    }
}

TEST(Fetch, FirstSessionWaitsForTheSpacingAfterTheLastServerActivity)
{
    struct Case {
        qint64 ticksSinceActivity;
        int spacingMs;
    };
    for (const Case &c : {Case{20, 600}, Case{100, 60}, Case{0, 900}}) {
        SCOPED_TRACE(c.ticksSinceActivity);
        JobsHarness h;
        FakeMailbox &a = h.addAccount("A", true, 0);
        qint64 connectAt = -1;
        a.onConnect = [&] { connectAt = h.time.scheduler.now(); };
        h.engine.state().DerServeurTicks = h.time.clock.ticks() - c.ticksSinceActivity;
        const qint64 start = h.time.scheduler.now();
        ASSERT_TRUE(h.fetch());
        // Worker start, the spacing, three requests of 1 ms, the opening's
        // sleep and the connect timer.
        EXPECT_EQ(connectAt - start, 10 + c.spacingMs + 3 + 150 + 10);
    }
}

TEST(Fetch, AnswerForAnotherNumberMarksTheEnd)
{
    JobsHarness h;
    FakeMailbox &a = h.addAccount("A", true, 2);
    a.topNumberDelta = 1;
    ASSERT_TRUE(h.fetch());
    EXPECT_TRUE(h.engine.state().ErreurID);
    EXPECT_EQ(h.win.sign, "≠");
    EXPECT_EQ(h.win.signKind, DetailsState::Sign::Differ);
    EXPECT_EQ(h.column(MsgCol::ID), QStringList({"1", "2"}));
}

// The sound and the new-mail reference at the end of a fetch.
TEST(Fetch, EndOfFetchSignalsNewMail)
{
    struct Case {
        int rows;
        int memory;
        bool onlyNew;
        bool automatic;
        bool stopped;
        QStringList sounds;
    };
    const Case cases[] = {
        {2, 0, true, false, false, {"Glass_t"}},
        {2, 2, true, false, false, {"Bop"}},
        {2, 2, false, false, false, {"Glass_t"}},
        {2, 2, true, true, false, {}},
        {2, 0, true, false, true, {}},
        {0, 0, true, false, false, {"Bop"}},
        {0, 0, true, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " " << c.memory << " " << c.onlyNew << " " << c.automatic << " "
                                        << c.stopped);
        JobsHarness h;
        h.addAccount("A", true, c.rows);
        h.settings.QueSiNouvMess = c.onlyNew;
        h.wm.NbTsMessMem = c.memory;
        // A stop while the last message is awaited: the others count.
        if (c.stopped)
            h.server("A").beforeTop = [&h, &c](qint64 n) {
                if (n == c.rows)
                    platform::scheduler().post([&h] { h.engine.TraitArretUrg(); });
            };
        ASSERT_TRUE(h.fetch(0, c.automatic));
        QStringList sounds = h.win.sounds;
        sounds.removeAll("Zoum");
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST(Fetch, NewMailInTheBackgroundShowsTheWindow)
{
    JobsHarness h;
    h.addAccount("A", true, 1);
    h.settings.BounceDock = true;
    h.win.front = false;
    h.wm.SegButtCpteMess = true;
    ASSERT_TRUE(h.fetch());
    EXPECT_EQ(h.win.mainShows, 1);
    EXPECT_TRUE(h.win.counterCalls.contains(QList<int>({2, -1, 0})));
}

// A fetch of all accounts, or of one, leaves the new-mail reference alone;
// one of the included accounts sets it.
TEST(Fetch, NewMailReferenceFollowsTheIncludedAccountsOnly)
{
    struct Case {
        int tag;
        int after;
    };
    for (const Case &c : {Case{0, 2}, Case{1, 0}, Case{3, 0}}) {
        JobsHarness h;
        h.addAccount("A", true, 2);
        h.wm.NbTsMessMem = 7;
        ASSERT_TRUE(h.fetch(c.tag));
        EXPECT_EQ(h.wm.NbTsMessMem, c.tag == 0 ? 2 : 0) << c.tag;
    }
}

TEST(Fetch, EndWaitsWhileADialogIsOpen)
{
    JobsHarness h;
    h.addAccount("A", true, 1);
    h.engine.BevBtnRelAct(-1, false);
    Fncts::DrapDiagBox = true;
    h.time.scheduler.advance(20000);
    EXPECT_FALSE(h.engine.ThreadRelMess().isAlive());
    EXPECT_TRUE(h.engine.state().BtnReleverMessOn);
    EXPECT_EQ(h.win.fetchCaption, "Arrêter");
    Fncts::DrapDiagBox = false;
    h.time.scheduler.advance(1000);
    EXPECT_FALSE(h.engine.state().BtnReleverMessOn);
    EXPECT_EQ(h.win.fetchCaption, "Relever");
}

// An automatic fetch that found spam chains an automatic purge when both
// options are on; a fetch by hand never does.
TEST(Fetch, AutomaticFetchChainsTheAutomaticPurge)
{
    for (bool automatic : {true, false}) {
        JobsHarness h;
        FakeMailbox &a = h.addAccount("A", true, 2);
        a.messages[0] = mail("x@example.org", "viagra", "Hello.", "<v@example.org>");
        h.wm.CheckBoxAutoRel = true;
        h.wm.CheckBoxAutoPurg = true;
        h.engine.BevBtnRelAct(0, automatic);
        for (int i = 0; i < 400 && h.engine.state().BtnReleverMessOn; ++i)
            h.time.scheduler.advance(50);
        EXPECT_EQ(h.engine.state().BtnSupprMessOn, automatic);
        EXPECT_EQ(h.engine.state().DrapRelAuto, automatic);
        ASSERT_TRUE(h.untilIdle());
        EXPECT_EQ(a.calls.contains("DELE 1"), automatic);
    }
}

// A press of the running fetch's button is a stop only after 10 ticks, and
// then not again for 60 ticks.
TEST(Fetch, StopPressesAreDebounced)
{
    JobsHarness h;
    FakeMailbox &a = h.addAccount("A", true, 3);
    a.silentAt = Step::Top;
    h.engine.pacing().silenceTimeoutMs = 0;
    h.engine.BevBtnRelAct(-1, false);
    struct Press {
        qint64 afterTicks;
        int zoums;
    };
    const Press presses[] = {{5, 0}, {6, 1}, {30, 1}, {31, 2}};
    for (const Press &p : presses) {
        h.time.clock.advance(p.afterTicks);
        h.engine.PushButtRelever_Pressed();
        EXPECT_EQ(h.win.sounds.count("Zoum"), p.zoums) << p.afterTicks;
    }
    EXPECT_TRUE(h.engine.state().ArretUrg2);
    ASSERT_TRUE(h.untilIdle());
}
