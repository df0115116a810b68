// The engine's construction, its request timer, the list reset, the fetch
// and purge buttons and the automatic fetch timer.
#include "jobs/Engine.h"

#include "classify/Classifier.h"
#include "history/History.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "platform/TickClock.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

} // namespace

// Case-insensitive equality: "Relever" and "RELEVER" match.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Parses the trimmed text as a number and truncates it toward zero. Text that does not parse, or
// parses to a non-finite value, gives 0, and results are clamped to ±1e15. Examples: " 7.9 " gives
// 7, "-2.5" gives -2, "abc" gives 0 and "1e20" gives 1e15.
qint64 wholeNumber(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return 0;
    if (d >= 1e15)
        return qint64(1e15);
    if (d <= -1e15)
        return qint64(-1e15);
    return qint64(std::trunc(d));
}

// Forwards to the performer attached to the link. Without one the request is dropped and only
// reported.
void FetchWorkerLink::postRequest(WorkerRequest code, const QString &text)
{
    if (perform_)
        perform_(code, text);
    else
        platform::reportToAuthors(QStringLiteral("postRequest ") + QString::number(int(code)) + QStringLiteral(", no engine"));
}

// answers_ and session_ both take st_, so the session and the answer handling work on one shared
// engine state. Each worker's end lambda runs however its run ended: it clears the current
// account, stamps the last server activity and arms that job's end timer.
Engine::Engine(EngineContext ctx, ClientFactory factory, Pacing pacing)
    : wm_(ctx.wm), settings_(ctx.settings), classifier_(ctx.classifier), link_(ctx.link), views_(ctx.views),
      desktop_(ctx.desktop), sounds_(ctx.sounds), history_(ctx.history), pacing_(pacing),
      answers_(AnswersContext{ctx.wm, st_, ctx.settings, ctx.app, ctx.DefMailEncod, ctx.classifier, ctx.views,
                              ctx.desktop}),
      session_(SessionContext{ctx.wm, st_, answers_, ctx.views, ctx.sounds, pacing_},
               std::move(factory)),
      fetchWorker_(
          QStringLiteral("ThreadRelMess"), [this] { return ThreadRelMess_Run(); },
          [this] {
              // However the worker ended, the end of the fetch follows.
              st_.CpteActuel = -1;
              // This stamp is what firstSessionSpacingMs measures the next session's delay from.
              st_.DerServeurTicks = platform::tickClock().ticks();
              armFinRel(pacing_.endTimerMs);
          }),
      purgeWorker_(
          QStringLiteral("ThreadSuppMess"), [this] { return ThreadSuppMess_Run(); },
          [this] {
              st_.CpteActuel = -1;
              st_.DerServeurTicks = platform::tickClock().ticks();
              armFinSupp(pacing_.endTimerMs);
          })
{
    st_.ThreadRelMess = &fetchWorker_;
    st_.ThreadSuppMess = &purgeWorker_;
    // The context may supply its own history check and history writer. Otherwise both go to the
    // history file in the application encoding.
    historyTakes_ = ctx.historyTakes ? std::move(ctx.historyTakes) : [this](const QString &entries) {
        return history_.canTake(history::historyFile(), Fncts::DefAppEncod, entries);
    };
    historyRecord_ = ctx.historyRecord ? std::move(ctx.historyRecord) : [this](const QString &entries) {
        return history_.appendWritten(entries, history::historyFile(), Fncts::DefAppEncod);
    };
    // A fetch deletes nothing: its QUIT has nothing to record.
    session_.beforeQuit = [this](const QList<qint64> &deleted) { return !purge_ || recordBeforeQuit(*purge_, deleted); };
    // Lets code that holds only the shared state re-arm the request timer with the standard
    // period.
    st_.armTimerThr = [this] { armTimerThr(pacing_.requestTimerMs); };
    link_.attach(&fetchWorker_, [this](WorkerRequest code, const QString &text) { performWindowStep(code, text); });
}

// Every scheduled callback captures this, so each is cancelled. The state hook is cleared and the
// link detached so that nothing calls into a destroyed engine.
Engine::~Engine()
{
    timerThr_.cancel();
    timerFinRel_.cancel();
    timerFinSupp_.cancel();
    timerRelAuto_.cancel();
    duringSleep_.cancel();
    st_.armTimerThr = nullptr;
    link_.attach(nullptr, {});
}

// ---- Small helpers ------------------------------------------------------------------------

int Engine::nbMessage(int account) const
{
    // An invalid index gives -1, the same value ResetListe uses for an account not yet counted.
    return wm_.validAccount(account) ? wm_.accounts.at(account).NbMessage : -1;
}

