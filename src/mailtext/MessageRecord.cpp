// Building the record of one fetched message: the decoded texts of its parts
// and headers, its size text, its attachment names and its date.
#include "mailtext/MessageRecord.h"

#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"
#include "mailtext/MailCharset.h"
#include "toolkit/TextHelpers.h"

#include <QLatin1String>

#include <optional>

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

enum class PartKind { Plain, Html };

// What the charset detection searches, made only when a part declares no
// charset: the source read byte for byte as Latin-1 (which keeps every
// byte), and the text as received.
class DetectionTexts {
public:
    DetectionTexts(const platform::MailMessage &message, const AppText &app) : message_(message), app_(app) {}
    const QString &source()
    {
        if (!source_)
            source_ = reencodeText(message_.source(), app_.EncodFich.value(kLatin1Entry));
        return *source_;
    }
    const QString &raw()
    {
        if (!raw_)
            raw_ = QString::fromLatin1(message_.rawSource());
        return *raw_;
    }

private:
    const platform::MailMessage &message_;
    const AppText &app_;
    std::optional<QString> source_;
    std::optional<QString> raw_;
};

// The encoding a part's text is read in: the charset the part declares,
// else the one the detection finds for it in the message; either read as
// browsers read charset labels (platform::encodingForLabel()).
platform::TextEncoding partEncoding(const platform::MailPart &part, PartKind kind, DetectionTexts &texts,
                                    const AppText &app)
{
    if (!part.charset.trimmed().isEmpty()) {
        const platform::TextEncoding declared = platform::encodingForLabel(QString::fromLatin1(part.charset));
        if (!declared.isNull())
            return declared;
    }
    const platform::TextEncoding found = kind == PartKind::Html ? app.ChercheEncod(true, texts.source(), QString())
                                                                : app.ChercheEncod(false, texts.source(), texts.raw());
    const platform::TextEncoding read = platform::encodingForLabel(found.internetName);
    return read.isNull() ? found : read;
}

// The text of a body part, by one route for plain and HTML parts alike: the
// transfer encoding the part declares comes off first (quoted-printable
// only when it says quoted-printable, Base64 only when it says Base64),
// then its bytes are read in its charset, and the code tables are left what
// nothing before has done: HTML references. A quoted-printable code still
// in the text by then is text the sender wrote, and stays.
QString partText(const platform::MailPart &part, PartKind kind, bool plainIsBase64, DetectionTexts &texts,
                 const AppText &app, const platform::TextEncoding &mailEncoding)
{
    if (!part.present)
        return {};
    QString t = normaliseLineEnds(reencodeText(part.decodedContent(), partEncoding(part, kind, texts, app)));
    if (kind == PartKind::Html) {
        // In HTML a line end is white space like a blank: the markup, not
        // the source's line ends, decides where lines break.
        t.replace(u'\n', u' ');
        t = AppText::NettoieIso(t);
        t = AppText::NettoieHtml(t, false, false);
        return app.DecodeTexte(t, 1);
    }
    if (plainIsBase64) {
        // Base64 plain text is taken as it decodes, through the program's
        // mail encoding, without clean-up or code tables.
        if (mailEncoding.canConvert() && !t.isEmpty())
            t = reencodeText(mailEncoding.encode(t), mailEncoding);
        return t;
    }
    t = AppText::NettoieHtml(t, false, true);
    t = AppText::NettoieIso(t);
    return app.DecodeTexte(t, 1);
}

// The decoded value of the message's own To or Cc field: read from its
// header block only (a body line that looks like a header is body), with
// whatever blanks follow the colon, a folded value unfolded.
QString recipients(const platform::MailMessage &message, QByteArrayView name, const AppText &app)
{
    const QByteArray value = message.header(name);
    if (value.isEmpty())
        return {};
    QString t = unlabelledHeaderText(value, message.charset());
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
    DetectionTexts texts(message, app);
    EmailRecord r;
    // A record lives as long as its row, ten thousand of them at times: the
    // texts keep no room the decoding steps reserved and left unused.
    QString html = partText(message.htmlPart(), PartKind::Html, false, texts, app, DefMailEncod);
    html.squeeze();
    r.EmailTHtml = std::move(html);
    QString plain = partText(message.plainPart(), PartKind::Plain, plainTextIsBase64, texts, app, DefMailEncod);
    plain.squeeze();
    r.EmailPText = std::move(plain);
    r.EmailDestA = recipients(message, "To", app);
    r.EmailDestCC = recipients(message, "Cc", app);
    r.EmailDate = dates.Date_fd(QString::fromLatin1(message.header("Date")));
    // The size of the loaded text is the bytes of the source as they are.
    r.EmailTaille = sizeText(message.source().size(), lineFields(message.source()), NbLignChargees);
    r.EmailPJ = attachmentList(message, app);
    r.EmailNo = message;
    for (QString *text : {&r.EmailDestA, &r.EmailDestCC, &r.EmailTaille, &r.EmailPJ})
        text->squeeze();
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

void RecordText::pack()
{
    // A lone surrogate would not come back from UTF-8, and a leading U+FEFF
    // would be read back as a byte-order mark and dropped: such texts stay
    // as they are.
    if (wide_.isEmpty() || !QStringView(wide_).isValidUtf16() || wide_.startsWith(QChar(0xFEFF)))
        return;
    utf8_ = wide_.toUtf8();
    utf8_.squeeze(); // the conversion reserves room for the worst case
    wide_ = QString();
}

void EmailRecord::pack()
{
    EmailNo.pack();
    EmailTHtml.pack();
    EmailPText.pack();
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
