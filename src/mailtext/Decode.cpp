// Decoding through the code tables, and the small text routines around it:
// stripping the opening of encoded words, span replacement, and the test for
// accented characters.
#include "mailtext/AppText.h"

#include "platform/InternalError.h"

#include <algorithm>

QString AppText::DecodeTexte(const QString &text, int type) const
{
    switch (type) {
    case 0:
    case 1:
    case 5:
        // Quoted-printable codes and numeric references compare ignoring
        // case; named entities exactly, since "&Eacute;" and "&eacute;" are
        // two letters.
        return decodeIndexed(text, type);
    case 2:
    case 3: {
        // Encoding: rows 0 to the last minus 3, the copies left out, exact
        // comparison. No caller needs speed here.
        const qsizetype rows = std::min({Chtml.size(), Thtml.size(), Mime.size(), Ascii.size()});
        QString t = text;
        for (qsizetype i = 0; i + 3 < rows; ++i) {
            const QString &from = Ascii.at(i);
            if (from.isEmpty())
                continue;
            const QString &to = (type == 3 && !Chtml.at(i).isEmpty()) ? Chtml.at(i) : Mime.at(i);
            if (to.isEmpty())
                continue;
            t.replace(from, to, Qt::CaseSensitive);
        }
        return t;
    }
    default:
        platform::reportToAuthors(QStringLiteral("PrefsCharger"),
                                  QStringLiteral("DecodeText : Wrong Decode texte : ") + QString::number(type),
                                  platform::ReportForm::Comma);
        return text;
    }
}

QString AppText::NettoieIso(const QString &text)
{
    // Each "=?" followed by a charset name, "?", one letter and "?" loses
    // that opening; the search then goes on where the removed text was, so
    // text moved up is searched too. Text before the current position never
    // changes again, so the result is built in one forward pass.
    const QStringView t(text);
    const qsizetype n = t.size();
    // The first "=?" at or after from, found through its "?", the rarer sign.
    auto opening = [&](qsizetype from) {
        for (qsizetype q = from + 1; q < n; ++q) {
            q = t.indexOf(u'?', q);
            if (q < 0)
                return qsizetype(-1);
            if (t[q - 1] == u'=')
                return q - 1;
        }
        return qsizetype(-1);
    };
    qsizetype p = opening(0);
    if (p < 0)
        return text;
    QString out;
    out.reserve(n);
    qsizetype kept = 0; // t[kept..] is still to be copied
    while (p >= 0) {
        const qsizetype q = t.indexOf(u'?', p + 2);
        if (q >= 0 && q + 2 < n && t[q + 2] == u'?') {
            out.append(t.mid(kept, p - kept));
            kept = q + 3;
            p = opening(kept);
        } else {
            p = opening(p + 2);
        }
    }
    out.append(t.mid(kept));
    return out;
}

namespace {

// Whether marks can stand for the places where head may begin: its first
// character must have no other case (an ASCII character other than a letter;
// nothing else folds to one), and the replacement must not bring new ones.
bool markable(const QString &head, const QString &replacement)
{
    if (head.isEmpty())
        return false;
    const QChar c = head.at(0);
    return c.unicode() < 128 && !c.isLetter() && !replacement.contains(c);
}

} // namespace

QString AppText::RemplTaT(const QString &text, const QString &head, const QString &tail, bool oneLineOnly, int start,
                          const QString &replacement)
{
    QString t = text;
    Marks marks;
    const bool marked = markable(head, replacement);
    if (marked) {
        const QChar c = head.at(0);
        for (qsizetype i = t.indexOf(c); i >= 0; i = t.indexOf(c, i + 1))
            marks.append(i);
    }
    removeSpans(t, marked ? &marks : nullptr, head, tail, oneLineOnly, start, replacement);
    return t;
}

