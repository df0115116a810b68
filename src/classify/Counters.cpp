/*
 * Keeps the spam, unknown and known message counters and writes them to the details window's
 * counter label. counterText and counterHelpTag build the label's text and tooltip from
 * WinMainModel, and countVerdict adds one message under a verdict code. CompterMessages checks the
 * accounts' total against NbTousMess and the list's row count, and with full it rebuilds the
 * counters from every row's marker. Its window steps go through windowStep, which posts them to
 * the fetch worker's mailbox while that worker is alive and otherwise performs them on the spot.
 */
#include "classify/Counters.h"

#include "classify/Classifier.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

namespace classify {

// The spam count followed by the localised spam text, e.g. NbSpam 4 gives "4" and then that text.
QString counterText(const WinMainModel &wm)
{
    return QString::number(wm.NbSpam) + Localisation::Txt_spam();
}

QString counterHelpTag(const WinMainModel &wm)
{
    // With NbInconnu 2 and NbConnu 5 the tooltip reads "? : 2", a line end, then "• : 5".
    return QStringLiteral("? : ") + QString::number(wm.NbInconnu) + QLatin1Char('\n') + QStringLiteral("• : ")
        + QString::number(wm.NbConnu);
}

namespace {

// One more message under its verdict; false for a code that is no verdict.
bool countVerdict(WinMainModel &wm, int verdict)
{
    switch (verdict) {
    case Code::Spam:
        ++wm.NbSpam;
        return true;
    case Code::Unknown:
        ++wm.NbInconnu;
        return true;
    case Code::Known:
        ++wm.NbConnu;
        return true;
    // A code outside the three verdicts changes no counter; the false lets CompterMessages report
    // the row.
    default:
        return false;
    }
}

} // namespace

void Classifier::performWindowStep(WorkerRequest code, const QString &text)
{
    // Report goes to the internal error handler; any other code is ignored.
    switch (code) {
    case WorkerRequest::Report:
        platform::internalError(text);
        break;
    case WorkerRequest::NbSpamText:
        views_.details.setNbSpamText(text);
        break;
    case WorkerRequest::NbSpamHelpTag:
        views_.details.setNbSpamHelpTag(text);
        break;
    default:
        break;
    }
}

void Classifier::windowStep(WorkerRequest code, const QString &text)
{
    // While the worker is alive, the step is posted and performed by the main thread; otherwise it
    // runs here directly.
    if (worker_.fetchWorkerRunning())
        worker_.postRequest(code, text);
    else
        performWindowStep(code, text);
}

void Classifier::AfficherCompteurs()
{
    // Writes to the label directly, without going through windowStep.
    views_.details.setNbSpamText(counterText(wm_));
    views_.details.setNbSpamHelpTag(counterHelpTag(wm_));
}

void Classifier::countArrival(int verdict)
{
    // The result is not checked: a code that is no verdict counts nothing, but the label is still
    // rewritten.
    countVerdict(wm_, verdict);
    AfficherCompteurs();
}

void Classifier::CompterMessages(bool full)
{
    const QString routine = QStringLiteral("CompterMessages");

    // The accounts' total: only the counts that are known.
    int total = 0;
    // Accounts whose count is zero or negative add nothing, e.g. counts 3, -1 and 4 give 7.
    for (const ParamCpte &account : wm_.accounts) {
        if (account.NbMessage > 0)
            total += account.NbMessage;
    }

    // A zero NbTousMess takes the accounts' total; otherwise a different total is only reported,
    // and NbTousMess keeps its value.
    if (wm_.NbTousMess == 0) {
        wm_.NbTousMess = total;
    } else if (total != wm_.NbTousMess) {
        windowStep(WorkerRequest::Report,
                   platform::authorsReport(routine, QStringLiteral("NbTousMess = ") + QString::number(wm_.NbTousMess)
                                                        + QStringLiteral("\nTampNbre = ") + QString::number(total)));
    }

    const int rows = wm_.ListBoxMessages.rowCount();
    // When the list does not hold NbTousMess rows, the routine beeps three times, reports, asks
    // for the list to be emptied, and skips the recount.
    if (wm_.NbTousMess != rows) {
        Fncts::BeepNbT(3);
        windowStep(WorkerRequest::Report,
                   platform::authorsReport(routine, QStringLiteral("NbTotalMess = ") + QString::number(wm_.NbTousMess)
                                                        + QStringLiteral("\nListBoxMessages.RowCount = ")
                                                        + QString::number(rows)));
        // ResetListe is called only when it is set.
        if (ResetListe)
            ResetListe(true);
        return;
    }
    if (!full)
        return;

    // The counters restart from zero and follow the markers. A row with any other marker beeps and
    // is reported but counted nowhere, so the three counters can then add up to less than
    // NbTousMess.
    wm_.NbSpam = 0;
    wm_.NbInconnu = 0;
    wm_.NbConnu = 0;
    const int n = wm_.NbTousMess;
    for (int r = 0; r < n; ++r) {
        const QString mark = wm_.ListBoxMessages.cell(r, MsgCol::MarqueMess);
        if (!countVerdict(wm_, codeOfText(mark))) {
            Fncts::BeepNbT(1);
            windowStep(WorkerRequest::Report,
                       platform::authorsReport(routine, QStringLiteral("Which case ? = ") + mark
                                                            + QStringLiteral(" ≠ spam or connu or inco ?")));
        }
    }
    // These label writes also go through windowStep, so they reach the main thread while the
    // worker runs.
    windowStep(WorkerRequest::NbSpamText, counterText(wm_));
    windowStep(WorkerRequest::NbSpamHelpTag, counterHelpTag(wm_));
}

} // namespace classify
