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
        platform::internalError(QStringLiteral("Error ! Please contact the authors, PrefsCharger") + u'\n'
                                + QStringLiteral("DecodeText : Wrong Decode texte : ") + QString::number(type));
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
    qsizetype p = t.indexOf(u"=?");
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
            p = t.indexOf(u"=?", kept);
        } else {
            p = t.indexOf(u"=?", p + 2);
        }
    }
    out.append(t.mid(kept));
    return out;
}

QString AppText::RemplTaT(const QString &text, const QString &head, const QString &tail, bool oneLineOnly, int start,
                          const QString &replacement)
{
    if (head.isEmpty())
        return text;
    // Every occurrence of a span begins with the head, so nothing before the
    // first head changes, and after a pass the first head cannot stand more
    // than (head length - 1) before the previous one: each pass searches and
    // replaces from there instead of from the start of the text.
    const qsizetype h = head.size();
    QString t = text;
    qsizetype first = findText(t, head, 0, Qt::CaseInsensitive);
    auto spanText = [&](qsizetype firstHead) {
        if (firstHead < 0)
            return QString();
        return EntreTetT(t, head, tail, oneLineOnly, int(std::max<qsizetype>(start, firstHead)), false);
    };
    QString found = spanText(first);
    // A replacement that brings back a span could go on for ever; the
    // clean-up's replacements never do (each pass removes a head), so this
    // bound is never reached by them.
    qsizetype passesLeft = t.size() + 2;
    for (;;) {
        if (first >= 0)
            t = replaceText(t, QString(head + found + tail), replacement, Qt::CaseInsensitive, first);
        const qsizetype nextFirst = first < 0 ? -1 : findText(t, head, std::max<qsizetype>(0, first - h + 1), Qt::CaseInsensitive);
        QString nextFound = spanText(nextFirst);
        if (nextFound == found || --passesLeft <= 0)
            return t;
        found = std::move(nextFound);
        first = nextFirst;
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