void Engine::setNbMessage(int account, int n)
{
    if (wm_.validAccount(account))
        wm_.accounts[account].NbMessage = n;
}

QString Engine::accountName(int account) const
{
    return wm_.validAccount(account) ? wm_.accounts.at(account).UserCpte : QString();
}

platform::Task<> Engine::request(WorkerRequest code, QString text, QString textB)
{
    return session_.request(code, std::move(text), std::move(textB));
}

// rowCopy_ points at the local copy only while the request is pending. The CopyRow case of
// TimerThr_Action fills it on the main thread, and the reset afterwards means a later CopyRow has
// nowhere to write.
platform::Task<RowCopy> Engine::copyRow(int row)
{
    RowCopy copy;
    rowCopy_ = &copy;
    co_await request(Request::CopyRow, QString::number(row));
    rowCopy_ = nullptr;
    co_return copy;
}

// Report requests become internal errors; every other code goes to the classifier.
void Engine::performWindowStep(WorkerRequest code, const QString &text)
{
    if (code == Request::Report)
        platform::internalError(text);
    else
        classifier_.performWindowStep(code, text);
}

// Only a paused worker is resumed. A running or ended one is left alone.
void Engine::resumeJobWorker()
{
    platform::Worker *w = st_.runningWorker();
    if (!w || w->state() != platform::Worker::State::Paused)
        return;
    // For the waits that follow it, the request ended one period after the
    // worker's last wait: the steps of the event loop before the worker
    // posted it, and the lateness of the timer, are taken off them rather
    // than added up, row after row.
    const platform::Scheduler::Instant now = platform::scheduler().monotonicNow();
    // Example: the timer was armed at wait end T for 50 ms, so requestDue_ is T+50. If it fires at
    // T+53, the worker resumes as of T+50, and the 3 ms of lateness is not added to its next wait.
    w->resumeIfPaused(std::min(now, requestDue_));
}

void Engine::armTimerThr(int ms)
{
    const platform::Worker *w = st_.runningWorker();
    // While the worker runs, the period counts from the end of its last wait rather than from now.
    // This keeps the pacing from drifting by event-loop delays.
    const platform::Scheduler::Instant from = w && w->state() == platform::Worker::State::Running
                                                  ? w->waitEnded()
                                                  : platform::scheduler().monotonicNow();
    requestDue_ = from + std::chrono::milliseconds(ms);
    // Its period is part of the jobs' pacing: it ends on time, never early.
    timerThr_.cancel();
    timerThr_ = platform::scheduler().afterExactly(ms, [this] { TimerThr_Action(); });
}

// Cancelling first keeps at most one end timer pending per job; the same holds for armFinSupp.
void Engine::armFinRel(int ms)
{
    timerFinRel_.cancel();
    timerFinRel_ = platform::scheduler().after(ms, [this] { TimerFinRelMess_Action(); });
}

void Engine::armFinSupp(int ms)
{
    timerFinSupp_.cancel();
    timerFinSupp_ = platform::scheduler().after(ms, [this] { TimerFinSuppMess_Action(); });
}

void Engine::TraitArretUrg()
{
    session_.TraitArretUrg();
}

void Engine::endNow()
{
    st_.EndNow = true;
    // One stop only: a second one would drop the session without waiting
    // for the answer to its QUIT.
    if ((st_.BtnReleverMessOn || st_.BtnSupprMessOn) && !Fncts::ArretUrg)
        TraitArretUrg();
}

// ---- What both jobs share ---------------------------------------------------------------------

void Engine::stopPress(qint64 &stamp)
{
    // A stop request, unless it comes too soon after the job's start or the
    // last stop.
    if (platform::tickClock().ticks() > stamp + pacing_.stopDebounceTicks) {
        // Moving the stamp ahead makes repeated presses wait longer. Example: at tick 100 with a
        // repeat of 60 the stamp becomes 160, and with a debounce of 30 the next stop is accepted
        // only after tick 190.
        TraitArretUrg();
        stamp = platform::tickClock().ticks() + pacing_.stopRepeatTicks;
    }
}

void Engine::startJobWorker(platform::Worker &w, const QString &preparation)
{
    // A worker ends before its end-of-job handler runs, and only that handler
    // lets the job start again: it cannot be running here.
    if (w.start())
        return;
    platform::reportToAuthors(preparation, w.name() + QStringLiteral(" should not be running."));
    // A start that fails still arms that job's end timer, so its end handler runs and the job can
    // be started again.
    if (&w == &fetchWorker_)
        armFinRel(pacing_.endTimerMs);
    else
        armFinSupp(pacing_.endTimerMs);
}

