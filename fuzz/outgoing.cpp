// The outgoing message writer, against GMime's reading of what it wrote.
// The input is what the composer holds, one field a line: the sender
// account's address text, To, Cc, Bcc, the subject, then the names of files
// to attach up to an empty line, then the body; the copy to the sender is
// asked when the input's length is odd. Fields the composer's check refuses
// are not sent. Properties of a message that is sent:
//  - the bytes are 7-bit ASCII in CR LF lines of at most 998 bytes, and no
//    continuation of a parameter ends inside a UTF-8 character;
//  - read back, the sender is the checked address with its display name,
//    the envelope sender is that address, the recipients and the subject are
//    the ones typed, the body is the one sent, and each attachment comes back
//    under its name with its file's bytes.
#include "FuzzSupport.h"
#include "GMimeReading.h"

#include "platform/GMimeSupport.h"
#include "platform/TextEncoding.h"
#include "reply/Fields.h"
#include "reply/Outgoing.h"
#include "toolkit/AddressChecks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using platform::gmime::GObjectPtr;

// The text without the control characters no header value may carry.
QString withoutControls(const QString &text)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (!(c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)))
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// A display name as compared: without control characters or blanks, which
// the writer and the address check may each drop or make single blanks.
QString nameLetters(const QString &name)
{
    QString out;
    for (const QChar c : withoutControls(name)) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

// Address lists as compared: letter case aside.
bool sameAddresses(const QStringList &a, const QStringList &b)
{
    return a.join(u',').compare(b.join(u','), Qt::CaseInsensitive) == 0;
}

QStringList listOf(const QString &field)
{
    QStringList out;
    for (const QString &a : Fncts::SepEmailsVirg(field, true, false).split(u','))
        if (!a.isEmpty())
            out.append(a);
    return out;
}

// The display name the sender's address text gives, as the user wrote it.
QString displayName(const QString &from)
{
    const QString named = Fncts::VrifLabelEmail(from, false).trimmed();
    if (!named.startsWith(u'"'))
        return {};
    QString name = named.sliced(1, named.lastIndexOf(QLatin1String("\" <")) - 1);
    name.replace(QLatin1String("\\\""), QLatin1String("\""));
    return name.replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

QByteArray decodedContent(GMimeObject *part)
{
    GMimeDataWrapper *content = GMIME_IS_PART(part) ? g_mime_part_get_content(GMIME_PART(part)) : nullptr;
    if (!content)
        return {};
    GObjectPtr<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.get());
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

void checkWire(QByteArrayView wire)
{
    qsizetype start = 0;
    while (start < wire.size()) {
        const qsizetype end = wire.indexOf("\r\n", start);
        FUZZ_CHECK(end >= 0, QStringLiteral("a last line without CR LF"));
        const QByteArrayView line = wire.sliced(start, end - start);
        FUZZ_CHECK(
            line.size() <= 998 && !line.contains('\r') && !line.contains('\n')
                && fuzz::isAscii(line),
            fuzz::shown(line.first(std::min<qsizetype>(line.size(), 200))));
        start = end + 2;
    }
    // Every piece of a parameter split in the RFC 2231 way stands alone.
    const QString unfolded
        = QString::fromLatin1(wire).replace(QRegularExpression(QStringLiteral("\r\n[ \t]")), QStringLiteral(" "));
    static const QRegularExpression piece(QStringLiteral(R"(\b((?:file)?name)\*(\d+)\*=([^;\r\n]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto it = piece.globalMatch(unfolded); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QByteArray value = m.captured(3).trimmed().toLatin1();
        if (m.captured(2) == QLatin1String("0"))
            value = value.sliced(value.lastIndexOf('\'') + 1);
        FUZZ_CHECK(platform::isValidUtf8(QByteArray::fromPercentEncoding(value)), m.captured(0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    fuzz::Environment &env = fuzz::environment();
    const QList<QByteArrayView> lines = fuzz::linesOf(fuzz::bytesOf(bytes, size));
    const auto field = [&lines](qsizetype i) { return QString::fromUtf8(lines.value(i)); };
    const QString from = field(0);
    const QString subject = reply::cleanSubjectField(field(4));
    const reply::FieldCheck check
        = reply::checkFields(from, reply::cleanAddressField(field(1)), reply::cleanAddressField(field(2)),
                             reply::cleanAddressField(field(3)), subject);
    if (check.refusal != reply::FieldCheck::Refusal::None)
        return 0;

    QTemporaryDir folder;
    reply::OutgoingFields f{from, check.to, check.cc, check.bcc, subject, QString(), size % 2 == 1, {}};
    qsizetype at = 5;
    for (; at < lines.size() && !lines[at].isEmpty(); ++at) {
        const QString name = QString::fromUtf8(lines[at]);
        if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') || name.contains(QChar(0))
            || name.toUtf8().size() > 255)
            continue;
        QFile file(QDir(folder.path()).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(name.toUtf8().repeated(3)) < 0)
            continue;
        f.attachments.append(platform::FileItem(file.fileName()));
    }
    QByteArray body;
    for (++at; at < lines.size(); ++at)
        body += lines[at].toByteArray() + '\n';
    f.body = QString::fromUtf8(body);

    platform::EmailMessage m = reply::buildMessage(f);
    QString failed;
    FUZZ_CHECK(m.compose(&failed), failed);
    const QByteArrayView wire = m.wireBytes();
    checkWire(wire);

    const GObjectPtr<GMimeMessage> message = fuzz::gmimeMessage(wire);
    FUZZ_CHECK(message, QStringLiteral("GMime cannot read the message"));

    const QByteArrayView headers = wire.first(std::max<qsizetype>(0, wire.indexOf("\r\n\r\n")));
    const QString sender = Fncts::VrifLabelEmail(from, true).trimmed();
    InternetAddressList *fromList = g_mime_message_get_from(message.get());
    FUZZ_CHECK(
        sameAddresses(fuzz::addressesOf(fromList), {sender}) && m.envelopeFrom() == sender,
        QStringLiteral("%1 sent from %2, envelope %3")
            .arg(fuzz::shown(from), fuzz::shown(fuzz::addressesOf(fromList).join(u'|')), fuzz::shown(m.envelopeFrom())));
    const char *gotName = internet_address_get_name(internet_address_list_get_address(fromList, 0));
    FUZZ_CHECK(nameLetters(QString::fromUtf8(gotName)) == nameLetters(displayName(from)),
               QStringLiteral("%1 sent with the name %2 in\n%3")
                   .arg(fuzz::shown(from), fuzz::shown(QString::fromUtf8(gotName)), fuzz::shown(headers)));
    static const QRegularExpression messageId(QStringLiteral(R"(^<[^<>@\s]+@[^<>@\s]+>$)"));
    const QString id = QString::fromLatin1(g_mime_object_get_header(GMIME_OBJECT(message.get()), "Message-ID"));
    FUZZ_CHECK(messageId.match(id).hasMatch(), fuzz::shown(id));

    QStringList cc = listOf(check.cc);
    if (f.copyToSelf && reply::needsCopyToSelf(from, check.to, check.cc, check.bcc))
        cc.append(sender);
    FUZZ_CHECK(sameAddresses(fuzz::addressesOf(g_mime_message_get_to(message.get())), listOf(check.to))
                   && sameAddresses(fuzz::addressesOf(g_mime_message_get_cc(message.get())), cc),
               QStringLiteral("To %1, Cc %2").arg(fuzz::shown(check.to), fuzz::shown(check.cc)));
    const QString gotSubject = QString::fromUtf8(g_mime_message_get_subject(message.get()));
    FUZZ_CHECK(gotSubject == withoutControls(subject),
               QStringLiteral("%1 read as %2").arg(fuzz::shown(subject), fuzz::shown(gotSubject)));

    GMimeObject *top = g_mime_message_get_mime_part(message.get());
    const bool mixed = GMIME_IS_MULTIPART(top);
    const int parts = mixed ? g_mime_multipart_get_count(GMIME_MULTIPART(top)) : 1;
    FUZZ_CHECK(parts == f.attachments.size() + 1, QStringLiteral("%1 parts").arg(parts));
    const auto part = [&](int i) { return mixed ? g_mime_multipart_get_part(GMIME_MULTIPART(top), i) : top; };
    const QString gotBody
        = QString::fromUtf8(decodedContent(part(0))).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    FUZZ_CHECK(gotBody == reply::bodyForSending(f.body), fuzz::shown(gotBody.left(300)));
    for (int k = 0; k < f.attachments.size(); ++k) {
        GMimeObject *p = part(k + 1);
        const QString want = withoutControls(reply::attachmentName(f.attachments[k], k + 1));
        const QString name = QString::fromUtf8(g_mime_object_get_content_type_parameter(p, "name"));
        const QString fileName
            = QString::fromUtf8(GMIME_IS_PART(p) ? g_mime_part_get_filename(GMIME_PART(p)) : nullptr);
        FUZZ_CHECK(name == want && fileName == want,
                   QStringLiteral("%1 sent as name %2, filename %3")
                       .arg(fuzz::shown(want), fuzz::shown(name), fuzz::shown(fileName)));
        QFile file(f.attachments[k].path());
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && decodedContent(p) == file.readAll(), fuzz::shown(want));
    }
    env.clear();
    return 0;
}
