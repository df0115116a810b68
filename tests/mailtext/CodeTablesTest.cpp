/*
 * Tests CreerTabCodesFromText, which reads a tab-separated code table into four parallel lists
 * (Chtml, Thtml, Mime, Ascii), and DecodeTexte, which decodes with them. Each Read builds a fresh
 * AppText, collects the error messages reported while the table is read, and offers the row count
 * and a check that all four lists keep one length. The expectations: six header lines are skipped,
 * the first eight rows must hold fixed characters, a good table gets copies of rows 0 to 2 added
 * at its end, and bad lines are reported up to three times. The last test opens the shipped file
 * by a relative path, so it must run from the directory that holds Resources.
 */
#include "mailtext/AppText.h"
#include "support/ErrorCapture.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using testsupport::ErrorCapture;

// Six lines the reader skips; a table with nothing but these must give no rows.
const QString kHeader = QStringLiteral("h1\nh2\nh3\nh4\nh5\nh6\n");
// Rows 0 to 7 as the reader requires them.
const QString kFirstEight = QStringLiteral("&#61;\t\t=3D\t=\n"
                                           "\t&amp;\t\t&\n"
                                           "&#59;\t\t\t;\n"
                                           "&#9;\t\t=09\tchr(9)\n"
                                           "&#10;\t\t=0A\tchr(10)\n"
                                           "&#13;\t\t=0D\tchr(13)\n"
                                           "&#27;\t\t=1B\tchr(27)\n"
                                           "&#34;\t&quot;\t=22\t\"\n");

// Prefix of every captured message; messages are compared whole, so any change in wording fails
// these tests.
QString errorHead()
{
    return QStringLiteral("Error ! Please contact the authors.\n");
}

QString messageC()
{
    // Compared letter for letter with what the reader reports, so it must be kept exactly as
    // written.
    return errorHead() + "CreerTabCodes, problem with 8 firsts rows, mut be :\n= & ; tab LineFeed CarriageReturn Esc \"";
}

// Reads one table into a fresh AppText, so no case sees the rows of another.
struct Read {
    AppText app;
    QStringList errors;
    explicit Read(const QString &text)
    {
        ErrorCapture capture;
        app.CreerTabCodesFromText(text);
        // The texts are copied out before capture ends with the constructor, so only messages
        // raised while reading are kept.
        errors = capture.texts;
    }
    // Ascii's length stands for the row count; parallel() checks that the other three lists agree
    // with it.
    qsizetype rows() const { return app.Ascii.size(); }
    bool parallel() const
    {
        return app.Chtml.size() == rows() && app.Thtml.size() == rows() && app.Mime.size() == rows();
    }
};

// An empty text, a header alone, or one line all fail the first-eight check and leave every list
// empty.
TEST(CodeTables, HeaderOnlyOrEmptyTableGivesNoRowsAndMessageC)
{
    for (const QString &text : {kHeader, QString(), QStringLiteral("only one line")}) {
        Read r(text);
        EXPECT_EQ(r.rows(), 0);
        EXPECT_TRUE(r.parallel());
        EXPECT_EQ(r.errors, QStringList{messageC()});
        // Nothing to decode with: every type returns its text.
        for (int type : {0, 1, 2, 3, 5})
            EXPECT_EQ(r.app.DecodeTexte(QStringLiteral("a=C3=A9&eacute;é="), type), QStringLiteral("a=C3=A9&eacute;é="));
    }
}

