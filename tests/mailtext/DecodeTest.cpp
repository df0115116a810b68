#include "mailtext/AppText.h"
#include "support/ErrorCapture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using testsupport::ErrorCapture;

// Decoding as the rows say, one row after the other, each step over the
// whole text: the yardstick for the indexed decoder.
QString referenceDecode(const AppText &app, QString t, int type)
{
    for (qsizetype i = 3; i < app.Ascii.size(); ++i) {
        auto step = [&](const QString &code, Qt::CaseSensitivity cs) {
            if (!code.isEmpty())
                t.replace(code, app.Ascii.at(i), cs);
        };
        if (type == 0 || type == 5)
            step(app.Mime.at(i), Qt::CaseInsensitive);
        if (type == 1 || type == 5) {
            step(app.Thtml.at(i), Qt::CaseSensitive);
            step(app.Chtml.at(i), Qt::CaseInsensitive);
        }
    }
    return t;
}

const AppText &shippedTable()
{
    static AppText *app = [] {
        auto *a = new AppText;
        a->CreerTabCodes();
        return a;
    }();
    return *app;
}

QString table(const QString &rows)
{
    return QStringLiteral("h\nh\nh\nh\nh\nh\n"
                          "&#61;\t\t=3D\t=\n"
                          "&#38;\t&amp;\t\t&\n"
                          "&#59;\t\t\t;\n"
                          "&#9;\t\t=09\tchr(9)\n"
                          "&#10;\t\t=0A\tchr(10)\n"
                          "&#13;\t\t=0D\tchr(13)\n"
                          "&#27;\t\t=1B\tchr(27)\n"
                          "&#34;\t&quot;\t=22\t\"\n")
        + rows;
}

struct Snippet {
    QString in;
    QString out;
};

TEST(DecodeTexte, RealWorldSnippetsThroughTheShippedTable)
{
    const Snippet cases[] = {
        {"Caf=C3=A9 cr=C3=A8me br=C3=BBl=C3=A9e", "Café crème brûlée"},
        {"caf=c3=a9", "café"},                                  // codes in small letters
        {"l=E2=80=99=C3=A9t=C3=A9 =E2=80=94 =E2=82=AC5", "l’été — €5"}, // 3-byte before 2-byte
        {"=E2=80=9Cquoted=E2=80=9D =E2=80=A6", "“quoted” …"},
        {"Latin-1: d=E9j=E0 vu, =A9 2024", "Latin-1: déjà vu, © 2024"},
        {"Windows: l=92=E9t=E9 =93ok=94 =80 =96", "Windows: l’été “ok” € –"},
        {"=C5=93uvre, =C5=92", "œuvre, Œ"},
        {"Re=3A_Caf=C3=A9=2C_th=C3=A9", "Re:_Café,_thé"},     // encoded-word punctuation
        {"a=3D1 and =3D=C3=A9", "a=1 and =é"},
        {"=3DE9 stays escaped", "=E9 stays escaped"},          // "=" comes back last
        {"=3D3D", "=3D"},
        {"&eacute;t&eacute; &Eacute;cole", "été École"},
        {"&EACUTE; &Eacute; &eAcute;", "&EACUTE; É &eAcute;"},  // named entities exactly
        {"&#233;&#xE9;&#XE9;&#xe9;", "éééé"},                   // numeric ones ignoring case
        {"&rsquo;&#8217;&#x2019;&#146;", "’’’’"},
        {"&lt;b&gt; &quot;x&quot; &#39;y&apos;", "<b> \"x\" 'y'"},
        {"a&nbsp;b=C2=A0c", "a\u00A0b\u00A0c"},
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&amp;eacute; is how you write &eacute;", "&eacute; is how you write é"},
        {"&amp;#233;", "&#233;"},
        {"&#38;amp;", "&"},   // rows 0 to 2 come last: "&" then "amp;" meet row 1
        {"zero=E2=80=8Bwidth", "zero\u200Bwidth"},
        {"line=0D=0Anext=09tab", "line\r\nnext\ttab"},
        {"plain text, nothing to do", "plain text, nothing to do"},
        {"", ""},
        {"=", "="},
        {"=C3", "Ã"},
        {"&", "&"},
        {"&#", "&#"},
    };
    const AppText &app = shippedTable();
    for (const Snippet &c : cases) {
        EXPECT_EQ(app.DecodeTexte(c.in, 5), c.out) << c.in.toStdString();
        EXPECT_EQ(referenceDecode(app, c.in, 5), c.out) << "reference: " << c.in.toStdString();
    }
}

