/*
 * Runs one POP3 mailbox session for the running job's worker (the purge worker while SupprOn,
 * otherwise the fetch worker). ConnectServeur runs as a coroutine on that worker: it pauses or
 * polls while the socket's signals, handled on the main thread, update the shared EngineState and
 * resume it. Every handler runs through guarded, so an exception becomes a report instead of
 * leaving the event loop. Server errors and the connection time-out go through ServeurErr, which
 * shows at most one report at a time and may set the emergency stop; TraitArretUrg handles the
 * stop presses. renewSessionWindow replaces the socket with a fresh one from the factory and
 * attaches its signals again.
 */
#include "pop3/Session.h"

#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "platform/Scheduler.h"
#include "platform/TickClock.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <limits>

namespace engine {

namespace {

// Used only in the texts of reports to the authors.
QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Ticks of the program's clock: every stamp, watchdog and silence comparison uses these units.
qint64 now()
{
    return platform::tickClock().ticks();
}

} // namespace

void AffIDs(DetailsState &details, const QString &sent, const QString &received)
{
    details.setIds(sent, received);
    // With either side empty, only the ids are shown and no sign is set here.
    if (sent.isEmpty() || received.isEmpty())
        return;
    // Compared as numbers after trimming, so "12" and " 12" give "=", while "12" and "13" give
    // "≠".
    if (sent.trimmed().toLongLong() == received.trimmed().toLongLong())
        details.setSign(QStringLiteral("="), DetailsState::Sign::Equal);
    else
        details.setSign(QStringLiteral("≠"), DetailsState::Sign::Differ);
}

Pop3Session::Pop3Session(SessionContext ctx, ClientFactory factory)
    : wm_(ctx.wm), st_(ctx.st), answers_(ctx.answers), views_(ctx.views), sounds_(ctx.sounds),
      pacing_(ctx.pacing), factory_(std::move(factory))
{
    // The first socket exists before any session, and its signals are attached at once.
    socket_ = factory_();
    attachSocket();
}

Pop3Session::~Pop3Session()
{
    // Both timers' callbacks capture this, so they are cancelled before the session goes.
    timerConnect_.cancel();
    timerError_.cancel();
}

// Runs f and reports any exception under the label what; nothing is rethrown, so the state stays
// as it was when the exception was thrown.
template <class F>
void Pop3Session::guarded(const char *what, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        platform::reportToAuthors(QLatin1String(what), QString::fromUtf8(e.what()));
    } catch (...) {
        platform::reportToAuthors(QLatin1String(what));
    }
}

void Pop3Session::attachSocket()
{
    using platform::Pop3Client;
    Pop3Client *s = socket_.get();
    // The socket is the context object, so these connections go with it when renewSessionWindow
    // replaces it; attachSocket must run for every new socket.
    QObject::connect(s, &Pop3Client::ConnectionEstablished, s, [this] {
        guarded("ConnectionEstablished", [this] { TCPSocketPop3_ConnectionEstablished(); });
    });
    QObject::connect(s, &Pop3Client::LoginSuccessful, s, [this] {
        guarded("LoginSuccessful", [this] { TCPSocketPop3_LoginSuccessful(); });
    });
    QObject::connect(s, &Pop3Client::MessageCount, s, [this](qint64 count) {
        guarded("MessageCount", [&] { TCPSocketPop3_MessageCount(count); });
    });
    QObject::connect(s, &Pop3Client::TopLinesRetrieved, s,
                     [this](qint64 number, const platform::MailMessage &message) {
                         guarded("TopLinesRetrieved", [&] { TCPSocketPop3_TopLinesRetrieved(number, message); });
                     });
    QObject::connect(s, &Pop3Client::MessageDeleted, s, [this](qint64 number) {
        guarded("MessageDeleted", [&] { TCPSocketPop3_MessageDeleted(number); });
    });
    QObject::connect(s, &Pop3Client::UniqueIdList, s, [this](bool supported, const QHash<qint64, QByteArray> &ids) {
        guarded("UniqueIdList", [&] { TCPSocketPop3_UniqueIdList(supported, ids); });
    });
    QObject::connect(s, &Pop3Client::UniqueIdRetrieved, s, [this](qint64 number, const QByteArray &id) {
        guarded("UniqueIdRetrieved", [&] { TCPSocketPop3_UniqueIdRetrieved(number, id); });
    });
    QObject::connect(s, &Pop3Client::ServerError, s, [this](qint64 code, const QString &text, qint64 number) {
        guarded("ServerError", [&] { TCPSocketPop3_ServerError(code, text, number); });
    });
    QObject::connect(s, &Pop3Client::Disconnected, s, [this] {
        guarded("Disconnected", [this] { TCPSocketPop3_Disconnected(); });
    });
    // The socket asks this before sending QUIT, passing the deleted message numbers. Without a
    // beforeQuit callback it may quit; if the callback throws, mayQuit stays false and QUIT is
    // held back.
    s->beforeQuit = [this](const QList<qint64> &deleted) {
        bool mayQuit = false;
        guarded("before QUIT", [&] { mayQuit = !beforeQuit || beforeQuit(deleted); });
        return mayQuit;
    };
}

