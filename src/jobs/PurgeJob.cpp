// The purge: its command, its preparation, the worker that checks every
// message marked spam against the server before it deletes it, and the end
// of the purge.
#include "jobs/Engine.h"

#include "classify/Classifier.h"
#include "history/History.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "platform/TickClock.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

#include <QScopeGuard>

#include <algorithm>

namespace engine {

namespace {

const QString kSpam = QStringLiteral("spam");

// Message number, history entry, in the order of the deletions: from the
// last message to the first.
using Entries = QList<std::pair<qint64, QString>>;

// The text of the entries whose number taken accepts, as the history holds
// them: in server order; count: how many.
template <class Taken>
QString inServerOrder(const Entries &entries, Taken taken, int &count)
{
    QString text;
    count = 0;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (taken(it->first)) {
            text += it->second;
            ++count;
        }
    }
    return text;
}

} // namespace

// One account's purge: its block of rows, the history entries of the
// deletions it asks for, and what became of them. The server commits the
// deletions it confirmed when it receives QUIT, whether its answer comes
// back or not, so their entries are written to the history file before
// QUIT is (write ahead): a crash at any moment after leaves the record,
// and without QUIT the server made none.
struct Engine::AccountPurge {
    int account = 0;
    int first = 0;  // the block's first row
    int length = 0;
    bool deleting = false; // every check passed and the history can take the entries
    bool lowerCount = false;
    Entries entries;
    int asked = 0;    // DELE requests sent
    int deleted = 0;  // recorded before QUIT
    bool recordFailed = false; // QUIT kept back: the entries could not be written
};

void Engine::BevBtnPurgAct(bool automatic)
{
    if (st_.BtnSupprMessOn) {
        stopPress(st_.BevButTicksPurg);
        return;
    }
    st_.DrapRelAuto = automatic;
    L_ThreadSuppMess();
    st_.BevButTicksPurg = platform::tickClock().ticks();
}

void Engine::L_ThreadSuppMess()
{
    if (wm_.NbSpam <= 0) {
        Fncts::BeepNbT(1);
        Fncts::DialogBoxRequest box;
        box.message = Localisation::Txt_PasDeMessASupp();
        box.actionCaption = Localisation::Btn_Ok();
        box.iconKind = Fncts::DialogIcon::Information;
        Fncts::AskDialogBox(box);
        return;
    }
    st_.ErreurID = false;
    keepList_ = false;
    purgedBlocks_.clear();
    views_.status.setPurgeCaption(Localisation::Btn_Arreter());
    st_.BtnSupprMessOn = true;
    Fncts::ArretUrg = false;
    Fncts::DrapMenu = false;
    views_.interface.inputsChanged();
    st_.TampAlerte.clear();
    // The worker relies on this order: row index = running number - 1, the
    // rows of an account together, in the order the fetch added them.
    wm_.ListBoxMessages.sortRows([](const MessageRow &a, const MessageRow &b) {
        return a.cells[MsgCol::No].toInt() < b.cells[MsgCol::No].toInt();
    });
    views_.messages.setSortIndicator(MsgCol::No, true);
    views_.status.setInfos(Localisation::Txt_Pause());
    views_.details.setFin(Localisation::Txt_Supp_en_cours());
    st_.SupprOn = true;
    views_.status.setProgressWheel(true);
    startJobWorker(purgeWorker_, QStringLiteral("L_ThreadSuppMess"));
}

platform::Task<> Engine::ThreadSuppMess_Run()
{
    co_await purgeWorker_.sleep(pacing_.runStartMs);
    co_await SuppMessTsCptes();
}

