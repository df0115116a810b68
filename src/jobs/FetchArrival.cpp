// The arrival of a fetched message: its record is built, judged, and the
// classified row goes into the list in one insertion.
#include "jobs/Answers.h"

#include "classify/Classifier.h"
#include "classify/Verdict.h"
#include "mailtext/MessageRecord.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "mailtext/HeaderDecode.h"
#include "toolkit/Fncts.h"

namespace engine {

void JobAnswers::messageArrived(qint64 number, const platform::MailMessage &message)
{
    EngineState &st = ctx_.st;
    WinMainModel &wm = ctx_.wm;
    MessageList &list = wm.ListBoxMessages;
    // Setting TLRetrievEnCours before anything else tells ReleverMessages, if a stop or
    // disconnection comes during this arrival, that the answer is already being turned into a row,
    // so the account's count keeps this message (setNbMessage(k, i)) instead of dropping it.
    st.TLRetrievEnCours = true;

    MessageRow row;
    auto &cells = row.cells;
    // NoMessage counts across all accounts of the fetch, and IdMessage is the message's number in
    // the current account's session; ReleverMessages has already raised both for this message.
    cells[MsgCol::No] = QString::number(st.NoMessage);
    cells[MsgCol::ID] = QString::number(st.IdMessage);
    // An account index outside the accounts list leaves the account cell empty instead of failing.
    cells[MsgCol::Cpte] = wm.validAccount(st.CpteActuel) ? wm.accounts.at(st.CpteActuel).UserCpte : QString();
    cells[MsgCol::De] = CreerExped(message.header("From"), ctx_.app, message.charset());
    cells[MsgCol::Objet] = CreerSujet(message.header("Subject"), ctx_.app, message.charset());
    cells[MsgCol::IndexCpte] = QString::number(st.CpteActuel);

    const qsizetype index = appendRecordFor(list, st.NoMessage, message, PlainTextIsBase64(message),
                                            wm.NbLignChargees, ctx_.app, ctx_.DefMailEncod, wm.dates);
    // The id of the message that answered, the one the user sees.
    list.setRecordUid(index, st.SessionUids.value(number));
    // The record is taken to be the NoMessage-th record in arrival order: message No 5 is looked
    // for at index 4. Outside the records, there is no record and the row is judged Unknown below.
    const qsizetype recordIndex = qsizetype(st.NoMessage) - 1;
    const EmailRecord *record =
        recordIndex >= 0 && recordIndex < list.records().size() ? &list.records().at(recordIndex) : nullptr;

    // Read before appendRow, r is the index the new row will take; the classifier and the scroll
    // both use it.
    const int r = list.rowCount();
    if (record) {
        cells[MsgCol::Date] = wm.dates.Date_ft(record->EmailDate, false, true);
        cells[MsgCol::Taille] = record->EmailTaille;
        cells[MsgCol::PJ] = record->EmailPJ.isEmpty()
            ? QString()
            : QStringLiteral("Ԏ ") + QString::number(record->EmailPJ.split(QStringLiteral(", ")).size());
        // Shown once the worker has gone on to its sleep (Engine::awaitTopLines).
        ctx_.views.messages.holdNextSourcePane();
        wm.PtitRond = ctx_.classifier.verdictOf(*record, cells[MsgCol::De], cells[MsgCol::Objet],
                                                cells[MsgCol::IndexCpte], r, true, ctx_.desktop.altKeyDown(),
                                                ctx_.desktop.ctrlKeyDown());
    } else {
        platform::reportToAuthors(QStringLiteral("isSpam, no record for row ") + QString::number(r)
                                  + QStringLiteral(", No = ") + cells[MsgCol::No]);
        ctx_.views.messages.setSourcePane({});
        wm.PtitRond = classify::Code::Unknown;
    }

    const QString mark = classify::codeText(wm.PtitRond);
    // A verdict with no text is reported and beeps once, but the row is still appended, with
    // neither picture nor mark.
    if (!mark.isEmpty()) {
        row.picture = wm.PtitRond;
        cells[MsgCol::MarqueMess] = mark;
        cells[MsgCol::VerdictMess] = mark;
    } else {
        Fncts::BeepNbT(1);
        platform::reportToAuthors(QStringLiteral("TopLinesRetrieved"),
                                  QStringLiteral("Which case ? spam or connu or inconnu ? = ")
                                      + QString::number(wm.PtitRond));
    }
    list.appendRow(row);
    ctx_.views.messages.refreshDot();
    // Raises the verdict's counter and shows the counts.
    ctx_.classifier.countArrival(wm.PtitRond);
    ctx_.views.messages.scrollListTo(r + 1);
}

} // namespace engine
