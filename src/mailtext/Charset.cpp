// Charset detection: which encoding of the list a message part, a sender or
// an encoded word is written in.
#include "mailtext/AppText.h"

namespace {

constexpr int kDefaultCharset = 25; // ISO-8859-1
constexpr qsizetype kWindow = 20;   // characters read after "charset="

const QString kHtmlType = QStringLiteral("Content-type: text/html");
const QString kPlainType = QStringLiteral("Content-type: text/plain");
const QString kCharset = QStringLiteral("charset=");

qsizetype find(QStringView text, const QString &what, qsizetype from = 0)
{
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

// Whether name occurs in window as a whole name: the character after it,
// read in the surrounding text that starts where window starts, must not be
// a letter or a digit ("iso-8859-15" is not "iso-8859-1"). The end of the
// text counts as a boundary.
bool occursAsName(QStringView window, QStringView surrounding, const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype at = window.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = window.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if (end >= surrounding.size() || !surrounding.at(end).isLetterOrNumber())
            return true;
    }
    return false;
}

// The first entry of the list, in list order, named in window; the default
// charset when none is.
platform::TextEncoding firstNamed(const QList<platform::TextEncoding> &list, QStringView window,
                                  QStringView surrounding)
{
    for (const platform::TextEncoding &e : list) {
        if (occursAsName(window, surrounding, e.internetName))
            return e;
    }
    return list.value(kDefaultCharset);
}

} // namespace

platform::TextEncoding AppText::CherchEncod2(const QString &text) const
{
    return firstNamed(EncodFich, text, text);
}

platform::TextEncoding AppText::ChercheEncod(bool htmlPart, const QString &first, const QString &second) const
{
    const qsizetype h = find(first, kHtmlType);
    const qsizetype p = find(first, kPlainType);
    qsizetype c = -1;
    if (!htmlPart) {
        qsizetype e = -1;
        if (p < 0) {
            c = find(first, kCharset);
        } else {
            e = p + kPlainType.size();
            c = find(first, kCharset, e);
        }
        // A keyword that lies beyond an HTML type line belongs to that part.
        if (e < h && h < c)
            c = -1;
    } else if (h < 0) {
        // No HTML type line: the HTML part's keyword is the second one when
        // there are two (the first belongs to the plain-text part).
        c = find(first, kCharset);
        if (c >= 0) {
            const qsizetype again = find(first, kCharset, c + kCharset.size());
            if (again >= 0)
                c = again;
        }
    } else {
        const qsizetype e = h + kHtmlType.size();
        c = find(first, kCharset, e);
        if (e < p && p < c)
            c = -1;
    }

    QStringView text = first;
    if (c < 0) {
        text = second;
        c = find(text, kCharset);
    }
    if (c < 0)
        return EncodFich.value(kDefaultCharset);

    qsizetype s = c + kCharset.size();
    // The equals sign and the quote as a quoted-printable body writes them.
    static const QLatin1String skips[] = {QLatin1String("=3D\""), QLatin1String("3D\""), QLatin1String("=3D"),
                                          QLatin1String("3D"), QLatin1String("\"")};
    for (const QLatin1String &form : skips) {
        if (text.mid(s).startsWith(form, Qt::CaseInsensitive)) {
            s += form.size();
            break;
        }
    }
    const QStringView rest = text.mid(s);
    return firstNamed(EncodFich, rest.left(kWindow), rest);
}