TEST(CodeTables, GoodTableGetsCopiesOfRowsZeroToTwo)
{
    // Mixed line ends, blank lines between rows and at the end: no row, no message.
    QString text = kHeader + kFirstEight + QStringLiteral("\r\n&#233;\t&eacute;\t=C3=A9\té\r\n\r\n"
                                                          "\t\t=E9\té\r\r\n");
    Read r(text);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(" | ").toStdString();
    // 8 fixed rows plus 2 read gives 10; the 3 copies of rows 0 to 2 make 13.
    ASSERT_EQ(r.rows(), 10 + 3);
    EXPECT_TRUE(r.parallel());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.app.Chtml.at(10 + i), r.app.Chtml.at(i));
        EXPECT_EQ(r.app.Thtml.at(10 + i), r.app.Thtml.at(i));
        EXPECT_EQ(r.app.Mime.at(10 + i), r.app.Mime.at(i));
        EXPECT_EQ(r.app.Ascii.at(10 + i), r.app.Ascii.at(i));
    }
    // chr(9) and chr(10) in the fourth field give a tab and a line feed.
    EXPECT_EQ(r.app.Ascii.at(3), QStringLiteral("\t"));
    EXPECT_EQ(r.app.Ascii.at(4), QStringLiteral("\n"));
    EXPECT_EQ(r.app.Ascii.at(8), QStringLiteral("é"));
    // Row 9 has empty first two fields, yet it is kept and its Mime code is read.
    EXPECT_EQ(r.app.Mime.at(9), QStringLiteral("=E9"));
}

// Three ways to break the first eight rows: a wrong character in the quote row, a semicolon in the
// ampersand row, and only seven rows.
TEST(CodeTables, WrongFirstEightRowsGiveMessageCAndNoCopies)
{
    QString seventhWrong = kFirstEight;
    seventhWrong.replace(QStringLiteral("&quot;\t=22\t\""), QStringLiteral("&quot;\t=22\t'"));
    QString swapped = kFirstEight;
    swapped.replace(QStringLiteral("\t&amp;\t\t&\n"), QStringLiteral("\t&amp;\t\t;\n"));
    // Keeps the first seven lines; the é row added below then stands in eighth place.
    const QString sevenRows = kFirstEight.section(u'\n', 0, 6) + u'\n';
    for (const QString &rows : {seventhWrong, swapped, sevenRows}) {
        Read r(kHeader + rows + QStringLiteral("&#233;\t&eacute;\t=C3=A9\té\n"));
        EXPECT_EQ(r.errors, QStringList{messageC()});
        // Every line read is kept but no copies are added: seven rows plus the é row give 7 + 1 =
        // 8.
        EXPECT_EQ(r.rows(), rows.count(u'\n') + 1) << "no copies added";
    }
}

TEST(CodeTables, ShortLinesAndBadCodesAreReportedUpToThreeProblems)
{
    // A three-field line is rejected (message A); a 4-character code is
    // kept and reported (message B); 3, 6, 9 and 12 characters pass; the
    // fourth and later problems are counted, not shown, and once three are
    // counted codes are no longer checked.
    const QString rows = QStringLiteral("a\tb\tc\n"               // line 14: A
                                        "&#1;\t\t=E9=\tx\n"        // line 15: B, kept
                                        "&#2;\t\t=E2=80=99\ty\n"   // 9: fine
                                        "&#3;\t\t=F0=9F=98=80\tz\n" // 12: fine
                                        "&#4;\t\t=C3=A9\tw\n"      // 6: fine
                                        "\tonly two\n"             // line 19: A (third problem)
                                        "x\n"                      // counted, not shown
                                        "&#5;\tn\t=1\tv\n");       // not checked any more, kept
    // Line numbers in messages count from zero with the header: six header lines and eight rows
    // put the first extra line at 14, so the 4-character code is reported as Mime(15).
    Read r(kHeader + kFirstEight + rows);
    ASSERT_EQ(r.errors.size(), 3);
    EXPECT_EQ(r.errors.at(0), errorHead() + "CreerTabCodes, should have at least 3 columns :\n'a\tb\tc'");
    EXPECT_EQ(r.errors.at(1), errorHead() + "Should have 3 characters in code Mime.\nMime(15) = '=E9=' (4 car) &#1; ");
    EXPECT_EQ(r.errors.at(2), errorHead() + "CreerTabCodes, should have at least 3 columns :\n'\tonly two'");
    // Kept rows: the &#1; to &#5; rows, 5 in all; the three lines with too few fields are dropped,
    // and 3 copies are added: 8 + 5 + 3 = 16.
    ASSERT_EQ(r.rows(), 8 + 5 + 3);
    EXPECT_EQ(r.app.Mime.at(8), QStringLiteral("=E9="));
    // Read after the third problem, this 2-character code is kept without a message.
    EXPECT_EQ(r.app.Mime.at(12), QStringLiteral("=1"));
    EXPECT_EQ(r.app.Thtml.at(12), QStringLiteral("n"));
    EXPECT_TRUE(r.parallel());
}

