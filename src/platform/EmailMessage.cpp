#include "platform/EmailMessage.h"

#include "platform/GMimeSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <fcntl.h>

namespace platform {

using gmime::GCharPtr;
using gmime::GObjectPtr;

namespace {

constexpr int kEncodedWordMax = 75;
constexpr int kFoldedLineMax = 78;
constexpr char kWordStart[] = "=?UTF-8?Q?";
constexpr char kWordEnd[] = "?=";

const char kHex[] = "0123456789ABCDEF";

// Appends the UTF-8 bytes of c to out: those keep() accepts as they are,
// the others as mark and two hex digits.
template <class Keep>
void appendEscapedUtf8(QByteArray &out, char32_t c, char mark, Keep keep)
{
    for (const char b : QString::fromUcs4(&c, 1).toUtf8()) {
        const auto u = static_cast<unsigned char>(b);
        if (keep(b))
            out.append(b);
        else
            out.append(mark).append(kHex[u >> 4]).append(kHex[u & 0xf]);
    }
}

struct FormatOptionsFree {
    void operator()(GMimeFormatOptions *o) const { g_mime_format_options_free(o); }
};
using FormatOptionsPtr = std::unique_ptr<GMimeFormatOptions, FormatOptionsFree>;

bool isControl(char32_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0);
}

// A header value without CR, LF or any other control character.
QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!isControl(c))
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// A header name: printable ASCII, no blank and no colon.
bool isHeaderName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == u':')
            return false;
    }
    return true;
}

bool sameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Text as RFC 2047 "Q" encoded words in UTF-8, each at most 75 characters
// and cut between characters. In a phrase (a display name) only letters,
// digits and "!*+-/" may stand as they are; in unstructured text (the
// subject) any printable ASCII but "=", "?" and "_".
QList<QByteArray> qEncodedWords(const QString &text, bool phrase)
{
    constexpr int room = kEncodedWordMax - int(sizeof kWordStart - 1) - int(sizeof kWordEnd - 1);
    auto literal = [phrase](char32_t c) {
        if (phrase)
            return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')
                || c == U'!' || c == U'*' || c == U'+' || c == U'-' || c == U'/';
        return c > 0x20 && c < 0x7f && c != U'=' && c != U'?' && c != U'_';
    };
    QList<QByteArray> words;
    QByteArray word;
    for (const char32_t c : text.toUcs4()) {
        if (isControl(c))
            continue;
        QByteArray piece;
        if (c == U' ') {
            piece = "_";
        } else if (literal(c)) {
            piece.append(char(c));
        } else {
            appendEscapedUtf8(piece, c, '=', [](char) { return false; });
        }
        if (word.size() + piece.size() > room) {
            words.append(kWordStart + word + kWordEnd);
            word.clear();
        }
        word.append(piece);
    }
    if (!word.isEmpty())
        words.append(kWordStart + word + kWordEnd);
    return words;
}

// One mailbox per address, built from the address as it stands (never
// parsed from a text, where a name's specials would be read as syntax),
// with its name, if any, marked as UTF-8 so that GMime writes it as a
// quoted string or as RFC 2047 words as it needs.
struct Mailbox {
    QString name;
    QString address;
};

// "Name: value" for a list of mailboxes, folded by GMime, ending in CR LF.
QByteArray addressField(const char *name, const QList<Mailbox> &mailboxes, GMimeFormatOptions *options)
{
    GObjectPtr<InternetAddressList> all(internet_address_list_new());
    for (const Mailbox &m : mailboxes) {
        const QByteArray display = withoutControls(m.name).trimmed().toUtf8();
        const QByteArray address = withoutControls(m.address).trimmed().toUtf8();
        GObjectPtr<InternetAddress> one(
            internet_address_mailbox_new(display.isEmpty() ? nullptr : display.constData(), address.constData()));
        internet_address_set_charset(one.get(), "UTF-8");
        internet_address_list_add(all.get(), one.get());
    }
    GString *s = g_string_new(name);
    g_string_append(s, ": ");
    internet_address_list_encode(all.get(), options, s);
    QByteArray field(s->str, qsizetype(s->len));
    g_string_free(s, TRUE);
    if (!field.endsWith("\r\n"))
        field.append("\r\n");
    return field;
}