void AppText::removeSpans(QString &t, Marks *marks, const QString &head, const QString &tail, bool oneLineOnly,
                          qsizetype start, const QString &replacement)
{
    if (head.isEmpty())
        return;
    // Every occurrence of a span begins with the head, so nothing before the
    // first head changes, and after a pass the first head cannot stand more
    // than (head length - 1) before the previous one: each pass searches and
    // replaces from there instead of from the start of the text.
    const qsizetype h = head.size();
    qsizetype first = findAt(t, marks, head, 0);
    auto spanText = [&](qsizetype firstHead) {
        if (firstHead < 0)
            return QString();
        const Span span = findSpan(t, head, tail, oneLineOnly, std::max(start, firstHead), false, marks);
        return span.begin < 0 ? QString() : t.mid(span.begin, span.end - span.begin);
    };
    QString found = spanText(first);
    // A replacement that brings back a span could go on for ever; the
    // clean-up's replacements never do (each pass removes a head), so this
    // bound is never reached by them.
    qsizetype passesLeft = t.size() + 2;
    for (;;) {
        if (first >= 0)
            replaceMarked(t, marks, QString(head + found + tail), replacement, first);
        const qsizetype nextFirst = first < 0 ? -1 : findAt(t, marks, head, std::max<qsizetype>(0, first - h + 1));
        QString nextFound = spanText(nextFirst);
        if (nextFound == found || --passesLeft <= 0)
            return;
        found = std::move(nextFound);
        first = nextFirst;
    }
}

void AppText::replaceMarked(QString &text, Marks *marks, QStringView needle, QStringView replacement, qsizetype from)
{
    if (needle.isEmpty())
        return;
    if (!marks) {
        text = replaceText(text, needle, replacement, Qt::CaseInsensitive, from);
        return;
    }
    const qsizetype l = needle.size();
    const qsizetype r = replacement.size();
    QList<qsizetype> at;
    for (qsizetype p = findAt(text, marks, needle, from); p >= 0; p = findAt(text, marks, needle, p + l))
        at.append(p);
    if (at.isEmpty())
        return;

    // The marks: none inside a replaced occurrence survives, the others
    // move with the text.
    qsizetype kept = 0;
    qsizetype k = 0;
    for (qsizetype m : std::as_const(*marks)) {
        while (k < at.size() && at[k] + l <= m)
            ++k;
        if (k < at.size() && at[k] <= m)
            continue;
        (*marks)[kept++] = m + k * (r - l);
    }
    marks->resize(kept);

    if (r <= l) {
        // Shrinking or same length: in place, from the first occurrence.
        QChar *d = text.data();
        qsizetype w = at[0];
        for (qsizetype i = 0; i < at.size(); ++i) {
            std::copy(replacement.begin(), replacement.end(), d + w);
            w += r;
            const qsizetype segment = (i + 1 < at.size() ? at[i + 1] : text.size()) - (at[i] + l);
            std::copy(d + at[i] + l, d + at[i] + l + segment, d + w);
            w += segment;
        }
        text.truncate(w);
    } else {
        QString out;
        out.reserve(text.size() + at.size() * (r - l));
        qsizetype done = 0;
        for (qsizetype p : std::as_const(at)) {
            out.append(QStringView(text).mid(done, p - done));
            out.append(replacement);
            done = p + l;
        }
        out.append(QStringView(text).mid(done));
        text = std::move(out);
    }
}

bool AppText::YaCaractAccent(const QString &text)
{
    static const QString signs = QStringLiteral(
        u"àáâäãåéèêëîïíìôöõóòùúûüÿ"
        u"ÀÁÂÄÃÅÉÈÊËÎÏÍÌÔÖÒÓÕÙÚÛÜŸ"
        u"ÇçÑñÆæŒœ"
        u"§£°÷±"
        u"\u2260\u2265\u2264\u00A0\u2026\u20AC");
    for (QChar c : signs)
        if (text.contains(c, Qt::CaseInsensitive))
            return true;
    return false;
}