int Engine::firstSessionSpacingMs() const
{
    // The first session comes about a second after the last server activity.
    const Pacing &p = pacing_;
    // missing is the number of ticks left before the spacing since the last server activity is
    // reached. Example: last activity 1000, spacing 60, now 1030 gives missing 30, so the delay is
    // spacingUnitMs × 30. Once the spacing has passed, missing is negative and spacingMinMs
    // applies.
    const qint64 missing = st_.DerServeurTicks + p.spacingTicks - platform::tickClock().ticks();
    return int(std::max<qint64>(p.spacingMinMs, p.spacingUnitMs * missing));
}

// Reports only when a disconnection is still flagged, then gives the report time by sleeping.
platform::Task<> Engine::reportDisconnectionUnderWay(platform::Worker &w, const QString &routine)
{
    if (!st_.DeconnectEnCours)
        co_return;
    co_await request(Request::Report,
                     platform::authorsReport(routine, QStringLiteral("DeconnectEnCours should be False.")));
    co_await w.sleep(pacing_.reportSleepMs);
}

// One pending step at most: posting a new one cancels a previous one that has not run yet.
void Engine::whileSleeping(std::function<void()> step)
{
    duringSleep_.cancel();
    duringSleep_ = platform::scheduler().post(std::move(step));
}

platform::Task<> Engine::awaitTopLines(platform::Worker &w, qint64 number, int lines)
{
    const Pacing &p = pacing_;
    // Set before asking; awaitAnswer keeps polling while it stays set.
    st_.ReceptEnCours = true;
    // A session that dropped meanwhile, or a job that was stopped, gets no
    // request: the wait below sees it at once.
    const bool asked = !Fncts::ArretUrg && session_.askTopLines(number, lines);
    // Without a request (stopped, or session gone) there is no pause and the sleep is a plain one.
    if (asked)
        co_await w.pause();
    // The pane of the message that came is drawn once this sleep has begun,
    // not between the answer and the sleep; then its record is packed for
    // the life of its row, and the keys for the next message are read.
    whileSleeping([this] {
        views_.messages.showHeldSourcePane();
        // During a purge only the pane is drawn: no record packing and no keyboard read.
        if (st_.SupprOn)
            return;
        wm_.ListBoxMessages.packRecords();
        desktop_.readKeyboard();
    });
    // The sleep counts from the moment the answer was whole: building its
    // row took part of it.
    const int ms = p.slowed(p.afterAnswerMs, st_.ValSlidPause);
    // sleepAfterWait counts from the end of the pause, so the time spent building the row counts
    // toward the sleep.
    co_await (asked ? w.sleepAfterWait(ms) : w.sleep(ms));
    co_await awaitAnswer(w);
}

// Same pattern as awaitTopLines, without the pane and packing step.
platform::Task<> Engine::awaitUniqueId(platform::Worker &w, qint64 number)
{
    const Pacing &p = pacing_;
    st_.ReceptEnCours = true;
    const bool asked = !Fncts::ArretUrg && session_.askUniqueId(number);
    if (asked)
        co_await w.pause();
    const int ms = p.slowed(p.afterAnswerMs, st_.ValSlidPause);
    co_await (asked ? w.sleepAfterWait(ms) : w.sleep(ms));
    co_await awaitAnswer(w);
}

platform::Task<> Engine::awaitAnswer(platform::Worker &w)
{
    // Polls until the answer clears ReceptEnCours, the connection drops or a stop is raised. Each
    // pass sleeps, then yields.
    while (st_.ReceptEnCours && st_.Connecte && !Fncts::ArretUrg) {
        co_await w.sleep(pacing_.answerPollMs);
        co_await w.yield();
    }
}

void Engine::showNumberSign()
{
    // ErreurID selects the differing sign; otherwise the equal sign is shown.
    if (st_.ErreurID)
        views_.details.setSign(QStringLiteral("≠"), DetailsState::Sign::Differ);
    else
        views_.details.setSign(QStringLiteral("="), DetailsState::Sign::Equal);
}

// ---- Request timer ---------------------------------------------------------------------------

void Engine::postStartupRequest(const QString &text)
{
    // Stores the Startup request in the shared slot and arms the timer with the startup period.
    // TimerThr_Action then passes the text to onStartup.
    st_.TimerThr.store(int(Request::Startup), text);
    armTimerThr(pacing_.startupRequestTimerMs);
}

