#pragma once
// The state of the mailbox sessions and of the fetch and purge jobs: the
// flags the main window, the session window and the application object
// share with the two workers. Everything runs on the main thread (the
// workers are cooperative), so these are plain values; the order of their
// writes is carried by the pause and resume hand-over between a worker and
// the handler that wakes it.
#include "model/WorkerRequest.h"
#include "platform/Worker.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace engine {

// Worker requests: the main-thread steps a worker hands over through the
// request mailbox.
using Request = WorkerRequest;

// The accounts a fetch takes: the included ones, all of them, or one
// account (by its index, from 0).
class FetchScope {
public:
    static constexpr FetchScope included() { return FetchScope(-3); }
    static constexpr FetchScope all() { return FetchScope(-2); }
    static constexpr FetchScope account(int index) { return FetchScope(index); }
    // The scope of a tag of the fetch button's menu: 0 the included
    // accounts, 1 all, 3 + i account i.
    static constexpr FetchScope ofTag(int tag) { return FetchScope(tag - 3); }
    constexpr int tag() const { return code_ + 3; }

    constexpr bool isIncluded() const { return code_ == -3; }
    // Whether account index (included or not) is fetched.
    constexpr bool takes(int index, bool included) const
    {
        return code_ == -2 || (code_ == -3 && included) || code_ == index;
    }

    friend constexpr bool operator==(FetchScope, FetchScope) = default;

private:
    constexpr explicit FetchScope(int code) : code_(code) {}
    int code_;
};

inline const QString kOpen = QStringLiteral("Open");
inline const QString kClose = QStringLiteral("Close");

struct EngineState {
    EngineState() = default;
    EngineState(const EngineState &) = delete;
    EngineState &operator=(const EngineState &) = delete;

    // ---- The running job (main window) --------------------------------------
    bool SupprOn = false;          // the sessions run for a purge
    bool BtnReleverMessOn = false; // a fetch runs
    bool BtnSupprMessOn = false;   // a purge runs
    bool DrapRelAuto = false;      // the job was started automatically
    int CpteActuel = -1;           // account of the running session; -1 none
    FetchScope CpteArelever = FetchScope::included(); // the running or next fetch's accounts
    int NoMessage = 0;             // running number (fetch) or row index (purge)
    int IdMessage = 0;             // message number asked of the server
    bool ErreurID = false;         // an answer came for another number (sticky for a job)
    QStringList TampAlerte;        // alert of a failed pre-delete check: message, explanation
    bool EndNow = false;           // the program ends now: nothing more is sent but QUIT
    qint64 BevButTicksRel = 0;     // the fetch command's stop debounce stamp
    qint64 BevButTicksPurg = 0;    // the purge command's

    // ---- The session (main window) -------------------------------------------
    bool Connecte = false;         // the socket is connected
    bool ConnectEnCours = false;   // connecting, logging in (and counting, in a fetch)
    bool DeconnectEnCours = false; // QUIT sent, the disconnection awaited
    bool ReceptEnCours = false;    // an answer to TOP or DELE is awaited
    bool CtrlMail = false;         // outcome of the check before a deletion
    bool ArretUrg2 = false;        // a second stop request came during the job

    // ---- The session window (renewed after every session) -------------------
    bool TLRetrievEnCours = false;  // an answer is being turned into a row
    qint32 CodeErrNo = 0;           // the error to report
    QString TexteErrMess;
    bool DrapRelanceThread = false; // the report resumes the paused worker
    void resetSessionWindow()
    {
        TLRetrievEnCours = false;
        CodeErrNo = 0;
        TexteErrMess.clear();
        DrapRelanceThread = false;
    }

    // Whether the last closed session had its QUIT answered "+OK", and
    // whether QUIT was written to it at all (then the server may have
    // committed the confirmed deletions, answer or not).
    bool QuitAnswered = false;
    bool QuitSent = false;
    // The unique ids the server listed (UIDL) after the count of the current
    // fetch session, by message number; empty when it has no UIDL.
    QHash<qint64, QByteArray> SessionUids;

    // ---- The application object ------------------------------------------------
    qint64 DerServeurTicks = 0; // ticks of the last server activity
    bool DrapAttThread = false; // the worker waits for the time-out report
    // The server-error report waits for the user's answer: the session
    // makes no new attempt, counts no silence and opens no second report
    // until it is answered.
    bool ReportOpen = false;
    bool ResetSocket = false;   // the session window is being renewed
    int ValSlidPause = 0;       // the user's slow-down, 0..138 (details slider)

    // ---- The workers and their request mailbox -----------------------------
    platform::Worker *ThreadRelMess = nullptr;  // fetch worker
    platform::Worker *ThreadSuppMess = nullptr; // purge worker
    // Arms the request timer; set by the jobs.
    std::function<void()> armTimerThr;
    platform::WorkerMailbox TimerThr{[this] {
        if (armTimerThr)
            armTimerThr();
    }};
    int ThrNo() const { return TimerThr.code(); }
    const QString &ThrText() const { return TimerThr.text(); }
    const QString &ThrTextB() const { return TimerThr.textB(); }

    // The worker of the running job: the purge worker while SupprOn.
    platform::Worker *runningWorker() const { return SupprOn ? ThreadSuppMess : ThreadRelMess; }
};

} // namespace engine
