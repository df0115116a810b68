#pragma once
// The fetch and purge jobs of the main window: their commands (buttons,
// menu, automatic timer), their preparation, the two cooperative workers,
// the request timer through which the workers reach the windows, and the
// end-of-job handlers. Everything runs on the main thread; the workers give
// way at every pause, sleep and yield.
//
// A fetch logs into each chosen account in turn, asks for the first lines of
// every waiting message and lets each answer become a classified row. A
// purge logs in again to every account whose rows hold spam, fetches the
// first lines of each such message once more, checks that it is still the
// message the list shows, makes sure the history could record them, and
// only then deletes the checked messages. The deletions the server
// confirmed are recorded in the history as soon as QUIT has been written
// and the connection ends, whatever ends it: a server that receives QUIT
// commits them whether its answer comes back or not.
#include "classify/FetchWorkerPort.h"
#include "jobs/Answers.h"
#include "platform/Scheduler.h"
#include "platform/TextEncoding.h"
#include "platform/Worker.h"
#include "pop3/EnginePorts.h"
#include "pop3/EngineState.h"
#include "pop3/Pacing.h"
#include "pop3/Session.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class AppText;
class WinMainModel;
struct AppSettings;

namespace classify {
class Classifier;
}

namespace history {
class History;
}

namespace engine {

// The classifier's view of the fetch worker. Made before the classifier
// (which takes it) and attached to the engine once that exists. The
// classifier's window steps are performed at once: everything runs on the
// main thread, so they need no hand-over.
class FetchWorkerLink : public classify::FetchWorkerPort {
public:
    bool fetchWorkerRunning() const override { return worker_ && worker_->isAlive(); }
    void postRequest(WorkerRequest code, const QString &text) override;
    void attach(const platform::Worker *worker, std::function<void(WorkerRequest, const QString &)> perform)
    {
        worker_ = worker;
        perform_ = std::move(perform);
    }

private:
    const platform::Worker *worker_ = nullptr;
    std::function<void(WorkerRequest, const QString &)> perform_;
};

struct EngineContext {
    WinMainModel &wm;
    AppSettings &settings;
    const AppText &app;
    platform::TextEncoding DefMailEncod;
    classify::Classifier &classifier;
    FetchWorkerLink &link;
    ViewStates &views;
    DesktopPort &desktop;
    SoundPort &sounds;
    history::History &history;
    // Whether the history could record these entries now; a purge sends no
    // deletion otherwise. Unset: the history file of the data folder is
    // tried.
    std::function<bool(const QString &entries)> historyTakes = {};
    // Appends these entries to the history and writes it whole before QUIT
    // lets the server make their deletions; nothing is reported. False when
    // they could not be written (QUIT is then kept back). Unset: the
    // history file of the data folder.
    std::function<bool(const QString &entries)> historyRecord = {};
};

// A number typed into a field, its fraction dropped; 0 when the text is no
// number.
qint64 wholeNumber(const QString &text);
// The program's text equality: no locale, any letter case.
bool sameText(const QString &a, const QString &b);

// One item of the fetch button's context menu.
struct FetchMenuItem {
    QString text;
    int tag = 0;
    bool checked = false;
    friend bool operator==(const FetchMenuItem &, const FetchMenuItem &) = default;
};

class Engine {
public:
    Engine(EngineContext ctx, ClientFactory factory, Pacing pacing = Pacing::product());
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    EngineState &state() { return st_; }
    const EngineState &state() const { return st_; }
    Pop3Session &session() { return session_; }
    Pacing &pacing() { return pacing_; }
    platform::Worker &ThreadRelMess() { return fetchWorker_; }
    platform::Worker &ThreadSuppMess() { return purgeWorker_; }

    // ---- Fetch --------------------------------------------------------------------
    // The fetch command: tag -1 the default scope, 0 the included accounts,
    // 1 all accounts, 3 + i account i. While a fetch runs it is a stop.
    void BevBtnRelAct(int tag, bool automatic);
    void TimerFinRelMess_Action();

    // ---- Purge --------------------------------------------------------------------
    // The purge command; while a purge runs it is a stop.
    void BevBtnPurgAct(bool automatic);
    void TimerFinSuppMess_Action();

    // ---- Request timer -------------------------------------------------------------
    void TimerThr_Action();
    // The start-up request (18), run from the event loop after 50 ms.
    void postStartupRequest(const QString &text);
    // From inside the running worker: cells 0 to 10 of a list row, copied on
    // the main thread (request 16); the copy is the caller's own.
    platform::Task<RowCopy> copyRow(int row);

    // ---- List ----------------------------------------------------------------------
    // Empties the list and its counters; with all, the new-mail reference too.
    void ResetListe(bool all);

    // ---- Buttons -------------------------------------------------------------------
    void PushButtRelever_Pressed();
    QList<FetchMenuItem> PushButtRelever_ConstructContextualMenu();
    void PushButtRelever_ContextualMenuItemSelected(int tag);
    void PushButtPurger_Pressed();
    // The fetch button's idle (true) or running state.
    void InitBevButtRel(bool idle);
    // The emergency stop.
    void TraitArretUrg();
    // The program must end now (the system's SIGTERM): the running job gets
    // its stop, once; a purge then sends no further deletion (QUIT still
    // commits those the server confirmed) and opens no mail application.
    // Calls after the first change nothing.
    void endNow();