// Text as RFC 2047 "B" encoded words in UTF-8, cut between characters.
// Every word but the last holds a multiple of three bytes, so that only the
// last is padded with "=": readers that join neighbouring words before
// decoding them then read the whole text. None when the text cannot be cut
// so.
QList<QByteArray> bEncodedWords(const QString &text)
{
    constexpr int maxBytes = (kEncodedWordMax - 12) / 4 * 3; // 10 + 4 * n / 3 + 2 <= 75
    const QByteArray utf8 = text.toUtf8();
    auto boundary = [&utf8](qsizetype i) {
        return i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xc0) != 0x80;
    };
    QList<QByteArray> words;
    qsizetype at = 0;
    while (at < utf8.size()) {
        qsizetype end = std::min<qsizetype>(at + maxBytes, utf8.size());
        if (end < utf8.size()) {
            qsizetype cut = end;
            while (cut > at && !(boundary(cut) && (cut - at) % 3 == 0))
                --cut;
            if (cut == at)
                return {}; // no cut leaves the word unpadded
            end = cut;
        }
        words.append("=?UTF-8?B?" + utf8.mid(at, end - at).toBase64() + "?=");
        at = end;
    }
    return words;
}

// A display name's text as encoded words: "Q" or "B", whichever takes fewer
// words (readers disagree on the blank between two encoded words), "Q" when
// even.
QList<QByteArray> nameEncodedWords(const QString &text)
{
    QList<QByteArray> q = qEncodedWords(text, true);
    QList<QByteArray> b = bEncodedWords(text);
    return !b.isEmpty() && b.size() < q.size() ? b : q;
}

// A word of a display name that may stand as it is: RFC 5322 atom text,
// not mistakable for an encoded word.
bool plainNameWord(const QString &word)
{
    if (word.isEmpty() || word.contains(QLatin1String("=?")))
        return false;
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(c);
    });
}

// The sender's field. A name that is not ASCII is written here, not by
// GMime: GMime cuts a long one into several Base64 words, each padded with
// "=", and readers that join neighbouring words before decoding them
// (GMime's own among them) stop at the first padding and cut the name.
// Here the name's plain words that fit on a line stand as they are and
// each run of the other words becomes "Q" words, so that a blank between
// two encoded words, which some readers keep and others drop, is met only
// inside a run too long for one word.
//
// An ASCII name is left to GMime, which quotes it as RFC 5322 asks, unless
// one of its words is too long for a line: GMime then writes that word as
// encoded words of its own in which "=" stands unescaped, and readers,
// GMime's among them, lose characters of it.
QByteArray fromField(const QString &name, const QString &address, GMimeFormatOptions *options)
{
    // Longer, a word no longer fits on a folded line of its own.
    constexpr qsizetype kLongestStandingWord = 60;
    const QString display = withoutControls(name).trimmed();
    const QStringList words = display.contains(QLatin1String("  ")) ? QStringList{display} : display.split(u' ');
    const bool shortWords = std::all_of(words.begin(), words.end(),
                                        [](const QString &w) { return w.size() <= kLongestStandingWord; });
    if (isAscii(display.toUtf8()) && shortWords)
        return addressField("From", {{display, address}}, options);
    QStringList pieces;
    QStringList run;
    auto endRun = [&] {
        if (run.isEmpty())
            return;
        for (const QByteArray &w : nameEncodedWords(run.join(u' ')))
            pieces.append(QString::fromLatin1(w));
        run.clear();
    };
    for (const QString &word : words) {
        if (plainNameWord(word) && word.size() <= kLongestStandingWord) {
            endRun();
            pieces.append(word);
        } else {
            run.append(word);
        }
    }
    endRun();
    // Folded between pieces so that lines stay short.
    QByteArray field = "From:";
    qsizetype lineStart = 0;
    for (const QString &piece : pieces) {
        const QByteArray p = piece.toLatin1();
        if (field.size() - lineStart + 1 + p.size() > kFoldedLineMax && field.size() > 5) {
            field += "\r\n";
            lineStart = field.size();
        }
        field += ' ' + p;
    }
    return field + " <" + withoutControls(address).trimmed().toUtf8() + ">\r\n";
}

QList<Mailbox> bareMailboxes(const QStringList &addresses)
{
    QList<Mailbox> out;
    for (const QString &a : addresses)
        out.append({QString(), a});
    return out;
}

