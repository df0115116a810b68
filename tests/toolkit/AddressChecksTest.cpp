/*
 * Table-driven tests of the address helpers in Fncts. ValidEmails() is checked with a required
 * count, SepEmailsVirg() for how it normalises separators, VrifLabelEmail() for how it reduces
 * labelled addresses, and DisplayNameEmail() for the name it extracts. The last test chains
 * VrifLabelEmail() output into SepEmailsVirg() and ValidEmails().
 */
#include "toolkit/AddressChecks.h"

#include <gtest/gtest.h>

namespace {

// Reads the literal as UTF-8 so the accented and other non-ASCII cases reach the functions as
// those characters.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(ValidEmails, LimitCases)
{
    // 64 characters before the "@" pass and 65 fail; domain255 is 253 + 2 = 255 characters, and
    // one more letter fails.
    const QString local64 = QStringLiteral("l").repeated(64);
    const QString domain255 = QStringLiteral("d").repeated(253) + QStringLiteral(".c");
    const struct {
        QString list;
        int expected;
        bool valid;
    } cases[] = {
        {s(""), 0, false},
        {s(""), 1, false},
        {s("a@b.c"), 1, true},
        {s("a@b.c"), 2, false},
        {s("a@b.c"), 0, true},
        {s("a@b.c,d@e.fr"), 0, true},
        {s("a@b.c , d@e.fr"), 0, true},
        {s("a@b.c, d@e.fr"), 0, true},
        {s("a@b.c,d@e.fr"), 2, true},
        {s(",a@b.c,,d@e.fr,"), 0, true},
        {s(",a@b.c,,d@e.fr,"), 2, false},
        {s("a@b.c,"), 1, false},
        {s(" , "), 0, false},
        {s("a@b.c,#"), 0, false},
        {s("@b.c"), 0, false},
        {s("a@b@c.d"), 0, false},
        {s("@ab.cd"), 0, false},
        {s("a.@b.cd"), 0, false},
        {s("a@.b.cd"), 0, false},
        {s("a..b@c.de"), 0, false},
        {s("a@c..de"), 0, false},
        {s("a@bcde"), 0, false},
        {s("a.b@cde"), 0, false},
        {s("a@bc.de."), 0, false},
        {local64 + s("@b.cd"), 0, true},
        {local64 + s("l@b.cd"), 0, false},
        {s("a@") + domain255, 0, true},
        {s("a@d") + domain255, 0, false},
        {s("ABC@EXAMPLE.ORG"), 1, true},
        {s("é@b.cd"), 0, false},
        {s("a@é.cd"), 0, false},
        {s("\u212Aa@b.cd"), 0, false},
        {s("a b@c.de"), 0, false},
        {s("<a@b.cd>"), 0, false},
        {s("\"a\"@b.cd"), 0, false},
        {s("x+tag!#$%&'*/=?^`{|}~@x-y.z"), 0, true},
        {s("a@b_c.de"), 0, false},
        {s("ab@-b.cd"), 0, true},
        // The words before the "@" are joined by single dots: a dot at
        // either end or two in a row leave nothing a reader can parse.
        {s(".ob@ple.org"), 0, false},
        {s("ob@ple.org,.ob@ple.org"), 0, false},
        {s("o.b@ple.org"), 0, true},
        // An "xn--" label must decode to a name that encodes back to it.
        {s("ob@xn--bcher-kva.example"), 0, true},
        {s("ob@mail.XN--BCHER-KVA.example"), 0, true},
        {s("ob@xn--e1afmkfd.xn--p1ai"), 0, true},
        {s("ob@axn--zz.org"), 0, true},
        {s("ob@xn--zz.org"), 0, false},
        {s("ob@xn--a.org"), 0, false},
        {s("ob@xn--ab.org"), 0, false},
        {s("ob@xn--.org"), 0, false},
        {s("ob@xn--abc-.org"), 0, false},
        {s("ob@mail.xn--a-ecp.org"), 0, false},
        {s("ob@ple.xn--zz"), 0, false},
    };
    // The message names the list and the count so a failing row can be found in the table.
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::ValidEmails(c.list, c.expected), c.valid) << qPrintable(c.list) << " / " << c.expected;
}

