/*
 * Answers the selected message either through a fully percent-encoded "mailto:" link given to the
 * desktop or through an entry on the reply queue for the composer. Both ways take To, subject and
 * account name from the selected row. A reply to all puts the record's To and Cc into Cc. The
 * entry is appended after openComposer and before UpdtMeFenetr, which takes it from the end of the
 * queue.
 */
#include "reply/ReplyAction.h"

#include "reply/Composer.h"
#include "texts/Localisation.h"
#include "toolkit/AddressChecks.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

#include <QUrl>

namespace reply {

namespace {

QString encoded(const QString &value)
{
    // Every byte except unreserved characters is encoded, so "&", "?" or "=" in a subject becomes
    // %26, %3F or %3D.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString mailtoLink(const QString &to, const QString &subject, const QString &cc)
{
    QString link = QStringLiteral("mailto:") + encoded(to) + QStringLiteral("?Subject=") + encoded(subject);
    if (!cc.isEmpty())
        link += QStringLiteral("&cc=") + encoded(cc);
    return link;
}

void RepEnvEmail(const ReplyRequest &request, const WinMainModel &main, ReplyState &state, ComposerHost &host)
{
    const MessageList &list = main.ListBoxMessages;
    QString to, cc, subject, name;
    // -1 means not yet found; -2 means no single row on the mail-application way, which ends in a
    // beep.
    int account = -1;
    if (request.exactlyOne && list.validRow(request.row)) {
        if (request.alt) {
            const EmailRecord *record = list.recordOfRow(request.row);
            const QString a = record ? record->EmailDestA : QString();
            const QString c = record ? record->EmailDestCC : QString();
            // "x@a" and "y@b" give "x@a , y@b"; when one is empty, the other is used alone.
            if (!a.isEmpty() && !c.isEmpty())
                cc = a + QStringLiteral(" , ") + c;
            else
                cc = a.isEmpty() ? c : a;
        }
        to = list.cell(request.row, MsgCol::De);
        // The prefix is added whatever the subject already begins with.
        subject = Localisation::Txt_Re() + list.cell(request.row, MsgCol::Objet);
        name = list.cell(request.row, MsgCol::Cpte);
    } else if (!request.internal) {
        account = -2;
    }

    // Accounts are matched by name, letter case aside, and the first match wins; with no match the
    // first account is used.
    for (int i = 0; i < main.accounts.size() && account == -1; ++i) {
        if (main.accounts[i].UserCpte.compare(name, Qt::CaseInsensitive) == 0)
            account = i;
    }
    if (account == -2) {
        Fncts::BeepNbT(1);
        return;
    }
    if (account == -1)
        account = 0;

    if (!request.internal) {
        Fncts::desktop().openUrl(QUrl::fromEncoded(mailtoLink(to, subject, cc).toLatin1(), QUrl::StrictMode));
        return;
    }

    Composer &composer = host.openComposer();
    composer.selectAccount(account);
    // The guard covers an account table where index 0 does not exist.
    const QString signature = main.validAccount(account) ? main.accounts[account].SignaturEm : QString();
    // Display names are stripped from To and Cc. The body is LF plus the signature, so the
    // signature sits below the first line.
    state.queue.append({QString(), Fncts::VrifLabelEmail(to, true), Fncts::VrifLabelEmail(cc, true), QString(),
                        subject, signature.isEmpty() ? QString() : u'\n' + signature});
    composer.setBodyFontSize(request.bodyFontSize);
    composer.UpdtMeFenetr();
    host.showComposerModal();
}

} // namespace reply
