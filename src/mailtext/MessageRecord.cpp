// Building the record of one fetched message: the decoded texts of its parts
// and headers, its size text, its attachment names and its date.
#include "mailtext/MessageRecord.h"

#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"
#include "toolkit/TextHelpers.h"

#include <QLatin1String>

namespace {

constexpr int kLatin1Entry = 25; // ISO-8859-1 in the encoding list

// Every CR LF, lone CR and lone LF becomes one LF.
QString normaliseLineEnds(QString text)
{
    if (!text.contains(u'\r'))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Quoted-printable soft line breaks: an "=" that ends a line goes, with its
// line end, and the two lines become one. Line ends must be normalised.
QString joinSoftBreaks(QString text)
{
    return text.remove(QStringLiteral("=\n"));
}

// The lines of a text: its fields between line ends, CR LF, CR and LF each
// counting as one line end. A text that ends with a line end has an empty
// last field, which counts.
qint64 lineFields(QByteArrayView text)
{
    qint64 fields = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++fields;
        } else if (text[i] == '\r') {
            ++fields;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    return fields;
}

bool isLatin1(const platform::TextEncoding &encoding)
{
    return encoding.internetName.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
}

// The readable text of the HTML part. The part is first freed of its own
// transfer encoding: a Base64 or quoted-printable HTML part read as it
// travels would give its encoding and nothing of its text.
QString htmlText(const platform::MailMessage &message, const QString &source, const AppText &app)
{
    const platform::MailPart &part = message.htmlPart();
    if (!part.present)
        return {};
    const platform::TextEncoding charset = app.ChercheEncod(true, source, QString());
    QString t = normaliseLineEnds(reencodeText(part.decodedContent(), charset));
    t = joinSoftBreaks(std::move(t));
    // Markup, not the source's line ends, decides where lines break.
    t.remove(u'\n');
    t = AppText::NettoieIso(t);
    t = AppText::NettoieHtml(t, false, false);
    return app.DecodeTexte(t, 5);
}

// The decoded plain-text part.
QString plainText(const platform::MailMessage &message, bool isBase64, const QString &source, const QString &raw,
                  const AppText &app, const platform::TextEncoding &mailEncoding)
{
    const platform::MailPart &part = message.plainPart();
    if (!part.present)
        return {};
    const platform::TextEncoding charset = app.ChercheEncod(false, source, raw);
    if (isBase64) {
        // The decoded bytes are in the part's charset. The clean-ups of the
        // quoted-printable path have nothing to act on in Base64 text, except
        // the soft-break removal, which would eat the padding "=" that ends
        // the last line; so none of them runs here, and the code tables are
        // not applied to the decoded text.
        QString t = reencodeText(platform::decodeBase64(part.rawContent), charset);
        if (mailEncoding.canConvert() && !t.isEmpty())
            t = reencodeText(mailEncoding.encode(t), mailEncoding);
        return t;
    }
    QString t = normaliseLineEnds(reencodeText(part.rawContent, charset));
    t = joinSoftBreaks(std::move(t));
    t = AppText::NettoieHtml(t, false, true);
    t = AppText::NettoieIso(t);
    return app.DecodeTexte(t, 5);
}

// The decoded value of the first line of the source that begins with head
// ("To: ", "CC: "): only that line, so a folded value keeps its first line.
QString recipients(const QString &source, const QString &head, const AppText &app)
{
    const QString value = AppText::EntreTetT(source, head, QString(), true, 0, true);
    if (value.isEmpty())
        return {};
    // The source was read byte for byte as Latin-1: toLatin1() gives the
    // value's own bytes back, to be read in the charset it names.
    QString t = reencodeText(value.toLatin1(), app.CherchEncod2(value));
    t = AppText::NettoieIso(t);
    t = app.DecodeTexte(t, 5);
    t.remove(QStringLiteral("\r\n"));
    t.remove(u'\n');
    t.remove(QStringLiteral("?="));
    return t;
}

// The attachment names joined by ", ". A name holds the header's bytes as
// written, or, for a name the header splits or percent-encodes, the name
// already decoded to UTF-8: bytes that are valid UTF-8 are read so, any
// other as Latin-1 (ASCII reads the same both ways).
QString attachmentList(const platform::MailMessage &message, const AppText &app)
{
    QString list;
    for (const QByteArray &raw : message.attachmentNames()) {
        QString name = platform::isValidUtf8(raw) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
        name = app.DecodeTexte(name, 0);
        name = AppText::NettoieIso(name);
        if (!list.isEmpty())
            list += QStringLiteral(", ");
        list += name;
    }
    return list;
}

EmailRecord buildRecord(const platform::MailMessage &message, bool plainTextIsBase64, int NbLignChargees,
                        const AppText &app, const platform::TextEncoding &DefMailEncod, const DateHeaders &dates)
{
    const platform::TextEncoding latin1 = app.EncodFich.value(kLatin1Entry);
    // Headers are read as Latin-1, which keeps every byte: the charset a
    // header names is applied to its own bytes later.
    const QString source = reencodeText(message.source(), latin1);
    const QString raw = QString::fromLatin1(message.rawSource());

    EmailRecord r;
    r.EmailTHtml = htmlText(message, source, app);
    r.EmailPText = plainText(message, plainTextIsBase64, source, raw, app, DefMailEncod);
    r.EmailDestA = recipients(source, QStringLiteral("To: "), app);
    r.EmailDestCC = recipients(source, QStringLiteral("CC: "), app);
    r.EmailDate = dates.Date_fd(AppText::EntreTetT(source, QStringLiteral("Date: "), QString(), true, 0, true));
    // The size of the loaded text is the bytes of the source as they are.
    r.EmailTaille = sizeText(message.source().size(), lineFields(message.source()), NbLignChargees);
    r.EmailPJ = attachmentList(message, app);
    r.EmailNo = message;
    return r;
}

} // namespace

QString reencodeText(QByteArrayView bytes, const platform::TextEncoding &encoding)
{
    if (bytes.isEmpty())
        return {};
    if (isLatin1(encoding) || !encoding.canConvert())
        return QString::fromLatin1(bytes); // every byte is a character
    if (encoding.isValidData(bytes))
        return encoding.decode(bytes);
    return encoding.decode(Fncts::NettoiBadEncod(bytes, encoding));
}

QString sizeText(qint64 bytes, qint64 lineCount, int NbLignChargees)
{
    const QString digits = QString::number(bytes < 0 ? -bytes : bytes);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 2);
    if (bytes < 0)
        grouped += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += digits.at(i);
    }
    if (lineCount > qint64(NbLignChargees) - 1)
        grouped.prepend(u'>');
    return grouped;
}

