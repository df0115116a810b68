#include "toolkit/PurgeTexte.h"

#include <QStringList>

namespace Fncts {

namespace {

// Length in UTF-16 units of the code point that starts at i.
qsizetype codePointLength(const QString &s, qsizetype i)
{
    return (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

// The code points of s, each as a string (a surrogate pair stays whole).
QStringList codePoints(const QString &s)
{
    QStringList out;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype n = codePointLength(s, i);
        out.append(s.mid(i, n));
        i += n;
    }
    return out;
}

bool isOneOf(QStringView c, const QString &set)
{
    return set.contains(c, Qt::CaseInsensitive);
}

} // namespace

QString PurgeTexte(const QString &text, int maxLength, const QString &removeChars, const QString &collapseChars,
                   bool trim, bool dropLineEnds)
{
    QString t = text;
    t.remove(QChar(0));
    if (t.isEmpty())
        return t;

    if (dropLineEnds) {
        t.remove(QLatin1Char('\r'));
        t.remove(QLatin1Char('\n'));
    }

    for (char16_t c = 0x01; c <= 0x1F; ++c) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            t.remove(QChar(c));
    }
    for (const QString &c : codePoints(removeChars))
        t.remove(c);

    const QStringList collapse = codePoints(collapseChars);
    for (const QString &c : collapse) {
        const QString doubled = c + c;
        // Search and replacement both ignore case, so every turn shortens
        // the text and the loop ends.
        while (t.contains(doubled, Qt::CaseInsensitive))
            t.replace(doubled, c, Qt::CaseInsensitive);
    }

    if (trim && !collapse.isEmpty()) {
        while (!t.isEmpty()) {
            const qsizetype n = codePointLength(t, 0);
            if (!isOneOf(QStringView(t).first(n), collapseChars))
                break;
            t.remove(0, n);
        }
        while (!t.isEmpty()) {
            const qsizetype n = (t.size() >= 2 && t.back().isLowSurrogate() && t.at(t.size() - 2).isHighSurrogate()) ? 2 : 1;
            if (!isOneOf(QStringView(t).last(n), collapseChars))
                break;
            t.chop(n);
        }
    }

    if (maxLength > 0) {
        qsizetype i = 0;
        for (int kept = 0; i < t.size() && kept < maxLength; ++kept)
            i += codePointLength(t, i);
        t.truncate(i);
    }
    return t;
}

} // namespace Fncts