void Engine::TimerThr_Action()
{
    // The posted code and texts are read once, before the dispatch.
    const int code = st_.ThrNo();
    const QString text = st_.ThrText();
    const QString textB = st_.ThrTextB();
    // Whatever the request did, the poster is told and goes on.
    auto tail = qScopeGuard([this] {
        st_.TimerThr.performed();
        st_.DrapAttThread = false;
        resumeJobWorker();
    });
    const QString unknownBox =
        platform::authorsReport(QStringLiteral("TimerThr"),
                                QStringLiteral("ThrNo ") + QString::number(code) + QStringLiteral("\n'") + text
                                    + QStringLiteral("'\n"),
                                platform::ReportForm::Comma);

    switch (Request(code)) {
    case Request::Report:
        platform::internalError(text);
        break;
    // Example: text "Messages: ", 42 rows and textB "." give "Messages: 42.".
    case Request::StatusCount:
        views_.status.setInfos(text + QString::number(wm_.ListBoxMessages.rowCount()) + textB);
        break;
    case Request::Status:
        views_.status.setInfos(text);
        break;
    case Request::DetailsAccount:
        views_.details.setAccount(text);
        break;
    case Request::DetailsIds:
        // The text holds two ids separated by a tab. Without a tab the second one is empty.
        AffIDs(views_.details, text.section(QLatin1Char('\t'), 0, 0), text.section(QLatin1Char('\t'), 1, 1));
        break;
    case Request::NbSpamText:
    case Request::NbSpamHelpTag:
        classifier_.performWindowStep(Request(code), text);
        break;
    case Request::SessionWindow:
        // kOpen reports the session opened only while the connect toggle is on. Any other text
        // renews the session window.
        if (text == kOpen) {
            if (wm_.SegButtConnect)
                views_.satellites.sessionOpened();
        } else {
            session_.renewSessionWindow();
        }
        break;
    case Request::CopyRow:
        // Only the worker that asked has somewhere to put the copy.
        if (rowCopy_) {
            const int r = text.toInt();
            // Copies columns 0 to size−1 of row r, as many cells as the RowCopy holds.
            for (int i = 0; i < int(rowCopy_->size()); ++i)
                (*rowCopy_)[size_t(i)] = wm_.ListBoxMessages.cell(r, i);
        }
        break;
    case Request::CounterRow:
        // The counter row is updated only while the account counter view is switched on.
        if (wm_.SegButtCpteMess) {
            const int a = text.toInt();
            views_.satellites.counterRow(a, nbMessage(a));
        }
        break;
    case Request::Startup:
        if (onStartup)
            onStartup(text);
        break;
    // An unknown code is reported together with its number and text.
    default:
        platform::internalError(unknownBox + QStringLiteral("Which Case ?"));
        break;
    }
}

// ---- List reset ----------------------------------------------------------------------------------

void Engine::ResetListe(bool all)
{
    // all also clears the remembered total. The other counts always reset, each account's count
    // goes back to -1 and the list is emptied and sorted by number.
    if (all)
        wm_.NbTsMessMem = 0;
    wm_.NbTousMess = 0;
    wm_.NbSpam = 0;
    wm_.NbInconnu = 0;
    wm_.NbConnu = 0;
    for (int i = 0; i < wm_.accounts.size(); ++i) {
        wm_.accounts[i].NbMessage = -1;
        if (wm_.SegButtCpteMess)
            views_.satellites.counterRow(i, -1);
    }
    st_.NoMessage = 0;
    wm_.ListBoxMessages.removeAllRows();
    views_.messages.setSortIndicator(MsgCol::No, true);
    wm_.PtitRond = 1;
    views_.messages.setSourcePane({});
    views_.messages.refreshDot();
}

// ---- Buttons -----------------------------------------------------------------------------------------

void Engine::InitBevButtRel(bool idle)
{
    // Idle: the scope returns to the included accounts and the caption invites a fetch with the
    // menu arrow. Busy: the caption becomes stop and the arrow is hidden.
    if (idle) {
        st_.CpteArelever = FetchScope::included();
        views_.status.setFetchCaption(Localisation::Btn_Relever());
        views_.status.setFetchMenuArrow(true);
    } else {
        views_.status.setFetchCaption(Localisation::Btn_Arreter());
        views_.status.setFetchMenuArrow(false);
    }
}

void Engine::PushButtRelever_Pressed()
{
    // Tag -1 marks a plain press, as opposed to the menu's tags.
    BevBtnRelAct(-1, false);
}

