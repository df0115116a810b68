/*
 * Table tests for Fncts::PurgeTexte(in, max, remove, collapse, trim, dropLineEnds). They show that
 * it drops control characters except tab and line ends, drops line ends too when asked, and
 * removes each character in remove. Runs of the collapse character shrink to one, ignoring case,
 * and trim strips that character from both ends. Then max cuts the text to that many code points,
 * with 0 or less meaning no limit. Each result from a case without trim is also checked to come
 * out unchanged from a second run.
 */
#include "toolkit/PurgeTexte.h"

#include <gtest/gtest.h>

namespace {

// Ban sets as the fields use them: tab alone, tab, quote and comma for own addresses, and tab and
// quote for the composer; kBlank serves as the collapse character.
const QString kTab = QStringLiteral("\t");
const QString kAddressBans = QStringLiteral("\t\",");
const QString kComposerBans = QStringLiteral("\t\"");
const QString kBlank = QStringLiteral(" ");

struct Case {
    const char *name;
    QString in;
    int max;
    QString remove;
    QString collapse;
    bool trim;
    bool dropLineEnds;
    QString out;
};


TEST(PurgeTexte, CleansEveryFieldAsItsCallerAsks)
{
    // Outside the BMP, so it is two QChars (a surrogate pair) but one code point for the cut.
    const QString emoji = QStringLiteral("\U0001F600");
    const Case cases[] = {
        // The argument sets the program's fields and checks use.
        {"password field", QStringLiteral("pa\tss\u0007w\r\nord"), 60, kTab, {}, false, true, QStringLiteral("password")},
        {"server field, 61 characters", QStringLiteral("s").repeated(61), 60, kTab, {}, false, true,
         QStringLiteral("s").repeated(60)},
        {"own addresses while typing", QStringLiteral(" a@b.c,  \"x\" \t d@e.f "), 300, kAddressBans, kBlank, false,
         true, QStringLiteral(" a@b.c x d@e.f ")},
        {"own addresses on commit", QStringLiteral("  a@b.c   d@e.f  "), 300, {}, kBlank, true, true,
         QStringLiteral("a@b.c d@e.f")},
        {"SMTP server field", QStringLiteral("smtp.\nexample.org\u001F"), 60, kTab, {}, false, true,
         QStringLiteral("smtp.example.org")},
        {"signature keeps its lines", QStringLiteral("Line 1\r\nLine\t2\u0001\nEnd"), 300, kTab, {}, false, false,
         QStringLiteral("Line 1\r\nLine2\nEnd")},
        {"account name, 41 characters", QStringLiteral("n").repeated(41), 40, kTab, {}, false, true,
         QStringLiteral("n").repeated(40)},
        {"composer address field", QStringLiteral("\"Bob\" <b@c.d>,\tx@y.z"), 300, kComposerBans, {}, false, true,
         QStringLiteral("Bob <b@c.d>,x@y.z")},
        {"subject field", QStringLiteral("Re:\tHello\r\nworld"), 55, kTab, {}, false, true,
         QStringLiteral("Re:Helloworld")},
        {"address list before it is taken apart", QStringLiteral("  x@y.z ,\t  a@b.c  \r\n"), 0, {}, kBlank, true,
         true, QStringLiteral("x@y.z ,\t a@b.c")},

        // Limits.
        {"empty", QString(), 60, kTab, kBlank, true, true, QString()},
        {"blanks only", QStringLiteral("     "), 0, {}, kBlank, true, true, QString()},
        {"NUL goes in every mode", QString::fromUtf16(u"a\0b", 3), 0, {}, {}, false, false, QStringLiteral("ab")},
        {"DEL and beyond stay", QStringLiteral("a\u007F\u0080é\u00A0z"), 0, {}, {}, false, true,
         QStringLiteral("a\u007F\u0080é\u00A0z")},
        {"300 accented letters fit 300", QStringLiteral("é").repeated(300), 300, kTab, {}, false, true,
         QStringLiteral("é").repeated(300)},
        {"no limit", QStringLiteral("x").repeated(5000), 0, kTab, {}, false, true, QStringLiteral("x").repeated(5000)},
        {"negative limit", QStringLiteral("x").repeated(70), -1, kTab, {}, false, true, QStringLiteral("x").repeated(70)},
        {"the cut counts a surrogate pair as one", QStringLiteral("n").repeated(39) + emoji + QStringLiteral("zz"), 40,
         kTab, {}, false, true, QStringLiteral("n").repeated(39) + emoji},
        {"the cut never splits a pair", QStringLiteral("n").repeated(40) + emoji, 40, kTab, {}, false, true,
         QStringLiteral("n").repeated(40)},
        {"collapse ignores case", QStringLiteral("xaAaAy"), 0, {}, QStringLiteral("a"), false, false,
         QStringLiteral("xay")},
        {"trim without collapse set trims nothing", QStringLiteral("  a  "), 0, {}, {}, true, true,
         QStringLiteral("  a  ")},
        {"trim ignores case", QStringLiteral("AaxAa"), 0, {}, QStringLiteral("a"), true, true, QStringLiteral("x")},
        {"a removed character given as a pair", QStringLiteral("a") + emoji + QStringLiteral("b"), 0, emoji, {}, false,
         true, QStringLiteral("ab")},
        {"the cut comes after the trim", QStringLiteral("ab cd"), 3, {}, kBlank, true, true, QStringLiteral("ab ")},
    };
    for (const Case &c : cases) {
        const QString got = Fncts::PurgeTexte(c.in, c.max, c.remove, c.collapse, c.trim, c.dropLineEnds);
        EXPECT_EQ(got, c.out) << c.name;
        // A field's change handler writes the result back, which runs the
        // cleaning once more: that second run must change nothing.
        if (!c.trim) {
            // Cases with trim are left out because a cut can leave a blank at the end: "ab cd" cut
            // to 3 gives "ab ", which a second trim would shorten.
            EXPECT_EQ(Fncts::PurgeTexte(got, c.max, c.remove, c.collapse, c.trim, c.dropLineEnds), got) << c.name;
        }
    }
}

TEST(PurgeTexte, RemovesEveryControlCharacterButTabAndLineEnds)
{
    // NUL is covered by the table. With both flags off, each other C0 control is removed, while
    // tab, LF and CR stay because dropLineEnds is false.
    for (char16_t c = 1; c < 0x20; ++c) {
        const QString in = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
        const bool kept = c == u'\t' || c == u'\n' || c == u'\r';
        EXPECT_EQ(Fncts::PurgeTexte(in, 0, {}, {}, false, false), kept ? in : QStringLiteral("ab")) << int(c);
    }
}

} // namespace
