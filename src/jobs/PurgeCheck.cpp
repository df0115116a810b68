// The check of a spam asked for again before its deletion: its fresh first
// lines, then its unique id, against what the fetch recorded for its row.
#include "jobs/Answers.h"

#include "mailtext/MessageRecord.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"

namespace engine {

namespace {

// The program's text equality (no locale, any letter case) of two header
// values read byte for byte.
bool sameHeader(const QByteArray &a, const QByteArray &b)
{
    return QString::fromLatin1(a).compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

} // namespace

bool sameMessageAgain(const EmailRecord &record, const platform::MailMessage &fresh)
{
    const platform::MailMessage &kept = record.EmailNo;
    if (!sameHeader(fresh.rawHeader("From"), kept.rawHeader("From"))
        || !sameHeader(fresh.rawHeader("Subject"), kept.rawHeader("Subject")))
        return false;
    // Another message can move into the number of one deleted meanwhile by
    // another client, with the same sender and subject in a burst of spam:
    // when both carry a Message-ID, it must be the same.
    const QByteArray freshId = fresh.header("Message-ID");
    const QByteArray keptId = kept.header("Message-ID");
    if (!freshId.isEmpty() && !keptId.isEmpty() && freshId != keptId)
        return false;
    // The unique id, when the fetch got one, is compared next (UIDL n).
    // Without it, the fresh answer must be the fetched one: the same header
    // block byte for byte, and its body lines the first of those fetched
    // (the fetch asked for at least as many), so that a look-alike with the
    // same headers is still told apart.
    if (!record.EmailUid.isEmpty())
        return true;
    const QByteArray &freshSource = fresh.rawSource();
    const QByteArray &keptSource = kept.rawSource();
    return fresh.headerBlock() == kept.headerBlock() && keptSource.startsWith(freshSource)
        && (freshSource.size() == keptSource.size() || freshSource.endsWith('\n'));
}

void JobAnswers::firstLinesAgain(qint64 number, const platform::MailMessage &message)
{
    EngineState &st = ctx_.st;
    const QList<EmailRecord> &records = ctx_.wm.ListBoxMessages.records();
    st.CtrlMail = st.NoMessage >= 0 && st.NoMessage < records.size()
        && sameMessageAgain(records.at(st.NoMessage), message);
    if (number != st.IdMessage && ctx_.settings.PasSuppSiIdDiff)
        st.CtrlMail = false;
}

void JobAnswers::uniqueIdAgain(qint64 number, const QByteArray &id)
{
    // The message the server numbers IdMessage now must be the very one the
    // fetch recorded for the row.
    EngineState &st = ctx_.st;
    const QByteArray kept = recordedUid(st.NoMessage);
    st.CtrlMail = number == st.IdMessage && !kept.isEmpty() && id == kept;
}

QByteArray JobAnswers::recordedUid(int index) const
{
    const QList<EmailRecord> &records = ctx_.wm.ListBoxMessages.records();
    return index >= 0 && index < records.size() ? records.at(index).EmailUid : QByteArray();
}

} // namespace engine
