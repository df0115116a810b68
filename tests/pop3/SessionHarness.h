/*
 * Builds a Pop3Session over a FakeClient that talks to a FakeMailbox, with the fetch and purge
 * workers registered in the engine state and the clock and timers on a virtual scheduler. Tests
 * either run a worker body through run, or through start and advanceUntilEnd, or call the
 * session's handlers directly. armTimerThr stands in for the session's request timer. Each arming
 * replaces the pending call with one that runs perform a tick later. perform logs the request's
 * code and text, carries it out on the fake windows, clears DrapAttThread and resumes the running
 * job's paused worker.
 */
#pragma once
// A session over the fake client, in virtual time, with two workers and a
// small request handler standing for the main window's request timer.
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "pop3/EngineFixture.h"
#include "pop3/FakeClient.h"
#include "pop3/Session.h"
#include "support/VirtualScheduler.h"

#include <functional>
#include <memory>

namespace enginetest {

// Hands the answers the session receives to whatever the test installs
// (nothing by default: the session's own flow is then what is tested).
struct ForwardingAnswers : engine::SessionAnswers {
    engine::SessionAnswers *to = nullptr;
    QStringList seen; // "arrived 2", "first lines 2", "unique id 2 <id>"
    void messageArrived(qint64 number, const platform::MailMessage &message) override
    {
        // Each answer is logged before it is forwarded, so seen records it whether or not a
        // receiver is installed.
        seen << QStringLiteral("arrived %1").arg(number);
        if (to)
            to->messageArrived(number, message);
    }
    void firstLinesAgain(qint64 number, const platform::MailMessage &message) override
    {
        seen << QStringLiteral("first lines %1").arg(number);
        if (to)
            to->firstLinesAgain(number, message);
    }
    void uniqueIdAgain(qint64 number, const QByteArray &id) override
    {
        seen << QStringLiteral("unique id %1 %2").arg(number).arg(QString::fromLatin1(id));
        if (to)
            to->uniqueIdAgain(number, id);
    }
};

class SessionHarness {
public:
    SessionHarness()
    {
        // One account, Main, at index 0, with CpteActuel pointing to it, so the handlers have an
        // account to address.
        ParamCpte a;
        a.UserCpte = QStringLiteral("Main");
        a.UserEmail = QStringLiteral("me@example.com");
        a.ServerPOP = QStringLiteral("pop.example.com");
        wm.accounts.append(a);
        st.ThreadRelMess = &fetch;
        st.ThreadSuppMess = &purge;
        // Arming cancels the pending call first, so several armings within one tick perform a
        // single request. perform reads the code and text only when it runs, not when it is armed.
        st.armTimerThr = [this] {
            thr.cancel();
            thr = platform::scheduler().after(1, [this] { perform(); });
        };
        st.CpteActuel = 0;
    }
    ~SessionHarness()
    {
        // The call is cancelled and the callback dropped so that no scheduled call reaches perform
        // while the harness is being destroyed.
        thr.cancel();
        st.armTimerThr = nullptr;
    }

    // Runs body in the fetch (or purge) worker until it ends, or until
    // limitMs of virtual time; true when it ended.
    bool run(bool purgeJob, std::function<platform::Task<>()> b, qint64 limitMs = 600000)
    {
        start(purgeJob, std::move(b));
        return advanceUntilEnd(limitMs);
    }
    void start(bool purgeJob, std::function<platform::Task<>()> b)
    {
        body = std::move(b);
        st.SupprOn = purgeJob;
        // The button flags mirror the job, since the emergency stop decides what to stop from
        // them.
        st.BtnReleverMessOn = !purgeJob;
        st.BtnSupprMessOn = purgeJob;
        (purgeJob ? purge : fetch).start();
    }
    bool advanceUntilEnd(qint64 limitMs = 600000)
    {
        platform::Worker &w = st.SupprOn ? purge : fetch;
        // Virtual time moves in 50 ms steps until the worker ends. A limit of 1000 allows twenty
        // steps, and the end is seen within 50 ms of happening.
        for (qint64 t = 0; w.isAlive() && t < limitMs; t += 50)
            time.scheduler.advance(50);
        return !w.isAlive();
    }
    // The requests performed, as "code text".
    QStringList requestTexts() const
    {
        QStringList out;
        for (const auto &r : requests)
            out << QString::number(r.first) + QLatin1Char(' ') + r.second;
        return out;
    }

    testsupport::ScopedVirtualScheduler time;
    FlagsGuard flags;
    WinMainModel wm;
    AppSettings settings;
    engine::EngineState st;
    engine::Pacing pacing;
    FakeWindows win;
    ForwardingAnswers answers;
    FakeMailbox box;
    // Each socket the session asks for is a new FakeClient on the same mailbox, so box.clientsMade
    // counts them.
    engine::Pop3Session session{engine::SessionContext{wm, st, answers, win.views, win, pacing},
                                [this] { return std::make_unique<FakeClient>(box); }};
    std::function<platform::Task<>()> body;
    // Both workers run whatever body is installed when they start, and each end increments ended.
    platform::Worker fetch{QStringLiteral("ThreadRelMess"), [this] { return body(); }, [this] { ++ended; }};
    platform::Worker purge{QStringLiteral("ThreadSuppMess"), [this] { return body(); }, [this] { ++ended; }};
    int ended = 0;
    QList<std::pair<int, QString>> requests;

private:
    void perform()
    {
        const int code = st.ThrNo();
        const QString text = st.ThrText();
        requests.append({code, text});
        switch (engine::Request(code)) {
        case engine::Request::Report:
            platform::internalError(text);
            break;
        case engine::Request::Status:
            win.views.status.setInfos(text);
            break;
        case engine::Request::DetailsAccount:
            win.views.details.setAccount(text);
            break;
        case engine::Request::DetailsIds:
            // The ids come as two tab-separated fields; a text of a lone tab gives two empty ids.
            engine::AffIDs(win.views.details, text.section(QLatin1Char('\t'), 0, 0), text.section(QLatin1Char('\t'), 1, 1));
            break;
        case engine::Request::SessionWindow:
            // The Open text announces the session window; any other text renews it with a new
            // socket.
            if (text == engine::kOpen)
                win.views.satellites.sessionOpened();
            else
                session.renewSessionWindow();
            break;
        default:
            break;
        }
        // After each request the timer is marked performed, the wait flag is cleared and the
        // running job's worker is resumed if paused. This is how a worker waiting on a request
        // goes on.
        st.TimerThr.performed();
        st.DrapAttThread = false;
        if (platform::Worker *w = st.runningWorker())
            w->resumeIfPaused();
    }

    platform::ScheduledCall thr;
};

} // namespace enginetest
