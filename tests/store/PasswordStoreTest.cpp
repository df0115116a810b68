#include "store/PasswordStore.h"

#include "store/Scrambler.h"

#include <gtest/gtest.h>

using store::AffectClefsCptes;

namespace {

const QString kPhrase = QStringLiteral("QuoVanDirek");

ParamCpte account(const char *userIn, const char *serverIn, const char *passIn, const char *userOut = "",
                  const char *serverOut = "", const char *passOut = "")
{
    ParamCpte a;
    a.UserNameIn = QString::fromUtf8(userIn);
    a.ServerPOP = QString::fromUtf8(serverIn);
    a.UserPassIn = QString::fromUtf8(passIn);
    a.UserNameOut = QString::fromUtf8(userOut);
    a.ServerSMTP = QString::fromUtf8(serverOut);
    a.UserPassOut = QString::fromUtf8(passOut);
    return a;
}

AccountTable withoutPasswords(AccountTable t)
{
    for (ParamCpte &a : t) {
        a.UserPassIn.clear();
        a.UserPassOut.clear();
    }
    return t;
}

// Saves accounts under launch password key, then puts the passwords back
// into into under the same key.
void storeAndRestore(AccountTable accounts, AccountTable &into, const QString &key)
{
    const QString stored = AffectClefsCptes(false, {}, {}, true, accounts, key, kPhrase);
    const qsizetype lf = stored.indexOf(u'\n');
    ASSERT_GE(lf, 0);
    EXPECT_EQ(AffectClefsCptes(true, stored.left(lf), stored.mid(lf + 1), true, into, key, kPhrase),
              QStringLiteral("\n"));
}

TEST(PasswordStore, LayoutOfTheTwoValues)
{
    AccountTable one{account("U", "S", "")};
    EXPECT_EQ(AffectClefsCptes(false, {}, {}, true, one, {}, kPhrase), QStringLiteral("U\u00A7S\t\u00A7\n\t"));

    AccountTable none;
    EXPECT_EQ(AffectClefsCptes(false, {}, {}, true, none, {}, kPhrase), QStringLiteral("\n"));

    AccountTable two{account("a", "pop.a", "pa", "a", "smtp.a", "sa"), account("b", "pop.b", "Pb")};
    const QString plain = AffectClefsCptes(false, {}, {}, false, two, {}, kPhrase);
    EXPECT_EQ(plain, QStringLiteral("a\u00A7pop.a\ta\u00A7smtp.a\tb\u00A7pop.b\t\u00A7\npa\tsa\tPb\t"));
    // Scrambled under the pass phrase without launch password, else under it.
    const QString scrambled = AffectClefsCptes(false, {}, {}, true, two, {}, kPhrase);
    EXPECT_EQ(scrambled.section(u'\n', 1).split(u'\t').first(), Fncts::CoDec(QStringLiteral("pa"), kPhrase, true, 1));
    const QString underLaunch = AffectClefsCptes(false, {}, {}, true, two, QStringLiteral("launch"), kPhrase);
    EXPECT_EQ(underLaunch.section(u'\n', 1).split(u'\t').first(),
              Fncts::CoDec(QStringLiteral("pa"), QStringLiteral("launch"), true, 1));
}

TEST(PasswordStore, PasswordsFollowTheirAccounts)
{
    const AccountTable saved{account("anna", "pop.x.org", "Secret1", "anna", "smtp.x.org", "S1 out"),
                             account("bob", "pop.y.org", "pässwörd ☃", "", "", ""),
                             account("carl", "pop.z.org", "Case", "carl", "smtp.z.org", "CASE"),
                             // One login on both sides; a POP3 login that is anna's SMTP login.
                             account("dan", "mail.d.org", "dan in", "dan", "mail.d.org", "dan out"),
                             account("anna", "smtp.x.org", "erin in", "", "", "")};
    for (const QString &key : {QString(), QStringLiteral("Launch pw")}) {
        // Reordered, renamed, one removed, one added.
        AccountTable loaded{saved[4], saved[3], saved[2], saved[0], account("new", "pop.new", "")};
        loaded[3].UserCpte = QStringLiteral("renamed");
        loaded = withoutPasswords(loaded);
        storeAndRestore(saved, loaded, key);
        EXPECT_EQ(loaded[0].UserPassIn, QStringLiteral("erin in"));
        EXPECT_EQ(loaded[1].UserPassIn, QStringLiteral("dan in"));
        EXPECT_EQ(loaded[1].UserPassOut, QStringLiteral("dan out"));
        EXPECT_EQ(loaded[2].UserPassIn, QStringLiteral("Case"));
        EXPECT_EQ(loaded[2].UserPassOut, QStringLiteral("CASE")); // letter case kept
        EXPECT_EQ(loaded[3].UserPassIn, QStringLiteral("Secret1"));
        EXPECT_EQ(loaded[3].UserPassOut, QStringLiteral("S1 out"));
        EXPECT_EQ(loaded[4].UserPassIn, QString());
        EXPECT_EQ(loaded[4].UserPassOut, QString());
    }
}

TEST(PasswordStore, LookupRules)
{
    struct Case {
        const char *name;
        QString identifiers;
        QString passwords;
        QString wantIn;
        QString wantOut;
    };
    const QString sep = QStringLiteral("\u00A7");
    // The account: in "u§pop", out "u§smtp"; passwords stored unscrambled.
    const Case cases[] = {
        {"exact", "u" + sep + "pop\tu" + sep + "smtp", "pin\tpout", "pin", "pout"},
        {"identifier case ignored", "U" + sep + "POP\tu" + sep + "Smtp", "pin\tpout", "pin", "pout"},
        {"first equal entry wins", "u" + sep + "pop\tu" + sep + "pop", "first\tsecond", "first", "kept"},
        {"an outgoing entry serves an incoming side", "x" + sep + "y\tu" + sep + "pop", "a\tb", "b", "kept"},
        {"an exact entry before one in other letter case", "U" + sep + "POP\tx\tu" + sep + "pop\ty", "1\t2\t3\t4", "3",
         "kept"},
        {"an entry written for the same side first", "x\tu" + sep + "pop\tu" + sep + "pop\ty", "1\t2\t3\t4", "3", "kept"},
        // An entry was split or lost: no position can be trusted.
        {"more identifiers than passwords", "z" + sep + "z\tu" + sep + "pop", "a", "kept", "kept"},
        {"more passwords than identifiers", "u" + sep + "pop\tu" + sep + "smtp", "a\tb\tc", "kept", "kept"},
        {"empty values change nothing", "", "", "kept", "kept"},
    };
    for (const Case &c : cases) {
        AccountTable t{account("u", "pop", "kept", "u", "smtp", "kept")};
        AffectClefsCptes(true, c.identifiers, c.passwords, false, t, {}, kPhrase);
        EXPECT_EQ(t[0].UserPassIn, c.wantIn) << c.name;
        EXPECT_EQ(t[0].UserPassOut, c.wantOut) << c.name;
    }
}

// Files written when the first equal identifier gave its password to every
// side that had the same one: an account whose SMTP login is its POP3 login
// saved an empty SMTP password and logged in with the POP3 one. An empty
// entry still takes the password of the first equal identifier before it; a
// password of its own, or an equal identifier only after it, changes nothing.
TEST(PasswordStore, AnEmptyEntryTakesThePasswordOfAnEarlierEqualIdentifier)
{
    struct Case {
        const char *name;
        AccountTable saved;
        QStringList wantOut; // each account's SMTP password once reloaded
    };
    const Case cases[] = {
        {"one login on both sides", {account("u", "mail", "pw", "u", "mail", "")}, {"pw"}},
        {"letter case ignored, as the first-equal lookup did", {account("U", "Mail", "pw", "u", "mail", "")}, {"pw"}},
        {"an SMTP password of its own", {account("u", "mail", "pw", "u", "mail", "out")}, {"out"}},
        {"another login", {account("u", "mail", "pw", "v", "mail", "")}, {""}},
        {"an earlier account's login",
         {account("a", "pop.a", "pa", "u", "mail", "own"), account("u", "mail", "pu", "u", "mail", "")},
         {"own", "own"}},
        {"an equal identifier only after it",
         {account("x", "pop.x", "px", "u", "mail", ""), account("u", "mail", "pu")},
         {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &key : {QString(), QStringLiteral("Launch pw")}) {
            AccountTable loaded = withoutPasswords(c.saved);
            storeAndRestore(c.saved, loaded, key);
            ASSERT_EQ(loaded.size(), c.wantOut.size());
            for (qsizetype i = 0; i < loaded.size(); ++i) {
                EXPECT_EQ(loaded[i].UserPassIn, c.saved[i].UserPassIn) << i;
                EXPECT_EQ(loaded[i].UserPassOut, c.wantOut[i]) << i;
            }
        }
    }

    // The same in a file changed by hand (an entry added): the entry found
    // for a side is empty, an equal one before it holds the password.
    AccountTable t{account("u", "mail", "", "u", "mail", "")};
    const QString sep = QStringLiteral("\u00A7");
    AffectClefsCptes(true, "x" + sep + "y\tu" + sep + "mail\tu" + sep + "mail", "px\tpw\t", false, t, {}, kPhrase);
    EXPECT_EQ(t[0].UserPassIn, QStringLiteral("pw"));
    EXPECT_EQ(t[0].UserPassOut, QStringLiteral("pw"));
}

} // namespace