bool Pop3Session::accountSet() const
{
    // CpteActuel is -1 between sessions; any index the model does not accept also counts as no
    // account.
    return st_.CpteActuel >= 0 && wm_.validAccount(st_.CpteActuel);
}

QString Pop3Session::accountName() const
{
    return accountSet() ? wm_.accounts.at(st_.CpteActuel).UserCpte : QString();
}

void Pop3Session::stamp()
{
    // serverSilent measures the silence from this stamp, so every handler renews it on its way
    // out.
    st_.DerServeurTicks = now();
}

void Pop3Session::resumeWhenPaused(platform::Worker *w, platform::Scheduler::Instant since)
{
    // Only a paused worker is resumed. DrapAttThread is cleared first, so a worker polling on it
    // after its pause leaves that loop. since is the instant its next wait counts from.
    if (w && w->state() == platform::Worker::State::Paused) {
        st_.DrapAttThread = false;
        w->resumeIfPaused(since);
    }
}

bool Pop3Session::serverSilent() const
{
    // The user reading a report is no silence of the server: the attempt
    // or the wait goes on from the answer.
    if (st_.ReportOpen)
        return false;
    // With watchdogTicks 300 and a stamp at 1000, the server counts as silent once now passes
    // 1300; after a stop the allowance is 20 ticks, so the limit is 1020.
    const qint64 allowed = Fncts::ArretUrg ? pacing_.stopSilenceTicks : pacing_.watchdogTicks;
    return st_.DerServeurTicks + allowed < now();
}

platform::Task<> Pop3Session::pauseWatched(platform::Worker &w)
{
    // A server that accepts the connection and never speaks, or never
    // answers QUIT, raises no event that would resume the worker.
    platform::ScheduledCall watch;
    // check reschedules itself every connectPollMs until the server is silent, then resumes the
    // worker. It captures locals by reference, so the guard cancels the pending call when the
    // pause ends by any path.
    std::function<void()> check = [this, &w, &watch, &check] {
        if (serverSilent())
            w.resumeIfPaused();
        else
            watch = platform::scheduler().after(pacing_.connectPollMs, check);
    };
    watch = platform::scheduler().after(pacing_.connectPollMs, check);
    auto stop = qScopeGuard([&watch] { watch.cancel(); });
    co_await w.pause();
}

platform::Task<> Pop3Session::request(WorkerRequest code, QString text, QString textB)
{
    // The request goes to the mailbox of the running job's worker; without a worker it is reported
    // and nothing is asked.
    platform::Worker *w = st_.runningWorker();
    if (!w) {
        platform::reportToAuthors(QStringLiteral("request ") + QString::number(int(code)) + QStringLiteral(", no worker"));
        co_return;
    }
    co_await st_.TimerThr.request(*w, int(code), std::move(text), std::move(textB));
}

bool Pop3Session::askTopLines(qint64 number, int lines)
{
    // Both the flag and the socket must show a connection; false tells the caller that nothing was
    // sent and no answer will come.
    if (!st_.Connecte || !socket_->IsConnected())
        return false;
    socket_->RetrieveLines(number, lines);
    return true;
}

bool Pop3Session::askDelete(qint64 number)
{
    if (!st_.Connecte || !socket_->IsConnected())
        return false;
    socket_->RemoveMessageAt(number);
    return true;
}

