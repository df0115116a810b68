// HTML-to-text clean-up: a fixed list of tags removed or turned into line
// ends, in a fixed order. Entities and quoted-printable codes are left for
// the decoder.
#include "mailtext/AppText.h"

QString AppText::NettoieHtml(const QString &text, bool lineBoundSpans, bool lightMode)
{
    // Every literal and span head below begins with "<" or "{", and no
    // replacement holds either: a text without them comes out unchanged.
    if (!text.contains(u'<') && !text.contains(u'{'))
        return text;

    static const QString none;
    static const QString lineEnd = QStringLiteral("\n");
    static const QString twoLineEnds = lineEnd + lineEnd;
    static const QString rule = QString(30, QChar(0x2014)) + lineEnd;

    // The positions of "<" and "{": every literal and head begins at one of
    // them, and the edits only ever remove some.
    QString t = text;
    Marks marks;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i) == u'<' || t.at(i) == u'{')
            marks.append(i);
    auto replace = [&](const QString &literal, const QString &by) { replaceMarked(t, &marks, literal, by); };
    auto span = [&](const QString &head, const QString &tail, const QString &by) {
        removeSpans(t, &marks, head, tail, lineBoundSpans, 0, by);
    };

    replace(QStringLiteral("</br>"), none);
    replace(QStringLiteral("<br/>"), lineEnd);
    replace(QStringLiteral("<br />"), lineEnd);
    for (const char16_t *tag : {u"<B>", u"</B>", u"<u>", u"</u>", u"<i>", u"</i>", u"<s>", u"</s>"})
        replace(QString::fromUtf16(tag), none);
    if (lightMode) {
        replace(QStringLiteral("<BR>"), lineEnd);
        return t;
    }

    for (const char16_t *tag : {u"<strong>", u"</strong>", u"<l>", u"</l>", u"<em>", u"</em>", u"<center>"})
        replace(QString::fromUtf16(tag), none);
    replace(QStringLiteral("</center>"), lineEnd);
    span(QStringLiteral("<head>"), QStringLiteral("</head>"), none);
    span(QStringLiteral("<style"), QStringLiteral("</style>"), none);
    span(QStringLiteral("<meta"), QStringLiteral("</meta>"), none);

    // A tag opened by a span head and closed by its own closing tag.
    struct Pair {
        const char16_t *head;
        const char16_t *closing; // nullptr: no closing tag to replace
        const QString &openBy;
        const QString &closeBy;
    };
    const QString gt = QStringLiteral(">");
    const Pair pairs[] = {
        {u"<title", u"</title>", none, lineEnd},
        {u"<body", u"</body>", none, none},
        {u"<tbody", u"</tbody>", none, none},
        {u"<!DOC", nullptr, none, none},
        {u"<!--", nullptr, none, none},
        {u"<html", u"</html>", none, lineEnd},
        {u"<img", u"</img>", none, none},
        {u"<font", u"</font>", none, none},
        {u"{font", u"{/font}", none, none}, // its tail is "}", below
        {u"<span", u"</span>", none, none},
        {u"<div", u"</div>", lineEnd, lineEnd},
        {u"<BR", nullptr, lineEnd, none},
        {u"<p", u"</p>", twoLineEnds, twoLineEnds},
        {u"<o:p", u"</o:p>", twoLineEnds, twoLineEnds},
        {u"<table", u"</table>", none, none},
        {u"<tr", u"</tr>", none, lineEnd},
        {u"<td", u"</td>", none, none},
        {u"<BLOCKQUOTE", u"</BLOCKQUOTE>", rule, rule},
        {u"<form", u"</form>", none, none},
        {u"<input", u"</input>", none, none},
        {u"<select", u"</select>", none, none},
        {u"<option", u"</option>", none, none},
    };
    for (const Pair &pair : pairs) {
        const QString head = QString::fromUtf16(pair.head);
        span(head, head.startsWith(u'{') ? QStringLiteral("}") : gt, pair.openBy);
        if (pair.closing)
            replace(QString::fromUtf16(pair.closing), pair.closeBy);
    }
    return t;
}
