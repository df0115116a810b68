/*
 * Implements verdicts and clicks for the message list: a row's record is looked up, its text taken
 * in source or summary form, options gathered from settings and the model, and the compiled word
 * lists judge it. Results reach the source pane and the status dot through the view states. The
 * word matcher is rebuilt lazily whenever the model's block and pass lists have changed.
 */
#include "classify/Classifier.h"

#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"

namespace classify {

Classifier::Classifier(WinMainModel &wm, const AppSettings &settings, ViewStates &views, FetchWorkerPort &worker)
    : wm_(wm)
    , settings_(settings)
    , views_(views)
    , worker_(worker)
{
}

const WordMatcher &Classifier::words()
{
    // Rebuilt only when the matcher was not built from the current lists, so repeated verdicts
    // reuse one compilation.
    if (!words_.builtFrom(wm_.DicoBloquer, wm_.DicoPasser))
        words_ = WordMatcher(wm_.DicoBloquer, wm_.DicoPasser);
    return words_;
}

int Classifier::isSpam(int row, bool display, bool sourceForm, bool alternate)
{
    const MessageList &list = wm_.ListBoxMessages;
    const EmailRecord *record = list.recordOfRow(row);
    if (!record) {
        // A missing record is reported with the row and its number cell and judged Unknown; with
        // display the pane is emptied rather than left on the previous message.
        platform::reportToAuthors(QStringLiteral("isSpam, no record for row ") + QString::number(row)
                                  + QStringLiteral(", No = ") + list.cell(row, MsgCol::No));
        if (display)
            views_.messages.setSourcePane({});
        return Code::Unknown;
    }

    return verdictOf(*record, list.cell(row, MsgCol::De), list.cell(row, MsgCol::Objet),
                     list.cell(row, MsgCol::IndexCpte), row, display, sourceForm, alternate);
}

int Classifier::verdictOf(const EmailRecord &record, const QString &from, const QString &subject,
                          const QString &accountIndex, int row, bool display, bool sourceForm, bool alternate)
{
    const MessageText text = sourceForm ? sourceText(record, alternate)
                                        : summaryText(record, from, subject, wm_.dates, alternate);

    VerdictOptions options;
    options.display = display;
    options.bold = settings_.MotsGras;
    options.recipientCheck = wm_.CheckBoxVerifDest;
    if (options.recipientCheck) {
        bool ok = false;
        const int account = accountIndex.toInt(&ok);
        // The account cell must parse as an integer and name an account the model accepts; an
        // empty cell fails, and the check is dropped for this verdict only.
        if (ok && wm_.validAccount(account)) {
            options.userEmail = wm_.accounts.at(account).UserEmail;
        } else {
            // Without its account the message cannot be checked; it is not
            // made spam for that.
            platform::reportToAuthors(QStringLiteral("isSpam, no account ") + accountIndex + QStringLiteral(" for row ")
                                      + QString::number(row));
            options.recipientCheck = false;
        }
    }

    // words() is called here, so any list change since the last verdict is compiled before
    // judging.
    VerdictOutcome outcome = judge(text, words(), options);
    if (display)
        views_.messages.setSourcePane(outcome.pane);
    return outcome.code;
}

void Classifier::setPtitRondFromMarker(int row, const QString &errorHead)
{
    const QString marker = wm_.ListBoxMessages.cell(row, MsgCol::MarqueMess);
    const int code = codeOfText(marker);
    // A negative code means the marker text maps to no code: it is reported as an internal error
    // and the dot keeps its previous value.
    if (code < 0)
        platform::internalError(errorHead + marker);
    else
        wm_.PtitRond = code;
}

void Classifier::ClicMessage(int row, bool sourceForm, bool alternate)
{
    MessageList &list = wm_.ListBoxMessages;
    if (!list.validRow(row)) {
        views_.messages.setSourcePane({});
        // Unselects rows 0 to the last index; an empty list runs no iteration.
        for (int r = 0; r <= list.LastIndex(); ++r)
            list.setSelected(r, false);
        wm_.PtitRond = Code::Unknown;
    } else {
        // The verdict is discarded: the call is made for its display in the source pane.
        isSpam(row, true, sourceForm, alternate);
        // The dot shows the user's decision, not the fresh verdict.
        setPtitRondFromMarker(row, platform::authorsReport(QStringLiteral("ClicMessage Which Case CoulPtitRond ? ")));
    }
    // The dot is redrawn on both paths.
    views_.messages.refreshDot();
}

} // namespace classify