bool Pop3Session::askUniqueId(qint64 number)
{
    if (!st_.Connecte || !socket_->IsConnected())
        return false;
    socket_->RetrieveUniqueId(number);
    return true;
}

// ---- Opening and closing ------------------------------------------------------------

platform::Task<> Pop3Session::ConnectServeur(bool open)
{
    // Opening (open true) and closing both pause and sleep this worker, so they must be called
    // from its coroutine.
    platform::Worker *wp = st_.runningWorker();
    if (!wp) {
        platform::reportToAuthors(QStringLiteral("ConnectServeur, no worker"));
        co_return;
    }
    platform::Worker &w = *wp;
    const Pacing &p = pacing_;
    const QString name = accountName();

    if (open) {
        // The QUIT outcome and the UIDL list of the previous session are cleared before anything
        // is asked, so a job never reads them for this session.
        st_.ConnectEnCours = true;
        st_.QuitAnswered = false;
        st_.QuitSent = false;
        st_.SessionUids.clear();
        co_await request(Request::Status, Localisation::Txt_Connexion_a() + name);
        co_await request(Request::DetailsAccount, name);
        co_await request(Request::SessionWindow, kOpen);
        co_await w.sleep(p.slowed(p.sessionBaseMs, st_.ValSlidPause));

        // The account is checked only after the status, details and window requests and the sleep.
        if (!accountSet()) {
            platform::reportToAuthors(QStringLiteral("ConnectServeur(True)"),
                                      QStringLiteral("CpteActuel = ") + QString::number(st_.CpteActuel));
            st_.ConnectEnCours = false;
            co_return;
        }
        const ParamCpte &a = wm_.accounts.at(st_.CpteActuel);
        platform::Pop3Client &s = *socket_;
        s.Address = a.ServerPOP;
        s.Port = a.PortIn;
        s.Username = a.UserNameIn;
        s.Password = a.UserPassIn;
        s.IsEncryptPassword = a.PassCrypt;
        s.SSLEnabled = a.SecureSLin;
        // Only these SSL types are passed to the socket; any other value is reported, and the
        // socket's SSLConnectionType is left unchanged.
        if (a.SSLTypeIn == 1 || a.SSLTypeIn == 3 || a.SSLTypeIn == 4 || a.SSLTypeIn == 5) {
            s.SSLConnectionType = a.SSLTypeIn;
        } else {
            platform::reportToAuthors(QStringLiteral("SendMessage :"),
                                      QStringLiteral("SSLTypeIn(CpteActuel)) = ") + QString::number(a.SSLTypeIn),
                                      platform::ReportForm::Comma);
        }
        s.silenceTimeoutMs = p.silenceTimeoutMs;
        s.progressWindowMs = p.progressWindowMs;
        s.progressMinBytes = p.progressMinBytes;

        // Attempts count from 1: with connectAttempts 3, the third silent expiry leads to the
        // time-out report instead of a fourth try.
        int attempt = 1;
        stamp();
        timerConnect_.cancel();
        // The connection is started from the main thread by the connect timer, not from the
        // worker.
        timerConnect_ = platform::scheduler().after(p.connectTimerMs, [this] {
            guarded("TimerConnect", [this] { TimerConnect_Action(); });
        });
        // Resumed by LoginSuccessful in a purge, by UniqueIdList in a fetch, by Disconnected or
        // the error report, or by pauseWatched once the server stays silent.
        co_await pauseWatched(w);

        // The handlers end the opening by clearing ConnectEnCours; this loop polls for that, for a
        // stop, and for an expired attempt.
        while (st_.ConnectEnCours && !Fncts::ArretUrg) {
            if (serverSilent()) {
                // The attempt expired: no server activity for too long.
                if (socket_->IsConnected()) {
                    socket_->Disconnect();
                    co_await request(Request::Status, Localisation::Txt_Deconnecte_de() + name);
                } else {
                    socket_->Disconnect();
                    st_.Connecte = false;
                    co_await request(Request::Status, Localisation::Txt_PasDeReponse() + name);
                }
                co_await w.sleep(p.afterExpiredAttemptMs);
                if (attempt < p.connectAttempts) {
                    co_await request(Request::Status, Localisation::Txt_Connexion_a() + name);
                    ++attempt;
                    stamp();
                    timerConnect_.cancel();
                    timerConnect_ = platform::scheduler().after(p.connectTimerMs, [this] {
                        guarded("TimerConnect", [this] { TimerConnect_Action(); });
                    });
                } else {
                    // The last attempt stayed silent: reported as a time-out.
                    socket_->Disconnect();
                    // The time-out goes through the same report as a server error:
                    // DrapRelanceThread makes the report resume this worker, and the worker then
                    // polls until DrapAttThread is cleared.
                    st_.CodeErrNo = qint32(platform::pop3error::Timeout);
                    st_.TexteErrMess = QString::fromLatin1(platform::pop3error::timeoutText);
                    st_.DrapRelanceThread = true;
                    st_.ConnectEnCours = false;
                    st_.DrapAttThread = true;
                    timerError_.cancel();
                    timerError_ = platform::scheduler().after(p.errorTimerMs, [this] {
                        guarded("TimerError", [this] { TimerError_Action(); });
                    });
                    co_await w.pause();
                    while (st_.DrapAttThread) {
                        co_await w.sleep(p.timeoutReportPollMs);
                        co_await w.yield();
                    }
                    // After the report the connection is expected to be down; a flag still set is
                    // reported and cleared.
                    if (st_.Connecte) {
                        Fncts::BeepNbT(1);
                        co_await request(Request::Report,
                                         platform::authorsReport(QStringLiteral("ConnectServeur(True) , above should be False"),
                                                                 QStringLiteral("Connecte : ") + boolText(st_.Connecte)));
                        st_.Connecte = false;
                    }
                }
            }
            co_await w.sleep(p.connectPollMs);
            co_await w.yield();
        }
        // Stopped while the session was being opened: nothing that changes
        // the mailbox has been asked yet, so the connection is dropped now
        // rather than kept for a QUIT that a silent server never answers.
        if (st_.ConnectEnCours && Fncts::ArretUrg && socket_->IsConnected())
            socket_->Disconnect();
        co_return;
    }

    // Closing.
    while (st_.TLRetrievEnCours) {
        // Waits while an answer is still being turned into a row. In a purge the flag is not
        // expected, so it is reported and cleared to leave the loop.
        if (st_.SupprOn) {
            Fncts::BeepNbT(1);
            co_await request(Request::Report,
                             platform::authorsReport(QStringLiteral("ConnectServeur(False)"),
                                                     QStringLiteral("ThreadSuppMess, TLRetrievEnCours should be False !")));
            st_.TLRetrievEnCours = false;
        }
        co_await w.sleep(p.guardPollMs);
        co_await w.yield();
    }
    // DeconnectEnCours already set means a QUIT from ServeurErr or a disconnection is under way,
    // so no second QUIT is sent.
    if (!st_.DeconnectEnCours) {
        stamp();
        if (st_.Connecte) {
            st_.DeconnectEnCours = true;
            co_await request(Request::Status, Localisation::Txt_Deconnexion_de() + name);
            // Only a QUIT that went to a live connection is waited for: its
            // end comes as Disconnected, or the server is given up as silent.
            if (st_.Connecte && socket_->IsConnected()) {
                socket_->DisconnectFromServer();
                co_await pauseWatched(w);
            }
        }
    }
    co_await w.sleep(p.closeStepMs);
    // Disconnected clears Connecte. A second stop press or a silent server drops the connection
    // here instead of waiting longer.
    while (st_.Connecte) {
        if (st_.ArretUrg2 || serverSilent()) {
            if (socket_->IsConnected()) {
                socket_->Disconnect();
                co_await request(Request::Status, Localisation::Txt_Deconnecte_de() + name);
            }
            st_.Connecte = false;
        }
        co_await w.sleep(p.connectPollMs);
        co_await w.yield();
    }
    co_await w.sleep(p.slowed(p.sessionBaseMs, st_.ValSlidPause));
    st_.DeconnectEnCours = false;
    if (st_.Connecte) {
        Fncts::BeepNbT(1);
        co_await request(Request::Report, platform::authorsReport(QStringLiteral("ConnectServeur(False) should be False"),
                                                                  QStringLiteral("Connecte : ") + boolText(st_.Connecte)));
        st_.Connecte = false;
    }
    // The QUIT outcome is read from the socket before it is closed, so the job can judge the
    // deletions after the session has ended.
    st_.QuitAnswered = socket_->quitAnswered();
    st_.QuitSent = socket_->quitSent();
    socket_->Close();
    co_await w.sleep(p.closeStepMs);
    // Closes the session window, then clears the account and the ids in the details window.
    co_await request(Request::SessionWindow, kClose);
    co_await w.sleep(p.closeStepMs);
    co_await request(Request::DetailsAccount, QString());
    co_await request(Request::DetailsIds, QStringLiteral("\t"));
}

