#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"
#include "mailtext/MessageRecord.h"
#include "support/AppTextEnv.h"
#include "support/BeepCounter.h"
#include "support/WireText.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <gtest/gtest.h>

namespace {

using platform::MailMessage;
using testsupport::env;

// A fixture as a POP3 server sends it: CR LF line ends.
QByteArray fixture(const char *name)
{
    QFile f(testsupport::testDataPath(QStringLiteral("mailtext"), QStringLiteral("records/") + QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return testsupport::crlf(f.readAll());
}

EmailRecord build(const MailMessage &m, int lines = 200)
{
    return CreerTabEmail(m, PlainTextIsBase64(m), lines, env().app, platform::encodingUtf16(), env().dates);
}

EmailRecord build(const QByteArray &bytes, int lines = 200)
{
    return build(MailMessage::parse(bytes), lines);
}

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Whole TOP answers, every field of the record. The HTML text is compared
// with its white space simplified: where the clean-up puts blank lines is
// its own business, but the words must be whole and no markup left.
TEST(MessageRecord, FieldsFromTopAnswers)
{
    struct Case {
        const char *file;
        QString html;
        QString plain;
        QString to, cc, attachments;
        QDateTime date; // invalid: the failure date
        QString size;   // the source's bytes; these answers are shorter than 200 lines
    };
    const Case cases[] = {
        // HTML only: no plain text; the source's line end inside the
        // paragraph is a blank, the entities are characters, the head is out.
        {"html-only.eml", u"Bonjour été & café Second line"_qs, {}, u"reader@example.org"_qs, {}, {},
         utc("2025-06-03T08:30:00Z"), u"459"_qs},
        // Quoted-printable plain text: the soft break joins "expédi" and
        // "ée", the =E9 codes become é, the other line ends stay.
        {"qp-plain.eml", {}, u"Votre commande a été expédiée aujourd'hui.\nMerci de votre confiance.\n"_qs,
         u"client@example.org"_qs, {}, {}, utc("2025-06-04T09:15:00Z"), u"299"_qs},
        // Base64 plain text in ISO-8859-1: the bytes read in that charset,
        // and the code tables not applied to the result ("=E9", "&amp;").
        {"base64-latin1.eml", {}, u"Prix spécial : café à 2 E?\nLe texte garde =E9 et &amp; tels quels.\n"_qs,
         u"someone@example.org"_qs, {}, {}, utc("2025-06-05T17:00:00Z"), u"292"_qs},
        // HTML part in Base64 beside a quoted-printable plain part: the HTML
        // part is read through its own transfer encoding.
        {"base64-html.eml", u"Café crème Deuxième ligne"_qs, u"Café crème\n"_qs, u"reader@example.org"_qs,
         u"copy@example.com"_qs, {}, utc("2025-06-06T11:45:00Z"), u"503"_qs},
        // Two attachments, one of them Base64: the quoted-printable plain
        // text is not taken for Base64. Encoded words in To and Cc lose their
        // opening and their "?=", their codes decoded.
        {"two-attachments.eml", {}, u"Voici les deux fichiers, résumé inclus.\n"_qs,
         u"René_Dupont <rene@example.org>"_qs, u"Zürich_Team <team@example.net>"_qs, u"a.pdf, b.txt"_qs,
         utc("2025-06-02T12:00:00Z"), u"1 002"_qs},
        // A folded To is unfolded: every address of it is there.
        {"folded-to.eml", {}, u"Three lines\nof text\nhere.\n"_qs,
         u"first@example.org, second@example.org,\tthird@example.net"_qs, {}, {},
         utc("2025-06-07T12:00:00Z"), u"220"_qs},
        {"no-date.eml", {}, u"Body.\n"_qs, u"user@example.org"_qs, {}, {}, {}, u"102"_qs},
    };
    testsupport::BeepCounter beeps;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const MailMessage m = MailMessage::parse(fixture(c.file));
        const EmailRecord r = build(m);
        EXPECT_EQ(r.EmailTHtml.text().simplified(), c.html);
        EXPECT_FALSE(r.EmailTHtml.text().contains(u'<'));
        EXPECT_EQ(r.EmailPText.text(), c.plain);
        EXPECT_EQ(r.EmailDestA, c.to);
        EXPECT_EQ(r.EmailDestCC, c.cc);
        EXPECT_EQ(r.EmailPJ, c.attachments);
        EXPECT_EQ(r.EmailDate, c.date.isValid() ? c.date : DateHeaders::failureDate());
        EXPECT_EQ(r.EmailNo.rawSource(), m.rawSource());
        EXPECT_EQ(r.EmailTaille, c.size);
    }
    EXPECT_EQ(beeps.count(), 0);
}

// To, Cc and Date come from the header block only, whatever blanks follow
// the colon, folded values unfolded; raw bytes in them are read as UTF-8
// when they are, else in the message's charset, else as windows-1252.
TEST(MessageRecord, HeaderFieldsComeFromTheHeaderBlock)
{
    struct Case {
        const char *name;
        QByteArray headers, body;
        QString to, cc;
        QDateTime date; // invalid: the failure date
    };
    const QDateTime noDate;
    const Case cases[] = {
        {"any letter case", "to: a@example.com\r\ncc: b@example.com\r\n", "body\r\n", u"a@example.com"_qs,
         u"b@example.com"_qs, noDate},
        {"capitals", "TO: a@example.com\r\nCC: b@example.com\r\n", "body\r\n", u"a@example.com"_qs,
         u"b@example.com"_qs, noDate},
        {"no blank after the colon", "To:a@example.com\r\nCc:b@example.com\r\n", "body\r\n", u"a@example.com"_qs,
         u"b@example.com"_qs, noDate},
        {"a tab after the colon", "To:\tme@x\r\nDate:\tWed, 14 Apr 2010 10:42:53 +0200\r\n", "body\r\n", u"me@x"_qs,
         {}, utc("2010-04-14T08:42:53Z")},
        {"only a field of that name counts", "Reply-To: r@example.com\r\nX-Cc: x@example.com\r\n", "body\r\n", {},
         {}, noDate},
        {"Reply-To before To", "Reply-To: r@example.com\r\nTo: a@example.com\r\n", "body\r\n",
         u"a@example.com"_qs, {}, noDate},
        {"body lines that look like headers are body", "Subject: s\r\n",
         "To: quoted@example.org\r\nCC: quoted@example.org\r\nDate: Mon, 01 Jan 2001 10:00:00 +0000\r\n", {}, {},
         noDate},
        {"folded values unfolded", "To: first@example.org,\r\n me@example.com\r\nCc: a@example.org,\r\n\tb@example.org\r\n",
         "body\r\n", u"first@example.org, me@example.com"_qs, u"a@example.org,\tb@example.org"_qs, noDate},
        // Raw bytes: valid UTF-8 is UTF-8, after an encoded word too.
        {"UTF-8 bytes", "To: =?UTF-8?Q?R=C3=A9my?= M\xc3\xbcller <m@example.org>\r\n", "body\r\n",
         u"Rémy Müller <m@example.org>"_qs, {}, noDate},
        {"other bytes without a charset", "To: Ren\xe9 \x93R\x94 <r@example.org>\r\n", "body\r\n",
         u"René “R” <r@example.org>"_qs, {}, noDate},
        {"other bytes in the message's charset",
         "To: \xcf\xf0\xe8\xe2\xe5\xf2 <p@example.org>\r\nContent-Type: text/plain; charset=windows-1251\r\n",
         "body\r\n", u"Привет <p@example.org>"_qs, {}, noDate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EmailRecord r = build("From: f@example.net\r\n" + c.headers + "\r\n" + c.body);
        EXPECT_EQ(r.EmailDestA, c.to);
        EXPECT_EQ(r.EmailDestCC, c.cc);
        EXPECT_EQ(r.EmailDate, c.date.isValid() ? c.date : DateHeaders::failureDate());
    }
}

// The one route of every text part: the transfer encoding the part declares
// comes off first, then its charset applies (windows-1252 for the labels
// that stand for it), and only HTML references are left to the code tables;
// in HTML a line end is a blank.
TEST(MessageRecord, PartTextsComeOffTheirTransferEncodingThenTheirCharset)
{
    struct Case {
        const char *name;
        QByteArray type, encoding, body;
        QString text; // the plain text, or the HTML text with its white space simplified
    };
    const Case cases[] = {
        // Text that is not quoted-printable is not decoded as such.
        {"7bit: no codes", "text/plain; charset=us-ascii", "7bit", "http://x.example/bug.cgi?id=828&k=dcx\r\n",
         u"http://x.example/bug.cgi?id=828&k=dcx\n"_qs},
        {"no encoding: no soft breaks", "text/plain; charset=us-ascii", {}, "==========\r\nnext line\r\n",
         u"==========\nnext line\n"_qs},
        {"8bit: signature lines stay apart", "text/plain; charset=us-ascii", "8bit",
         "iQEzBAEBCAAdFiEE=\r\n=x7Qa\r\n-----END PGP SIGNATURE-----\r\n",
         u"iQEzBAEBCAAdFiEE=\n=x7Qa\n-----END PGP SIGNATURE-----\n"_qs},
        // Quoted-printable bytes are read in the declared charset.
        {"windows-1251", "text/plain; charset=windows-1251", "quoted-printable", "=CF=F0=E8=E2=E5=F2 =EC=E8=F0\r\n",
         u"Привет мир\n"_qs},
        {"iso-8859-2", "text/plain; charset=iso-8859-2", "quoted-printable", "Za=BF=F3=B3=E6\r\n", u"Zażółć\n"_qs},
        {"utf-8", "text/plain; charset=utf-8", "Quoted-Printable", "=E4=B8=AD=E6=96=87 =\r\nlong\r\n",
         u"中文 long\n"_qs},
        {"a byte that is no UTF-8 goes", "text/plain; charset=utf-8", "quoted-printable", "caf=C3=A9=81\r\n",
         u"café\n"_qs},
        {"a code the sender wrote stays", "text/plain; charset=utf-8", "quoted-printable", "price =3DE9\r\n",
         u"price =E9\n"_qs},
        // Labels that stand for windows-1252, in any transfer encoding.
        {"us-ascii", "text/plain; charset=us-ascii", "8bit", "president\x92s\r\n", u"president’s\n"_qs},
        {"iso-8859-1", "text/plain; charset=iso-8859-1", "8bit", "2002\x96" "2009\r\n", u"2002–2009\n"_qs},
        {"iso-8859-1, quoted-printable", "text/plain; charset=ISO-8859-1", "quoted-printable", "president=92s\r\n",
         u"president’s\n"_qs},
        {"iso-8859-1, Base64", "text/plain; charset=iso-8859-1", "base64", "cHJlc2lkZW50knM=\r\n",
         u"president’s"_qs},
        {"no charset declared: the detection's ISO-8859-1", "text/plain", "8bit", "caf\xe9 \x93ok\x94\r\n",
         u"café “ok”\n"_qs},
        // HTML takes the same route, once.
        {"HTML in quoted-printable", "text/html; charset=utf-8", "quoted-printable",
         "<a href=3D\"https://shop.example.com/t?id=3DABC12&u=3DDEF\">Shop</a> caf=C3=A9 &eacute;\r\n",
         u"<a href=\"https://shop.example.com/t?id=ABC12&u=DEF\">Shop</a> café é"_qs},
        {"HTML with a code typed in", "text/html; charset=utf-8", "8bit", "<p>Type =E9 here</p>\r\n",
         u"Type =E9 here"_qs},
        {"HTML in windows-1251", "text/html; charset=windows-1251", "quoted-printable", "<p>=CF=F0=E8=E2=E5=F2</p>",
         u"Привет"_qs},
        {"HTML line ends are blanks", "text/html; charset=us-ascii", "7bit",
         "<p>CONSTANTLY being\r\nbombarded with free\nmoney</p>\r\n",
         u"CONSTANTLY being bombarded with free money"_qs},
    };
    testsupport::BeepCounter beeps;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray raw = "From: f@example.net\r\nSubject: s\r\nContent-Type: " + c.type + "\r\n";
        if (!c.encoding.isEmpty())
            raw += "Content-Transfer-Encoding: " + c.encoding + "\r\n";
        const EmailRecord r = build(raw + "\r\n" + c.body);
        if (c.type.startsWith("text/html")) {
            EXPECT_TRUE(r.EmailPText.isEmpty());
            EXPECT_EQ(r.EmailTHtml.text().simplified(), c.text);
        } else {
            EXPECT_TRUE(r.EmailTHtml.isEmpty());
            EXPECT_EQ(r.EmailPText.text(), c.text);
        }
    }
    EXPECT_EQ(beeps.count(), 0);
}

TEST(MessageRecord, SizeText)
{
    struct Case {
        qint64 bytes, lines;
        int asked;
        QString text;
    };
    const Case cases[] = {
        {0, 1, 20, u"0"_qs},
        {999, 3, 20, u"999"_qs},
        {1000, 19, 20, u"1 000"_qs},
        {1234567, 20, 20, u">1 234 567"_qs},
        {123456789012, 500, 200, u">123 456 789 012"_qs},
        {12345, 25, 200, u"12 345"_qs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sizeText(c.bytes, c.lines, c.asked), c.text) << c.bytes << " " << c.lines;
}

// The ">" of a message cut by TOP: the loaded text, headers included, has at
// least as many lines as were asked for.
TEST(MessageRecord, SizeMarksTextAsLongAsAsked)
{
    struct Case {
        int bodyLines;
        bool cut;
    };
    // One header line, the blank line, the body lines and the empty field
    // after the last line end.
    const Case cases[] = {{0, false}, {16, false}, {17, true}, {40, true}};
    for (const Case &c : cases) {
        QByteArray raw = "Subject: s\r\n\r\n";
        for (int i = 0; i < c.bodyLines; ++i)
            raw += "line\r\n";
        const MailMessage m = MailMessage::parse(raw);
        ASSERT_EQ(m.source().count('\n'), c.bodyLines + 2) << "the source keeps the lines as they are";
        const QString size = build(m, 20).EmailTaille;
        EXPECT_EQ(size.startsWith(u'>'), c.cut) << c.bodyLines;
        EXPECT_EQ(size.mid(c.cut ? 1 : 0), QString::number(m.source().size())) << c.bodyLines;
    }
}

TEST(MessageRecord, UnreadableDateGivesFailureDate)
{
    for (const QByteArray date : {"Date: someday soon\r\n", "Date: \r\n", "Date: Mon, 2 Jun 2025\r\n"}) {
        const EmailRecord r = build("From: f@example.net\r\n" + date + "Subject: s\r\n\r\nbody\r\n");
        EXPECT_EQ(r.EmailDate, DateHeaders::failureDate()) << date.toStdString();
        EXPECT_EQ(r.EmailPText.text(), u"body\n"_qs);
    }
}

// Base64 plain text whose last line ends with a single padding "=": the
// last characters survive (reading the "=" at the end of a line as a
// quoted-printable soft break would drop them).
TEST(MessageRecord, Base64PlainTextKeepsItsEnd)
{
    struct Case {
        QByteArray charset, body;
        QString text;
    };
    const Case cases[] = {
        {"utf-8", "w6l0w6kgZmluaQ==", u"été fini"_qs},
        {"utf-8", "w6l0w6kgZmluaXM=", u"été finis"_qs},
        {"iso-8859-1", "6XTpIGZpbmlz", u"été finis"_qs},
    };
    for (const Case &c : cases) {
        const QByteArray raw = "Subject: s\r\nContent-Type: text/plain; charset=" + c.charset
            + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + c.body + "\r\n";
        EXPECT_EQ(build(raw).EmailPText.text(), c.text) << c.body.toStdString();
    }
}

// The caller's rule on the raw text, and the plain part's own encoding.
TEST(MessageRecord, Base64Flags)
{
    struct Case {
        const char *name;
        QByteArray raw;
        bool declared, plainIsBase64;
    };
    const QByteArray plainQp = "Content-Type: text/plain; charset=utf-8\r\n"
                               "Content-Transfer-Encoding: quoted-printable\r\n\r\ncaf=C3=A9\r\n";
    const QByteArray plainB64 = "Content-Type: text/plain; charset=utf-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\nY2Fmw6k=\r\n";
    const QByteArray htmlB64 = "Content-Type: text/html; charset=utf-8\r\n"
                               "Content-Transfer-Encoding: base64\r\n\r\nPHA+Y2Fmw6k8L3A+\r\n";
    const QByteArray pdfB64 = "Content-Type: application/pdf; name=\"a.pdf\"\r\n"
                              "Content-Disposition: attachment; filename=\"a.pdf\"\r\n"
                              "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n";
    auto multi = [](const QList<QByteArray> &parts) {
        QByteArray m = "Subject: s\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n\r\n";
        for (const QByteArray &p : parts)
            m += "--B\r\n" + p + "\r\n";
        return m + "--B--\r\n";
    };
    const Case cases[] = {
        {"plain Base64 alone", "Subject: s\r\n" + plainB64, true, true},
        {"plain then Base64 HTML", multi({plainQp, htmlB64}), false, false},
        {"Base64 HTML then plain", multi({htmlB64, plainQp}), false, false},
        {"Base64 HTML then Base64 plain", multi({htmlB64, plainB64}), true, true},
        {"plain beside a Base64 attachment", multi({plainQp, pdfB64}), true, false},
        {"any letter case", "Subject: s\r\ncontent-type: TEXT/PLAIN\r\nCONTENT-TRANSFER-ENCODING: BASE64\r\n\r\nYQ==\r\n",
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MailMessage m = MailMessage::parse(c.raw);
        EXPECT_EQ(SourceDeclaresBase64(c.raw), c.declared);
        EXPECT_EQ(PlainTextIsBase64(m), c.plainIsBase64);
        // Whatever the flags, the plain text comes out right.
        EXPECT_EQ(build(m).EmailPText.text().trimmed(), c.raw.contains("YQ==") ? u"a"_qs : u"café"_qs);
    }
}

// Input that is no message at all still gets its record, with the failure
// date, so that its row keeps naming its own record.
TEST(MessageRecord, GarbageStillGivesARecord)
{
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 131 + 17) % 256);
    testsupport::BeepCounter beeps;
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\r\n\r\n"), QByteArray("\x00\x01\x02", 3), noise}) {
        const MailMessage m = MailMessage::parse(bytes);
        const EmailRecord r = build(m);
        EXPECT_EQ(r.EmailDate, DateHeaders::failureDate());
        EXPECT_EQ(r.EmailNo.rawSource(), bytes);
        if (m.parseFailed()) {
            EXPECT_TRUE(r.EmailPText.isEmpty() && r.EmailTHtml.isEmpty() && r.EmailTaille.isEmpty());
        }
    }
}

TEST(MessageRecord, ReencodeText)
{
    struct Case {
        QByteArray bytes;
        const char *charset;
        QString text;
    };
    const Case cases[] = {
        {"caf\xc3\xa9", "UTF-8", u"café"_qs},
        // A stray byte is dropped, the characters around it kept.
        {"caf\xff\xc3\xa9!", "UTF-8", u"café!"_qs},
        {"caf\xe9", "ISO-8859-1", u"café"_qs},
        {"\xcf\xf0\xe8\xe2\xe5\xf2", "windows-1251", u"Привет"_qs},
        // Read as Latin-1 first, the bytes come back whole for a second
        // reading.
        {QString::fromLatin1("R\xc3\xa9my").toLatin1(), "UTF-8", u"Rémy"_qs},
        {{}, "UTF-8", {}},
    };
    for (const Case &c : cases) {
        const platform::TextEncoding e = platform::encodingByInternetName(QString::fromLatin1(c.charset));
        ASSERT_FALSE(e.isNull()) << c.charset;
        EXPECT_EQ(reencodeText(c.bytes, e), c.text) << c.charset;
    }
}

struct FakeList {
    QList<EmailRecord> list;
    const QList<EmailRecord> &records() const { return list; }
    void appendRecord(EmailRecord r) { list.append(std::move(r)); }
};

// Row "No" = n always finds its own record at n - 1.
// A record packed for the life of its row reads the same: its texts, its
// message's bytes and fields.
TEST(MessageRecord, PackedRecordReadsTheSame)
{
    const QDir dir(testsupport::testDataPath(QStringLiteral("mailtext"), QStringLiteral("records")));
    const QStringList files = dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const EmailRecord r = build(fixture(file.toLatin1().constData()));
        EmailRecord packed = r;
        packed.pack();
        EXPECT_TRUE(packed.EmailNo.isPacked());
        EXPECT_EQ(packed.EmailPText.text(), r.EmailPText.text());
        EXPECT_EQ(packed.EmailTHtml.text(), r.EmailTHtml.text());
        EXPECT_EQ(packed.EmailPText.isEmpty(), r.EmailPText.isEmpty());
        EXPECT_EQ(packed.EmailTHtml.isEmpty(), r.EmailTHtml.isEmpty());
        EXPECT_EQ(packed.EmailNo.rawSource(), r.EmailNo.rawSource());
        EXPECT_EQ(packed.EmailNo.source(), r.EmailNo.source());
        EXPECT_EQ(packed.EmailNo.header("To"), r.EmailNo.header("To"));
        EXPECT_EQ(packed.EmailDestA, r.EmailDestA);
        EXPECT_EQ(packed.EmailDate, r.EmailDate);
    }