platform::Task<> Engine::SuppMessTsCptes()
{
    platform::Worker &w = purgeWorker_;
    const Pacing &p = pacing_;
    co_await w.sleep(firstSessionSpacingMs());
    const int last = int(wm_.accounts.size()) - 1;
    for (int k = 0; k <= last && wm_.validAccount(k); ++k) {
        st_.CpteActuel = k;
        co_await reportDisconnectionUnderWay(w, QStringLiteral("SuppMessTsCptes"));
        // The account's block of rows, as the last fetch added them.
        int first = 0;
        for (int j = 0; j < k; ++j)
            first += std::max(0, nbMessage(j));
        const int length = std::max(0, nbMessage(k));
        const QString name = accountName(k);
        bool work = false;
        for (int r = first; r < first + length && !work; ++r) {
            const RowCopy row = co_await copyRow(r);
            work = !sameText(row[MsgCol::Cpte], name) || sameText(row[MsgCol::MarqueMess], kSpam);
            if (!work)
                co_await w.yield();
        }
        if (!Fncts::ArretUrg && work) {
            AccountPurge purge;
            purge.account = k;
            purge.first = first;
            purge.length = length;
            // Its deletions are recorded as QUIT is about to leave.
            purge_ = &purge;
            auto detach = qScopeGuard([this] { purge_ = nullptr; });
            co_await session_.ConnectServeur(true);
            co_await w.sleep(p.slowed(p.purgeAfterConnectMs, st_.ValSlidPause));
            if (st_.Connecte && !Fncts::ArretUrg)
                co_await SupprimerMessages(first, purge);
            else if (st_.ConnectEnCours)
                st_.ConnectEnCours = false;
            co_await session_.ConnectServeur(false);
            if (purge.recordFailed) {
                co_await reportHistoryFailure();
                keepList_ = true;
            }
            commitPurge(purge);
        }
        co_await w.yield();
    }
}

