#pragma once
// The engine over fake servers (one mailbox per server name), in virtual
// time, with fakes of every window.
#include "jobs/EngineParts.h"
#include "pop3/FakeClient.h"
#include "support/VirtualScheduler.h"

#include <map>
#include <memory>

namespace enginetest {

// The virtual time is made first and goes last: everything else may use it.
struct VirtualTime {
    testsupport::ScopedVirtualScheduler time;
};

class JobsHarness : public VirtualTime, public EngineParts {
public:
    JobsHarness() : EngineParts(QStringLiteral("200")) { resetListeBy(engine); }

    // An account whose server is its name in lower case.
    FakeMailbox &addAccount(const QString &name, bool include = true, int messages = 0)
    {
        ParamCpte a;
        a.UserCpte = name;
        a.UserEmail = QStringLiteral("me@example.com");
        a.ServerPOP = name.toLower();
        a.Include = include;
        wm.accounts.append(a);
        FakeMailbox &box = servers[a.ServerPOP];
        for (int i = 1; i <= messages; ++i)
            box.messages.append(mail("sender@example.org", "Message " + QByteArray::number(i), "Hello.",
                                     "<" + name.toLatin1() + QByteArray::number(i) + "@example.org>"));
        return box;
    }
    FakeMailbox &server(const QString &name) { return servers[name.toLower()]; }

    // Presses the fetch command and runs until its end has run.
    bool fetch(int tag = -1, bool automatic = false, qint64 limitMs = 600000)
    {
        engine.BevBtnRelAct(tag, automatic);
        return untilIdle(limitMs);
    }
    bool purge(bool automatic = false, qint64 limitMs = 600000)
    {
        engine.BevBtnPurgAct(automatic);
        return untilIdle(limitMs);
    }
    // Runs until no job runs and both ends have run.
    bool untilIdle(qint64 limitMs = 600000)
    {
        engine::EngineState &st = engine.state();
        for (qint64 t = 0; t < limitMs; t += 50) {
            if (!st.BtnReleverMessOn && !st.BtnSupprMessOn && !engine.ThreadRelMess().isAlive()
                && !engine.ThreadSuppMess().isAlive())
                return true;
            time.scheduler.advance(50);
        }
        return false;
    }

    std::map<QString, FakeMailbox> servers;
    engine::Engine engine{
        context(),
        [this] {
            return std::make_unique<FakeClient>([this](const QString &address) -> FakeMailbox & {
                return servers[address];
            });
        }};
};

} // namespace enginetest