QList<FetchMenuItem> Engine::PushButtRelever_ConstructContextualMenu()
{
    const QString routine = QStringLiteral("ConstrucContextualMenu");
    const QString caption = views_.status.fetchCaption();
    auto checkCaption = [&](const QString &expected) {
        if (!sameText(caption, expected))
            platform::reportToAuthors(routine,
                                      QStringLiteral("Should be : ") + expected + QStringLiteral("\nMe.Caption = ") + caption,
                                      platform::ReportForm::Comma);
    };
    // During a fetch the caption and arrow are only checked, any mismatch is reported, and no menu
    // is offered.
    if (st_.BtnReleverMessOn) {
        checkCaption(Localisation::Btn_Arreter());
        if (views_.status.fetchMenuArrow())
            platform::reportToAuthors(routine, QStringLiteral("LabPopArwRelever should be not Visible !"),
                                      platform::ReportForm::Comma);
        return {};
    }
    checkCaption(Localisation::Btn_Relever());
    st_.CpteArelever = FetchScope::included();
    // Tags: 0 for the included accounts, 1 for all accounts, 2 for the separator. Account i gets
    // tag i+3, checked when it is included; with three accounts they are 3, 4 and 5.
    QList<FetchMenuItem> items{{Localisation::Txt_CpteInclus(), 0, false},
                               {Localisation::Txt_CpteTous(), 1, false},
                               {QStringLiteral("-"), 2, false}};
    for (int i = 0; i < wm_.accounts.size(); ++i)
        items.append({QStringLiteral("  ") + wm_.accounts.at(i).UserCpte, i + 3, wm_.accounts.at(i).Include});
    return items;
}

void Engine::PushButtRelever_ContextualMenuItemSelected(int tag)
{
    BevBtnRelAct(tag, false);
}

void Engine::PushButtPurger_Pressed()
{
    BevBtnPurgAct(false);
}

// ---- Automatic fetch ---------------------------------------------------------------------------------

QString Engine::RetDateRelev() const
{
    // Example: a period of 300000 ms shows the time five minutes from now in the locale's short
    // format.
    const QDateTime next = currentDateTime().addSecs(relAutoPeriodMs_ / 1000);
    return QLocale().toString(next.time(), QLocale::ShortFormat);
}

QString Engine::nextFetchText() const
{
    return Localisation::Txt_Deconnecte() + Localisation::Txt_TiretEsp() + Localisation::Txt_Prochain_releve_a()
        + RetDateRelev();
}

void Engine::armRelAuto()
{
    timerRelAuto_.cancel();
    timerRelAuto_ = platform::scheduler().after(relAutoPeriodMs_, [this] {
        // Only mode 2 keeps the chain going. Re-arming before acting gives a steady period; any
        // other mode ends it at the next firing.
        if (relAutoMode_ != 2)
            return;
        armRelAuto();
        TimerRelAuto_Action();
    });
}

void Engine::TimerRelAuto_Action()
{
    // With DrapMenu set, an automatic fetch of the included accounts (tag 0) starts.
    if (Fncts::DrapMenu) {
        BevBtnRelAct(0, true);
        return;
    }
    // Otherwise, only with no job flagged and no worker alive, the status shows the next fetch
    // time.
    if (!st_.BtnReleverMessOn && !fetchWorker_.isAlive() && !st_.BtnSupprMessOn && !purgeWorker_.isAlive())
        views_.status.setInfos(nextFetchText());
}

void Engine::ChgTimerRelAuto()
{
    // Whole minutes from the field. "0.5" truncates to 0 and so counts as invalid, while "12.7"
    // becomes 12.
    qint64 m = wholeNumber(wm_.EdFieldAutoRelDelai);
    // Out of range: beep and restore the current period in minutes. Example: 600000 ms gives 10,
    // written back to the field.
    if (m < 1 || m > 999) {
        Fncts::BeepNbT(1);
        m = qRound64(double(relAutoPeriodMs_) / 60000.0);
        // A period that is itself out of range falls back to 5 minutes.
        if (m < 1 || m > 999)
            m = 5;
        wm_.EdFieldAutoRelDelai = QString::number(m);
        wm_.notifyField(WinMainModel::Field::EdFieldAutoRelDelai);
    }
    relAutoPeriodMs_ = int(m) * 60000;
    // The checkbox selects mode 2 and arms the timer, or mode 0 and cancels it. The status shows
    // the next fetch time or just the disconnected text.
    if (wm_.CheckBoxAutoRel) {
        relAutoMode_ = 2;
        armRelAuto();
        views_.status.setInfos(nextFetchText());
    } else {
        relAutoMode_ = 0;
        timerRelAuto_.cancel();
        views_.status.setInfos(Localisation::Txt_Deconnecte());
    }
}

} // namespace engine