// An extra header's value: controls out, and RFC 2047 words when it is not
// ASCII.
QByteArray headerValue(const QString &value, GMimeFormatOptions *options)
{
    const QByteArray utf8 = withoutControls(value).trimmed().toUtf8();
    if (isAscii(utf8))
        return utf8;
    GCharPtr encoded(g_mime_utils_header_encode_text(options, utf8.constData(), "UTF-8"));
    return encoded ? QByteArray(encoded.get()).replace("\r\n", "").replace('\n', "") : QByteArray();
}

QByteArray dateField()
{
    GDateTime *now = g_date_time_new_now_local();
    GCharPtr text(g_mime_utils_header_format_date(now));
    g_date_time_unref(now);
    return "Date: " + QByteArray(text.get()) + "\r\n";
}

QByteArray messageIdField(const QString &from)
{
    const qsizetype at = from.lastIndexOf(u'@');
    QByteArray domain = at >= 0 ? from.sliced(at + 1).toLatin1() : QByteArray();
    if (domain.isEmpty() || !isAscii(domain))
        domain = "localhost";
    GCharPtr id(g_mime_utils_generate_message_id(domain.constData()));
    return "Message-ID: <" + QByteArray(id.get()) + ">\r\n";
}

// A part whose content is the given bytes, not yet encoded.
GObjectPtr<GMimeDataWrapper> contentOf(const QByteArray &bytes)
{
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    return GObjectPtr<GMimeDataWrapper>(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
}

// RFC 2231 attribute characters: what a parameter value may hold as it
// stands; every other byte is percent-encoded.
bool isAttrChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$&+-.^_`|~").contains(c);
}

// A parameter of a Content-Type or Content-Disposition field, on folded
// lines of its own: name="value" for a short printable ASCII value, else
// the value's UTF-8 bytes percent-encoded (RFC 2231), cut into numbered
// pieces when long (name*0*=UTF-8''...; name*1*=...). A piece ends between
// two characters, never inside one: GMime's own writer cuts anywhere
// between two encoded bytes, and a reader that decodes each piece on its
// own (or checks each piece's UTF-8) then finds a broken character.
QByteArray parameterLines(const QByteArray &name, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    const bool printable = std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    if (printable) {
        QByteArray quoted = utf8;
        quoted.replace("\\", "\\\\").replace("\"", "\\\"");
        // A TAB, the name, =, two quotes and the ";" that may follow.
        if (1 + name.size() + 3 + quoted.size() + 1 <= kFoldedLineMax)
            return ";\n\t" + name + "=\"" + quoted + '"';
    }
    // A TAB, the name, "*NNN*=" and the ";" that may follow.
    const qsizetype room = kFoldedLineMax - 1 - name.size() - 6 - 1;
    QList<QByteArray> pieces{"UTF-8''"};
    for (const char32_t c : value.toUcs4()) {
        QByteArray encoded;
        appendEscapedUtf8(encoded, c, '%', isAttrChar);
        if (pieces.last().size() + encoded.size() > room)
            pieces.append(QByteArray());
        pieces.last().append(encoded);
    }
    if (pieces.size() == 1)
        return ";\n\t" + name + "*=" + pieces.first();
    QByteArray lines;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        lines += ";\n\t" + name + '*' + QByteArray::number(i) + "*=" + pieces[i];
    return lines;
}

// Replaces the value GMime would write for one of the object's header
// fields (value: what follows the colon, in folded lines).
void setWrittenValue(GMimeObject *object, const char *field, const QByteArray &value)
{
    if (GMimeHeader *h = g_mime_header_list_get_header(g_mime_object_get_header_list(object), field))
        g_mime_header_set_raw_value(h, (' ' + value + '\n').constData());
}

struct ByteArrayFree {
    void operator()(GByteArray *a) const
    {
        if (a)
            g_byte_array_unref(a);
    }
};

} // namespace

QList<QByteArray> subjectEncodedWords(const QString &subject)
{
    return qEncodedWords(subject, false);
}

struct EmailMessage::Data {
    struct Attachment {
        QString path;
        QString name;
        QString mimeType;
    };

    QString fromAddress;
    QString fromName;
    QString subject;
    QString body;
    QList<std::pair<QString, QString>> headers;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QList<Attachment> attachments;
    std::unique_ptr<GByteArray, ByteArrayFree> wire;

    bool write(QString *failedPath);
    QByteArray headerBlock(GMimeFormatOptions *options, bool multipart) const;
    // A size the composed message will most likely not pass, so that its
    // buffer is allocated once.
    qint64 expectedSize() const;
};

EmailMessage::EmailMessage() : d_(std::make_shared<Data>()) {}

QString EmailMessage::FromAddress() const { return d_->fromAddress; }
QString EmailMessage::FromName() const { return d_->fromName; }
void EmailMessage::setFrom(const QString &address, const QString &name)
{
    d_->fromAddress = address;
    d_->fromName = name;
}
QString EmailMessage::Subject() const { return d_->subject; }
void EmailMessage::setSubject(const QString &subject) { d_->subject = subject; }
QString EmailMessage::BodyPlainText() const { return d_->body; }
void EmailMessage::setBodyPlainText(const QString &text) { d_->body = text; }

void EmailMessage::AddHeader(const QString &name, const QString &value)
{
    d_->headers.append({name, value});
}

void EmailMessage::AddRecipient(const QString &address) { d_->to.append(address); }
void EmailMessage::AddCCRecipient(const QString &address) { d_->cc.append(address); }
void EmailMessage::AddBCCRecipient(const QString &address) { d_->bcc.append(address); }
QString EmailMessage::ToAddress() const { return d_->to.join(QStringLiteral(", ")); }
QString EmailMessage::CCAddress() const { return d_->cc.join(QStringLiteral(", ")); }
QString EmailMessage::BCCAddress() const { return d_->bcc.join(QStringLiteral(", ")); }

void EmailMessage::AddAttachment(const QString &path, const QString &name, const QString &mimeType)
{
    d_->attachments.append({path, name, mimeType});
}

int EmailMessage::attachmentCount() const
{
    return int(d_->attachments.size());
}

bool EmailMessage::compose(QString *failedPath)
{
    d_->wire.reset();
    return d_->write(failedPath);
}

bool EmailMessage::isComposed() const
{
    return d_->wire != nullptr;
}

QByteArrayView EmailMessage::wireBytes() const
{
    if (!d_->wire)
        return {};
    return QByteArrayView(reinterpret_cast<const char *>(d_->wire->data), qsizetype(d_->wire->len));
}

QString EmailMessage::envelopeFrom() const
{
    return d_->fromAddress.trimmed();
}

QStringList EmailMessage::envelopeRecipients() const
{
    QStringList all;
    QSet<QString> seen;
    for (const QStringList *kind : {&d_->to, &d_->cc, &d_->bcc}) {
        for (const QString &a : *kind) {
            const QString address = a.trimmed();
            if (!address.isEmpty() && !seen.contains(address.toLower())) {
                seen.insert(address.toLower());
                all.append(address);
            }
        }
    }
    return all;
}

qint64 EmailMessage::Data::expectedSize() const
{
    // Base64 takes 4 bytes for 3 and a line end every 76 characters;
    // quoted-printable at most 3 bytes for 1, plus its soft line breaks.
    qint64 size = 8192 + qint64(body.size()) * 3 * 4 + subject.size() * 12;
    for (const Attachment &a : attachments)
        size += QFileInfo(a.path).size() * 4 / 3 * 78 / 76 + 1024;
    return size;
}

QByteArray EmailMessage::Data::headerBlock(GMimeFormatOptions *options, bool multipart) const
{
    QByteArray h = fromField(fromName, fromAddress, options);
    if (!to.isEmpty())
        h += addressField("To", bareMailboxes(to), options);
    if (!cc.isEmpty())
        h += addressField("Cc", bareMailboxes(cc), options);
    h += "Subject:";
    const QList<QByteArray> words = subjectEncodedWords(subject);
    for (const QByteArray &w : words)
        h += (&w == &words.first() ? " " : "\r\n ") + w;
    h += "\r\n";
    h += dateField();
    h += messageIdField(fromAddress.trimmed());

    bool haveVersion = false;
    bool haveType = false;
    bool haveEncoding = false;
    for (const auto &[name, value] : headers) {
        if (!isHeaderName(name))
            continue;
        const QByteArray n = name.toLatin1();
        if (sameName(name, "Mime-version")) {
            h += n + ": 1.0\r\n";
            haveVersion = true;
        } else if (sameName(name, "Content-type")) {
            // With attachments the text's fields go with the text part.
            if (!multipart)
                h += n + ": text/plain; charset=UTF-8\r\n";
            haveType = true;
        } else if (sameName(name, "Content-transfer-encoding")) {
            if (!multipart)
                h += n + ": quoted-printable\r\n";
            haveEncoding = true;
        } else {
            h += n + ": " + headerValue(value, options) + "\r\n";
        }
    }
    if (!haveVersion)
        h += "Mime-version: 1.0\r\n";
    if (!multipart && !haveType)
        h += "Content-type: text/plain; charset=UTF-8\r\n";
    if (!multipart && !haveEncoding)
        h += "Content-transfer-encoding: quoted-printable\r\n";
    return h;
}

bool writtenAsAscii(const QString &address)
{
    gmime::ensureInit();
    const FormatOptionsPtr options(g_mime_format_options_new());
    return isAscii(addressField("To", {{QString(), address}}, options.get()));
}

bool EmailMessage::Data::write(QString *failedPath)
{
    gmime::ensureInit();
    GMimeFormatOptions *opts = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(opts, GMIME_NEWLINE_FORMAT_DOS);
    const FormatOptionsPtr ownOptions(opts);

    const bool multipart = !attachments.isEmpty();

    // The text part.
    GObjectPtr<GMimeTextPart> text(g_mime_text_part_new_with_subtype("plain"));
    g_mime_part_set_content(GMIME_PART(text.get()), contentOf(body.toUtf8()).get());
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(text.get()), "charset", "UTF-8");
    g_mime_part_set_content_encoding(GMIME_PART(text.get()), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);

    GObjectPtr<GMimeMultipart> mixed(nullptr);
    if (multipart) {
        mixed.reset(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
        for (const Attachment &a : attachments) {
            GError *error = nullptr;
            GObjectPtr<GMimeStream> file(
                QFileInfo(a.path).isFile()
                    ? g_mime_stream_fs_open(QFile::encodeName(a.path).constData(), O_RDONLY, 0, &error)
                    : nullptr);
            if (error)
                g_error_free(error);
            if (!file) {
                if (failedPath)
                    *failedPath = a.path;
                return false;
            }
            const QStringList type = a.mimeType.trimmed().split(u'/');
            const bool typeOk = type.size() == 2 && isHeaderName(type[0]) && isHeaderName(type[1]);
            GObjectPtr<GMimePart> part(typeOk ? g_mime_part_new_with_type(type[0].toLatin1().constData(),
                                                                          type[1].toLatin1().constData())
                                              : g_mime_part_new_with_type("application", "octet-stream"));
            GMimeObject *o = GMIME_OBJECT(part.get());
            g_mime_object_set_disposition(o, GMIME_DISPOSITION_ATTACHMENT);
            g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
            GObjectPtr<GMimeDataWrapper> content(
                g_mime_data_wrapper_new_with_stream(file.get(), GMIME_CONTENT_ENCODING_DEFAULT));
            g_mime_part_set_content(part.get(), content.get());
            // The file's name, in the Content-Type field's name (for older
            // readers) and the Content-Disposition field's filename, in
            // pieces that each hold whole characters.
            const QString fileName = withoutControls(a.name);
            GCharPtr mimeType(g_mime_content_type_get_mime_type(g_mime_object_get_content_type(o)));
            setWrittenValue(o, "Content-Type", mimeType.get() + parameterLines("name", fileName));
            setWrittenValue(o, "Content-Disposition",
                            GMIME_DISPOSITION_ATTACHMENT + parameterLines("filename", fileName));
            g_mime_multipart_add(mixed.get(), o);
        }
    }

    // One buffer, sized beforehand, that the composed message then keeps.
    std::unique_ptr<GByteArray, ByteArrayFree> buffer(g_byte_array_sized_new(guint(expectedSize())));
    GObjectPtr<GMimeStream> out(g_mime_stream_mem_new_with_byte_array(buffer.get()));
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(out.get()), FALSE);

    const QByteArray head = headerBlock(opts, multipart);
    bool ok = g_mime_stream_write(out.get(), head.constData(), size_t(head.size())) == ssize_t(head.size());
    if (multipart) {
        ok = ok && g_mime_object_write_to_stream(GMIME_OBJECT(mixed.get()), opts, out.get()) >= 0;
    } else {
        ok = ok && g_mime_stream_write(out.get(), "\r\n", 2) == 2;
        ok = ok && g_mime_object_write_content_to_stream(GMIME_OBJECT(text.get()), opts, out.get()) >= 0;
    }
    if (!ok) {
        // Writing into memory only fails when an attachment cannot be read.
        if (failedPath)
            *failedPath = attachments.isEmpty() ? QString() : attachments.first().path;
        return false;
    }
    out.reset();
    wire = std::move(buffer);
    return true;
}

} // namespace platform
