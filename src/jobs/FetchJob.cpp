// The fetch: its command, its preparation, the worker that asks for every
// message's first lines, and the end of the fetch.
#include "jobs/Engine.h"

#include "classify/Classifier.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "platform/TickClock.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <algorithm>

namespace engine {

namespace {

// The bounds of the lines asked for per message; the typed field is clamped to them before each
// fetch.
constexpr int kMinLines = 20;
constexpr int kMaxLines = 999999;

} // namespace

// While a fetch runs this is the stop. Otherwise tag -1 means the included accounts if any account
// has Include set, and all accounts if none does. The tick stamp is taken after the worker is
// started and is the one stopPress receives at the next press.
void Engine::BevBtnRelAct(int tag, bool automatic)
{
    if (st_.BtnReleverMessOn) {
        stopPress(st_.BevButTicksRel);
        return;
    }
    if (tag == -1) {
        const bool anyIncluded = std::any_of(wm_.accounts.cbegin(), wm_.accounts.cend(),
                                             [](const ParamCpte &a) { return a.Include; });
        st_.CpteArelever = anyIncluded ? FetchScope::included() : FetchScope::all();
    } else {
        st_.CpteArelever = FetchScope::ofTag(tag);
    }
    st_.DrapRelAuto = automatic;
    L_ThreadRelMess();
    st_.BevButTicksRel = platform::tickClock().ticks();
}

void Engine::L_ThreadRelMess()
{
    InitBevButtRel(false);
    st_.BtnReleverMessOn = true;
    Fncts::ArretUrg = false;
    Fncts::DrapMenu = false;
    views_.interface.inputsChanged();
    // The new-mail reference is reset too unless the scope is the included accounts, which is the
    // only scope whose total TimerFinRelMess_Action stores back into NbTsMessMem.
    ResetListe(!st_.CpteArelever.isIncluded());
    st_.ErreurID = false;
    views_.status.setInfos(Localisation::Txt_Pause());
    views_.details.setFin(Localisation::Txt_Recept_en_cours());
    classifier_.AfficherCompteurs();

    // wholeNumber drops the fraction and yields 0 for non-numbers. So "50.7" gives 50, "abc" and
    // "15" are raised to 20 and rewritten into the field, and "1200000" is cut to 999999.
    const qint64 typed = wholeNumber(wm_.EditFieldNbLignCharg);
    if (typed > kMaxLines) {
        wm_.NbLignChargees = kMaxLines;
        wm_.EditFieldNbLignCharg = QString::number(kMaxLines);
        wm_.notifyField(WinMainModel::Field::EditFieldNbLignCharg);
    } else if (typed < kMinLines) {
        wm_.NbLignChargees = kMinLines;
        wm_.EditFieldNbLignCharg = QString::number(kMinLines);
        wm_.notifyField(WinMainModel::Field::EditFieldNbLignCharg);
    } else {
        wm_.NbLignChargees = int(typed);
    }
    views_.status.setProgressWheel(true);
    desktop_.readKeyboard();
    startJobWorker(fetchWorker_, QStringLiteral("L_ThreadRelMess"));
}

platform::Task<> Engine::ThreadRelMess_Run()
{
    co_await fetchWorker_.sleep(pacing_.runStartMs);
    co_await RelMessTsCptes();
}

platform::Task<> Engine::RelMessTsCptes()
{
    platform::Worker &w = fetchWorker_;
    const Pacing &p = pacing_;
    // The records are emptied before the first session because each arrival looks up its record by
    // its position among them.
    wm_.ListBoxMessages.clearRecords();
    co_await w.sleep(firstSessionSpacingMs());
    const int last = int(wm_.accounts.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        // CpteActuel is set before anything else in the step, so the disconnection report and the
        // rows that arrive in this session name account k.
        st_.CpteActuel = k;
        co_await reportDisconnectionUnderWay(w, QStringLiteral("RelMessTsCptes"));
        if (!wm_.validAccount(k))
            break;
        const bool included = wm_.accounts.at(k).Include;
        // After a stop no account is chosen any more, but the loop still yields once per remaining
        // account.
        const bool chosen = !Fncts::ArretUrg && st_.CpteArelever.takes(k, included);
        if (chosen) {
            // IdMessage restarts for each account because it is the session's message number,
            // while NoMessage keeps counting across accounts.
            st_.IdMessage = 0;
            co_await session_.ConnectServeur(true);
            co_await request(Request::CounterRow, QString::number(k));
            co_await w.sleep(p.slowed(p.fetchAfterConnectMs, st_.ValSlidPause));
            if (st_.Connecte && !Fncts::ArretUrg) {
                co_await ReleverMessages();
            } else {
                if (st_.ConnectEnCours)
                    st_.ConnectEnCours = false;
                // A failed or stopped connection marks the account's count as -1.
                setNbMessage(k, -1);
            }
            // After a stop, the counter row is asked for again so that it shows the count
            // ReleverMessages trimmed.
            if (Fncts::ArretUrg)
                co_await request(Request::CounterRow, QString::number(k));
            co_await session_.ConnectServeur(false);
        }
        co_await w.yield();
    }
}

platform::Task<> Engine::ReleverMessages()
{
    platform::Worker &w = fetchWorker_;
    const Pacing &p = pacing_;
    const int k = st_.CpteActuel;
    const QString name = accountName(k);
    st_.ReceptEnCours = false;
    // Reading the keyboard is left for the sleep, so it does not stand between the connection and
    // the first request.
    whileSleeping([this] { desktop_.readKeyboard(); });
    co_await w.sleep(p.afterAnswerMs);
    st_.TLRetrievEnCours = false;
    // The bound is read again on every pass, so a count trimmed by an interruption ends the loop.
    for (int i = 1; i <= nbMessage(k); ++i) {
        ++st_.NoMessage;
        ++st_.IdMessage;
        co_await request(Request::Status, Localisation::Txt_Recept_message() + QString::number(st_.NoMessage)
                                              + Localisation::Txt_TiretEsp() + QString::number(st_.IdMessage)
                                              + Localisation::Txt_Slash() + QString::number(nbMessage(k))
                                              + Localisation::Txt_de_exped() + name);
        co_await request(Request::DetailsIds, QString::number(st_.IdMessage) + QLatin1Char('\t'));
        co_await awaitTopLines(w, st_.IdMessage, wm_.NbLignChargees);
        const bool interrupted = Fncts::ArretUrg || !st_.Connecte || st_.DeconnectEnCours;
        // Example: a stop during message 3 of 10 before its arrival began sets the count to 2 and
        // takes NoMessage and IdMessage back by one. Once the arrival had begun, the loop waits
        // for the reception to finish and the count becomes 3.
        if (interrupted) {
            if (st_.TLRetrievEnCours) {
                // The answer is being turned into a row: it counts.
                while (st_.ReceptEnCours) {
                    co_await w.sleep(p.interruptPollMs);
                    co_await w.yield();
                }
                co_await w.sleep(p.interruptPollMs);
                setNbMessage(k, i);
            } else {
                st_.ReceptEnCours = false;
                setNbMessage(k, i - 1);
                --st_.NoMessage;
                --st_.IdMessage;
            }
        }
        st_.TLRetrievEnCours = false;
        // ReceptEnCours must be false here. If it is still set, a report is requested and the
        // worker sleeps before going on.
        if (st_.ReceptEnCours) {
            co_await request(Request::Report, platform::authorsReport(QStringLiteral("ReleverMessages"),
                                                                      QStringLiteral("ReceptEnCours should be False.")));
            co_await w.sleep(p.reportSleepMs);
        }
        if (interrupted)
            break;
        co_await w.yield();
    }
}

void Engine::TimerFinRelMess_Action()
{
    // While a dialog box is open, the end of the fetch is put off by re-arming its timer.
    if (Fncts::DrapDiagBox) {
        armFinRel(pacing_.endTimerDialogMs);
        return;
    }
    views_.status.setProgressWheel(false);
    // A message that came after its worker stopped waiting for it.
    views_.messages.showHeldSourcePane();
    wm_.ListBoxMessages.packRecords();
    showNumberSign();
    if (Fncts::ArretUrg) {
        Fncts::BeepNbT(1);
        views_.status.setInfos(Localisation::Txt_Releve_a_ete_annule());
        Fncts::Pause(st_.ValSlidPause + 1);
    }
    views_.status.setInfos(autoFetchArmed() ? nextFetchText() : Localisation::Txt_Deconnecte());
    classifier_.CompterMessages(true);
    views_.details.setFin(QString::number(wm_.NbTousMess) + Localisation::Txt_message());

    // Example: with 4 messages remembered and 6 now there is new mail. With 6 and 6 there is new
    // mail only if QueSiNouvMess is off and there is at least one message.
    const bool newMail = (wm_.NbTousMess > 0 && !settings_.QueSiNouvMess) || wm_.NbTsMessMem < wm_.NbTousMess;
    if (newMail) {
        if (settings_.BounceDock && !desktop_.appIsFront()) {
            if (wm_.SegButtCpteMess)
                views_.satellites.counterBounce(2);
            desktop_.showMainWindow();
        }
        if (!Fncts::ArretUrg)
            sounds_.JouerSon(QStringLiteral("Glass_t"), true);
        else
            Fncts::Pause(pacing_.endPauseTicks);
    } else if (st_.DrapRelAuto || Fncts::ArretUrg) {
        Fncts::Pause(pacing_.endPauseTicks);
    } else {
        sounds_.JouerSon(QStringLiteral("Bop"), true);
    }
    if (st_.CpteArelever.isIncluded())
        wm_.NbTsMessMem = wm_.NbTousMess;
    if (wm_.NbTousMess > 0) {
        MessageList &list = wm_.ListBoxMessages;
        // Every row up to the total is unselected, then only the last one is selected.
        for (int r = 0; r < wm_.NbTousMess && r < list.rowCount(); ++r)
            list.setSelected(r, false);
        list.setSelected(wm_.NbTousMess - 1, true);
        views_.messages.focusList();
    }
    InitBevButtRel(true);
    st_.BtnReleverMessOn = false;

    // An automatic fetch that found spam, was not stopped and has both automatic boxes checked
    // goes straight into the automatic purge. DrapRelAuto and the menu flag are then left as they
    // are for that purge; otherwise they are cleared here and the list's sort is restored.
    if (wm_.CheckBoxAutoPurg && wm_.NbSpam > 0 && st_.DrapRelAuto && !Fncts::ArretUrg && wm_.CheckBoxAutoRel) {
        BevBtnPurgAct(true);
    } else {
        st_.DrapRelAuto = false;
        Fncts::ArretUrg = false;
        Fncts::DrapMenu = true;
        views_.interface.inputsChanged();
        views_.messages.setSortIndicator(wm_.LBmessSortCol, wm_.LBmessSortDirAsc);
        views_.messages.resort();
    }
    views_.messages.refreshDot();
}

} // namespace engine
