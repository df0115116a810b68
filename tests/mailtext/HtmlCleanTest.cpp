/*
 * Checks two AppText routines: RemplTaT, which replaces spans running from a head to a tail, and
 * NettoieHtml, which turns HTML tags into line ends, rule lines or nothing. Each is restated with
 * simpler operations. referenceRemplTaT repeats EntreTetT and whole-text replacement until the
 * found span stops changing, and referenceNettoieHtml applies a fixed, ordered list of literal and
 * span replacements. Table cases fix the expected texts, seeded random inputs must give identical
 * results from routine and reference, and a newsletter fixture is cleaned and then entity-decoded.
 */
#include "mailtext/AppText.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

// Thirty em dashes and a line end; the full clean-up puts one on each side of a quotation.
const QString kRule = QString(30, QChar(0x2014)) + u'\n';

struct Case {
    const char *what;
    QString in;
    QString out;
};

// ---- RemplTaT -------------------------------------------------------------------------

// Span replacement as a loop of whole-text replacements.
QString referenceRemplTaT(QString t, const QString &head, const QString &tail, bool oneLine, int start,
                          const QString &by)
{
    // The span found from start decides what is replaced: every occurrence of head, that content
    // and tail, in any letter case, becomes by, and then the search runs again. The loop ends when
    // the found content repeats, which includes an empty result when no span remains.
    QString found = AppText::EntreTetT(t, head, tail, oneLine, start, false);
    // With head "<p", tail ">", start 3 and "<p a>x<p b><p a>", the first pass finds " b" and
    // gives "<p a>x|<p a>". The next finds " a", which is replaced at both places to give "|x||".
    // A further pass finds nothing, and one more finds the same nothing and returns.
    for (int pass = 0; pass < 100000; ++pass) {
        t.replace(head + found + tail, by, Qt::CaseInsensitive);
        const QString again = AppText::EntreTetT(t, head, tail, oneLine, start, false);
        if (again == found)
            return t;
        found = again;
    }
    // The cap on passes makes a replacement that never settles fail the test instead of looping
    // forever.
    ADD_FAILURE() << "no end";
    return t;
}