void Pop3Session::renewSessionWindow()
{
    // ResetSocket stays set for the whole renewal; the guard clears it even if a step throws.
    st_.ResetSocket = true;
    auto end = qScopeGuard([this] { st_.ResetSocket = false; });
    // Pending timers are cancelled first, so no callback meant for the old session reaches the new
    // socket.
    timerConnect_.cancel();
    timerError_.cancel();
    views_.satellites.sessionEnded();
    // The old socket goes with its window; whatever it still had to say is
    // dropped with it.
    socket_ = factory_();
    // The new socket has no connections until this runs.
    attachSocket();
    // The error and guard fields of the session window start fresh for the next session.
    st_.resetSessionWindow();
}

// ---- Events ------------------------------------------------------------------------------

void Pop3Session::TimerConnect_Action()
{
    socket_->Connect();
}

void Pop3Session::TimerError_Action()
{
    // Reached only through the error timer armed when the last connection attempt expired.
    ServeurErr();
}

void Pop3Session::TCPSocketPop3_ConnectionEstablished()
{
    // The guard stamps on every exit, including the early return when no account is set.
    auto tail = qScopeGuard([this] { stamp(); });
    // Connecte is set before the account check, so the closing still sees the connection.
    st_.Connecte = true;
    if (!accountSet())
        return;
    views_.status.setInfos(Localisation::Txt_ConnexAuthentif() + accountName());
    const bool tls = socket_->SSLConnected();
    const bool wanted = wm_.accounts.at(st_.CpteActuel).SecureSLin;
    // A TLS state that differs from the account's setting is only reported; the session goes on.
    if (tls != wanted) {
        platform::reportToAuthors(QStringLiteral("ConnectionEstablished, should be the same value :"),
                                  QStringLiteral("Me.SSLConnected : ") + boolText(tls)
                                      + QStringLiteral("\nSecureSL(CpteActuel)) : ") + boolText(wanted));
    }
}

