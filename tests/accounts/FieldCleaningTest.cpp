// What each field of an account may hold, as a table of typed texts and
// the texts the cleaning leaves.
#include "accounts/FieldCleaning.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace accounts;

// One row of the table: a label that SCOPED_TRACE prints when the row fails, the cleaning function
// under test, the text as typed, and the text that must remain. Because the function is held in a
// std::function, the plain cleaning functions and the two port wrappers below can share one table.
struct Case {
    const char *name;
    std::function<QString(const QString &)> clean;
    QString typed;
    QString kept;
};

// Binds cleanPort to 110, so that every rejected or emptied POP port comes back as "110". For
// example, "65536", "0" and "-5" all give "110", while "0110" loses only its leading zero.
QString popPort(const QString &t)
{
    return cleanPort(t, 110);
}
// The same wrapper bound to 25. Only the "-5" row uses it, and it shows that the fallback is the
// bound default: the same input gives "110" through popPort and "25" here.
QString smtpPort(const QString &t)
{
    return cleanPort(t, 25);
}

// The test walks one table over every cleaner, so a new field rule means adding a row rather than
// writing a new test.
TEST(FieldCleaning, EveryFieldKeepsOnlyWhatItMayHold)
{
    // These are the two length limits being probed: credentials keep 60 characters, while
    // addresses and signatures keep 300. Appending 'z' gives an input one past the limit, and the
    // expected text is the unchanged string at the limit.
    const QString sixty(60, u'x');
    const QString threeHundred(300, u'y');
    const Case cases[] = {
        {"a TAB inside a user name goes", cleanCredential, QStringLiteral("an\tna"), QStringLiteral("anna")},
        {"a pasted host's line break goes", cleanCredential, QStringLiteral("pop.example.com\r\n"),
         QStringLiteral("pop.example.com")},
        {"control characters and NUL go, blanks stay", cleanCredential, QStringLiteral(" a\x01\x1f"), QStringLiteral(" a")},
        {"the 61st character goes", cleanCredential, sixty + u'z', sixty},
        {"60 characters stay", cleanCredential, sixty, sixty},
        {"a comma between addresses goes, joining them", cleanAddresses, QStringLiteral("a@b.fr,c@d.fr"),
         QStringLiteral("a@b.frc@d.fr")},
        {"a comma and a blank leave the blank", cleanAddresses, QStringLiteral("a@b.fr, c@d.fr"),
         QStringLiteral("a@b.fr c@d.fr")},
        {"runs of blanks become one", cleanAddresses, QStringLiteral("a@b.fr   c@d.fr"), QStringLiteral("a@b.fr c@d.fr")},
        {"a blank at the start stays while typing", cleanAddresses, QStringLiteral(" a@b.fr"), QStringLiteral(" a@b.fr")},
        {"quotes, TABs and line breaks go", cleanAddresses, QStringLiteral("\"Ann\"\ta@b.fr\n"),
         QStringLiteral("Anna@b.fr")},
        {"the 301st character goes", cleanAddresses, threeHundred + u'z', threeHundred},
        {"addresses as stored: blanks trimmed and single", storedAddresses, QStringLiteral("  a@b.fr   c@d.fr "),
         QStringLiteral("a@b.fr c@d.fr")},
        {"an emptied port is the default", popPort, QString(), QStringLiteral("110")},
        {"a leading zero goes", popPort, QStringLiteral("0110"), QStringLiteral("110")},
        {"025 is 25", popPort, QStringLiteral("025"), QStringLiteral("25")},
        {"ports up to 65535 stay", popPort, QStringLiteral("65535"), QStringLiteral("65535")},
        {"40000 is a port", popPort, QStringLiteral("40000"), QStringLiteral("40000")},
        {"65536 is not a port", popPort, QStringLiteral("65536"), QStringLiteral("110")},
        {"99999 is not a port", popPort, QStringLiteral("99999"), QStringLiteral("110")},
        {"070000 is not a port", popPort, QStringLiteral("070000"), QStringLiteral("110")},
        {"0 is not a port", popPort, QStringLiteral("0"), QStringLiteral("110")},
        {"a negative port is the default", popPort, QStringLiteral("-5"), QStringLiteral("110")},
        {"a letter after a port goes", popPort, QStringLiteral("995x"), QStringLiteral("995")},
        {"the SMTP port's default is 25", smtpPort, QStringLiteral("-5"), QStringLiteral("25")},
        {"TLS type 5 stays", cleanTlsType, QStringLiteral("5"), QStringLiteral("5")},
        {"TLS type 2 is 1", cleanTlsType, QStringLiteral("2"), QStringLiteral("1")},
        {"TLS type 7 is 1", cleanTlsType, QStringLiteral("7"), QStringLiteral("1")},
        {"an emptied TLS type is 1", cleanTlsType, QString(), QStringLiteral("1")},
        {"mode 0 stays", cleanSmtpMode, QStringLiteral("0"), QStringLiteral("0")},
        {"mode 2 is 1", cleanSmtpMode, QStringLiteral("2"), QStringLiteral("1")},
        {"an emptied mode is 0", cleanSmtpMode, QString(), QStringLiteral("0")},
        {"the 41st character of a name goes", cleanAccountName, QString(41, u'n'), QString(40, u'n')},
        {"a name keeps its blanks", cleanAccountName, QStringLiteral("  Box  "), QStringLiteral("  Box  ")},
        {"a name loses control characters", cleanAccountName, QStringLiteral("B\tox\r\n"), QStringLiteral("Box")},
        {"a signature keeps its line breaks", cleanSignature, QStringLiteral("--\r\nAnn\nB"),
         QStringLiteral("--\r\nAnn\nB")},
        {"a signature loses its TABs", cleanSignature, QStringLiteral("a\tb"), QStringLiteral("ab")},
        {"the 301st character of a signature goes", cleanSignature, threeHundred + u'z', threeHundred},
        {"a signature as kept: two CR LF at its end go", storedSignature, QStringLiteral("word\r\n\r\n"),
         QStringLiteral("word")},
        {"a CR alone becomes a LF", storedSignature, QStringLiteral("one\rtwo"), QStringLiteral("one\ntwo")},
        {"a leading line break stays", storedSignature, QStringLiteral("\nsig"), QStringLiteral("\nsig")},
        {"only line ends: empty", storedSignature, QStringLiteral("\r\n\n\r"), QString()},
    };
    for (const Case &c : cases) {
        // Every row shares the same two assertions, so this trace is the only way to tell which
        // row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.clean(c.typed), c.kept);
        // A cleaned text is clean: a second pass changes nothing.
        EXPECT_EQ(c.clean(c.kept), c.kept);
    }
}

} // namespace
