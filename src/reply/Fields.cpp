/*
 * Cleans the composer's address and subject fields, brings address lists to one normal form and
 * runs the send checks in a fixed order, stopping at the first failure. checkFields normalises all
 * three lists before checking anything, so the caller gets them back even on a refusal.
 * swapSignature passes body and signatures through withLfLineEnds so that they compare with the
 * same line ends.
 */
#include "reply/Fields.h"

#include "platform/EmailMessage.h"
#include "texts/Localisation.h"
#include "toolkit/AddressChecks.h"
#include "toolkit/PurgeTexte.h"

namespace reply {

QString cleanAddressField(const QString &text)
{
    // Only the 300 cap and the double quote in the removed set differ from the subject's cleaning;
    // the other arguments are the same.
    return Fncts::PurgeTexte(text, 300, QStringLiteral("\t\""), QString(), false, true);
}

QString cleanSubjectField(const QString &text)
{
    return Fncts::PurgeTexte(text, 55, QStringLiteral("\t"), QString(), false, true);
}

QString normalAddressList(const QString &text)
{
    QString t = Fncts::VrifLabelEmail(text, true);
    t = Fncts::PurgeTexte(t, 0, QString(), QStringLiteral(" "), true, true);
    t = Fncts::SepEmailsVirg(t, true, false);
    // Blanks become commas between two separation passes, so a blank ends an entry just as a comma
    // does.
    t.replace(u' ', u',');
    return Fncts::SepEmailsVirg(t, true, true);
}

namespace {

// The list's addresses are well formed and each is written as it stands.
bool sendable(const QString &list, int expected)
{
    // expected is 1 for the sender and 0 for the three lists, as checkFields passes it.
    if (!Fncts::ValidEmails(list, expected))
        return false;
    // Each entry is also tested on its own, trimmed of the blanks the " , " separators leave; one
    // failing entry refuses the whole list.
    for (const QString &address : list.split(u',', Qt::SkipEmptyParts)) {
        if (!platform::writtenAsAscii(address.trimmed()))
            return false;
    }
    return true;
}

} // namespace

FieldCheck checkFields(const QString &senderAddressText, const QString &to, const QString &cc, const QString &bcc,
                       const QString &subject)
{
    FieldCheck c;
    c.to = normalAddressList(to);
    c.cc = normalAddressList(cc);
    c.bcc = normalAddressList(bcc);
    const QString sender = Fncts::VrifLabelEmail(senderAddressText, true);

    using Refusal = FieldCheck::Refusal;
    // The sender is checked first, so a bad account is reported before any field. To is checked
    // even when empty; Cc and Bcc only when they hold text.
    if (!sendable(sender, 1)) {
        c.refusal = Refusal::Sender;
        c.failureText = Localisation::StText_Exped() + sender;
    } else if (!sendable(c.to, 0)) {
        c.refusal = Refusal::To;
        c.failureText = Localisation::StText_Destinat() + c.to;
    } else if (!c.cc.isEmpty() && !sendable(c.cc, 0)) {
        c.refusal = Refusal::Cc;
        c.failureText = Localisation::StText_DestCc() + c.cc;
    } else if (!c.bcc.isEmpty() && !sendable(c.bcc, 0)) {
        c.refusal = Refusal::Bcc;
        c.failureText = Localisation::StText_DestBcc() + c.bcc;
    } else if (subject.isEmpty()) {
        // A missing subject leaves failureText empty.
        c.refusal = Refusal::NoSubject;
    }
    return c;
}

QString withLfLineEnds(const QString &text)
{
    QString t = text;
    // CR LF must go before lone CR: "a\r\nb" gives "a\nb", not "a\n\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QString swapSignature(const QString &body, const QString &oldSignature, const QString &newSignature)
{
    QString b = withLfLineEnds(body);
    const QString old = withLfLineEnds(oldSignature);
    // Body "Hi\n--\nBob" with old "--\nBob" loses 7 characters and becomes "Hi"; a new "--\nAnn"
    // then gives "Hi\n--\nAnn".
    if (!old.isEmpty() && b.endsWith(u'\n' + old, Qt::CaseInsensitive))
        b.chop(old.size() + 1);
    if (!newSignature.isEmpty())
        b += u'\n' + withLfLineEnds(newSignature);
    return b;
}

} // namespace reply
