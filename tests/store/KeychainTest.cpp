/*
 * Tests that the store keychain routines only refuse here, returning a fixed marker and at most
 * one error report, and that ExtractResultClef pulls a password or a creator code out of a
 * keychain tool's text answer. Each case runs under a fresh ErrorCapture that collects the error
 * texts raised during the call. Both tests check that no password passed in or parsed out shows up
 * in those texts.
 */
#include "store/Keychain.h"

#include "support/ErrorCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every expected report is this header followed by the routine's own message.
const QString kHead = QStringLiteral("Error ! Please contact the authors.\n");

TEST(Keychain, RoutinesOnlyRefuse)
{
    struct Case {
        const char *name;
        std::function<QString()> call;
        QString result;
        QString message; // empty: none
    };
    // One empty string fills every parameter a case leaves unused.
    const QString e;
    // LireIntKey returns "#" in both cases but reports only when an account is given; LireAppKey
    // alone returns a leading line feed before the marker.
    const Case cases[] = {
        {"query without account", [&] { return store::LireIntKey(e, e, e, e, e, e, e, e, e, e, e, e); },
         QStringLiteral("#"), {}},
        {"query", [&] { return store::LireIntKey(QStringLiteral("me"), QStringLiteral("pop3"), QStringLiteral("host"), e, e, e, e, e, e, e, e, e); },
         QStringLiteral("#"), QStringLiteral("LireIntKey doesn't work with Window !")},
        {"read", [] { return store::LireAppKey(QStringLiteral("Quillamorant AccountsPasswords")); },
         QStringLiteral("\n#"), QStringLiteral("LireAppKey, you shouldn't access this Method!")},
        {"erase", [] { return store::EffAppKey(QStringLiteral("Quillamorant AccountsPasswords")); },
         QStringLiteral("#"), QStringLiteral("EffAppKey, you shouldn't access this Method!")},
        {"create", [] { return store::CreerAppKey(QStringLiteral("Quillamorant AccountsPasswords"), QStringLiteral("u\u00A7s"), QStringLiteral("secret!"), true); },
         QStringLiteral("#"), QStringLiteral("CreerAppKey, you shouldn't access this Method!")},
        {"badge", [] { store::DessBadgeIcDock(QStringLiteral("3")); return QString(); },
         QString(), QStringLiteral("BadgeIcDock, you shouldn't access this Method because only for MacOS!")},
    };
    for (const Case &c : cases) {
        testsupport::ErrorCapture errors;
        EXPECT_EQ(c.call(), c.result) << c.name;
        // For "erase", the texts must be exactly one entry: kHead followed by the EffAppKey
        // message.
        EXPECT_EQ(errors.texts, c.message.isEmpty() ? QStringList() : QStringList{kHead + c.message}) << c.name;
        // The create case passes "secret!" as a password, so none of the reports may echo it.
        for (const QString &t : errors.texts)
            EXPECT_FALSE(t.contains(QStringLiteral("secret!"))) << c.name;
    }
}

TEST(Keychain, AnswerParsing)
{
    struct Case {
        const char *answer;
        // True parses the password line; false reads the crtr attribute instead.
        bool password;
        const char *want;
        // Number of error reports the parse must raise.
        int messages;
    };
    // "password: \"unterminated" still yields "unterminated" without a closing quote, while a hex
    // form not ended by two blanks gives an empty result.
    const Case cases[] = {
        {"keychain: x\npassword: \"plain pw\"\n", true, "plain pw", 0},
        {"password: \"unterminated", true, "unterminated", 0},
        {"attributes only\n", true, "", 0},
        {"password: 0x6DC3A9  \"m\\303\\251\\000junk\"\n", true, "mé", 0},
        {"password: 0x707741  \"pwB\"\n", true, "pwB", 1}, // the two forms differ: "pwA", "pwB"
        {"password: 0x4142 \n", true, "", 0},                      // hex form not closed by two blanks
        {"password: nothing hex\n", true, "", 0},
        {"    \"crtr\"<uint32>=\"aapl\"\n", false, "aapl", 0},
        {"    \"crtr\"<uint32>=<NULL>\n", false, "", 0},
        {"no creator\n", false, "", 0},
    };
    for (const Case &c : cases) {
        testsupport::ErrorCapture errors;
        EXPECT_EQ(store::ExtractResultClef(QString::fromUtf8(c.answer), c.password), QString::fromUtf8(c.want)) << c.answer;
        EXPECT_EQ(errors.texts.size(), c.messages) << c.answer;
        // A password never appears in a report.
        for (const QString &t : errors.texts)
            EXPECT_FALSE(t.contains(QStringLiteral("pwA")) || t.contains(QStringLiteral("pwB"))) << c.answer;
    }
}

} // namespace