void Pop3Session::TCPSocketPop3_LoginSuccessful()
{
    auto tail = qScopeGuard([this] { stamp(); });
    // A login outside the opening is ignored. A fetch goes on to count the messages, while a
    // purge's session is open at this point and its worker resumes.
    if (!st_.ConnectEnCours || !accountSet())
        return;
    Fncts::Pause(st_.ValSlidPause);
    views_.status.setInfos(Localisation::Txt_Connexion_etablie_avec() + accountName());
    Fncts::Pause(st_.ValSlidPause);
    if (!st_.SupprOn) {
        socket_->CountMessages();
    } else {
        st_.ConnectEnCours = false;
        resumeWhenPaused(st_.ThreadSuppMess);
    }
}

void Pop3Session::TCPSocketPop3_MessageCount(qint64 count)
{
    auto tail = qScopeGuard([this] { stamp(); });
    if (!st_.ConnectEnCours || !accountSet())
        return;
    // Clamped to int: a negative count gives 0, and 5000000000 gives 2147483647.
    const int n = int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    wm_.accounts[st_.CpteActuel].NbMessage = n;
    views_.status.setInfos(QString::number(n) + Localisation::Txt_message_sur_le_cpte() + accountName());
    // The unique ids, so that a later purge can prove which message it
    // deletes; the session counts as open once they are in.
    socket_->RetrieveUniqueIds();
}

void Pop3Session::TCPSocketPop3_UniqueIdList(bool supported, const QHash<qint64, QByteArray> &ids)
{
    auto tail = qScopeGuard([this] { stamp(); });
    if (!st_.ConnectEnCours || !accountSet())
        return;
    // A server without UIDL leaves the map empty, and the session still opens. This ends the
    // opening of a fetch.
    st_.SessionUids = supported ? ids : QHash<qint64, QByteArray>();
    st_.ConnectEnCours = false;
    resumeWhenPaused(st_.ThreadRelMess);
}

