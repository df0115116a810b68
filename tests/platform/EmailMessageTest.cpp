// The outgoing message as it goes on the wire. Python's email package reads
// it too, in the tests against the real SMTP server; here GMime reads it.
#include "platform/EmailMessage.h"
#include "platform/GMimeSupport.h"
#include "platform/MailMessage.h"

#include "support/Aiosmtpd.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::EmailMessage;
using platform::MailMessage;
using testing::Contains;
using testing::Each;
using testing::Not;

namespace {

QString decodeHeaderText(const QByteArray &value)
{
    platform::gmime::ensureInit();
    platform::gmime::GCharPtr text(g_mime_utils_header_decode_text(nullptr, value.constData()));
    return QString::fromUtf8(text.get());
}

// The sender's name and address as GMime's own address parser reads the
// From field: a second reader beside Python's.
QStringList gmimeSender(QByteArrayView wire)
{
    // The header block ends at the first CRLF CRLF, so only fields before the body are searched.
    const qsizetype end = wire.indexOf("\r\n\r\n");
    QByteArray from;
    bool inFrom = false;
    // Splitting on LF leaves each line's CR in place. A line starting with a space or tab
    // continues the previous field, so it is added to the From value only while the field being
    // read is From; this rebuilds a From field folded over several lines.
    for (const QByteArray &line : wire.first(end).toByteArray().split('\n')) {
        if (line.startsWith(' ') || line.startsWith('\t')) {
            if (inFrom)
                from += line;
            continue;
        }
        // Any new field ends the collection. A later From field would replace the earlier one, and
        // line.mid(5) drops the five characters of "From:".
        inFrom = line.startsWith("From:");
        if (inFrom)
            from = line.mid(5);
    }
    platform::gmime::ensureInit();
    // The CRs left by the split are removed before parsing. A field that fails to parse, or that
    // holds anything but exactly one address, gives an empty list, which then differs from the
    // expected pair in the names test.
    platform::gmime::GObjectPtr<InternetAddressList> list(
        internet_address_list_parse(nullptr, from.replace("\r", "").constData()));
    if (!list || internet_address_list_length(list.get()) != 1)
        return {};
    InternetAddress *one = internet_address_list_get_address(list.get(), 0);
    // The name comes before the address, the same order as the Python reader's from_mailboxes.
    return {QString::fromUtf8(internet_address_get_name(one)),
            QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(one)))};
}

// The header block's lines, unfolded.
QList<QByteArray> headerLines(QByteArrayView wire)
{
    // Each unfolded field comes out as one entry with its CR removed and its continuation lines
    // appended with their leading blank kept: "Subject: a\r\n b" becomes "Subject: a b".
    const qsizetype end = wire.indexOf("\r\n\r\n");
    QList<QByteArray> lines;
    for (const QByteArray &l : wire.first(end).toByteArray().split('\n')) {
        const QByteArray line = l.endsWith('\r') ? l.chopped(1) : l;
        // A first line that starts with a blank has nothing to join, so it stays as its own entry.
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
            lines.last() += line;
        else
            lines << line;
    }
    return lines;
}

// A JSON array of texts (or of arrays of texts, flattened).
QStringList strings(const QJsonValue &v)
{
    // Nested arrays are flattened depth-first, so [["a","b"],"c"] gives a, b, c. Elements that are
    // not strings come out as empty texts through toString.
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << (x.isArray() ? strings(x) : QStringList{x.toString()});
    return out;
}

// Finds any LF not preceded by CR and any CR not followed by LF. "a\r\nb" gives false, while
// "a\nb" or a trailing "\r" gives true.
bool hasBareLineEnd(QByteArrayView wire)
{
    for (qsizetype i = 0; i < wire.size(); ++i) {
        if (wire[i] == '\n' && (i == 0 || wire[i - 1] != '\r'))
            return true;
        if (wire[i] == '\r' && (i + 1 == wire.size() || wire[i + 1] != '\n'))
            return true;
    }
    return false;
}