TEST(DecodeTexte, TypesZeroAndOneDecodeOnlyTheirOwnCodes)
{
    const AppText &app = shippedTable();
    const QString mixed = QStringLiteral("=C3=A9 &eacute; &#233;");
    EXPECT_EQ(app.DecodeTexte(mixed, 0), QStringLiteral("é &eacute; &#233;"));
    EXPECT_EQ(app.DecodeTexte(mixed, 1), QStringLiteral("=C3=A9 é é"));
    EXPECT_EQ(app.DecodeTexte(mixed, 5), QStringLiteral("é é é"));
}

TEST(DecodeTexte, EncodingReplacesCharactersExactlyFromRowZero)
{
    // Rows 0 to 2 encode first, and what they put in is searched by the
    // rows after them: "=" becomes "&#61;", whose "&" and ";" rows 1 and 2
    // encode again. The "=" opening a later row's code is left alone.
    AppText app;
    app.CreerTabCodesFromText(table(QStringLiteral("&#233;\t&eacute;\t=C3=A9\té\n"
                                                   "\t\t=C3=89\tÉ\n"
                                                   "&#8217;\t\t\t’\n")));
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("a=é"), 2), QStringLiteral("a=3D=C3=A9"));
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("É’"), 2), QStringLiteral("=C3=89’"));  // ’ has no code
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("a=é"), 3), QStringLiteral("a&#38&#59;#61&#59;&#233;"));
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("É’"), 3), QStringLiteral("=C3=89&#8217;")); // É has no reference
}

TEST(DecodeTexte, UnknownTypeIsReportedAndChangesNothing)
{
    const AppText &app = shippedTable();
    for (int type : {4, -1, 6, 32767}) {
        ErrorCapture capture;
        EXPECT_EQ(app.DecodeTexte(QStringLiteral("=C3=A9"), type), QStringLiteral("=C3=A9"));
        EXPECT_EQ(capture.texts, QStringList{"Error ! Please contact the authors, PrefsCharger\n"
                                             "DecodeText : Wrong Decode texte : "
                                             + QString::number(type)});
    }
}

TEST(DecodeTexte, WithoutCopiesRowsZeroToTwoAreNeverDecoded)
{
    AppText app;
    ErrorCapture capture;
    QString rows = table(QStringLiteral("&#233;\t&eacute;\t=C3=A9\té\n"));
    rows.replace(QStringLiteral("&#34;\t&quot;\t=22\t\""), QStringLiteral("&#34;\t&quot;\t=22\tq"));
    app.CreerTabCodesFromText(rows);
    ASSERT_EQ(capture.texts.size(), 1);
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("=3D&amp;=C3=A9&quot;"), 5), QStringLiteral("=3D&amp;éq"));
    // Encoding leaves out the last three rows: here "é" and the two before it.
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("=é"), 2), QStringLiteral("=3Dé"));
}

TEST(DecodeTexte, ChangedListsAreSeenByTheNextCall)
{
    AppText app;
    app.CreerTabCodesFromText(table(QStringLiteral("&#233;\t&eacute;\t=C3=A9\té\n")));
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("=C3=A9=C3=A8"), 5), QStringLiteral("é=C3=A8"));
    app.Mime[8] = QStringLiteral("=C3=A8");
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("=C3=A9=C3=A8"), 5), QStringLiteral("=C3=A9é"));
    app.Chtml.append(QStringLiteral("&#232;"));
    app.Thtml.append(QString());
    app.Mime.append(QStringLiteral("=C3=A9"));
    app.Ascii.append(QStringLiteral("è"));
    EXPECT_EQ(app.DecodeTexte(QStringLiteral("=C3=A9=C3=A8&#232;"), 5), QStringLiteral("èéè"));
}

