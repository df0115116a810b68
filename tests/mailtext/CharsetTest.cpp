/*
 * Checks how AppText turns the charset names found in mail text into encoding labels, through two
 * lookups: CherchEncod2 on a bare text, and ChercheEncod on a message where either the plain or
 * the HTML part is wanted and a second text may be given. One AppText is built for the whole
 * suite, with CreerEncodTab called before CreerEncodPopup, and every test only reads it. Each test
 * runs a table of cases and streams the input with each expectation, so one failing case does not
 * hide the others. ISOLatin1 is the label every case expects when no name is found.
 */
#include "mailtext/AppText.h"

#include <gtest/gtest.h>

namespace {

// Fixture that owns the single AppText the tests of this suite share.
class Charset : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the encoding table is built once and not
    // per case.
    static void SetUpTestSuite()
    {
        app = new AppText;
        app->CreerEncodTab();
        app->CreerEncodPopup(nullptr);
    }
    static void TearDownTestSuite()
    {
        // The pointer is set back to null after the delete so nothing left in the binary can reach
        // the freed object.
        delete app;
        app = nullptr;
    }
    // Static, so every test of the suite sees the same object; none of them changes it.
    static AppText *app;
};
AppText *Charset::app = nullptr;

// One input text for CherchEncod2 and the label it must give.
struct NameCase {
    QString text;
    QString label;
};