// Builds the base message shared by the tests: one sender, one To recipient and four hand-written
// header fields. Their exact spelling is what the tests look for, and the tests also check that
// two of them are left off the top of a multipart message.
EmailMessage reply(const QString &subject, const QString &body)
{
    EmailMessage m;
    m.setFrom(QStringLiteral("ann@example.org"));
    m.setSubject(subject);
    m.setBodyPlainText(body);
    m.AddHeader(QStringLiteral("Mime-version"), QStringLiteral("1.0"));
    m.AddHeader(QStringLiteral("Content-transfer-encoding"), QStringLiteral("quoted-printable"));
    m.AddHeader(QStringLiteral("Content-type"), QStringLiteral("text/plain; charset=UTF-8"));
    m.AddHeader(QStringLiteral("X-Mailer"), QStringLiteral("Zelq SMTP Quillamorant"));
    m.AddRecipient(QStringLiteral("bob@example.org"));
    return m;
}

} // namespace

TEST(EmailMessage, SubjectWordsDecodeToTheTextAndStayShort)
{
    // The cases cover plain ASCII; the Q specials space, "?", "_" and "="; 3- and 4-byte
    // characters followed by 200 two-byte ones, so the text must be cut into several words; a long
    // ASCII run; and text that already looks like an encoded word.
    const QString cases[] = {
        QStringLiteral("Re: Hello"),
        QString::fromUtf8("Réunion à 10 h ? oui_non = peut-être"),
        QString::fromUtf8("日本語のテキストと絵文字 😀 ") + QString(200, u'é'),
        QString(200, u'x'),
        QStringLiteral("=?UTF-8?Q?not_a_word?="),
    };
    for (const QString &subject : cases) {
        SCOPED_TRACE(subject.toStdString());
        const QList<QByteArray> words = platform::subjectEncodedWords(subject);
        for (const QByteArray &w : words) {
            // 75 bytes is the RFC 2047 limit for a single encoded word.
            EXPECT_LE(w.size(), 75);
            EXPECT_TRUE(w.startsWith("=?UTF-8?Q?") && w.endsWith("?=")) << w.toStdString();
            // Each word holds whole characters: it decodes on its own.
            EXPECT_FALSE(decodeHeaderText(w).contains(QChar::ReplacementCharacter)) << w.toStdString();
            // The payload lies between the 10-byte prefix "=?UTF-8?Q?" and the 2-byte "?=". A
            // space, question mark or tab inside it would end the word early.
            const QByteArray inner = w.mid(10, w.size() - 12);
            for (const char c : QByteArrayView(" ?\t"))
                EXPECT_FALSE(inner.contains(c)) << w.toStdString();
        }
        // CRLF plus a space folds the words as they would stand in a header. Decoders drop the
        // whitespace between adjacent encoded words, so the whole text must decode back to the
        // subject. This includes the case that looks like an encoded word, which must come back as
        // literal text.
        EXPECT_EQ(decodeHeaderText(words.join("\r\n ")), subject);
    }
    // Worked example: the space becomes "_", and "_", "=" and "?" become =5F, =3D and =3F, their
    // byte values in hex.
    EXPECT_EQ(platform::subjectEncodedWords(QStringLiteral("a b_c=d?")),
              QList<QByteArray>{"=?UTF-8?Q?a_b=5Fc=3Dd=3F?="});
    // Control characters, line ends included, are left out.
    EXPECT_EQ(decodeHeaderText(platform::subjectEncodedWords(QStringLiteral("a\r\nBcc: x\x01")).join(' ')),
              QStringLiteral("aBcc: x"));
    // An empty subject yields no words at all, rather than one empty word.
    EXPECT_TRUE(platform::subjectEncodedWords(QString()).isEmpty());
}