TEST(SepEmailsVirg, Separators)
{
    const struct {
        const char *in;
        bool dropEmpty;
        bool display;
        const char *out;
    } cases[] = {
        {",a@b.c ,, d@e.f , ", true, false, "a@b.c,d@e.f"},
        {",a@b.c ,, d@e.f , ", true, true, "a@b.c , d@e.f"},
        {",a@b.c ,, d@e.f , ", false, false, ",a@b.c,,d@e.f,"},
        {"a , , b", false, false, "a,,b"},
        {"  a@b.c   d@e.f  ", true, false, "a@b.c d@e.f"},
        {" ", true, false, ""},
        {",,,", true, false, ""},
    };
    for (const auto &c : cases) {
        const QString got = Fncts::SepEmailsVirg(s(c.in), c.dropEmpty, c.display);
        EXPECT_EQ(got, s(c.out)) << c.in;
        // The compact form must be a fixed point: feeding it back in changes nothing.
        if (c.dropEmpty && !c.display) {
            EXPECT_EQ(Fncts::SepEmailsVirg(got, true, false), got) << c.in;
        }
    }
}

TEST(VrifLabelEmail, Elements)
{
    const struct {
        const char *in;
        // With bareOnly only addresses are kept, otherwise names are kept quoted; an unreadable
        // element becomes "#", an empty angle pair becomes empty text, and the separators stay as
        // typed.
        bool bareOnly;
        const char *out;
    } cases[] = {
        {"Bob <bob@x.org>", true, "bob@x.org"},
        {"bob@x.org", true, "bob@x.org"},
        {"Bob bob@x.org>", true, "#"},
        {"<a@b.c> <d@e.f>", true, "#"},
        {"<a@b.c> x", true, "#"},
        {"Bob >a@b.c<", true, "#"},
        {"Bob <>", true, ""},
        {"Al <a@b.c>, \"Bo\" <d@e.f>", true, "a@b.c, d@e.f"},
        {"Al <a@b.c> , x>y", true, "a@b.c , #"},
        {"Bob\r\n <b@s.org>\u0007", true, "b@s.org"},
        {"  Bob   Smith  <b@s.org>", false, "\"Bob Smith\" <b@s.org>"},
        {"<a@b.c>", false, "a@b.c"},
        {"\" Jo\\ \"X\" Doe \" <j@d.oe>", false, "\"Jo\\\\ \\\"X\\\" Doe\" <j@d.oe>"},
        {"a@b.c,,d@e.f", false, "a@b.c,,d@e.f"},
    };
    // The quoted-name case shows the rebuilt form: outer blanks inside the quotes are trimmed,
    // each backslash is doubled and each inner quote escaped.
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::VrifLabelEmail(s(c.in), c.bareOnly), s(c.out)) << c.in;
}

TEST(DisplayNameEmail, TheNameAsTypedWithoutItsQuotes)
{
    const struct {
        const char *in;
        const char *name;
    } cases[] = {
        {"Ann; x <ann@x.org>", "Ann; x"},
        {"  \"J. [IT]\"  <ann@x.org>", "J. [IT]"},
        {"Bob\r\n   Smith <b@s.org>", "Bob Smith"},
        // Nothing is unescaped: the name is what stands between the quotes.
        {"\" Jo\\ \"X\" Doe \" <j@d.oe>", "Jo\\ \"X\" Doe"},
        {"<ann@x.org>", ""},
        {"ann@x.org", ""},
        {"Bob bob@x.org>", ""},
        {"Bob <a@b.c> x", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::DisplayNameEmail(s(c.in)), s(c.name)) << c.in;
}

TEST(VrifLabelEmail, UnreadableElementsFailTheCheckAndEmptyOnesAreDropped)
{
    // One unreadable element turns into "#", which makes the whole list fail validation.
    EXPECT_FALSE(Fncts::ValidEmails(Fncts::VrifLabelEmail(s("a@b.cd, Bob bob@x.org>"), true), 0));
    const QString bare = Fncts::VrifLabelEmail(s("Bob <>, Al <a@b.cd>"), true);
    // SepEmailsVirg drops the empty entry left by "Bob <>", while ValidEmails with count 0 accepts
    // the list even with it.
    EXPECT_EQ(Fncts::SepEmailsVirg(bare, true, false), s("a@b.cd"));
    EXPECT_TRUE(Fncts::ValidEmails(bare, 0));
}

} // namespace
