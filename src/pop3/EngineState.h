#pragma once
// The state of the mailbox sessions and of the fetch and purge jobs: the
// flags the main window, the session window and the application object
// share with the two workers. Everything runs on the main thread (the
// workers are cooperative), so these are plain values; the order of their
// writes is carried by the pause and resume hand-over between a worker and
// the handler that wakes it.
#include "platform/Worker.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace engine {

// Worker requests: the main-thread steps a worker hands over through the
// request mailbox.
namespace Request {
enum : int {
    Report = 0,         // a plain message box with the text
    StatusCount = 2,    // status line: text + the list's row count + second text
    Status = 3,         // status line: text
    DetailsAccount = 7, // the details window's account field
    DetailsIds = 8,     // the details window's numbers: asked TAB returned
    NbSpamText = 11,    // the details window's spam counter
    NbSpamHelpTag = 12, // its tooltip
    SessionWindow = 13, // "Open": show the session window; otherwise renew it
    CopyRow = 16,       // copy cells 0 to 10 of a row into ThrListBoxM
    CounterRow = 17,    // the account's row of the counter window
    Startup = 18        // the end of start-up
};
}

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
    int CpteArelever = -3;         // fetch scope: -3 included, -2 all, >= 0 one account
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

    // What the server confirmed on the current session: the DELE answers, and
    // whether the last closed session had its QUIT answered "+OK" (only then
    // are its deletions real).
    QList<qint64> DeleConfirmed;
    bool QuitAnswered = false;
    // The unique ids the server listed (UIDL) after the count of the current
    // fetch session, by message number; empty when it has no UIDL.
    QHash<qint64, QByteArray> SessionUids;

    // ---- The application object ------------------------------------------------
    qint64 DerServeurTicks = 0; // ticks of the last server activity
    bool DrapAttThread = false; // the worker waits for the time-out report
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
    std::array<QString, 11> ThrListBoxM; // the row copy of request 16

    // The worker of the running job: the purge worker while SupprOn.
    platform::Worker *runningWorker() const { return SupprOn ? ThreadSuppMess : ThreadRelMess; }
};

} // namespace engine
