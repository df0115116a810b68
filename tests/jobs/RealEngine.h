#pragma once
// The engine with the real POP3 client, in real time, for tests against
// servers on 127.0.0.1 (the pacing shrunk so that they stay short).
#include "jobs/EngineParts.h"
#include "platform/Pop3SocketClient.h"
#include "support/TestCertificates.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

namespace enginetest {

inline engine::Pacing fastPacing()
{
    engine::Pacing p;
    p.afterExpiredAttemptMs = 50;
    p.connectPollMs = 20;
    p.timeoutReportPollMs = 10;
    p.guardPollMs = 5;
    p.closeStepMs = 5;
    p.sessionBaseMs = 10;
    p.silenceTimeoutMs = 10000;
    p.disconnectedPauseTicks = 0;
    p.runStartMs = 1;
    p.spacingTicks = 0;
    p.spacingMinMs = 1;
    p.fetchAfterConnectMs = 10;
    p.purgeAfterConnectMs = 5;
    p.afterAnswerMs = 2;
    p.answerPollMs = 2;
    p.interruptPollMs = 5;
    p.afterDeleMs = 2;
    p.betweenRowsMs = 2;
    p.reportSleepMs = 50;
    p.endTimerMs = 10;
    p.endTimerDialogMs = 50;
    p.stopPauseTicks = 0;
    p.endPauseTicks = 0;
    return p;
}

inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        spin(5);
    }
    return true;
}

// The engine with the real client, on one Dovecot.
class RealEngine : public EngineParts {
public:
    // dataFolderHistory: the purge asks the history file of the data folder
    // whether it could take its entries and writes them there, as the
    // program does, instead of historyTakes and historyWrites.
    explicit RealEngine(engine::Pacing pacing = fastPacing(), bool dataFolderHistory = false)
        : EngineParts(QStringLiteral("50")),
          engine(dataFolderHistory ? withoutHistoryPort(context()) : context(),
                 [this] {
                     auto c = std::make_unique<platform::Pop3SocketClient>();
                     c->extraCaCertificates = {testsupport::TestCertificates::shared().caCertificate()};
                     c->answerSizeLimit = answerSizeLimit;
                     return c;
                 },
                 pacing)
    {
        resetListeBy(engine);
    }

    // An account on 127.0.0.1:port whose password is "pw-" + its user name.
    void addAccount(const QString &user, quint16 port, bool tls = false, bool apop = false)
    {
        ParamCpte a;
        a.UserCpte = user;
        a.UserEmail = QStringLiteral("me@example.com");
        a.ServerPOP = QStringLiteral("127.0.0.1");
        a.PortIn = port;
        a.SecureSLin = tls;
        a.PassCrypt = apop;
        a.UserNameIn = user;
        a.UserPassIn = QStringLiteral("pw-") + user;
        wm.accounts.append(a);
    }

    bool idle() const
    {
        const engine::EngineState &st = engine.state();
        return !st.BtnReleverMessOn && !st.BtnSupprMessOn;
    }
    bool fetch()
    {
        engine.BevBtnRelAct(1, false);
        return waitFor([this] { return idle(); });
    }
    bool purge(bool automatic = false)
    {
        engine.BevBtnPurgAct(automatic);
        return waitFor([this] { return idle(); });
    }

    static engine::EngineContext withoutHistoryPort(engine::EngineContext c)
    {
        c.historyTakes = {};
        c.historyRecord = {};
        return c;
    }

    // The size limit of one answer given to every client made after it is set.
    qint64 answerSizeLimit = platform::Pop3SocketClient().answerSizeLimit;
    engine::Engine engine;
};

} // namespace enginetest
