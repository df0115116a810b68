#include "reply/Outgoing.h"

#include "reply/Fields.h"
#include "reply/MimeTypes.h"
#include "toolkit/AddressChecks.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/TextHelpers.h"

#include <QMimeDatabase>

namespace reply {

namespace {

// The addresses of a list text, in order.
QStringList addressesOf(const QString &list)
{
    QString t = Fncts::SepEmailsVirg(list, true, false);
    t.replace(u',', u'\n');
    QStringList out;
    for (const QString &piece : withLfLineEnds(t).split(u'\n')) {
        if (!piece.isEmpty())
            out.append(piece);
    }
    return out;
}

// The sender's address: the account's address text without its display
// name, as the field check accepted it.
QString senderAddress(const QString &from)
{
    return Fncts::VrifLabelEmail(from, true).trimmed();
}

} // namespace

QString bodyForSending(const QString &body)
{
    QString b = withLfLineEnds(body);
    if (!b.endsWith(u'\n'))
        b += u'\n';
    return b;
}

bool needsCopyToSelf(const QString &from, const QString &to, const QString &cc, const QString &bcc)
{
    const QString self = senderAddress(from);
    for (const QString &list : {to, cc, bcc}) {
        for (const QString &a : addressesOf(list)) {
            if (a.trimmed().compare(self, Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    return true;
}

QString attachmentName(const platform::FileItem &item, int position)
{
    const QString ext = Fncts::Extension_f(item, true);
    const QString name = item.name();
    return name.left(name.size() - ext.size()) + u' ' + QString::number(position) + ext;
}

QString attachmentType(const platform::FileItem &item)
{
    const QString fromTable = RetTypeMimePJ(Fncts::Extension_f(item, true));
    if (!fromTable.isEmpty())
        return fromTable;
    return QMimeDatabase().mimeTypeForFile(Fncts::GetItemMoT_f(item, true).path()).name();
}

platform::EmailMessage buildMessage(const OutgoingFields &f)
{
    platform::EmailMessage m;
    // The header and the envelope take the checked address; the name goes
    // with it as a name, whatever characters it holds.
    m.setFrom(senderAddress(f.from), Fncts::DisplayNameEmail(f.from));
    m.setSubject(f.subject);
    m.setBodyPlainText(bodyForSending(f.body));
    m.AddHeader(QStringLiteral("Mime-version"), QStringLiteral("1.0"));
    m.AddHeader(QStringLiteral("Content-transfer-encoding"), QStringLiteral("quoted-printable"));
    m.AddHeader(QStringLiteral("Content-type"), QStringLiteral("text/plain; charset=UTF-8"));
    m.AddHeader(QStringLiteral("X-Mailer"), QStringLiteral("Zelq SMTP Quillamorant"));

    QStringList cc = addressesOf(f.cc);
    if (f.copyToSelf && needsCopyToSelf(f.from, f.to, f.cc, f.bcc))
        cc.append(senderAddress(f.from));
    for (const QString &a : addressesOf(f.to))
        m.AddRecipient(a);
    for (const QString &a : cc)
        m.AddCCRecipient(a);
    for (const QString &a : addressesOf(f.bcc))
        m.AddBCCRecipient(a);

    for (int k = 0; k < f.attachments.size(); ++k) {
        const platform::FileItem &item = f.attachments[k];
        // A file gone since it was attached is left out; the numbering
        // keeps its place.
        if (!Fncts::PasNil_Existe_Alias(item, true))
            continue;
        m.AddAttachment(Fncts::GetItemMoT_f(item, true).path(), attachmentName(item, k + 1), attachmentType(item));
    }
    return m;
}

QString recipientsKey(const platform::EmailMessage &message)
{
    return message.ToAddress() + u'\t' + message.CCAddress() + u'\t' + message.BCCAddress();
}

} // namespace reply
