/*
 * Checks MailMessage parsing on hand-built inputs and on a fixture cut the way a partial download
 * ends. It covers how header fields are kept raw and unfolded, how plain and HTML body parts and
 * attachment names are chosen across nested multiparts, how transfer encodings are decoded, and
 * what a failed parse leaves. It also checks that a packed copy reads the same until it is parsed
 * again. Inputs are mostly written with LF and turned into CRLF by crlf(), so expected raw
 * contents must go through crlf() too.
 */
#include "platform/MailMessage.h"

#include "support/WireText.h"
#include "support/TestData.h"

#include <QFile>

#include <link.h>

#include <cstddef>

#include <gtest/gtest.h>

using platform::MailMessage;
using platform::MailPart;
using testsupport::crlf;

namespace {

// Returns an empty array when the file cannot be opened, so callers assert on its size or
// emptiness before using it.
QByteArray fixture(const char *name)
{
    QFile f(testsupport::testDataPath(QStringLiteral("platform"), QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Comparing std::string values lets gtest print differing bytes as text on failure.
std::string show(const QByteArray &b)
{
    return b.toStdString();
}

struct Expected {
    QByteArray contentType;
    QByteArray transferEncoding;
    QByteArray rawContent;
};

void expectPart(const MailPart &part, const std::optional<Expected> &want, const char *label)
{
    SCOPED_TRACE(label);
    // A fatal assertion here only leaves this helper, so the caller's checks on the other part
    // still run.
    ASSERT_EQ(part.present, want.has_value());
    if (!want)
        return;
    EXPECT_EQ(show(part.contentType), show(want->contentType));
    EXPECT_EQ(show(part.transferEncoding), show(want->transferEncoding));
    EXPECT_EQ(show(part.rawContent), show(want->rawContent));
}

} // namespace

// Each case gives the expected plain and HTML parts, or nullopt when that part must be absent,
// plus the attachment names in the order they stand.
TEST(MailMessage, BodyPartsAndAttachments)
{
    const struct {
        const char *name;
        QByteArray input;
        std::optional<Expected> plain;
        std::optional<Expected> html;
        QList<QByteArray> attachmentNames;
    } cases[] = {
        {"plain single part",
         crlf("From: a@example.org\nContent-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: 8bit\n\n"
              "caf\xe9\nsecond line\n"),
         Expected{"text/plain; charset=iso-8859-1", "8bit", crlf("caf\xe9\nsecond line\n")},
         std::nullopt,
         {}},
        {"no Content-Type reads as plain text",
         crlf("From: a@example.org\nSubject: hi\n\nJust text.\n"),
         Expected{"", "", crlf("Just text.\n")},
         std::nullopt,
         {}},
        {"single HTML part",
         crlf("Content-Type: text/html; charset=utf-8\n\n<p>x</p>"),
         std::nullopt,
         Expected{"text/html; charset=utf-8", "", "<p>x</p>"},
         {}},
        {"alternative: quoted-printable plain and Base64 HTML",
         crlf("From: a@example.org\nContent-Type: multipart/alternative;\n boundary=\"b1\"\n\npreamble\n"
              "--b1\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
              "caf=C3=A9 soft=\nline\n"
              "--b1\nContent-Type: text/html;\n\tcharset=\"utf-8\"\nContent-Transfer-Encoding: BASE64\n\n"
              "PHA+aGk8L3A+\n"
              "--b1--\n"),
         Expected{"text/plain; charset=utf-8", "quoted-printable", crlf("caf=C3=A9 soft=\nline")},
         Expected{"text/html;\tcharset=\"utf-8\"", "BASE64", "PHA+aGk8L3A+"},
         {}},
        {"truncated: no closing boundary, Base64 cut mid-line, last part without body",
         crlf("Content-Type: multipart/mixed; boundary=o\n\n--o\n"
              "Content-Type: multipart/alternative; boundary=i\n\n--i\n"
              "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\naGVsbG8gd29y\nbGQgaXMgY3V0IGhl\n"
              "--i\nContent-Type: text/html\n"),
         Expected{"text/plain", "base64", crlf("aGVsbG8gd29y\nbGQgaXMgY3V0IGhl")},
         Expected{"text/html", "", ""},
         {}},
        {"mixed: attachments are never the body; names kept as written",
         crlf("Content-Type: multipart/mixed; boundary=B\n\n"
              "--B\nContent-Type: text/plain\nContent-Disposition: attachment; filename=notes.txt\n\nnot the body\n"
              "--B\nContent-Type: text/plain; charset=us-ascii\n\nthe body\n"
              "--B\nContent-Type: application/pdf; name=\"=?utf-8?q?r=C3=A9sum=C3=A9.pdf?=\"\n"
              "Content-Disposition: attachment;\n filename=\"=?utf-8?q?r=C3=A9sum=C3=A9.pdf?=\"\n"
              "Content-Transfer-Encoding: base64\n\nJVBERi0x\n"
              "--B\nContent-Type: image/png; x-note=\"a;b\"; name=\"=?us-ascii?q?logo.png?=\"\n\niVBO\n"
              "--B\nContent-Type: application/octet-stream\n"
              "Content-Disposition: attachment; filename*=utf-8''%C3%A9t%C3%A9.bin\n\nAAAA\n"
              "--B\nContent-Type: application/zip\nContent-Disposition: attachment\n\nUEsD\n"
              "--B\nContent-Type: text/plain; name=\"caf\xe9 \\\"x\\\".txt\"; format=flowed\n"
              "Content-Disposition: attachment\n\nraw 8-bit name\n"
              "--B--\n"),
         Expected{"text/plain; charset=us-ascii", "", "the body"},
         std::nullopt,
         {"notes.txt", "=?utf-8?q?r=C3=A9sum=C3=A9.pdf?=", "=?us-ascii?q?logo.png?=", "\xc3\xa9t\xc3\xa9.bin", "caf\xe9 \"x\".txt"}},
        {"a name cut after a backslash inside an open quote ends where the field ends",
         crlf("Content-Type: multipart/mixed; boundary=B\n\n"
              "--B\nContent-Type: text/plain\n\nthe body\n"
              "--B\nContent-Type: application/pdf; name=x\"\\\n\nJVBERi0x\n"
              "--B--\n"),
         Expected{"text/plain", "", "the body"},
         std::nullopt,
         {"x\"\\"}},
        {"an attached message is not searched for a body",
         crlf("Content-Type: multipart/mixed; boundary=B\n\n"
              "--B\nContent-Type: message/rfc822; name=fwd.eml\n\nSubject: inner\nContent-Type: text/plain\n\ninner text\n"
              "--B\nContent-Type: text/html\n\n<p>outer</p>\n--B--\n"),
         std::nullopt,
         Expected{"text/html", "", "<p>outer</p>"},
         {"fwd.eml"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case must parse without failure and keep its input byte for byte in rawSource,
        // whatever is picked as body.
        const MailMessage m = MailMessage::parse(c.input);
        EXPECT_FALSE(m.parseFailed());
        EXPECT_EQ(m.rawSource(), c.input);
        // Raw contents stop before the line break that precedes a boundary, so "caf=C3=A9
        // soft=\nline" ends without a newline in the alternative case, and the HTML part that is
        // cut after its header in the truncated case is present with empty content.
        expectPart(m.plainPart(), c.plain, "plain");
        expectPart(m.htmlPart(), c.html, "html");
        // In the mixed case, the first text/plain part carries an attachment disposition and so is
        // listed as notes.txt rather than taken as body. Encoded-word names stay undecoded,
        // filename* percent escapes become their bytes, backslash escapes inside quotes are
        // removed, a semicolon inside quotes does not split parameters, and a name from
        // Content-Type is used when no filename is given.
        EXPECT_EQ(m.attachmentNames(), c.attachmentNames);
    }
}

TEST(MailMessage, AttachmentWithoutNameCountsAndHasType)
{
    // No closing boundary is needed: the attachment still counts.
    const MailMessage m = MailMessage::parse(crlf("Content-Type: multipart/mixed; boundary=B\n\n"
                                                  "--B\nContent-Type: text/plain\n\nbody\n"
                                                  "--B\nContent-Type: Application/ZIP\nContent-Disposition: attachment\n\nUEsD\n"));
    ASSERT_EQ(m.attachments().size(), 1);
    // The MIME type is lower-cased from "Application/ZIP".
    EXPECT_EQ(m.attachments()[0].mimeType, QByteArray("application/zip"));
    EXPECT_TRUE(m.attachments()[0].name.isEmpty());
    // An attachment without a name appears in attachments() but not in attachmentNames(), so the
    // two lists can differ in length.
    EXPECT_TRUE(m.attachmentNames().isEmpty());
}

TEST(MailMessage, HeadersRawAndUnfolded)
{
    // A 50000-byte value checks that a long field is kept whole rather than cut.
    const QByteArray longValue(50000, 'x');
    const QByteArray input = crlf("Received: from a.example.org\n\tby b.example.org; Tue, 14 May 2024 09:00:00 +0200\n"
                                  "Subject:   Hello\n  world =?utf-8?q?caf=C3=A9?=\n"
                                  "received: second\n"
                                  "Content-Type: text/plain;\n charset=utf-8\n"
                                  "X-Latin: caf\xe9\n"
                                  "X-Empty:\n"
                                  "X-Long: ")
        + longValue + crlf("\nMIME-Version: 1.0\n\nbody\n");
    // The header block mixes folded fields, a lower-case duplicate of Received, an 8-bit value, an
    // empty value and the long one, all followed by MIME-Version.
    const MailMessage m = MailMessage::parse(input);
    ASSERT_FALSE(m.parseFailed());

    const struct {
        const char *name;
        QByteArray raw;
        QByteArray unfolded;
    } cases[] = {
        {"subject", crlf("Hello\n  world =?utf-8?q?caf=C3=A9?="), "Hello  world =?utf-8?q?caf=C3=A9?="},
        {"RECEIVED", crlf("from a.example.org\n\tby b.example.org; Tue, 14 May 2024 09:00:00 +0200"),
         "from a.example.org\tby b.example.org; Tue, 14 May 2024 09:00:00 +0200"},
        {"Content-Type", crlf("text/plain;\n charset=utf-8"), "text/plain; charset=utf-8"},
        {"X-Latin", "caf\xe9", "caf\xe9"},
        {"X-Empty", "", ""},
        {"X-Long", longValue, longValue},
        {"X-Missing", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // rawHeader keeps the CRLF and the whitespace after it; header() removes only the CRLF, so
        // "Hello\r\n  world" becomes "Hello  world". Blanks after the colon are dropped in both,
        // which is why "Subject:   Hello" reads "Hello".
        EXPECT_EQ(show(m.rawHeader(c.name)), show(c.raw));
        // Lookup ignores case, and with two Received fields the single-value accessors give the
        // first one, as the "RECEIVED" case shows.
        EXPECT_EQ(show(m.header(c.name)), show(c.unfolded));
    }
    // A missing field and an empty one both read as empty, so only hasHeader tells them apart.
    EXPECT_FALSE(m.hasHeader("X-Missing"));
    EXPECT_TRUE(m.hasHeader("x-empty"));
    // headerValues collects every field of that name regardless of case, in order, each unfolded.
    EXPECT_EQ(m.headerValues("Received"),
              (QList<QByteArray>{"from a.example.org\tby b.example.org; Tue, 14 May 2024 09:00:00 +0200", "second"}));
    EXPECT_EQ(m.rawHeaders("received").size(), 2);

    // The fields keep the order they stood in, Content-* included.
    QList<QByteArray> names;
    for (const platform::MailHeader &h : m.headers())
        names.append(h.name);
    EXPECT_EQ(names, (QList<QByteArray>{"Received", "Subject", "received", "Content-Type", "X-Latin", "X-Empty", "X-Long",
                                        "MIME-Version"}));
}

// The fields read the same whatever stands before them or between a name
// and its colon: a mailbox's "From " line, blanks before the colon, bare LF
// line ends.
TEST(MailMessage, FieldsReadTheSameWhateverSurroundsThem)
{
    // The first input starts with a mailbox "From " line, which must not appear as a field; the
    // second has a blank before the colon; the third uses bare LF and a fold.
    const char *const inputs[] = {
        "From someone Mon Jun  3 10:00:00 2024\r\nSubject: Hello there\r\nTo: me@example.com\r\n\r\nBody\r\n",
        "Subject : Hello there\r\nTo:  me@example.com\r\n\r\nBody\r\n",
        "Subject: Hello\n there\nTo: me@example.com\n\nBody\n",
    };
    for (const char *input : inputs) {
        SCOPED_TRACE(input);
        const MailMessage m = MailMessage::parse(QByteArray(input));
        EXPECT_EQ(show(m.header("subject")), "Hello there");
        EXPECT_EQ(show(m.rawHeader("To")), "me@example.com");
        QList<QByteArray> names;
        for (const platform::MailHeader &h : m.headers())
            names.append(h.name);
        // The mailbox line adds no field, so all three inputs list exactly Subject and To.
        EXPECT_EQ(names, (QList<QByteArray>{"Subject", "To"}));
    }
}

// The charset of the message's own Content-Type, not of one of its parts.
TEST(MailMessage, CharsetOfTheMessagesContentType)
{
    const struct {
        QByteArray headers;
        QByteArray charset;
    } cases[] = {
        {"Content-Type: text/plain; charset=\"windows-1251\"\r\n", "windows-1251"},
        {"Content-Type: text/plain;\r\n\tformat=flowed; CHARSET=koi8-r\r\n", "koi8-r"},
        {"Content-Type: text/plain\r\n", ""},
        {"", ""},
        {"Content-Type: multipart/alternative; boundary=\"B\"\r\n", ""},
    };
    for (const auto &c : cases) {
        // A multipart message gets a real multipart body, so its inner part's charset=utf-8 is
        // there to be wrongly picked up; the top-level charset must still read empty.
        const QByteArray body = c.headers.contains("multipart")
            ? "--B\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nx\r\n--B--\r\n"
            : "x\r\n";
        // Quotes around the value are removed and the parameter name matches regardless of case,
        // as "windows-1251" and "CHARSET=koi8-r" show.
        EXPECT_EQ(MailMessage::parse("Subject: s\r\n" + c.headers + "\r\n" + body).charset(), c.charset)
            << c.headers.toStdString();
    }
}

TEST(MailMessage, UnreadableInputGivesAnEmptyFailedMessage)
{
    QByteArray binary;
    // 4096 bytes from a fixed formula, so the input is the same on every run.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131 + 7) % 256));
    // Empty input, a line without a colon, and binary bytes must each fail to parse.
    const QByteArray inputs[] = {QByteArray(), QByteArray("no header line here\n"), binary};
    for (const QByteArray &in : inputs) {
        SCOPED_TRACE(in.left(20).toHex().toStdString());
        const MailMessage m = MailMessage::parse(in);
        EXPECT_TRUE(m.parseFailed());
        // A failed parse still keeps the input as rawSource while every parsed view stays empty.
        EXPECT_EQ(m.rawSource(), in);
        EXPECT_TRUE(m.source().isEmpty());
        EXPECT_TRUE(m.headers().isEmpty());
        EXPECT_FALSE(m.plainPart().present);
        EXPECT_FALSE(m.htmlPart().present);
        EXPECT_TRUE(m.attachments().isEmpty());
    }
    // A default-constructed message counts as not failed, so parseFailed marks a failed parse
    // rather than the absence of one.
    EXPECT_FALSE(MailMessage().parseFailed());
}

TEST(MailMessage, RealisticNewsletterCutByTop)
{
    const QByteArray in = fixture("newsletter-top.eml");
    // The line count pins down the fixture, so the checks below break if the file changes.
    ASSERT_EQ(in.count('\n'), 199);
    const MailMessage m = MailMessage::parse(in);
    ASSERT_FALSE(m.parseFailed());
    EXPECT_EQ(m.rawSource(), in);

    EXPECT_EQ(m.header("From"), QByteArray("=?UTF-8?Q?L=C3=A9a_de_l'=C3=89quipe?= <news@example.com>"));
    EXPECT_EQ(m.header("Cc"), QByteArray("\"Second Reader\" <second@example.org>, third@example.org"));
    EXPECT_EQ(m.rawHeaders("Received").size(), 2);

    const MailPart &plain = m.plainPart();
    ASSERT_TRUE(plain.present);
    EXPECT_EQ(plain.charset, QByteArray("utf-8"));
    EXPECT_EQ(plain.transferEncoding, QByteArray("quoted-printable"));
    EXPECT_TRUE(plain.rawContent.startsWith("Ligne 1 : l'=C3=A9t=C3=A9 arrive"));
    // decodedContent undoes the quoted-printable encoding, which turns "=C3=A9" into the bytes
    // that fromUtf8 reads as the accented letters.
    const QString plainText = QString::fromUtf8(plain.decodedContent());
    EXPECT_TRUE(plainText.startsWith(QStringLiteral("Ligne 1 : l'été arrive, découvrez")));
    EXPECT_TRUE(plainText.contains(QStringLiteral("Ligne 30 : l'été arrive")));
    EXPECT_TRUE(plainText.contains(QStringLiteral("dès 30 € d'achat.")));

    const MailPart &html = m.htmlPart();
    ASSERT_TRUE(html.present);
    EXPECT_EQ(html.transferEncoding, QByteArray("base64"));
    // The HTML part is Base64 in the fixture; decoding yields markup that ends with a newline
    // after the closing tag.
    const QByteArray htmlText = html.decodedContent();
    EXPECT_TRUE(htmlText.startsWith("<html><body>\n<p>Paragraphe 1 :"));
    EXPECT_TRUE(htmlText.endsWith("</body></html>\n"));

    ASSERT_EQ(m.attachments().size(), 1);
    EXPECT_EQ(m.attachments()[0].name, QByteArray("=?UTF-8?Q?catalogue_=C3=A9t=C3=A9.pdf?="));
    EXPECT_EQ(m.attachments()[0].mimeType, QByteArray("application/pdf"));

    // Written again by GMime: headers first, then the loaded body lines.
    EXPECT_TRUE(m.source().startsWith("Return-Path: <bounce-42@mail.example.com>\n"));
    // source() puts the header lines first with LF line ends, then the body lines as loaded.
    EXPECT_TRUE(m.source().contains("\nLigne 1 : l'=C3=A9t=C3=A9 arrive"));
}

// A TOP answer may end anywhere. Every cut of a real message parses, keeps
// its bytes, and what a part shows is the start of what the whole message
// shows for it.
TEST(MailMessage, EveryCutOfAMessageIsReadSafely)
{
    const QByteArray whole = fixture("newsletter-top.eml");
    ASSERT_FALSE(whole.isEmpty());
    const MailMessage full = MailMessage::parse(whole);
    const qsizetype plainStart = whole.indexOf("Ligne 1 :");
    ASSERT_GT(plainStart, 0);
    // Cuts go from 0 in steps of 37 bytes, so most end mid-line, mid-escape or mid-boundary; the
    // whole size is reached only when it is a multiple of 37.
    for (qsizetype cut = 0; cut <= whole.size(); cut += 37) {
        const QByteArray part = whole.left(cut);
        const MailMessage m = MailMessage::parse(part);
        ASSERT_EQ(m.rawSource(), part) << cut;
        // Once a cut passes the first plain text line, a plain part must exist even when its
        // boundary never came.
        if (cut > plainStart) {
            ASSERT_TRUE(m.plainPart().present) << cut;
            // trimmed() drops the partial line end a cut may leave, so the cut part's content must
            // be a prefix of the full message's.
            EXPECT_TRUE(full.plainPart().rawContent.startsWith(m.plainPart().rawContent.trimmed())) << cut;
        }
    }
}

TEST(MailMessage, TransferDecoding)
{
    const struct {
        const char *encoding;
        QByteArray input;
        QByteArray output;
    } cases[] = {
        {"base64", "aGVsbG8gd29y\r\nbGQ=\r\n", "hello world"},
        {" Base64 ", "aGVs bG8=", "hello"},
        {"base64", "aGVsbG8gd29y\r\nbGQ", "hello wor"}, // group cut short
        {"base64", "", ""},
        {"quoted-printable", "caf=C3=A9 soft=\r\nline\r\nnext", "caf\xc3\xa9 softline\r\nnext"},
        {"Quoted-Printable", "cut at =4", "cut at "},
        {"quoted-printable", "bad =ZZ kept", "bad =ZZ kept"},
        {"7bit", "as is =41", "as is =41"},
        {"", "as is =41", "as is =41"},
        {"x-unknown", "aGk=", "aGk="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(show(platform::decodeTransferEncoding(c.input, c.encoding)), show(c.output));
    }
    EXPECT_EQ(platform::decodeBase64("aGk="), QByteArray("hi"));
    EXPECT_EQ(platform::decodeQuotedPrintable("=E9t=E9"), QByteArray("\xe9t\xe9"));
}

// A packed message (what a list row keeps) reads the same bytes, header
// fields, header block and rewritten source as the message it was; only
// what parsing made of its body is gone, parse(rawSource()) giving it back.
TEST(MailMessage, PackedMessageReadsTheSame)
{
    const QByteArray newsletter = fixture("newsletter-top.eml");
    ASSERT_FALSE(newsletter.isEmpty());
    // Beside real messages, the list holds inputs that fail to parse or have no body, so packing
    // is checked on failed messages too.
    QList<std::pair<const char *, QByteArray>> cases = {
        {"newsletter cut by TOP", newsletter},
        {"single part, LF line ends",
         "From: a@example.org\nSubject: Hello\n there\nTo: me@example.com\n\nBody line\nsecond\n"},
        {"headers only", "From: a@example.org\r\nSubject: No body\r\n"},
        {"a blank line and nothing after", "Subject: s\r\n\r\n"},
        {"no header line", "no header line here\n"},
        {"nothing", QByteArray()},
    };
    // Cuts every 911 bytes add partial messages, from empty upward.
    for (qsizetype cut = 0; cut <= newsletter.size(); cut += 911)
        cases.append({"a cut of the newsletter", newsletter.left(cut)});
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(testing::Message() << name << ", " << bytes.size() << " bytes");
        const MailMessage whole = MailMessage::parse(bytes);
        // Packing a copy must leave the original unpacked, as the isPacked check on whole shows.
        MailMessage packed = whole;
        packed.pack();
        EXPECT_TRUE(packed.isPacked());
        EXPECT_FALSE(whole.isPacked());
        EXPECT_EQ(packed.rawSource(), bytes);
        EXPECT_EQ(packed.headerBlock(), whole.headerBlock());
        EXPECT_EQ(packed.source(), whole.source());
        EXPECT_EQ(packed.parseFailed(), whole.parseFailed());
        EXPECT_EQ(packed.charset(), whole.charset());
        // Field names and raw values must match one by one, in order, not only in count.
        ASSERT_EQ(packed.headers().size(), whole.headers().size());
        for (qsizetype i = 0; i < whole.headers().size(); ++i) {
            EXPECT_EQ(packed.headers()[i].name, whole.headers()[i].name);
            EXPECT_EQ(packed.headers()[i].rawValue, whole.headers()[i].rawValue);
        }
        for (const char *field : {"From", "Subject", "To", "Cc", "Message-ID", "Content-Type"})
            EXPECT_EQ(packed.header(field), whole.header(field)) << field;
        // Packing drops the parsed body parts and attachments; everything read from the header
        // block stays.
        EXPECT_FALSE(packed.plainPart().present);
        EXPECT_FALSE(packed.htmlPart().present);
        EXPECT_TRUE(packed.attachments().isEmpty());
        // Parsing the packed message's rawSource again gives back the same plain content and
        // attachment names.
        const MailMessage again = MailMessage::parse(packed.rawSource());
        EXPECT_EQ(again.plainPart().rawContent, whole.plainPart().rawContent);
        EXPECT_EQ(again.attachmentNames(), whole.attachmentNames());
        // Packing twice changes nothing.
        MailMessage twice = packed;
        twice.pack();
        EXPECT_EQ(twice.rawSource(), bytes);
    }
}

namespace {

// How many shared objects the process has unloaded so far.
unsigned long long unloadedObjects()
{
    // Stays 0 when the loader's entries lack the dlpi_subs field, so the count then never changes
    // and the test cannot fail.
    unsigned long long subs = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t size, void *data) {
            // Older loaders pass a smaller dl_phdr_info; the size check makes sure dlpi_subs is
            // there before it is read.
            if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs))
                *static_cast<unsigned long long *>(data) = info->dlpi_subs;
            // Every entry carries the same process-wide counter, so returning nonzero stops the
            // walk after the first entry.
            return 1;
        },
        &subs);
    return subs;
}

} // namespace

// Reading mail in the common charsets one message after another must not
// load and unload the system's charset converters each time (a library
// load and unload per message, felt by every thread of the program).
TEST(MailMessage, CharsetConvertersStayLoadedFromOneMessageToTheNext)
{
    // Each message uses encoded words in two different charsets, six charsets in all across the
    // three messages.
    const QByteArray messages[] = {
        "Subject: =?windows-1252?Q?caf=E9_=80?=\r\nFrom: =?iso-8859-1?Q?Ren=E9?= <r@example.org>\r\n\r\nx\r\n",
        "Subject: =?iso-8859-15?Q?=A4uro?=\r\nFrom: =?koi8-r?B?8NLJ18XU?= <p@example.org>\r\n\r\nx\r\n",
        "Subject: =?windows-1251?Q?=CF=F0=E8?=\r\nFrom: =?iso-2022-jp?B?GyRCRnxLXDhsGyhC?= <j@example.org>\r\n\r\nx\r\n",
    };
    // The first round may load what the program had not needed yet.
    for (const QByteArray &m : messages)
        ASSERT_FALSE(MailMessage::parse(m).parseFailed());
    // The count is taken only after a first round, so converters loaded for the first time do not
    // count.
    const unsigned long long before = unloadedObjects();
    // Five more rounds over the same messages must unload nothing; a converter dropped and
    // reloaded per message would raise dlpi_subs.
    for (int round = 0; round < 5; ++round)
        for (const QByteArray &m : messages)
            ASSERT_FALSE(MailMessage::parse(m).parseFailed());
    EXPECT_EQ(unloadedObjects(), before) << "a library was unloaded while messages were read";
}