TEST(RemplTaT, RemovesEverySpanFromHeadToTail)
{
    const Case cases[] = {
        {"bare, with attributes, any capitals", "a<p>b<P class=x>c<p style='y'>d<p>e", "abcde"},
        {"none present", "no tags here", "no tags here"},
        {"head catches longer tags", "<pre>x<param v>", "x"},
        {"head without a tail stays", "a<p>b<p c", "ab<p c"},
        {"same span twice, different capitals", "<p A>x<P a>", "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppText::RemplTaT(c.in, QStringLiteral("<p"), QStringLiteral(">"), false, 0, QString()), c.out)
            << c.what;
    // One line only: a tag whose ">" is on a later line is left.
    EXPECT_EQ(AppText::RemplTaT(QStringLiteral("<p\nx>y<p z>"), QStringLiteral("<p"), QStringLiteral(">"), true, 0,
                                QString()),
              QStringLiteral("<p\nx>y"));
    // The start only limits the search; the span found is replaced everywhere.
    EXPECT_EQ(AppText::RemplTaT(QStringLiteral("<p a>x<p b><p a>"), QStringLiteral("<p"), QStringLiteral(">"), false,
                                3, QStringLiteral("|")),
              QStringLiteral("|x||"));
}

TEST(RemplTaT, EqualsTheLoopOnRandomTexts)
{
    std::mt19937 rng(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // The pieces pair letters with their capitals, including é with É and the Kelvin sign with k,
    // and add an emoji stored as two UTF-16 units. Mixing CR LF with LF tests spans and
    // case-insensitive replacement across these boundaries.
    const QStringList bits = {"<p", "<P", "<", "p", ">", "a", "b", "\n", "\r\n", " ", "<p>", "{f", "}", "é", "É",
                              "\u212A", "k", "😀"};
    const struct {
        QString head, tail;
    } spans[] = {{"<p", ">"}, {"<", ">"}, {"<p", "p>"}, {"{f", "}"}, {"p", "a"}, {"<P>", "<p>"}, {"<k", "é>"}};
    // "<" can join the following text to form a new head, and kRule brings a line end that matters
    // when oneLine is set.
    const QStringList replacements = {"", "\n", "\n\n", "x", kRule, "<"};
    for (int i = 0; i < 20000; ++i) {
        QString text;
        for (int j = pick(24); j > 0; --j)
            text += bits.at(pick(int(bits.size())));
        const auto &span = spans[pick(int(std::size(spans)))];
        const QString &by = replacements.at(pick(int(replacements.size())));
        const bool oneLine = pick(2);
        // About two draws in three start at 0; the rest start anywhere up to one past the end of
        // the text.
        const int start = pick(3) == 0 ? pick(int(text.size()) + 2) : 0;
        ASSERT_EQ(AppText::RemplTaT(text, span.head, span.tail, oneLine, start, by),
                  referenceRemplTaT(text, span.head, span.tail, oneLine, start, by))
            << text.toStdString() << " | " << span.head.toStdString() << " | " << by.toStdString() << " | "
            << oneLine << " " << start;
    }
}

// ---- NettoieHtml ---------------------------------------------------------------------

// The clean-up as its list of steps, each a whole-text replacement.
QString referenceNettoieHtml(QString t, bool lineBound, bool light)
{
    const QString le = QStringLiteral("\n");
    // rep replaces every literal occurrence in any letter case; span runs the span replacement,
    // with lineBound deciding whether a tag must close on its own line.
    auto rep = [&](const QString &literal, const QString &by) { t.replace(literal, by, Qt::CaseInsensitive); };
    auto span = [&](const QString &head, const QString &tail, const QString &by) {
        t = referenceRemplTaT(t, head, tail, lineBound, 0, by);
    };
    // Each step sees the text the earlier steps left, so the order matters. Light mode handles
    // only these break forms, the four bare inline pairs and a literal "<BR>", so a tag with
    // attributes such as "<b class=x>" stays.
    rep("</br>", "");
    rep("<br/>", le);
    rep("<br />", le);
    for (const char *tag : {"<B>", "</B>", "<u>", "</u>", "<i>", "</i>", "<s>", "</s>"})
        rep(tag, "");
    if (light) {
        rep("<BR>", le);
        return t;
    }
    for (const char *tag : {"<strong>", "</strong>", "<l>", "</l>", "<em>", "</em>", "<center>"})
        rep(tag, "");
    rep("</center>", le);
    // The bare "<head>" section is removed before titles are handled, so its title goes with it. A
    // head with attributes does not match this literal and leaves its title to the next two steps,
    // which keep the title text followed by a line end.
    span("<head>", "</head>", "");
    span("<style", "</style>", "");
    span("<meta", "</meta>", "");
    span("<title", ">", "");
    rep("</title>", le);
    span("<body", ">", "");
    rep("</body>", "");
    span("<tbody", ">", "");
    rep("</tbody>", "");
    span("<!DOC", ">", "");
    // A comment ends at its first ">", so text after a ">" inside the comment stays.
    span("<!--", ">", "");
    span("<html", ">", "");
    rep("</html>", le);
    span("<img", ">", "");
    rep("</img>", "");
    span("<font", ">", "");
    rep("</font>", "");
    span("{font", "}", "");
    rep("{/font}", "");
    span("<span", ">", "");
    rep("</span>", "");
    // A div gives one line end and any "<BR" tag one. The "<p" head also catches longer tags such
    // as "<pre>", and gives two line ends, so "a<p>b</p>c" becomes a, two line ends, b, two line
    // ends, c.
    span("<div", ">", le);
    rep("</div>", le);
    span("<BR", ">", le);
    span("<p", ">", le + le);
    rep("</p>", le + le);
    span("<o:p", ">", le + le);
    rep("</o:p>", le + le);
    span("<table", ">", "");
    rep("</table>", "");
    span("<tr", ">", "");
    rep("</tr>", le);
    span("<td", ">", "");
    rep("</td>", "");
    span("<BLOCKQUOTE", ">", kRule);
    rep("</BLOCKQUOTE>", kRule);
    span("<form", ">", "");
    rep("</form>", "");
    span("<input", ">", "");
    rep("</input>", "");
    span("<select", ">", "");
    rep("</select>", "");
    span("<option", ">", "");
    rep("</option>", "");
    return t;
}

TEST(NettoieHtml, LightModeTouchesOnlyLineBreaksAndInlineStyles)
{
    const Case cases[] = {
        {"line breaks", "a<br>b<BR>c<Br/>d<br />e</br>f", "a\nb\nc\nd\nef"},
        {"bold, italic, underline, strike", "<b>B</b> <I>i</I> <u>u</U> <s>s</S>", "B i u s"},
        {"other tags stay", "<p>para</p><div>d</div><a href=x>l</a><strong>s</strong>",
         "<p>para</p><div>d</div><a href=x>l</a><strong>s</strong>"},
        {"a bold tag with attributes stays", "<b class=x>t</b>", "<b class=x>t"},
        {"plain text", "no tags at all", "no tags at all"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppText::NettoieHtml(c.in, false, true), c.out) << c.what;
}

TEST(NettoieHtml, FullModeReplacesTheListedTags)
{
    const Case cases[] = {
        {"a paragraph is framed by two line ends on each side", "a<p>b</p>c", "a\n\nb\n\nc"},
        {"tags with attributes go like bare ones", "<p class=x>a</p><div id=y>b</div>c<br clear=all>d",
         "\n\na\n\n\nb\nc\nd"},
        {"links, list items, headings, scripts and entities stay",
         "<a href=\"u\">l</a><li>i</li><h2>h</h2><script>s</script>&eacute;",
         "<a href=\"u\">l</a><li>i</li><h2>h</h2><script>s</script>&eacute;"},
        {"a bold tag with attributes stays", "<b class=x>t</b>", "<b class=x>t"},
        {"a bare head section goes whole, title and all", "<head><title>T</title></head>x", "x"},
        {"a head with attributes does not; its title leaves a line", "<head lang=fr><title>T</title></head>x",
         "<head lang=fr>T\n</head>x"},
        {"a title outside a head section", "<title>T</title>x", "T\nx"},
        {"a comment is cut at its first >", "a<!-- x > y -->b", "a y -->b"},
        {"a meta tag without its closing tag stays", "<meta charset=utf-8>x", "<meta charset=utf-8>x"},
        {"with one, everything up to it goes", "<meta a><meta b></meta>x", "x"},
        {"an unclosed span head at the end stays", "x<div", "x<div"},
        {"a quotation, any capitals, between two rule lines", "<BlockQuote type=cite>q</blockquote>",
         kRule + "q" + kRule},
        {"centre, tables, fonts, braces", "<center><table><tr><td>a</td><td>b</td></tr></table></center>"
                                          "<font size=2>f</font>{font x}g{/font}",
         "ab\n\nfg"},
        {"style section", "<style>p{a:b}</style>t", "t"},
        {"Outlook paragraphs", "x<o:p></o:p>", "x\n\n\n\n"},
        {"forms", "<form a><input b><select c><option d>o</option></select></form>", "o"},
        {"doctype, html, body", "<!DOCTYPE html><html lang=fr><body class=b>t</body></html>", "t\n"},
        {"em, strong, l", "<em>e</em><strong>s</strong><l>l</l>", "esl"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AppText::NettoieHtml(c.in, false, false), c.out) << c.what;
        // The reference is checked against the expected text as well, so the step list is shown to
        // be right and not only to agree with the routine.
        EXPECT_EQ(referenceNettoieHtml(c.in, false, false), c.out) << "reference: " << c.what;
    }
}

TEST(NettoieHtml, LineBoundSpansLeaveTagsThatSpanLines)
{
    // The div's ">" lies on the next line. With lineBound the "<div" span finds no tail on its own
    // line and the tag stays; without it the whole tag becomes one line end.
    const QString in = QStringLiteral("<div\nclass=x>a</div><p>b");
    EXPECT_EQ(AppText::NettoieHtml(in, true, false), QStringLiteral("<div\nclass=x>a\n\n\nb"));
    EXPECT_EQ(AppText::NettoieHtml(in, false, false), QStringLiteral("\na\n\n\nb"));
}

// A failed open is reported but still returns an empty string; the caller's own check then stops
// on that.
QString fixture(const QString &name)
{
    QFile f(testsupport::testDataPath(QStringLiteral("mailtext"), name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

TEST(NettoieHtml, Newsletter)
{
    // As the message record hands it over: line ends removed, so the lines
    // of the result come from the tags.
    QString html = fixture(QStringLiteral("newsletter.html"));
    html.remove(u'\r');
    html.remove(u'\n');
    ASSERT_FALSE(html.isEmpty());
    const QString expected =
        QStringLiteral("\n<h1>Nouveaut&eacute;s du mois</h1>\n\nBonjour Marie,\n\n"
                       "\n\nNotre offre de printemps commence aujourd&#8217;hui&nbsp;: -30&nbsp;% sur tout.\n"
                       "Livraison offerte d&egrave;s 50&nbsp;&euro;.\nValable jusqu'au 30 avril.\n\n"
                       "\n<a href=\"https://news.example.com/r?id=42&amp;u=7\">J'en profite</a>\n"
                       "\n\nVous recevez ce message car vous &ecirc;tes inscrit.\n\n")
        + kRule + QStringLiteral("Une citation importante.") + kRule
        + QStringLiteral("<ul><li>Premier point</li><li>Second point</li></ul>"
                         "\n\nOutlook\n\n\n\n\n\nUn<script>var x = 1 > 0;</script>\n\n\n");
    const QString cleaned = AppText::NettoieHtml(html, false, false);
    EXPECT_EQ(cleaned, expected);
    EXPECT_EQ(referenceNettoieHtml(html, false, false), expected);

    // Then the entities, through the shipped table.
    AppText app;
    // The code table is built before DecodeTexte is called. The checks look for fragments where
    // entities such as &eacute;, &#8217;, &nbsp; and &amp; have become characters.
    app.CreerTabCodes();
    const QString text = app.DecodeTexte(cleaned, 5);
    for (const QString &part : {QStringLiteral("Nouveautés du mois"), QStringLiteral("aujourd’hui\u00A0: -30\u00A0% sur"),
                                QStringLiteral("dès 50\u00A0€."), QStringLiteral("?id=42&u=7"),
                                QStringLiteral("vous êtes inscrit")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
}

TEST(NettoieHtml, EqualsTheStepListOnRandomTags)
{
    std::mt19937 rng(3);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Most pieces are tag heads, closing tags and attribute text. ">" is listed three times so
    // tails turn up often, beside a stray "<", LF, the Kelvin sign and an emoji.
    const QStringList bits = {"<p", "<P", "<div", "<td", "<tr", "<span", "<br", "<BR>", "<br/>", "</p>", "</div>",
                              "<!--", "<!DOC", "<head>", "</head>", "<title", "</title>", "<style", "</style>",
                              "<meta", "</meta>", "<b>", "</B>", "<blockquote", "</BLOCKQUOTE>", "{font", "}",
                              ">", ">", ">", " x=1", "a", "\n", "<o:p", "<html", "</html>", "<", " alt=\"Été\"",
                              "\u212A", "😀"};
    for (int i = 0; i < 5000; ++i) {
        QString text;
        for (int j = pick(40); j > 0; --j)
            text += bits.at(pick(int(bits.size())));
        const bool lineBound = pick(2);
        // Light mode is drawn in about one case in four, lineBound in half.
        const bool light = pick(4) == 0;
        ASSERT_EQ(AppText::NettoieHtml(text, lineBound, light), referenceNettoieHtml(text, lineBound, light))
            << text.toStdString() << " | " << lineBound << light;
    }
}

} // namespace