    // Texts that UTF-8 holds and one it cannot give back (a lone surrogate,
    // which a numeric character reference can make), and texts that begin
    // with U+FEFF, which a UTF-8 reader would take for a byte-order mark and
    // drop: each comes back as it was.
    const QString texts[] = {QString(), u"plain ASCII"_qs, u"l'été à 30 € — “quoted” — Привет, 你好, 🙂"_qs,
                             u"lone "_qs + QChar(0xD800) + u" surrogate"_qs, u"\uFEFF\uFEFFtwo marks"_qs,
                             u"\uFEFF"_qs, u"a mark \uFEFF inside"_qs};
    for (const QString &t : texts) {
        RecordText kept(t);
        kept.pack();
        EXPECT_EQ(kept.text(), t);
        EXPECT_EQ(kept.isEmpty(), t.isEmpty());
    }
}

TEST(MessageRecord, AppendRecordForKeepsRowsAndRecordsInStep)
{
    const MailMessage m = MailMessage::parse(fixture("qp-plain.eml"));
    FakeList l;
    auto append = [&](int no) {
        return appendRecordFor(l, no, m, false, 200, env().app, platform::encodingUtf16(), env().dates);
    };
    EXPECT_EQ(append(1), 0);
    // The record of row 2 never came: its place is kept by a failure record.
    EXPECT_EQ(append(3), 2);
    EXPECT_EQ(append(3), -1);
    EXPECT_EQ(append(0), -1);
    ASSERT_EQ(l.list.size(), 3);
    EXPECT_EQ(l.list[0].EmailDestA, u"client@example.org"_qs);
    EXPECT_EQ(l.list[1].EmailDate, DateHeaders::failureDate());
    EXPECT_TRUE(l.list[1].EmailDestA.isEmpty());
    EXPECT_EQ(l.list[2].EmailDestA, u"client@example.org"_qs);
}

} // namespace