platform::Task<> Engine::SupprimerMessages(int firstRow, AccountPurge &purge)
{
    platform::Worker &w = purgeWorker_;
    const Pacing &p = pacing_;
    const int k = st_.CpteActuel;
    const QString name = accountName(k);
    QList<qint64> toDelete;
    bool failed = false;
    auto failCheck = [&] {
        failed = true;
        if (!Fncts::ArretUrg) {
            Fncts::ArretUrg = true;
            st_.TampAlerte = {Localisation::Txt_Pas_bon_email_a_eff(), Localisation::Txt_CpteActuel() + name};
        }
    };

    st_.ReceptEnCours = false;
    co_await request(Request::Status, Localisation::Txt_Supp_mess_du_cpte() + name);
    co_await w.sleep(p.slowed(p.afterAnswerMs, st_.ValSlidPause));

    // Checks: every row of the block must be the account's; every row marked
    // spam is asked for again and must still be the message the list shows.
    const int lastRow = firstRow + nbMessage(k) - 1;
    for (int i = firstRow; i <= lastRow; ++i) {
        if (Fncts::ArretUrg || !st_.Connecte) {
            st_.ReceptEnCours = false;
            break;
        }
        const RowCopy row = co_await copyRow(i);
        if (!sameText(row[MsgCol::Cpte], name)) {
            failCheck();
        } else if (sameText(row[MsgCol::MarqueMess], kSpam)) {
            st_.NoMessage = i;
            st_.IdMessage = int(wholeNumber(row[MsgCol::ID]));
            co_await request(Request::StatusCount,
                             Localisation::Txt_Supp_Message() + QString::number(i + 1) + Localisation::Txt_Slash(),
                             Localisation::Txt_TiretEsp() + QString::number(st_.IdMessage) + Localisation::Txt_Slash()
                                 + QString::number(nbMessage(k)) + Localisation::Txt_de_exped() + name);
            co_await request(Request::DetailsIds, QString::number(st_.IdMessage) + QLatin1Char('\t'));
            st_.CtrlMail = false;
            co_await awaitTopLines(w, st_.IdMessage, p.purgeTopLines);
            // Sender, subject and number are not proof enough: after another
            // client's deletion a look-alike can stand at the number. The
            // server's unique id of the message now at that number must be
            // the one the fetch recorded (without one, the answer handler
            // compared the whole header block instead).
            if (st_.CtrlMail && !answers_.recordedUid(st_.NoMessage).isEmpty()) {
                st_.CtrlMail = false;
                if (!Fncts::ArretUrg)
                    co_await awaitUniqueId(w, st_.IdMessage);
            }
            // The k-th row the fetch added for the account must still be the
            // server's message k, and the row must stand at its place.
            if (st_.IdMessage != i + 1 - firstRow || wholeNumber(row[MsgCol::No]) != i + 1)
                st_.CtrlMail = false;
            if (st_.CtrlMail)
                toDelete.append(st_.IdMessage);
            else
                failCheck();
        }
        // From the end of the row's last wait: its copy, or its check.
        co_await w.sleepAfterWait(p.betweenRowsMs);
        co_await w.yield();
    }
    if (failed)
        co_return;

    // The entries of the messages to delete, from the rows as they were
    // checked, in the order of the deletions: from the last to the first.
    const QList<EmailRecord> &records = wm_.ListBoxMessages.records();
    Entries entries;
    for (qsizetype e = toDelete.size() - 1; e >= 0 && !st_.EndNow; --e) {
        const qint64 number = toDelete.at(e);
        const int row = int(number) + firstRow - 1;
        const RowCopy copy = co_await copyRow(row);
        const QString entry = history::History::entry(row >= 0 && row < records.size() ? records.at(row) : EmailRecord(),
                                                      copy[MsgCol::De], copy[MsgCol::Objet], wm_.dates);
        entries.append({number, entry});
    }
    // Nothing is deleted that the history could not record: a deletion the
    // user never saw must leave its trace.
    int count = 0;
    if (!entries.isEmpty() && !historyTakes_(inServerOrder(entries, [](qint64) { return true; }, count))) {
        co_await reportHistoryFailure();
        keepList_ = true;
        co_return;
    }

    // Deletions, from the last to the first. A session that is no longer
    // connected gets no more requests, nor does a program that must end now.
    purge.deleting = true;
    purge.entries = entries;
    for (const auto &[number, entry] : std::as_const(entries)) {
        if (st_.EndNow)
            break;
        st_.ReceptEnCours = true;
        if (!session_.askDelete(number)) {
            st_.ReceptEnCours = false;
            break;
        }
        ++purge.asked;
        co_await w.pause();
        // From the moment the server's answer was whole.
        co_await w.sleepAfterWait(p.afterDeleMs);
        co_await awaitAnswer(w);
        // A stop (or the end of the session) came before the server answered
        // this deletion: a further one would only wait behind it, and the
        // session could not end until a server that may never answer did.
        if (st_.ReceptEnCours) {
            st_.ReceptEnCours = false;
            break;
        }
        co_await w.yield();
    }
    purge.lowerCount = st_.Connecte && !Fncts::ArretUrg && wm_.NbTsMessMem > 0;
}

bool Engine::recordBeforeQuit(AccountPurge &purge, const QList<qint64> &deleted)
{
    int count = 0;
    const QString text =
        inServerOrder(purge.entries, [&deleted](qint64 number) { return deleted.contains(number); }, count);
    if (count == 0)
        return true;
    if (!historyRecord_(text)) {
        purge.recordFailed = true;
        return false;
    }
    purge.deleted += count;
    return true;
}

platform::Task<> Engine::reportHistoryFailure()
{
    Fncts::ArretUrg = true;
    Fncts::BeepNbT(3);
    co_await request(Request::Report, platform::authorsReport(QStringLiteral("HistSauver, problem while writing file!")));
}

void Engine::commitPurge(AccountPurge &purge)
{
    if (!purge.deleting)
        return;
    // Deletions asked on a connection that never got its QUIT: the server
    // made none, and the rows stay.
    if (purge.asked > 0 && !st_.QuitSent)
        keepList_ = true;
    if (purge.deleted > 0)
        purgedBlocks_.append({purge.account, purge.first, purge.length});
    wm_.NbTsMessMem = purge.lowerCount ? std::max(0, wm_.NbTsMessMem - purge.deleted) : 0;
}

