#include "store/PasswordStore.h"

#include "store/AppChecks.h"
#include "store/Scrambler.h"

#include <QStringList>

#include <vector>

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

    const QStringList ids = identifiers.split(kTab);
    const QStringList pws = passwords.split(kTab);
    auto restored = [&](qsizetype p) { return scramble ? Fncts::CoDec(pws[p], key, false, kScramblerType) : pws[p]; };
    // The password of entry p of entries (the identifiers, paired with
    // pws). An empty password stands for that of the first identifier
    // before it that is equal, case aside: a login is one login wherever it
    // appears, so an account whose SMTP login equals its POP3 login and
    // whose SMTP password is stored empty logs in with the POP3 password.
    // Where no such identifier comes before, the password is empty.
    auto restoredOrEarlier = [&](const QStringList &entries, qsizetype p) {
        if (!pws[p].isEmpty())
            return restored(p);
        for (qsizetype q = 0; q < p; ++q) {
            if (entries[q].compare(entries[p], Qt::CaseInsensitive) == 0)
                return restored(q);
        }
        return restored(p);
    };

    // Side k is the incoming side of account k / 2 when k is even, its
    // outgoing side when k is odd: the order in which they are written.
    const qsizetype sides = accounts.size() * 2;
    auto password = [&](qsizetype k) -> QString & {
        ParamCpte &a = accounts[k / 2];
        return k % 2 == 0 ? a.UserPassIn : a.UserPassOut;
    };
    auto identifier = [&](qsizetype k, bool cleaned) {
        const ParamCpte &a = accounts.at(k / 2);
        auto value = [cleaned](const QString &v) { return cleaned ? cleanCredential(v) : v; };
        return k % 2 == 0 ? IdentCpte(value(a.UserNameIn), value(a.ServerPOP))
                          : IdentCpte(value(a.UserNameOut), value(a.ServerSMTP));
    };

    // The store as these accounts write it: side k's password is entry k,
    // also where a value held a TAB that split its identifier.
    QStringList written;
    written.reserve(sides);
    for (qsizetype k = 0; k < sides; ++k)
        written.append(identifier(k, false));
    if (pws.size() == sides && written.join(kTab) == identifiers) {
        for (qsizetype k = 0; k < sides; ++k)
            password(k) = restoredOrEarlier(written, k);
        return QStringLiteral("\n");
    }

    // Changed by hand since it was written. Entries are paired by position:
    // when one value has more, an entry was split or lost and any password
    // could be another account's.
    if (ids.size() != pws.size())
        return QStringLiteral("\n");
    std::vector<bool> taken(ids.size(), false);
    std::vector<bool> found(sides, false);
    // First an entry written for the same side and equal in letter case
    // too, then any entry equal without regard to case.
    for (const bool sameSide : {true, false}) {
        for (qsizetype k = 0; k < sides; ++k) {
            if (found[k])
                continue;
            const QString wanted = identifier(k, true);
            for (qsizetype p = 0; p < ids.size(); ++p) {
                const bool equal = sameSide ? p % 2 == k % 2 && ids[p] == wanted
                                            : ids[p].compare(wanted, Qt::CaseInsensitive) == 0;
                if (equal && !taken[p]) {
                    taken[p] = found[k] = true;
                    password(k) = restoredOrEarlier(ids, p);
                    break;
                }
            }
        }
    }
    return QStringLiteral("\n");
}

} // namespace store
