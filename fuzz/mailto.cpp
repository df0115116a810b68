// The links handed to the desktop: the "mailto:" link of a reply through
// the user's mail application (To, subject and Cc taken from a message: the
// input's first three lines), and the links followed in a message's text
// (every line). Properties: the reply link is ASCII and reads back through
// QUrl, its parts percent-decoded, to exactly its values, with no other
// parameter; a followed link opens nothing but an http or https address
// with a host, or a "mailto:" link whose address is exactly the checked
// text and which has no parameter.
#include "FuzzSupport.h"

#include "mainwindow/Links.h"
#include "reply/ReplyAction.h"

#include <QSet>
#include <QUrlQuery>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    fuzz::Environment &env = fuzz::environment();
    QStringList lines;
    for (const QByteArrayView line : fuzz::linesOf(fuzz::bytesOf(bytes, size)))
        lines.append(QString::fromUtf8(line));
    const QString to = lines.value(0), subject = lines.value(1), cc = lines.value(2);

    const QString link = reply::mailtoLink(to, subject, cc);
    FUZZ_CHECK(std::all_of(link.begin(), link.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; }),
               fuzz::shown(link));
    // Read back as a mail application reads it: QUrl takes the link apart,
    // and each part's bytes, percent-decoded, are the value's UTF-8.
    const QUrl url = QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode);
    const auto decoded
        = [](const QString &part) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part.toLatin1())); };
    QList<std::pair<QString, QString>> want{{QStringLiteral("Subject"), subject}};
    if (!cc.isEmpty())
        want.append({QStringLiteral("cc"), cc});
    QList<std::pair<QString, QString>> items;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded))
        items.append({decoded(key), decoded(value)});
    FUZZ_CHECK(url.isValid() && url.scheme() == QLatin1String("mailto") && decoded(url.path(QUrl::FullyEncoded)) == to
                   && items == want,
               QStringLiteral("%1 reads back as %2").arg(link, fuzz::shown(url.toDisplayString())));

    QSet<QString> seen;
    for (const QString &text : std::as_const(lines)) {
        for (int p = 1; p <= text.size(); ++p) {
            const QString around = mainwindow::linkAround(text, p);
            if (around.isEmpty() || seen.contains(around))
                continue;
            seen.insert(around);
            const mainwindow::LinkTarget target = mainwindow::linkTarget(around);
            const QUrl &u = target.url;
            switch (target.kind) {
            case mainwindow::LinkKind::None:
                break;
            case mainwindow::LinkKind::Web:
                FUZZ_CHECK(u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"))
                               && !u.host().isEmpty(),
                           fuzz::shown(around));
                break;
            case mainwindow::LinkKind::Mail:
                FUZZ_CHECK(u.isValid() && u.scheme() == QLatin1String("mailto") && !u.hasQuery() && !u.hasFragment()
                               && u.path(QUrl::FullyDecoded) == around,
                           QStringLiteral("%1 opens %2").arg(fuzz::shown(around), fuzz::shown(u.toString())));
                break;
            }
        }
    }
    env.clear();
    return 0;
}