// Each case puts the field in the fourth column of one extra row and checks the character stored
// in Ascii.
TEST(CodeTables, FourthFieldChrFormGivesTheCodePoint)
{
    struct Case {
        QString field;
        QString character;
    };
    const Case cases[] = {
        {"chr(233)", "é"},
        {"chr(10)", "\n"},
        {"chr(65)", "A"},
        {"chr(65x", "A"},          // the last character is dropped unchecked
        {"CHR(66)", "B"},          // "chr(" in any case
        {"chr(67.9)", "C"},        // the fraction is dropped
        {"chr(128512)", "😀"},     // beyond the 16-bit range
        {"chr(x)", QString(QChar(0))},
        {"chr()", QString(QChar(0))},
        {"chr(", QString(QChar(0))},
        {"chr(-5)", QString(QChar::ReplacementCharacter)},      // no such character
        {"chr(55296)", QString(QChar::ReplacementCharacter)},   // a lone surrogate
        {"chr(1114112)", QString(QChar::ReplacementCharacter)}, // beyond Unicode
        {"chrx(65)", "chrx(65)"},  // not the form: taken as it stands
        {"", ""},
    };
    for (const Case &c : cases) {
        // Three empty fields before the one tried; 8 + 1 rows plus 3 copies gives 12.
        Read r(kHeader + kFirstEight + QStringLiteral("\t\t\t") + c.field + u'\n');
        ASSERT_EQ(r.rows(), 9 + 3) << c.field.toStdString();
        EXPECT_EQ(r.app.Ascii.at(8), c.character) << c.field.toStdString();
        EXPECT_TRUE(r.errors.isEmpty());
    }
}

TEST(CodeTables, FieldsAreTakenAsTheyStandAndExtraFieldsIgnored)
{
    // Blanks around fields are kept as they stand, and fields past the fourth are ignored; 8 + 1 +
    // 3 gives 12 rows.
    Read r(kHeader + kFirstEight + QStringLiteral(" &#1; \t &x; \t=41\t A \textra\tmore\n"));
    ASSERT_EQ(r.rows(), 12);
    EXPECT_EQ(r.app.Chtml.at(8), QStringLiteral(" &#1; "));
    EXPECT_EQ(r.app.Thtml.at(8), QStringLiteral(" &x; "));
    EXPECT_EQ(r.app.Ascii.at(8), QStringLiteral(" A "));
}

// Reads the file shipped with the program, through CreerTabCodes, and expects no message.
TEST(CodeTables, ShippedTableReadsWithoutProblems)
{
    AppText app;
    ErrorCapture capture;
    app.CreerTabCodes();
    EXPECT_TRUE(capture.texts.isEmpty()) << capture.texts.join(" | ").toStdString();

    QFile file(QStringLiteral("Resources/Z_ListeCodeUTF8.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // mid(6) drops the header; empty strings from blank lines and from the final line feed give no
    // row, and the 3 copies are added back.
    const QStringList rows = QString::fromUtf8(file.readAll()).split(u'\n').mid(6);
    EXPECT_EQ(app.Ascii.size(), rows.size() - rows.count(QString()) + 3);
    // Makes sure the real file was read and not a nearly empty one.
    EXPECT_GT(app.Ascii.size(), 900);
    // Decoding works through it straight away.
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("Caf=C3=A9 l=E2=80=99=E9t=E9"), 5), QStringLiteral("Café l’été"));
}

} // namespace