// The expectations: a name matches only where its text ends, so "utf-80" finds nothing and gives
// ISOLatin1; case and quotes do not matter; and when two names occur, the one whose entry comes
// first in the list wins, whatever their places. In "iso-8859-15; utf-8" the Latin-9 name comes
// first in the text, yet UTF8 is expected.
TEST_F(Charset, NameCountsOnlyWhereItEndsAndListOrderBreaksTies)
{
    // The last case puts the name after 40000 spaces, so the whole text must be searched and not
    // only its start.
    const NameCase cases[] = {
        {"UTF-8", "UTF8"},
        {"charset=\"utf-8\"", "UTF8"},
        {"\"Iso-8859-1\"", "ISOLatin1"},
        {"iso-8859-1", "ISOLatin1"},
        // A longer name that begins with an earlier entry's name is itself.
        {"iso-8859-15", "ISOLatin9"},
        {"iso-8859-10", "ISOLatin6"},
        {"utf-16be", "UTF16BE"},
        {"UTF-32LE", "UTF32LE"},
        {"utf-80", "ISOLatin1"},
        // The first occurrence is part of a longer name; the second counts.
        {"utf-16le or utf-16", "UTF16"},
        // Of two names, the entry earlier in the list wins, wherever it is.
        {"iso-8859-15; utf-8", "UTF8"},
        {"iso-8859-2, iso-8859-1", "ISOLatin1"},
        {"windows-1252", "WindowsANSI"},
        {"=?koi8-r?B?", "KOI8_R"},
        {"", "ISOLatin1"},
        {"no name here", "ISOLatin1"},
        {QString(40000, QLatin1Char(' ')) + "utf-8", "UTF8"},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(app->CherchEncod2(c.text).label, c.label) << c.text.left(40).toStdString();
}

// One ChercheEncod case: what names it in the output, html picks the part, first and second are
// the two texts, label is the expected result.
struct PartCase {
    const char *what;
    bool html;
    QString first;
    QString second;
    QString label;
};

// Both parts name different charsets, so the label shows which part's keyword was read.
const QString kPlainThenHtml = QStringLiteral(
    "From: Alice <alice@example.org>\r\n"
    "Content-Type: multipart/alternative; boundary=\"b1\"\r\n\r\n"
    "--b1\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
    "Bonjour, l'=C3=A9t=C3=A9 arrive.\r\n"
    "--b1\r\n"
    "Content-Type: text/html; charset=\"iso-8859-15\"\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
    "<html><body>Bonjour, l'=E9t=E9 arrive.</body></html>\r\n");

// The HTML part comes first, and its type line is in capitals while the plain one is in lower
// case.
const QString kHtmlThenPlain = QStringLiteral(
    "Content-Type: multipart/alternative; boundary=\"b2\"\r\n\r\n"
    "--b2\r\n"
    "CONTENT-TYPE: TEXT/HTML; charset=windows-1252\r\n\r\n"
    "<p>Prix : 10 =80</p>\r\n"
    "--b2\r\n"
    "content-type: text/plain; charset=us-ascii\r\n\r\n"
    "Prix : 10 EUR\r\n");

// Quoted-printable HTML whose type line names no charset: the meta tags do.
const QString kQpMetaQuoted = QStringLiteral(
    "Content-Type: text/html\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
    "<html><head><meta charset=3D\"utf-8\"></head><body>=C3=A9</body></html>\r\n");
// The keyword sits inside a meta content value, escaped as charset=3D with no quote after it.
const QString kQpMetaBare = QStringLiteral(
    "Content-Type: text/html\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
    "<meta http-equiv=3D\"Content-Type\" content=3D\"text/html; charset=3Dwindows-1251\">\r\n");

// Single-part messages without a type line of the wanted kind.
const QString kTwoKeywords = QStringLiteral(
    "Content-Type: multipart/related; charset=us-ascii\r\n\r\n"
    "<meta content=\"text/html; charset=koi8-r\">\r\n");
// Only the multipart header names a charset, and no HTML type line follows.
const QString kOneKeyword = QStringLiteral("Content-Type: multipart/related; charset=iso-8859-2\r\n\r\n<p>x</p>\r\n");

// The plain part's only keyword lies beyond the HTML type line.
const QString kPlainWithoutCharset = QStringLiteral(
    "Content-Type: text/plain\r\n\r\nhello\r\n"
    "Content-Type: text/html; charset=utf-8\r\n\r\n<p>hello</p>\r\n");

// Cases mark the rules these expectations set: a type line counts only with a blank after the
// colon, the keyword is looked for in a fixed window after that line, and inside the window list
// order decides again, so "x=utf-8" beats the quoted iso-8859-2. A name that the window's end cuts
// short is not taken as a shorter name, and the second text is searched only when the first gives
// nothing.
TEST_F(Charset, FindsTheKeywordOfTheWantedPart)
{
    const PartCase cases[] = {
        {"plain part, plain first", false, kPlainThenHtml, "", "UTF8"},
        {"HTML part, plain first", true, kPlainThenHtml, "", "ISOLatin9"},
        {"HTML part, HTML first, type line in capitals", true, kHtmlThenPlain, "", "WindowsANSI"},
        {"plain part, HTML first", false, kHtmlThenPlain, "", "ASCII"},
        {"quoted-printable equals sign and quote", true, kQpMetaQuoted, "", "UTF8"},
        {"quoted-printable equals sign", true, kQpMetaBare, "", "WindowsCyrillic"},
        {"no HTML type line, two keywords: the second", true, kTwoKeywords, "", "KOI8_R"},
        {"no HTML type line, one keyword", true, kOneKeyword, "", "ISOLatin2"},
        {"plain keyword beyond the HTML type line, no second text", false, kPlainWithoutCharset, "", "ISOLatin1"},
        {"plain keyword beyond the HTML type line, second text", false, kPlainWithoutCharset,
         "Content-Type: text/plain; charset=\"koi8-r\"\r\n", "KOI8_R"},
        {"nothing in the first text: the second from its start", false, "Subject: hi\r\n\r\nhi\r\n",
         "Content-Type: text/plain; charset=3D\"UTF-16LE\"\r\n", "UTF16LE"},
        {"HTML part, no keyword, empty second text", true, "Content-Type: text/html\r\n\r\n<p>x</p>", "",
         "ISOLatin1"},
        {"type line without the blank is not one", false,
         "Content-Type: text/html; charset=utf-8\r\nContent-Type:text/plain; charset=koi8-r\r\n", "", "ISOLatin1"},
        {"the same with the blank", false,
         "Content-Type: text/html; charset=utf-8\r\nContent-Type: text/plain; charset=koi8-r\r\n", "", "KOI8_R"},
        {"the window runs into the next parameter", false,
         "Content-Type: text/plain; charset=\"iso-8859-2\"; x=utf-8\r\n", "", "UTF8"},
        {"a name cut by the window's end is not a shorter name", false,
         "Content-Type: text/plain; charset=             utf-16be\r\n", "", "ISOLatin1"},
        {"a keyword at the very end", false, "Content-Type: text/plain; charset=", "", "ISOLatin1"},
        {"empty texts", true, "", "", "ISOLatin1"},
    };
    // The description is streamed with each expectation, so a failure names its case.
    for (const PartCase &c : cases)
        EXPECT_EQ(app->ChercheEncod(c.html, c.first, c.second).label, c.label) << c.what;
}

} // namespace