bool Pop3Session::answerAwaited() const
{
    // An answer counts only while one is awaited, no stop was asked and no disconnection is under
    // way.
    return st_.ReceptEnCours && !Fncts::ArretUrg && !st_.DeconnectEnCours;
}

void Pop3Session::TCPSocketPop3_UniqueIdRetrieved(qint64 number, const QByteArray &id)
{
    // Both values are read before the tail clears ReceptEnCours.
    const bool awaited = st_.ReceptEnCours;
    const bool handled = answerAwaited() && st_.SupprOn;
    // An awaited answer resumes the worker even when a stop came first and
    // the answer counts for nothing: the worker waits for it, paused. Its
    // wait after the answer counts from the answer.
    auto tail = qScopeGuard([this, awaited, at = socket_->answeredAt()] {
        if (awaited)
            resumeWhenPaused(st_.runningWorker(), at);
        st_.ReceptEnCours = false;
        stamp();
    });
    // Only a purge uses the repeated unique id; in a fetch the answer only resumes the worker.
    if (handled)
        answers_.uniqueIdAgain(number, id);
}

void Pop3Session::TCPSocketPop3_MessageDeleted(qint64 /*number*/)
{
    // A deletion's answer always clears the wait and resumes the purge worker, timed from the
    // answer.
    auto tail = qScopeGuard([this, at = socket_->answeredAt()] {
        st_.ReceptEnCours = false;
        resumeWhenPaused(st_.ThreadSuppMess, at);
        stamp();
    });
}

void Pop3Session::TCPSocketPop3_Disconnected()
{
    // Set while the handler runs, then cleared by the tail together with Connecte; the tail
    // resumes whichever job's worker is paused.
    st_.DeconnectEnCours = true;
    auto tail = qScopeGuard([this] {
        st_.Connecte = false;
        st_.DrapAttThread = false;
        resumeWhenPaused(st_.runningWorker());
        st_.DeconnectEnCours = false;
        stamp();
    });
    if (accountSet()) {
        Fncts::Pause(pacing_.disconnectedPauseTicks);
        Fncts::Pause(st_.ValSlidPause);
        // "No answer" is shown only when the connection dropped during an opening that was not
        // stopped.
        if (st_.ConnectEnCours && !Fncts::ArretUrg)
            views_.status.setInfos(Localisation::Txt_PasDeReponse() + accountName());
    }
}

void Pop3Session::TCPSocketPop3_ServerError(qint64 code, const QString &text, qint64 /*number*/)
{
    st_.CodeErrNo = qint32(code);
    st_.TexteErrMess = text;
    // DrapRelanceThread makes the end of the report resume the worker paused on this session.
    st_.DrapRelanceThread = true;
    ServeurErr();
}

void Pop3Session::TCPSocketPop3_TopLinesRetrieved(qint64 number, const platform::MailMessage &message)
{
    AffIDs(views_.details, QString::number(st_.IdMessage), QString::number(number));
    // A mismatch stays in ErreurID until the job resets it.
    if (number != st_.IdMessage)
        st_.ErreurID = true;
    const bool awaited = st_.ReceptEnCours;
    const bool handled = answerAwaited();
    const bool purge = st_.SupprOn;
    // The tail runs whatever happens in the branch, so that the worker is
    // never left waiting for an answer that came: also when a stop came
    // first and the answer counts for nothing. The worker's wait after the
    // answer counts from the answer, not from the end of this handler.
    auto tail = qScopeGuard([this, awaited, at = socket_->answeredAt()] {
        if (awaited)
            resumeWhenPaused(st_.runningWorker(), at);
        st_.ReceptEnCours = false;
        stamp();
    });
    if (!handled)
        return;
    // In a purge the first lines are checked again before a deletion; in a fetch they become a new
    // row.
    if (purge)
        answers_.firstLinesAgain(number, message);
    else
        answers_.messageArrived(number, message);
}

// ---- Server-error report and emergency stop ------------------------------------------------------