    // ---- Automatic fetch -----------------------------------------------------------
    void TimerRelAuto_Action();
    void ChgTimerRelAuto();
    QString RetDateRelev() const;
    // The timer repeats (automatic fetching is on).
    bool autoFetchArmed() const { return relAutoMode_ == 2; }
    int autoFetchPeriodMs() const { return relAutoPeriodMs_; }
    // The end of start-up, which the request timer runs (request 18).
    std::function<void(const QString &text)> onStartup;
    // The time the next-fetch text counts from (the clock, unless a test sets it).
    std::function<QDateTime()> currentDateTime = [] { return QDateTime::currentDateTime(); };

private:
    struct AccountPurge;

    void L_ThreadRelMess();
    void L_ThreadSuppMess();
    platform::Task<> ThreadRelMess_Run();
    platform::Task<> RelMessTsCptes();
    platform::Task<> ReleverMessages();
    platform::Task<> ThreadSuppMess_Run();
    platform::Task<> SuppMessTsCptes();
    platform::Task<> SupprimerMessages(int firstRow, AccountPurge &purge);
    void commitPurge(AccountPurge &purge);
    // Writes ahead: the history entries of the deletions the server
    // confirmed (deleted), on the disk before QUIT is written. False when
    // they could not be written: QUIT is kept back.
    bool recordBeforeQuit(AccountPurge &purge, const QList<qint64> &deleted);
    // The three beeps and the report of a history that could not take a
    // purge's entries; the purge stops and its rows stay.
    platform::Task<> reportHistoryFailure();
    // The end of a purge whose deletions were not all made: the rows stay,
    // but the blocks of the accounts whose deletions went through, which
    // no longer match their server's numbers.
    void keepUnconfirmedRows();
    platform::Task<> request(WorkerRequest code, QString text, QString textB = {});

    // Shared by both jobs.
    void stopPress(qint64 &stamp);
    void startJobWorker(platform::Worker &w, const QString &preparation);
    int firstSessionSpacingMs() const;
    platform::Task<> reportDisconnectionUnderWay(platform::Worker &w, const QString &routine);
    // Asks for a message's first lines and waits for the answer, or for the
    // end of the session or the stop.
    platform::Task<> awaitTopLines(platform::Worker &w, qint64 number, int lines);
    // The same for the unique id of a message (UIDL number).
    platform::Task<> awaitUniqueId(platform::Worker &w, qint64 number);
    // Runs step from the event loop once the running worker has gone on to
    // the sleep it is about to begin (the step it is in has ended): work
    // that must not stand between an answer and that sleep. A step left
    // for an earlier sleep that has not run yet is dropped.
    void whileSleeping(std::function<void()> step);
    // Waits while an answer is awaited on a live session and no stop came.
    platform::Task<> awaitAnswer(platform::Worker &w);
    void showNumberSign();

    void performWindowStep(WorkerRequest code, const QString &text);
    void resumeJobWorker();
    int nbMessage(int account) const;
    void setNbMessage(int account, int n);
    QString accountName(int account) const;
    QString nextFetchText() const;
    void openMailApplication();
    void armTimerThr(int ms);
    void armFinRel(int ms);
    void armFinSupp(int ms);
    void armRelAuto();

    WinMainModel &wm_;
    AppSettings &settings_;
    classify::Classifier &classifier_;
    FetchWorkerLink &link_;
    ViewStates &views_;
    DesktopPort &desktop_;
    SoundPort &sounds_;
    history::History &history_;
    EngineState st_;
    Pacing pacing_;
    JobAnswers answers_;
    Pop3Session session_;
    platform::ScheduledCall timerThr_;
    platform::ScheduledCall timerFinRel_;
    platform::ScheduledCall timerFinSupp_;
    platform::ScheduledCall timerRelAuto_;
    // What a worker leaves for its sleep (whileSleeping()).
    platform::ScheduledCall duringSleep_;
    int relAutoMode_ = 0;
    int relAutoPeriodMs_ = 300000;
    // The request timer's end as the waits that follow count it: the end of
    // the poster's last wait plus its period.
    platform::Scheduler::Instant requestDue_{};
    // Where request 16 puts its copy while a worker waits for it.
    RowCopy *rowCopy_ = nullptr;
    std::function<bool(const QString &)> historyTakes_;
    std::function<bool(const QString &)> historyRecord_;
    // The purge of the account whose session is open.
    AccountPurge *purge_ = nullptr;
    // This purge left deletions unmade: the list is kept at its end.
    bool keepList_ = false;
    // The accounts whose deletions were recorded, with their blocks (first
    // row, length), in account order.
    struct PurgedBlock {
        int account;
        int first;
        int length;
    };
    QList<PurgedBlock> purgedBlocks_;
    platform::Worker fetchWorker_;
    platform::Worker purgeWorker_;
};

} // namespace engine
