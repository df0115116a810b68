#include "store/PasswordStore.h"

#include "store/Scrambler.h"

#include <QStringList>

namespace store {

namespace {

constexpr QChar kTab = u'\t';
constexpr int kScramblerType = 1;

} // namespace

QString IdentCpte(const QString &user, const QString &server)
{
    return user + u'\u00A7' + server;
}

QString AffectClefsCptes(bool decode, const QString &identifiers, const QString &passwords, bool scramble,
                         AccountTable &accounts, const QString &appPassW, const QString &passPhrase)
{
    const QString &key = appPassW.isEmpty() ? passPhrase : appPassW;
    auto scrambled = [&](const QString &pw) { return scramble ? Fncts::CoDec(pw, key, true, kScramblerType) : pw; };

    if (!decode) {
        QStringList ids;
        QStringList pws;
        ids.reserve(accounts.size() * 2);
        pws.reserve(accounts.size() * 2);
        for (const ParamCpte &a : std::as_const(accounts)) {
            ids << IdentCpte(a.UserNameIn, a.ServerPOP) << IdentCpte(a.UserNameOut, a.ServerSMTP);
            pws << scrambled(a.UserPassIn) << scrambled(a.UserPassOut);
        }
        return ids.join(kTab) + u'\n' + pws.join(kTab);
    }

    QStringList ids = identifiers.split(kTab);
    QStringList pws = passwords.split(kTab);
    // Paired by position; the surplus of the longer list is ignored.
    const qsizetype n = std::min(ids.size(), pws.size());
    ids.resize(n);
    pws.resize(n);
    if (n == 0)
        return QStringLiteral("\n");

    auto restore = [&](const QString &id, QString &password) {
        for (qsizetype p = 0; p < n; ++p) {
            if (ids[p].compare(id, Qt::CaseInsensitive) == 0) {
                password = scramble ? Fncts::CoDec(pws[p], key, false, kScramblerType) : pws[p];
                return;
            }
        }
    };
    for (ParamCpte &a : accounts) {
        restore(IdentCpte(a.UserNameIn, a.ServerPOP), a.UserPassIn);
        restore(IdentCpte(a.UserNameOut, a.ServerSMTP), a.UserPassOut);
    }
    return QStringLiteral("\n");
}

} // namespace store