void Pop3Session::ServeurErr()
{
    // The server's text is copied first.
    const QString serverText = st_.TexteErrMess;
    // A lambda, so the stop and the account are read again at each use.
    auto reporting = [this] { return !Fncts::ArretUrg && accountSet(); };
    const QString name = accountName();

    // One report at a time: a failure that comes while the user reads the
    // report of this session (the server closing after a refused login, a
    // late socket error) is part of what the open report answers for; the
    // report reads the connection's state once it is answered.
    if (st_.ReportOpen)
        return;

    // 2 stands for "stop": it is kept when nothing is reported (already stopped, or no account).
    // An automatic job answers 1 without a dialog, so the stop is left as it was.
    int answer = 2;
    if (reporting()) {
        views_.status.setInfos(Localisation::Txt_Erreur() + QString::number(st_.CodeErrNo) + Localisation::Txt_sur() + name);
        Fncts::BeepNbT(1);
        if (st_.DrapRelAuto) {
            answer = 1;
        } else {
            // Set while the dialog is open, so further failures return early above; the guard
            // clears it even if the dialog throws.
            st_.ReportOpen = true;
            auto answered = qScopeGuard([this] { st_.ReportOpen = false; });
            const QString t = Localisation::Txt_Message_erreur_serveur_sur_cpte();
            Fncts::DialogBoxRequest box;
            box.message = Fncts::FracTexte(t, 1) + name + Fncts::FracTexte(t, 2);
            box.explanation = Localisation::Txt_Code_erreur() + QString::number(st_.CodeErrNo) + QStringLiteral(" : ")
                + serverText;
            box.actionCaption = Localisation::Btn_Continuer();
            box.cancelCaption = Localisation::Btn_Arreter();
            box.iconKind = Fncts::DialogIcon::Information;
            answer = Fncts::AskDialogBox(box);
        }
    }

    // The end of the report runs whatever happened above.
    auto tail = qScopeGuard([this, &answer] {
        // When a QUIT is sent below, DrapRelanceThread is cleared, and the worker is resumed by
        // Disconnected instead of here.
        if (st_.DrapRelanceThread) {
            st_.DrapAttThread = false;
            resumeWhenPaused(st_.runningWorker());
        }
        stamp();
        // answer is captured by reference, so its final value counts; this only ever sets the
        // stop, never clears it.
        Fncts::ArretUrg = Fncts::ArretUrg || answer == 2;
    });

    // Whatever the worker waited for, opening or an answer, is over.
    st_.ConnectEnCours = false;
    st_.ReceptEnCours = false;
    if (socket_->IsConnected()) {
        // QUIT is sent only on a live session that is not already closing.
        if (st_.Connecte && !st_.DeconnectEnCours) {
            st_.DrapRelanceThread = false;
            st_.DeconnectEnCours = true;
            if (reporting())
                views_.status.setInfos(Localisation::Txt_Deconnexion_de() + name);
            socket_->DisconnectFromServer();
        }
    } else {
        if (reporting())
            views_.status.setInfos(Localisation::Txt_Deconnecte_de() + name);
        // With the socket already down, only the flag is cleared.
        st_.Connecte = false;
    }
}

void Pop3Session::TraitArretUrg()
{
    // A stop without a running job is reported, with a beep.
    if (!st_.BtnReleverMessOn && !st_.BtnSupprMessOn) {
        Fncts::BeepNbT(1);
        platform::reportToAuthors(QStringLiteral("TraitArretUrg, nothing to stop!"),
                                  QStringLiteral("DrapMenu = ") + boolText(Fncts::DrapMenu));
        return;
    }
    // The first press sets ArretUrg; the second sets ArretUrg2, which makes the closing drop the
    // connection at once; later presses are ignored.
    if (Fncts::ArretUrg && st_.ArretUrg2)
        return;
    if (!Fncts::ArretUrg) {
        st_.ArretUrg2 = false;
        Fncts::ArretUrg = true;
    } else {
        st_.ArretUrg2 = true;
    }
    sounds_.JouerSon(QStringLiteral("Zoum"), true);
    Fncts::Pause(pacing_.stopPauseTicks);
    // The paused worker is resumed, so it sees the stop without waiting for the server.
    platform::Worker *w = st_.runningWorker();
    if (w)
        w->resumeIfPaused();
}

} // namespace engine