// ---- The indexed decoder against the row-by-row one ---------------------------

// Random texts made of codes (whole, cut, in mixed capitals), the characters
// codes are made of, and characters whose case folding is unusual (the
// Kelvin sign folds to "k", the long s to "s"), surrogates alone or paired.
class Corpus {
public:
    Corpus(const AppText &app, unsigned seed) : rng_(seed)
    {
        for (const QStringList *list : {&app.Chtml, &app.Thtml, &app.Mime})
            for (const QString &code : *list)
                if (!code.isEmpty())
                    codes_.push_back(code);
    }

    QString text()
    {
        QString t;
        const int pieces = pick(40) + 1;
        for (int i = 0; i < pieces; ++i)
            t += piece();
        return t;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    QString mixCase(QString s)
    {
        for (QChar &c : s)
            if (pick(3) == 0)
                c = c.isUpper() ? c.toLower() : c.toUpper();
        return s;
    }

    QString piece()
    {
        static const QStringList bits = {
            "=", "&", "#", ";", "x", "X", "=3D", "3D", "&amp;", "&#", "=C3", "=E2=80", "A9", "e", "E",
            " ", "\n", "é", "\u00A0", "\u212A", "\u017F", "\u0130", "\u0131", "\u00DF", "😀",
            QString(QChar(0xD83D)), QString(QChar(0xDE00)), "k", "K", "s", "S", "i", "I"};
        // Characters that rows write and the rest of codes they may complete.
        static const QStringList cascades = {
            "&#38;", "=26", "&#x26;", "&#61;", "=3D", "&#x3D;", "&#35;", "=23", "&#59;", "=3B", "&#101;",
            "amp;",  "#233;", "eacute;", "3D", "E9", "C3=A9", "26", "#38;", "x26;", "23", "#x3D;", "61;", "acute;"};
        const QString &code = codes_[std::size_t(pick(int(codes_.size())))];
        switch (pick(7)) {
        case 6:
            return cascades.at(pick(int(cascades.size())));
        case 0:
        case 1:
            return code;
        case 2:
            return mixCase(code);
        case 3:
            return code.left(pick(int(code.size())) + 1);
        case 4:
            return code.mid(pick(int(code.size())));
        default:
            return bits.at(pick(int(bits.size())));
        }
    }

    std::mt19937 rng_;
    std::vector<QString> codes_;
};

TEST(DecodeTexte, IndexedDecodingEqualsRowByRowOnTheShippedTable)
{
    const AppText &app = shippedTable();
    Corpus corpus(app, 20240611);
    for (int i = 0; i < 1500; ++i) {
        const QString t = corpus.text();
        for (int type : {0, 1, 5})
            ASSERT_EQ(app.DecodeTexte(t, type), referenceDecode(app, t, type)) << "type " << type << ": "
                                                                                << t.toStdString();
    }
}

TEST(DecodeTexte, IndexedDecodingEqualsRowByRowOnATrickyTable)
{
    // Codes beginning with letters that other characters fold to, codes
    // with non-ASCII characters and surrogates, codes inside later codes,
    // rows that write other rows' codes, rows that remove their code, the
    // same code in two capitals.
    AppText app;
    {
        ErrorCapture capture; // the one-character code is reported
        app.CreerTabCodesFromText(table(QStringLiteral("kq\tKq\t=k\ts\n"
                                                       "\tsS\t=s=\t=k\n"
                                                       "é;\t\t=é\tk\n"
                                                       "ab\tAB\t\t\n"
                                                       "b\t\t=ab\tab\n"
                                                       "\tİ\t\tx\n"
                                                       "ı\t&ss;\t\t&Kq\n"
                                                       "a\t\t=\taa\n"
                                                       "😀\t\t\te\n"
                                                       "\tk\t=3D=3D\t=3\n"
                                                       "=3Dk\t&ab;\t=ss\t;\n")));
    }
    ASSERT_EQ(app.Ascii.size(), 8 + 11 + 3);
    Corpus corpus(app, 7);
    for (int i = 0; i < 20000; ++i) {
        const QString t = corpus.text();
        for (int type : {0, 1, 5})
            ASSERT_EQ(app.DecodeTexte(t, type), referenceDecode(app, t, type)) << "type " << type << ": "
                                                                                << t.toStdString();
    }
}

// ---- NettoieIso -------------------------------------------------------------------

// The opening removal as a loop over the text itself.
QString referenceNettoieIso(QString t)
{
    qsizetype p = t.indexOf(QStringLiteral("=?"));
    while (p >= 0) {
        const qsizetype q = t.indexOf(u'?', p + 2);
        if (q >= 0 && q + 2 < t.size() && t.at(q + 2) == u'?') {
            t.remove(p, q + 3 - p);
            p = t.indexOf(QStringLiteral("=?"), p);
        } else {
            p = t.indexOf(QStringLiteral("=?"), p + 2);
        }
    }
    return t;
}

TEST(NettoieIso, StripsTheOpeningOfEncodedWords)
{
    const Snippet cases[] = {
        {"=?UTF-8?Q?Caf=C3=A9?=", "Caf=C3=A9?="},
        {"=?utf-8?b?Q2Fmw6k=?= et =?ISO-8859-1?Q?d=E9j=E0?=", "Q2Fmw6k=?= et d=E9j=E0?="},
        {"no encoded word", "no encoded word"},
        {"a =? b", "a =? b"},                    // no "?" after: kept
        {"=?", "=?"},
        {"x=?UTF-8?Q", "x=?UTF-8?Q"},            // cut short: left whole
        {"=?UTF-8?Q?", ""},
        {"=??Q?x?=", "x?="},                     // empty charset name
        {"=?a?bc=?u?Q?z?=", "=?a?bcz?="},        // first kept, search goes on
        {"=?a?Q?=?b?B?x?=", "x?="},              // text moved up is searched too
        {"=?a?Q?=?b?Bx", "=?b?Bx"},
        {"=?=?=?=?", "=?"},
    };
    for (const Snippet &c : cases) {
        EXPECT_EQ(AppText::NettoieIso(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(referenceNettoieIso(c.in), c.out) << "reference: " << c.in.toStdString();
    }
}

TEST(NettoieIso, OnePassEqualsTheLoopOnRandomTexts)
{
    std::mt19937 rng(99);
    const QString alphabet = QStringLiteral("=?=?Qab");
    for (int i = 0; i < 20000; ++i) {
        QString t;
        const int n = std::uniform_int_distribution<int>(0, 24)(rng);
        for (int j = 0; j < n; ++j)
            t += alphabet.at(std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(rng));
        ASSERT_EQ(AppText::NettoieIso(t), referenceNettoieIso(t)) << t.toStdString();
    }
}

TEST(NettoieIso, HugeTextsEndQuickly)
{
    // Removing the openings one by one from the text would move the rest of
    // it each time: these would take minutes.
    EXPECT_EQ(AppText::NettoieIso(QStringLiteral("=?x?Q?").repeated(300000) + QStringLiteral("tail")),
              QStringLiteral("tail"));
    const QString unclosed = QStringLiteral("=?ab?c").repeated(300000) + QStringLiteral("=?") + QString(1000000, u'a')
                             + QStringLiteral("?x");
    EXPECT_TRUE(AppText::NettoieIso(unclosed) == unclosed);
}

// ---- YaCaractAccent ----------------------------------------------------------------

TEST(YaCaractAccent, FindsTheListedCharactersOnly)
{
    const struct {
        QString text;
        bool found;
    } cases[] = {
        {"plain ASCII text, 100% <ok>", false},
        {"", false},
        {"no\u00A0break", true},
        {"price: 5\u20AC", true},
        {"wait\u2026", true},
        {"a \u2260 b", true},
        {"caf\u00E9", true},
        {"\u0178", true},
        {"\u00FF", true},
        {"stra\u00DFe", false},      // not in the list
        {"\u0107\u0142", false},     // other accented letters are not either
        {"\u00A7 3", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppText::YaCaractAccent(c.text), c.found) << c.text.toStdString();
}

} // namespace