bool PlainTextIsBase64(const platform::MailMessage &message)
{
    const platform::MailPart &part = message.plainPart();
    return part.present && part.transferEncoding.trimmed().compare("base64", Qt::CaseInsensitive) == 0;
}

bool SourceDeclaresBase64(QByteArrayView rawSource)
{
    const QLatin1String s(rawSource.data(), rawSource.size());
    const qsizetype h = s.indexOf(QLatin1String("Content-type: text/html"), 0, Qt::CaseInsensitive);
    const qsizetype p = s.indexOf(QLatin1String("Content-type: text/plain"), 0, Qt::CaseInsensitive);
    const QLatin1String declared("Content-Transfer-Encoding: base64");
    // The HTML part runs from its type header to the plain part's type
    // header, or to the end when the plain part comes first or is absent.
    if (h >= 0 && (p < 0 || p < h))
        return s.first(h).contains(declared, Qt::CaseInsensitive);
    if (h >= 0)
        return s.first(h).contains(declared, Qt::CaseInsensitive)
            || s.sliced(p).contains(declared, Qt::CaseInsensitive);
    return s.contains(declared, Qt::CaseInsensitive);
}

EmailRecord failedRecord(const platform::MailMessage &message)
{
    EmailRecord r;
    r.EmailNo = message;
    r.EmailDate = DateHeaders::failureDate();
    return r;
}

EmailRecord CreerTabEmail(const platform::MailMessage &message, bool plainTextIsBase64, int NbLignChargees,
                          const AppText &app, const platform::TextEncoding &DefMailEncod, const DateHeaders &dates)
{
    if (message.parseFailed())
        return failedRecord(message);
    try {
        return buildRecord(message, plainTextIsBase64, NbLignChargees, app, DefMailEncod, dates);
    } catch (...) {
        // Whatever went wrong, the row that asked for this record gets one.
        return failedRecord(message);
    }
}
