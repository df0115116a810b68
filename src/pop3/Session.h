#pragma once
// The POP3 mailbox session of one account at a time, for the fetch and the
// purge workers: opening and closing it (in the running worker), the events
// of the POP3 client (on the main thread), the server-error report and the
// emergency stop. What an awaited answer means (a new list row, or the check
// of a message fetched again before its deletion) is the jobs' business: the
// session hands each one to SessionAnswers.
//
// The session window's socket is a Pop3Client made by the factory; it is
// replaced by a fresh one after every session (the session window's
// renewal), so that nothing of a session reaches the next.
#include "platform/Pop3Client.h"
#include "platform/Worker.h"
#include "pop3/EnginePorts.h"
#include "pop3/EngineState.h"
#include "pop3/Pacing.h"

#include <functional>
#include <memory>

class WinMainModel;

namespace engine {

using ClientFactory = std::function<std::unique_ptr<platform::Pop3Client>()>;

// What the jobs make of the answers the running worker awaits. Called on the
// main thread from the client's events, only while the answer is awaited
// (no stop, no disconnection under way); the session resumes the worker
// afterwards whatever the call did.
class SessionAnswers {
public:
    virtual ~SessionAnswers() = default;
    // A fetch: the first lines of the message asked as IdMessage, answered
    // for number.
    virtual void messageArrived(qint64 number, const platform::MailMessage &message) = 0;
    // A purge: message number's first lines asked again, for the check of
    // row NoMessage; sets CtrlMail.
    virtual void firstLinesAgain(qint64 number, const platform::MailMessage &message) = 0;
    // A purge: the unique id of message number now; sets CtrlMail.
    virtual void uniqueIdAgain(qint64 number, const QByteArray &id) = 0;
};

// What the session works with. Every reference must outlive the session.
struct SessionContext {
    WinMainModel &wm;
    EngineState &st;
    SessionAnswers &answers;
    ViewStates &views;
    SoundPort &sounds;
    const Pacing &pacing;
};

class Pop3Session {
public:
    Pop3Session(SessionContext ctx, ClientFactory factory);
    ~Pop3Session();
    Pop3Session(const Pop3Session &) = delete;
    Pop3Session &operator=(const Pop3Session &) = delete;

    // ---- In the running worker ------------------------------------------------
    // open: opens the session of account CpteActuel (returns when it is
    // logged in, and counted in a fetch; when it failed and was reported; or
    // when the stop ended the wait). Otherwise closes it and renews the
    // session window.
    platform::Task<> ConnectServeur(bool open);
    // TOP and DELE for the running worker. Nothing is sent on a session that
    // is no longer connected: the result is false and the caller must not
    // wait for an answer.
    bool askTopLines(qint64 number, int lines);
    bool askDelete(qint64 number);
    // UIDL number, for the check before a deletion.
    bool askUniqueId(qint64 number);
    // Posts a request through the mailbox and waits until it is performed.
    platform::Task<> request(WorkerRequest code, QString text, QString textB = {});

    // ---- Main thread -----------------------------------------------------------------
    // The events of the POP3 client.
    void TCPSocketPop3_ConnectionEstablished();
    void TCPSocketPop3_LoginSuccessful();
    void TCPSocketPop3_MessageCount(qint64 count);
    void TCPSocketPop3_TopLinesRetrieved(qint64 number, const platform::MailMessage &message);
    void TCPSocketPop3_MessageDeleted(qint64 number);
    void TCPSocketPop3_UniqueIdList(bool supported, const QHash<qint64, QByteArray> &ids);
    void TCPSocketPop3_UniqueIdRetrieved(qint64 number, const QByteArray &id);
    void TCPSocketPop3_ServerError(qint64 code, const QString &text, qint64 number);
    void TCPSocketPop3_Disconnected();
    // The session window's timers.
    void TimerConnect_Action();
    void TimerError_Action();
    // The server-error report.
    void ServeurErr();
    // The emergency stop.
    void TraitArretUrg();
    // Request 13 "Close": the session window and its socket are renewed.
    void renewSessionWindow();

    // The current socket.
    platform::Pop3Client &socket() { return *socket_; }

    // Asked at the moment QUIT is about to be written to a connection of the
    // session (Pop3Client::beforeQuit): the deletions the server confirmed
    // on it must be recorded before it leaves. False keeps QUIT back and
    // drops the connection, so that the server deletes nothing. An
    // exception it lets escape is reported and counts as false.
    std::function<bool(const QList<qint64> &deleted)> beforeQuit;

private:
    void attachSocket();
    // Resumes w when it is paused, after clearing DrapAttThread; since: the
    // moment of the event that resumes it (now by default).
    void resumeWhenPaused(platform::Worker *w,
                          platform::Scheduler::Instant since = platform::scheduler().monotonicNow());
    // Runs an event handler; an exception it lets escape is reported.
    template <class F>
    void guarded(const char *what, F &&f);
    // Pauses w until it is resumed, and at the latest once the server has
    // been silent for longer than serverSilent() allows.
    platform::Task<> pauseWatched(platform::Worker &w);
    // No server activity for more than the watchdog's ticks, or for more
    // than stopSilenceTicks once a stop is asked.
    bool serverSilent() const;
    bool accountSet() const;
    QString accountName() const;
    void stamp();
    // Whether an answer is awaited and may be handed to the jobs.
    bool answerAwaited() const;

    WinMainModel &wm_;
    EngineState &st_;
    SessionAnswers &answers_;
    ViewStates &views_;
    SoundPort &sounds_;
    const Pacing &pacing_;
    ClientFactory factory_;
    std::unique_ptr<platform::Pop3Client> socket_;
    platform::ScheduledCall timerConnect_;
    platform::ScheduledCall timerError_;
};

} // namespace engine