TEST(EmailMessage, WithoutAttachmentsTheFourHeadersStandAsWritten)
{
    // The body holds a non-ASCII letter, a line starting with a dot and the "-- " signature
    // separator with its trailing blank. All of these must survive quoted-printable encoding
    // unchanged.
    EmailMessage m = reply(QStringLiteral("Re: Hello"), QString::fromUtf8("Bonjour été\n.dot line\n-- \nAnn\n"));
    m.AddCCRecipient(QStringLiteral("carl@example.org"));
    m.AddBCCRecipient(QStringLiteral("secret@example.org"));
    ASSERT_TRUE(m.compose());
    const QByteArrayView wire = m.wireBytes();
    EXPECT_FALSE(hasBareLineEnd(wire));

    const QList<QByteArray> lines = headerLines(wire);
    for (const char *h : {"Mime-version: 1.0", "Content-transfer-encoding: quoted-printable",
                          "Content-type: text/plain; charset=UTF-8", "X-Mailer: Zelq SMTP Quillamorant",
                          "From: ann@example.org", "To: bob@example.org", "Cc: carl@example.org",
                          "Subject: =?UTF-8?Q?Re:_Hello?="})
        EXPECT_THAT(lines, Contains(QByteArray(h)));
    // Bcc addresses must not appear anywhere in the bytes. The check ignores case and looks for
    // both the address and any Bcc field.
    EXPECT_FALSE(wire.toByteArray().toLower().contains("secret@example.org"));
    EXPECT_FALSE(wire.toByteArray().toLower().contains("\nbcc:"));

    const MailMessage parsed = MailMessage::parse(wire);
    // Date and Message-ID are not set by reply(), so compose adds them. The test expects the id's
    // domain to be the sender's.
    EXPECT_EQ(parsed.header("Date").isEmpty(), false);
    EXPECT_TRUE(parsed.header("Message-ID").endsWith("@example.org>"));
    // The body comes back with CRLF line ends, which are turned back into LF before comparing.
    EXPECT_EQ(QString::fromUtf8(parsed.plainPart().decodedContent()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QString::fromUtf8("Bonjour été\n.dot line\n-- \nAnn\n"));

    EXPECT_EQ(m.envelopeFrom(), QStringLiteral("ann@example.org"));
    // The envelope lists To, then Cc, then Bcc; Bcc addresses reach the server only through the
    // envelope.
    EXPECT_EQ(m.envelopeRecipients(),
              (QStringList{"bob@example.org", "carl@example.org", "secret@example.org"}));
    EXPECT_EQ(m.ToAddress(), QStringLiteral("bob@example.org"));
    EXPECT_EQ(m.CCAddress(), QStringLiteral("carl@example.org"));
    EXPECT_EQ(m.BCCAddress(), QStringLiteral("secret@example.org"));
}

TEST(EmailMessage, HeaderValuesCarryNoLineBreakOrControl)
{
    // The subject and the sender name each carry CRLF followed by a Bcc field. If passed through
    // as is, either would begin a header line of its own.
    EmailMessage m = reply(QStringLiteral("Hi\r\nBcc: victim@example.org"), QStringLiteral("x"));
    m.setFrom(QStringLiteral("ann@example.org"), QString::fromUtf8("Ann Lée\r\nBcc: v2@example.org"));
    m.AddHeader(QStringLiteral("X-Note"), QStringLiteral("one\ntwo\x01"));
    // A name containing a space is not a valid field name, so this header must be dropped
    // altogether.
    m.AddHeader(QStringLiteral("Bad Name"), QStringLiteral("dropped"));
    ASSERT_TRUE(m.compose());
    const QList<QByteArray> lines = headerLines(m.wireBytes());
    for (const QByteArray &l : lines) {
        EXPECT_FALSE(l.toLower().startsWith("bcc:")) << l.toStdString();
        EXPECT_FALSE(l.startsWith("Bad Name")) << l.toStdString();
        // After unfolding, any byte below 0x20 other than tab fails the check.
        for (const char c : l)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t') << l.toStdString();
    }
    // LF and 0x01 are removed, not replaced, so "one\ntwo\x01" becomes "onetwo".
    EXPECT_THAT(lines, Contains(QByteArray("X-Note: onetwo")));
}

TEST(EmailMessage, AttachmentsMakeAMixedMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The explicit length keeps the embedded NUL that would otherwise end the literal. Twenty
    // bytes repeated 500 times give 10,000 bytes of binary content.
    const QByteArray pdf = QByteArray("%PDF-1.4\n\x00\x01\xff binary", 20).repeated(500);
    const QString pdfPath = dir.filePath(QStringLiteral("report.pdf"));
    // This file name has a non-ASCII letter, a space and double quotes. Its content starts with
    // ".\r\n" and ends with a bare LF.
    const QString oddPath = dir.filePath(QString::fromUtf8("été \"notes\""));
    for (const auto &[path, bytes] : {std::pair{pdfPath, pdf}, std::pair{oddPath, QByteArray(".\r\nline\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EmailMessage m = reply(QStringLiteral("files"), QStringLiteral("see attached\n"));
    m.AddAttachment(pdfPath, QStringLiteral("report 1.pdf"), QStringLiteral("application/pdf"));
    // The display name carries an LF followed by a space, and the MIME type is left empty.
    m.AddAttachment(oddPath, QString::fromUtf8("été \"notes\"\n 2"), QString());
    ASSERT_TRUE(m.compose());
    const QByteArrayView wire = m.wireBytes();
    EXPECT_FALSE(hasBareLineEnd(wire));

    const QList<QByteArray> top = headerLines(wire);
    EXPECT_THAT(top, Contains(QByteArray("Mime-version: 1.0")));
    EXPECT_THAT(top, Contains(QByteArray("X-Mailer: Zelq SMTP Quillamorant")));
    // Once the message is multipart/mixed, the hand-added Content-type and
    // Content-transfer-encoding fields must not stand at the top, where they would contradict the
    // multipart type.
    for (const QByteArray &l : top)
        EXPECT_FALSE(l.startsWith("Content-type:") || l.startsWith("Content-transfer-encoding:")) << l.toStdString();

    const MailMessage parsed = MailMessage::parse(wire);
    EXPECT_TRUE(parsed.header("Content-Type").startsWith("multipart/mixed"));
    // The text part keeps quoted-printable encoding, and its LF comes back as CRLF.
    EXPECT_EQ(parsed.plainPart().decodedContent(), QByteArray("see attached\r\n"));
    EXPECT_EQ(parsed.plainPart().transferEncoding, QByteArray("quoted-printable"));
    ASSERT_EQ(parsed.attachments().size(), 2);
    EXPECT_EQ(parsed.attachments()[0].name, QByteArray("report 1.pdf"));
    EXPECT_EQ(parsed.attachments()[0].mimeType, QByteArray("application/pdf"));
    // Control characters of a name from the disk are left out.
    EXPECT_EQ(QString::fromUtf8(parsed.attachments()[1].name), QString::fromUtf8("été \"notes\" 2"));
    // An empty MIME type falls back to application/octet-stream.
    EXPECT_EQ(parsed.attachments()[1].mimeType, QByteArray("application/octet-stream"));
}

TEST(EmailMessage, AnUnreadableAttachmentIsNamed)
{
    QTemporaryDir dir;
    EmailMessage m = reply(QStringLiteral("files"), QStringLiteral("x"));
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    m.AddAttachment(gone, QStringLiteral("gone 1.txt"), QStringLiteral("text/plain"));
    QString failed;
    // compose returns false, puts the path it could not read into the out-parameter and leaves no
    // composed bytes behind.
    EXPECT_FALSE(m.compose(&failed));
    EXPECT_EQ(failed, gone);
    EXPECT_FALSE(m.isComposed());
    EXPECT_TRUE(m.wireBytes().isEmpty());

    // A folder is not a file either.
    EmailMessage n = reply(QStringLiteral("files"), QStringLiteral("x"));
    // A folder path fails the same way, and failed now holds that path.
    n.AddAttachment(dir.path(), QStringLiteral("dir 1"), QString());
    EXPECT_FALSE(n.compose(&failed));
    EXPECT_EQ(failed, dir.path());
}

// Another mail reader (Python's email package) finds in the message the
// sender's name and every attachment's name exactly as they were given,
// and reports no defect in any part or header field.
TEST(EmailMessage, NamesReadBackExactlyWithAnotherReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("data.bin"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
    }
    // Long names of characters of 2, 3 and 4 UTF-8 bytes, shifted by one
    // to three ASCII characters so that every kind of character meets the
    // place where a long value is cut.
    QStringList attachmentNames{
        QString::fromUtf8("日本語 ファイル.txt"),
        QString::fromUtf8("Compte rendu de la réunion du comité d'entreprise (version définitive).pdf"),
        QStringLiteral("a \"quoted\" back\\slash 100% *star* 'single'.txt"),
        QStringLiteral("x").repeated(90) + QStringLiteral(".txt"),
    };
    // Shifts 0 to 3 add three names each, giving 16 attachment names in all, and each one goes on
    // every sender's message.
    for (int shift = 0; shift < 4; ++shift) {
        attachmentNames << QString(shift, u'a') + QString::fromUtf8("é").repeated(40)
                        << QString(shift, u'a') + QString::fromUtf8("日本語のファイル").repeated(5)
                        << QString(shift, u'a') + QString::fromUtf8("😀").repeated(20);
    }
    // A name word too long for one encoded word is cut into several: RFC 2047
    // readers drop the blank between them, Python's keeps one (splitWord).
    const struct {
        QString name;
        bool splitWord = false;
    } senders[] = {
        {QStringLiteral("Ann; x")},
        {QStringLiteral("J. [IT]")},
        {QString::fromUtf8("Lée; [IT] (Paris)")},
        {QStringLiteral("a \"b\" \\c <d@e.f>, g")},
        {QString::fromUtf8("Jean-Pierre L'Écrivain de la Compagnie Générale des Eaux, Service Informatique")},
        {QString::fromUtf8("日本語 ファイル")},
        {QString::fromUtf8("Müller-Lüdenscheidt-Schönebeck-Großkötzenbürger-Hämmerle-Jäger Anna"), true},
        {QString::fromUtf8("日本語のファイル名前と説明 日本語のファイル名前と説明 日本語"), true},
        // ASCII words too long for a line, "=" in them.
        {QStringLiteral("Ann ") + QString(80, u'=') + QStringLiteral(" x"), true},
        {QStringLiteral("ann@example.") + QString(39, u'=') + QStringLiteral("]") + QString(26, u'=') + QStringLiteral(" [T]"),
         true},
        {QStringLiteral("Ann ") + QString(90, u'x') + QStringLiteral("= x"), true},
        {QString()},
    };
    // Each sender gets a fresh message carrying all 16 attachments, so every name is checked
    // against every way of cutting the From field.
    for (const auto &[sender, splitWord] : senders) {
        SCOPED_TRACE(sender.toStdString());
        EmailMessage m = reply(QString::fromUtf8("Re: été"), QString::fromUtf8("Bonjour\u00a0!\n"));
        m.setFrom(QStringLiteral("ann@example.org"), sender);
        for (const QString &name : attachmentNames)
            m.AddAttachment(file, name, QStringLiteral("text/plain"));
        ASSERT_TRUE(m.compose());
        EXPECT_EQ(m.envelopeFrom(), QStringLiteral("ann@example.org"));

        QString error;
        // analyse returns the other reader's findings as JSON. An empty object means the analysis
        // itself failed, and error then says why.
        const QJsonObject got = testsupport::Aiosmtpd::analyse(m.wireBytes(), &error);
        ASSERT_FALSE(got.isEmpty()) << error.toStdString();
        EXPECT_EQ(strings(got["defects"]), QStringList()) << m.wireBytes().toByteArray().toStdString();
        const QStringList python = strings(got["from_mailboxes"]);
        ASSERT_EQ(python.size(), 2);
        // For names that are cut into several words, spaces are removed from both sides before
        // comparing, because the Python reader keeps a blank between the pieces.
        EXPECT_EQ(splitWord ? QString(python[0]).remove(u' ') : python[0],
                  splitWord ? QString(sender).remove(u' ') : sender);
        EXPECT_EQ(python[1], QStringLiteral("ann@example.org"));
        // GMime must return the exact name even when it is cut into pieces. An empty sender must
        // come back as an empty name.
        EXPECT_EQ(gmimeSender(m.wireBytes()), (QStringList{sender, QStringLiteral("ann@example.org")}));
        EXPECT_EQ(got["body"].toString(), QString::fromUtf8("Bonjour\u00a0!\n"));
        const QJsonArray attachments = got["attachments"].toArray();
        ASSERT_EQ(attachments.size(), attachmentNames.size());
        for (qsizetype i = 0; i < attachmentNames.size(); ++i) {
            EXPECT_EQ(attachments[i].toObject()["filename"].toString(), attachmentNames[i]);
            EXPECT_EQ(attachments[i].toObject()["name"].toString(), attachmentNames[i]);
        }
        // Each piece of a name stands on a line of at most 78 characters.
        for (const QByteArray &line : m.wireBytes().toByteArray().split('\n')) {
            if (line.startsWith("\tname") || line.startsWith("\tfilename")) {
                EXPECT_LE(line.chopped(1).size(), 78) << line.toStdString();
            }
        }
    }
}
