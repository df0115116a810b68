/*
 * Cleans account fields: texts go through Fncts::PurgeTexte with each field's limit and
 * characters, and numbers are read from the text's start, checked by the store's port or
 * socket-type rules, and written back as text.
 */
#include "accounts/FieldCleaning.h"

#include "store/AppChecks.h"
#include "store/Prefs.h"
#include "toolkit/PurgeTexte.h"

namespace accounts {

namespace {

const QString kTab = QStringLiteral("\t");

} // namespace

QString cleanAddresses(const QString &text)
{
    return Fncts::PurgeTexte(text, kMaxAddresses, QStringLiteral("\t\","), QStringLiteral(" "), false, true);
}

QString storedAddresses(const QString &text)
{
    return Fncts::PurgeTexte(text, kMaxAddresses, QString(), QStringLiteral(" "), true, true);
}

int fieldNumber(const QString &text)
{
    return store::ValNombre(text);
}

QString cleanPort(const QString &text, int def)
{
    // Example: "0" is no port, so def comes back, written as text.
    return QString::number(store::VrifPort(fieldNumber(text), def));
}

QString cleanTlsType(const QString &text)
{
    return QString::number(store::VrifSockType(fieldNumber(text), true));
}

QString cleanSmtpMode(const QString &text)
{
    return QString::number(store::VrifSockType(fieldNumber(text), false));
}

QString cleanAccountName(const QString &text)
{
    return Fncts::PurgeTexte(text, kMaxAccountName, kTab, QString(), false, true);
}

QString cleanSignature(const QString &text)
{
    return Fncts::PurgeTexte(text, kMaxSignature, kTab, QString(), false, false);
}

QString storedSignature(QString text)
{
    // CRLF pairs go first: turning lone CRs first would make "a\r\n" two line ends. Example:
    // "a\r\n\r\n" becomes "a\n\n", then the loop leaves "a".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace accounts
