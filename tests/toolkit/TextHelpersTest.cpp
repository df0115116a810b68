/*
 * Checks four text helpers, each driven by a case table: cutting text at markers, removing bytes
 * invalid in a given encoding, rebuilding typed text from a text document, and taking a file's
 * last extension. ErrorCapture and BeepCounter catch anything the helpers report, so valid input
 * must report nothing and a bad part request exactly one message. One timed test guards against
 * slow cleaning of long texts.
 */
#include "toolkit/TextHelpers.h"

#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Turns a UTF-8 source literal into a QString so that non-ASCII characters in the tables reach the
// helpers intact.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(FracTexte, GivesThePartsBetweenMarkers)
{
    struct Case {
        const char *text;
        int part;
        const char *expected;
    };
    // Parts are numbered from 1 and split at each "¿%" pair. With no marker, part 1 is the whole
    // text. A marker at the start or end, or two markers in a row, yields an empty part.
    const Case cases[] = {
        {"L'adresse email “¿%” n'est pas valide.", 1, "L'adresse email “"},
        {"L'adresse email “¿%” n'est pas valide.", 2, "” n'est pas valide."},
        {"no marker at all", 1, "no marker at all"},
        {"¿%starts with it", 1, ""},
        {"¿%starts with it", 2, "starts with it"},
        {"a¿%b¿%c¿%d¿%e", 5, "e"},
        {"a¿%b¿%c¿%d¿%e", 3, "c"},
        {"a¿%¿%c", 2, ""},
        {"ends with it¿%", 2, ""},
        // "¿" or "%" alone is no marker
        {"50% ¿ 1¿%2", 1, "50% ¿ 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " part " << c.part);
        testsupport::ErrorCapture errors;
        EXPECT_EQ(Fncts::FracTexte(u(c.text), c.part), u(c.expected));
        // Valid parts, empty ones included, report nothing.
        EXPECT_TRUE(errors.texts.isEmpty());
    }
}

TEST(FracTexte, AMissingPartIsReportedAndGivesNothing)
{
    struct Case {
        const char *text;
        int part;
    };
    // Part numbers above the count, zero and negative numbers all give a null string.
    const Case cases[] = {
        {"before¿%after", 3}, {"before¿%after", 0}, {"before¿%after", -1}, {"no marker", 2}, {"", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " part " << c.part);
        testsupport::ErrorCapture errors;
        EXPECT_EQ(Fncts::FracTexte(u(c.text), c.part), QString());
        ASSERT_EQ(errors.texts.size(), 1);
        // The single report names the part number, then the whole text after a line holding one
        // space.
        EXPECT_EQ(errors.texts.first(), QStringLiteral("Error ! Please contact the authors.\nFracTexte. Partie = ")
                                            + QString::number(c.part) + QStringLiteral("\n \n") + u(c.text));
    }
}

TEST(NettoiBadEncod, KeepsEveryValidCharacterAndDropsOnlyBadBytes)
{
    struct Case {
        const char *internetName;
        const char *name;
        QByteArray text;
        QByteArray expected;
    };
    // Each case names the encoding by its internet name and gives the bytes before and after. Only
    // invalid units are removed, and every valid character, NUL included, stays in place and
    // order.
    const Case cases[] = {
        {"UTF-8", "empty", "", ""},
        {"UTF-8", "valid ASCII untouched", "plain text", "plain text"},
        {"UTF-8", "valid multi-byte untouched", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"UTF-8", "FF in the middle", "ab\xFF" "cd", "abcd"},
        {"UTF-8", "FF at the start", "\xFF" "abcd", "abcd"},
        {"UTF-8", "FF at the end", "abcd\xFF", "abcd"},
        {"UTF-8", "two FF in a row", "ab\xFF\xFF" "cd", "abcd"},
        {"UTF-8", "a single bad byte", "\xFF", ""},
        {"UTF-8", "Latin-1 text read as UTF-8", "caf\xE9 au lait", "caf au lait"},
        {"UTF-8", "Latin-1 letters before multi-byte", "\xE9t\xE9 \xC3\xA0 Paris", "t \xC3\xA0 Paris"},
        {"UTF-8", "truncated sequence at the end", "euro \xE2\x82", "euro "},
        {"UTF-8", "truncated sequence before a valid one", "\xE2\x82\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"UTF-8", "lone continuation bytes", "a\x80\xBF" "b", "ab"},
        {"UTF-8", "overlong slash", "a\xC0\xAF" "b", "ab"},
        {"UTF-8", "encoded surrogate", "a\xED\xA0\x80" "b", "ab"},
        {"UTF-8", "above U+10FFFF", "a\xF4\x90\x80\x80" "b", "ab"},
        {"UTF-8", "broken lead then ASCII", "x\xE2\x82" "y\xC3\xA9", "xy\xC3\xA9"},
        {"UTF-8", "NUL bytes are characters", QByteArray("a\0b\xFF", 4), QByteArray("a\0b", 3)},
        {"US-ASCII", "a byte above 127", "caf\xE9 au lait", "caf au lait"},
        {"UTF-16LE", "an odd byte at the end is half a character", QByteArray("a\0b\0c", 5), QByteArray("a\0b\0", 4)},
        // Dropped as a whole unit, so what follows keeps its alignment.
        {"UTF-16LE", "a lone high surrogate", QByteArray("\x3D\xD8" "a\0\x3D\xD8\x00\xDE", 8), QByteArray("a\0\x3D\xD8\x00\xDE", 6)},
        // The mark sets the order of every later character, whatever the
        // machine's order.
        {"UTF-16", "a lone low surrogate after a big-endian mark", QByteArray("\xFE\xFF\0a\xDC\x00\xD8\x3D\xDE\x00", 10),
         QByteArray("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8)},
        {"UTF-32BE", "a value past U+10FFFF and a cut unit", QByteArray("\0\0\0a\0\x11\0\0\0\0\0b\0\0", 14), QByteArray("\0\0\0a\0\0\0b", 8)},
        {"GBK", "a lead byte without its second byte", "\xD6\xD0\xCE \xCE\xC4 ok", "\xD6\xD0 \xCE\xC4 ok"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.internetName << ": " << c.name);
        // The encoding must exist and be convertible, or the case would test nothing.
        const platform::TextEncoding encoding = platform::encodingByInternetName(QString::fromLatin1(c.internetName));
        ASSERT_FALSE(encoding.isNull());
        ASSERT_TRUE(encoding.canConvert());
        testsupport::BeepCounter beeps;
        const QByteArray cleaned = Fncts::NettoiBadEncod(c.text, encoding);
        EXPECT_EQ(cleaned, c.expected);
        // The output must pass the encoding's own validity check, and cleaning must not beep.
        EXPECT_TRUE(encoding.isValidData(cleaned));
        EXPECT_EQ(beeps.count(), 0);
    }
}

TEST(NettoiBadEncod, IsLinearOnALongText)
{
    // A history-sized text with a stray byte on every line: a pass that
    // rescans from each bad byte would take minutes here.
    QByteArray line("Mon, 13 Mar 2023 \xC3\xA9t\xC3\xA9 spam@example.org \xE9 deleted\n");
    // The expected text is built the same way with the stray byte removed from each line, so the
    // check is exact as well as timed.
    QByteArray text;
    QByteArray expected;
    QByteArray cleanLine = line;
    cleanLine.replace("\xE9 deleted", " deleted");
    for (int i = 0; i < 20000; ++i) {
        text += line;
        expected += cleanLine;
    }
    QElapsedTimer timer;
    timer.start();
    const QByteArray cleaned = Fncts::NettoiBadEncod(text, platform::encodingUtf8());
    EXPECT_EQ(cleaned, expected);
    EXPECT_LT(timer.elapsed(), 5000);
}

// A document written as a text area's user writes it: the text typed, a
// new paragraph (Return), a line break inside a paragraph (Shift+Return).
TEST(typedText, ReadsADocumentAsItWasTyped)
{
    // insertBlock starts a new paragraph and QChar::LineSeparator breaks a line inside one.
    // typedText turns both kinds of break in the raw text into "\n", and two insertBlock calls
    // make an empty paragraph, hence "\n\n".
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(u("Bonjour\u00a0! Ça va\u00a0?"));
    c.insertBlock();
    c.insertText(u("Deux\u202fpoints\u00a0:") + QChar(QChar::LineSeparator) + u("une ligne\ufffc"));
    c.insertBlock();
    c.insertBlock();
    c.insertText(u("fin\t; "));
    // The non-breaking and narrow spaces, the object mark and the tab stay as they are, and only
    // the breaks change.
    const QString typed = u("Bonjour\u00a0! Ça va\u00a0?\nDeux\u202fpoints\u00a0:\nune ligne\ufffc\n\nfin\t; ");
    EXPECT_EQ(Fncts::typedText(doc.toRawText()), typed);
    // Set from a text, a document reads back as that text.
    doc.setPlainText(typed);
    EXPECT_EQ(Fncts::typedText(doc.toRawText()), typed);
    // The marks around a frame end lines as well.
    EXPECT_EQ(Fncts::typedText(u("a\ufdd0b\ufdd1c")), u("a\nb\nc"));
}

TEST(Extension_f, GivesTheLastExtensionWithItsDot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    // Empty files are created so these names exist on disk, while "ARCHIVE.TXT" is not created.
    for (const char *file : {"archive.tar.gz", "noext", "trailing.", ".profile", "..double"}) {
        QFile f(d.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(d.mkdir(QStringLiteral("folder.d")));
    // A symbolic link to the folder, so the cases can check that a link counts like the folder it
    // points to.
    ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("folder.d")), d.filePath(QStringLiteral("link.d"))));

    struct Case {
        const char *name;
        bool foldersHaveNone;
        const char *expected;
    };
    // Only the text after the last dot counts. A name ending in a dot, or whose only dot leads,
    // has none, while "..double" gives ".double". With foldersHaveNone true, a folder or a link to
    // one has none.
    const Case cases[] = {
        {"archive.tar.gz", true, ".gz"},
        {"ARCHIVE.TXT", true, ".TXT"}, // not there: the name alone decides
        {"noext", true, ""},
        {"trailing.", true, ""},
        {".profile", true, ""},
        {"..double", true, ".double"},
        {"folder.d", true, ""},
        {"link.d", true, ""},
        {"folder.d", false, ".d"},
        {"link.d", false, ".d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.foldersHaveNone);
        const platform::FileItem item(d.filePath(QString::fromLatin1(c.name)));
        EXPECT_EQ(Fncts::Extension_f(item, c.foldersHaveNone), QString::fromLatin1(c.expected));
    }
}

} // namespace
