// Jobs with the real POP3 client against the scripted server: what a real
// server will not do on demand (an error answer at each step, a drop in the
// middle of a TOP answer, silence), reply bytes split one by one.
#include "jobs/RealEngine.h"
#include "support/FakePop3Server.h"

#include <gtest/gtest.h>

using namespace enginetest;
using testsupport::FakePop3Server;

namespace {

QList<QByteArray> login()
{
    return {"S: +OK ready", "C: USER box", "S: +OK", "C: PASS pw-box", "S: +OK logged in"};
}

QList<QByteArray> topAnswer(int n)
{
    return {"S: +OK", "S: From: a@example.org", "S: Subject: Message " + QByteArray::number(n), "S: ",
            "S: ..a line that began with a dot", "S: ."};
}

// A fetch of the one account, automatic so that no question is asked.
struct ScriptedRun {
    RealEngine e;
    FakePop3Server server;
    explicit ScriptedRun(QList<QByteArray> script, bool split = false) : server(std::move(script))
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

} // namespace

TEST(ScriptedServer, FetchWithRepliesSplitAtEveryByte)
{
    QList<QByteArray> script = login();
    script << "C: STAT" << "S: +OK 2 300" << "C: TOP 1 50";
    script << topAnswer(1) << "C: TOP 2 50" << topAnswer(2) << "C: QUIT" << "S: +OK bye";
    ScriptedRun run(script, true);
    ASSERT_TRUE(run.fetch());
    EXPECT_TRUE(run.server.problems().isEmpty()) << run.server.problems().join('\n').toStdString();
    EXPECT_EQ(run.e.column(MsgCol::Objet), QStringList({"Message 1", "Message 2"}));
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
         login() + QList<QByteArray>{"C: STAT", "S: +OK 2 300", "C: TOP 1 50"} + topAnswer(1)
             + QList<QByteArray>{"C: TOP 2 50", "S: -ERR gone"} + quit,
         "Erreur 6 sur box", 1},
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

// The connection drops in the middle of the second TOP answer: one message
// counts and the fetch ends.
TEST(ScriptedServer, DropInTheMiddleOfTop)
{
    QList<QByteArray> script = login();
    script << "C: STAT" << "S: +OK 3 300" << "C: TOP 1 50" << topAnswer(1) << "C: TOP 2 50" << "S: +OK"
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
    script << "C: STAT" << "S: +OK 1 300" << "C: TOP 1 50" << "SILENT";
    ScriptedRun run(script);
    run.e.engine.pacing().silenceTimeoutMs = 400;
    ASSERT_TRUE(run.fetch());
    EXPECT_TRUE(run.e.win.infos.contains("Erreur -23016 sur box")) << run.e.win.infos.join(" / ").toStdString();
    EXPECT_EQ(run.e.wm.ListBoxMessages.rowCount(), 0);
    EXPECT_EQ(run.e.wm.accounts.at(0).NbMessage, 0);
}