void Engine::keepUnconfirmedRows()
{
    for (auto it = purgedBlocks_.crbegin(); it != purgedBlocks_.crend(); ++it) {
        wm_.ListBoxMessages.removeRunningNumbers(it->first + 1, it->length);
        setNbMessage(it->account, -1);
        if (wm_.SegButtCpteMess)
            views_.satellites.counterRow(it->account, -1);
    }
    purgedBlocks_.clear();
    wm_.NbTousMess = 0;
    classifier_.CompterMessages(true);
    views_.messages.setSourcePane({});
}

void Engine::TimerFinSuppMess_Action()
{
    if (Fncts::DrapDiagBox) {
        armFinSupp(pacing_.endTimerDialogMs);
        return;
    }
    views_.status.setProgressWheel(false);
    showNumberSign();

    // A purge that left deletions unmade is not followed by a fetch: the
    // rows the server still holds stay for the user to see.
    auto noFetchFollows = [this] { return Fncts::ArretUrg || keepList_ || !wm_.CheckBoxRelApPurge; };
    if (noFetchFollows()) {
        if (keepList_)
            keepUnconfirmedRows();
        else
            ResetListe(false);
        views_.details.setFin(Localisation::Txt_Attente_Releve());
        classifier_.AfficherCompteurs();
        if (Fncts::ArretUrg || keepList_) {
            Fncts::BeepNbT(1);
            views_.status.setInfos(Localisation::Txt_SuppMess_a_ete_annulee());
            Fncts::Pause(st_.ValSlidPause + 1);
        } else {
            sounds_.JouerSon(QStringLiteral("Msg"), true);
        }
    }
    if (!st_.TampAlerte.isEmpty()) {
        Fncts::BeepNbT(3);
        if (!st_.DrapRelAuto) {
            Fncts::DialogBoxRequest box;
            box.message = st_.TampAlerte.value(0);
            box.explanation = st_.TampAlerte.value(1);
            box.actionCaption = Localisation::Btn_Arreter();
            box.iconKind = Fncts::DialogIcon::Caution;
            Fncts::AskDialogBox(box);
        }
    }
    st_.SupprOn = false;
    views_.status.setPurgeCaption(Localisation::Btn_Purger());
    if (noFetchFollows()) {
        keepList_ = false;
        views_.status.setInfos(autoFetchArmed() ? nextFetchText() : Localisation::Txt_Deconnecte());
        st_.BtnSupprMessOn = false;
        Fncts::ArretUrg = false;
        Fncts::DrapMenu = true;
        views_.interface.inputsChanged();
    } else {
        st_.BtnSupprMessOn = false;
        BevBtnRelAct(st_.CpteArelever.tag(), st_.DrapRelAuto);
    }
    if (wm_.CheckBoxLappApPurge && !st_.EndNow)
        openMailApplication();
    views_.messages.refreshDot();
}

void Engine::openMailApplication()
{
    const platform::FileItem item = Fncts::GetFitemAbsPath(desktop_.mailAppAbsolutePath(), false);
    if (Fncts::PasNil_Existe_Alias(item, true)) {
        desktop_.openWithSystem(item);
        return;
    }
    Fncts::BeepNbT(1);
    Fncts::DialogBoxRequest box;
    box.message = Localisation::Txt_ImpoTrouvAppli();
    box.explanation = settings_.MailAppPath;
    box.actionCaption = Localisation::Btn_Ok();
    box.iconKind = Fncts::DialogIcon::Information;
    Fncts::AskDialogBox(box);
    wm_.CheckBoxLappApPurge = false;
    wm_.notifyField(WinMainModel::Field::CheckBoxLappApPurge);
}

} // namespace engine
