/*
 * Finds the run of link characters around a cursor position in a text, decides whether it is a web
 * address or an e-mail address, and hands the resulting URL to the desktop. linkAround cuts the
 * run out with isLinkChar, linkTarget turns it into a LinkTarget, and SuivreLien chains the two
 * and beeps on any refusal.
 */
#include "mainwindow/Links.h"

#include "toolkit/AddressChecks.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

namespace mainwindow {

bool isLinkChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    // The array comes from a string literal, so its last element is the terminating 0; the p != 0
    // test skips it so that a NUL in the text is never taken as a link character.
    static constexpr char16_t punctuation[] = u"-_.~!*'();@&=+$,[]?%#:/";
    for (char16_t p : punctuation) {
        if (p != 0 && p == u)
            return true;
    }
    return false;
}

QString linkAround(const QString &text, int p)
{
    // p points just after the character looked at. For "see a.b now" with p = 6, the anchor is 5
    // ('.'), the scan back stops at 4 and the scan forward at 7, giving "a.b". p = 0 gives anchor
    // -1 and an empty result.
    const qsizetype anchor = qsizetype(p) - 1;
    if (anchor < 0 || anchor >= text.size() || !isLinkChar(text.at(anchor)))
        return {};
    qsizetype first = anchor;
    while (first > 0 && isLinkChar(text.at(first - 1)))
        --first;
    qsizetype end = anchor + 1;
    while (end < text.size() && isLinkChar(text.at(end)))
        ++end;
    return text.mid(first, end - first);
}

LinkTarget linkTarget(const QString &link)
{
    if (link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        const QUrl url(link, QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            return {LinkKind::Web, url};
        return {};
    }
    if (!link.isEmpty() && Fncts::ValidEmails(link, 0)) {
        // toPercentEncoding encodes every reserved character of the address, so characters such as
        // '?' or '&' cannot become URL parts.
        const QUrl url = QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(link), QUrl::StrictMode);
        if (url.isValid())
            return {LinkKind::Mail, url};
    }
    return {};
}

LinkKind SuivreLien(const QString &text, int p)
{
    const LinkTarget target = linkTarget(linkAround(text, p));
    // openUrl is tried only when there is a target, and a failed open beeps and reports None just
    // like a missing link.
    if (target.kind == LinkKind::None || !Fncts::desktop().openUrl(target.url)) {
        Fncts::BeepNbT(1);
        return LinkKind::None;
    }
    return target.kind;
}

} // namespace mainwindow
