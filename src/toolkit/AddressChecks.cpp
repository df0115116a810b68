#include "toolkit/AddressChecks.h"

#include "toolkit/PurgeTexte.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace Fncts {

namespace {

const QString kBlank = QStringLiteral(" ");

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Letters are plain ASCII: a character that only folds to one (the Kelvin
// sign to "k") is not a letter of an address.
bool isLocalChar(QChar c)
{
    return isAsciiAlnum(c) || QStringView(u"-._+!#$%&'*/=?^`{|}~").contains(c);
}

bool isDomainChar(QChar c)
{
    return isAsciiAlnum(c) || c == u'-' || c == u'.';
}

// A domain label in ASCII-compatible form ("xn--" and Punycode) must stand
// for a name: it decodes, and the name encodes back to the same label.
// Mail writers decode such labels for display and encode them again when
// they write the address; a label that does not come back is written as
// raw 8-bit bytes, which no reader takes for an address.
bool isSoundAceLabel(QStringView label)
{
    if (!label.startsWith(u"xn--", Qt::CaseInsensitive))
        return true;
    const QByteArray ace = label.toLatin1();
    const QString name = QUrl::fromAce(ace, QUrl::IgnoreIDNWhitelist);
    return !name.isEmpty() && name.compare(label, Qt::CaseInsensitive) != 0
        && QUrl::toAce(name, QUrl::IgnoreIDNWhitelist).compare(ace, Qt::CaseInsensitive) == 0;
}

bool isValidAddress(const QString &e)
{
    if (e.size() < 5)
        return false;
    const qsizetype at = e.indexOf(QLatin1Char('@'));
    if (at <= 0 || e.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype lastDot = e.lastIndexOf(QLatin1Char('.'));
    if (lastDot < at || lastDot == e.size() - 1)
        return false;
    if (e.at(at - 1) == u'.' || e.at(at + 1) == u'.')
        return false;
    // A dot starts no address: the part before the "@" is a run of words
    // joined by single dots (a dot at its end or two in a row are refused
    // above).
    if (e.contains(QLatin1String("..")) || e.startsWith(u'.'))
        return false;
    const QStringView local = QStringView(e).first(at);
    const QStringView domain = QStringView(e).sliced(at + 1);
    if (local.size() > 64 || domain.size() > 255)
        return false;
    if (!std::all_of(local.begin(), local.end(), isLocalChar)
        || !std::all_of(domain.begin(), domain.end(), isDomainChar))
        return false;
    const QList<QStringView> labels = domain.split(u'.');
    return std::all_of(labels.begin(), labels.end(), isSoundAceLabel);
}

QString trimStart(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.mid(i);
}

QString trimEnd(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// An element of a list taken apart: its text without the blanks around
// it, and where its first "<" and first ">" stand (-1: none).
struct Element {
    explicit Element(const QString &element)
        : core(element.trimmed()), lt(core.indexOf(QLatin1Char('<'))), gt(core.indexOf(QLatin1Char('>')))
    {
    }
    bool hasBrackets() const { return lt >= 0 || gt >= 0; }
    // Exactly one "<" and one ">", the ">" last: a name, if any, and an
    // address in angle brackets.
    bool wellFormed() const
    {
        return lt >= 0 && gt > lt && gt == core.size() - 1 && core.indexOf(QLatin1Char('<'), lt + 1) < 0;
    }
    QString address() const { return core.mid(lt + 1, gt - lt - 1); }
    // The text before the "<", trimmed, without a double quote at its start
    // or at its end and the blanks inside them.
    QString name() const
    {
        QString n = core.left(lt).trimmed();
        if (n.startsWith(QLatin1Char('"')))
            n = trimStart(n.mid(1));
        if (n.endsWith(QLatin1Char('"')))
            n = trimEnd(n.chopped(1));
        return n;
    }

    QString core;
    qsizetype lt;
    qsizetype gt;
};

QString cleanedList(const QString &list)
{
    return PurgeTexte(list, 0, QString(), kBlank, true, true);
}

QString rewriteElement(const QString &element, bool bareOnly)
{
    const QString lead = element.startsWith(QLatin1Char(' ')) ? kBlank : QString();
    const QString trail = element.endsWith(QLatin1Char(' ')) ? kBlank : QString();
    const Element e(element);
    if (!e.hasBrackets())
        return element;
    if (!e.wellFormed())
        return lead + QLatin1Char('#') + trail;
    if (bareOnly || e.lt == 0)
        return lead + e.address() + trail;

    QString name = e.name();
    name.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    name.replace(QLatin1String("\""), QLatin1String("\\\""));
    return lead + QLatin1Char('"') + name + QLatin1String("\" <") + e.address() + QLatin1Char('>') + trail;
}

} // namespace

QString SepEmailsVirg(const QString &list, bool dropEmpty, bool displayForm)
{
    QString t = list;
    while (t.contains(QLatin1String("  ")))
        t.replace(QLatin1String("  "), kBlank);
    if (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    t.replace(QLatin1String(" , "), QLatin1String(","));
    t.replace(QLatin1String(" ,"), QLatin1String(","));
    t.replace(QLatin1String(", "), QLatin1String(","));
    if (dropEmpty) {
        while (t.contains(QLatin1String(",,")))
            t.replace(QLatin1String(",,"), QLatin1String(","));
        if (t.startsWith(QLatin1Char(',')))
            t.remove(0, 1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    if (displayForm)
        t.replace(QLatin1String(","), QLatin1String(" , "));
    return t;
}

QString VrifLabelEmail(const QString &list, bool bareOnly)
{
    QStringList elements = cleanedList(list).split(QLatin1Char(','));
    for (QString &e : elements)
        e = rewriteElement(e, bareOnly);
    return elements.join(QLatin1Char(','));
}

QString DisplayNameEmail(const QString &element)
{
    const Element e(cleanedList(element));
    return e.wellFormed() ? e.name() : QString();
}

bool ValidEmails(const QString &list, int expected)
{
    const QStringList elements = SepEmailsVirg(list, expected == 0, false).split(QLatin1Char(','));
    const bool countFits = expected == 0 ? !elements.isEmpty() : elements.size() == expected;
    if (!countFits)
        return false;
    return std::all_of(elements.begin(), elements.end(), isValidAddress);
}

} // namespace Fncts
