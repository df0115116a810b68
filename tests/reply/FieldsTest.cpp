// The composer's fields without the window: cleaning, normal form, the
// checks of a send, the signature swap and the attachment types.
#include "reply/Fields.h"
#include "reply/MimeTypes.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using reply::FieldCheck;
using Refusal = FieldCheck::Refusal;

// Cleaning is tested apart from normal form. Cleaning only deletes characters and cuts the length,
// and it leaves spaces and commas where they stand. Address fields lose double quotes, tabs, line
// ends and control characters, and they stop at 300 characters. The subject keeps its quotes and
// stops at 55.
TEST(ReplyFields, CleaningOnEveryChange)
{
    EXPECT_EQ(reply::cleanAddressField(QStringLiteral("a@x.org,\t\"Bob\" <b@x.org>\r\nc@x.org\x01")),
              QStringLiteral("a@x.org,Bob <b@x.org>c@x.org"));
    // A 400-character field comes back at exactly 300 characters, cut from the end.
    EXPECT_EQ(reply::cleanAddressField(QString(400, u'a')).size(), 300);
    // A field with nothing to delete comes back unchanged, spaces around the comma included.
    // Turning the separator into " , " is left to normal form.
    const QString clean = QStringLiteral("ann@example.org , bob@example.org");
    EXPECT_EQ(reply::cleanAddressField(clean), clean);

    // The double quotes survive here, unlike in an address field. The tab and the newline are
    // deleted, not turned into spaces, so "and" and "more" run together.
    EXPECT_EQ(reply::cleanSubjectField(QStringLiteral("Re: \"quoted\"\tand\nmore")), QStringLiteral("Re: \"quoted\"andmore"));
    // A 56-character subject loses its last character: 55 is the longest kept.
    EXPECT_EQ(reply::cleanSubjectField(QString(56, u's')), QString(55, u's'));
}

// In normal form each entry is reduced to its bare address, the entries are joined by " , ", and
// empty entries are dropped. An unclosed angle bracket turns the whole list into "#". A semicolon
// is left as typed, so it is checked later as part of one address.
TEST(ReplyFields, NormalFormOfAddressLists)
{
    const struct {
        const char *typed;
        const char *want;
    } cases[] = {
        {"Ann Lee <ann@x.org>, bob@x.org", "ann@x.org , bob@x.org"},
        {"ann@x.org   bob@x.org", "ann@x.org , bob@x.org"},
        {",,ann@x.org,,", "ann@x.org"},
        {"ann@x.org;bob@x.org", "ann@x.org;bob@x.org"},
        {"Ann <ann@x.org", "#"},
        {"", ""},
        {"\"Lee, Ann\" <ann@x.org>", "\"Lee , ann@x.org"},
    };
    // Streaming the typed text into each expectation names the failing case in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(reply::normalAddressList(QString::fromUtf8(c.typed)), QString::fromUtf8(c.want)) << c.typed;
}

// The checks run in a fixed order: sender, To, Cc, Bcc, then subject. Only the first refusal is
// reported. Its failureText is the field's label followed by the field in normal form. A missing
// subject gives NoSubject with an empty text, and a subject made only of blanks passes.
TEST(ReplyFields, ChecksOfASendInTheirOrder)
{
    const QString ann = QStringLiteral("ann@x.org");
    const struct {
        const char *name;
        QString sender, to, cc, bcc, subject;
        Refusal want;
        QString failureText;
    } cases[] = {
        {"all good", ann, QStringLiteral("bob@x.org"), {}, {}, QStringLiteral("Hi"), Refusal::None, {}},
        {"sender with a display name", QStringLiteral("Ann <ann@x.org>"), QStringLiteral("bob@x.org"), {}, {},
         QStringLiteral("Hi"), Refusal::None, {}},
        {"a subject of blanks is a subject", ann, QStringLiteral("bob@x.org"), {}, {}, QStringLiteral("   "),
         Refusal::None, {}},
        {"two sender addresses", QStringLiteral("ann@x.org ann@y.org"), QStringLiteral("bob@x.org"), {}, {},
         QStringLiteral("Hi"), Refusal::Sender, QString::fromUtf8("De : ann@x.org ann@y.org")},
        {"empty To", ann, {}, {}, {}, QStringLiteral("Hi"), Refusal::To, QString::fromUtf8("À : ")},
        {"semicolon is no separator", ann, QStringLiteral("bob@x.org;carl@x.org"), {}, {}, QStringLiteral("Hi"),
         Refusal::To, QString::fromUtf8("À : bob@x.org;carl@x.org")},
        {"stray bracket", ann, QStringLiteral("Bob <bob@x.org"), {}, {}, QStringLiteral("Hi"), Refusal::To,
         QString::fromUtf8("À : #")},
        {"bad Cc", ann, QStringLiteral("bob@x.org"), QStringLiteral("carl@"), {}, QStringLiteral("Hi"), Refusal::Cc,
         QStringLiteral("Cc : carl@")},
        {"bad Bcc and no subject: only Bcc", ann, QStringLiteral("bob@x.org"), {}, QStringLiteral("x..y@z.org"), {},
         Refusal::Bcc, QStringLiteral("Cci : x..y@z.org")},
        {"no subject", ann, QStringLiteral("bob@x.org"), {}, {}, {}, Refusal::NoSubject, {}},
        {"a sender with special characters in its name", QStringLiteral("Ann; x [IT] <ann@x.org>"),
         QStringLiteral("bob@x.org"), {}, {}, QStringLiteral("Hi"), Refusal::None, {}},
        {"a sender address beginning with a dot", QStringLiteral("Ann <.ann@x.org>"), QStringLiteral("bob@x.org"),
         {}, {}, QStringLiteral("Hi"), Refusal::Sender, QString::fromUtf8("De : .ann@x.org")},
        {"a To address beginning with a dot", ann, QStringLiteral("bob@x.org .ob@ple.org"), {}, {},
         QStringLiteral("Hi"), Refusal::To, QString::fromUtf8("À : bob@x.org , .ob@ple.org")},
        {"a Cc domain label that decodes to no name", ann, QStringLiteral("bob@x.org"),
         QStringLiteral("ob@xn--a.org"), {}, QStringLiteral("Hi"), Refusal::Cc, QStringLiteral("Cc : ob@xn--a.org")},
        // Decodes and encodes back in Qt, but is a symbol, not a name: the
        // message writer would put the raw UTF-8 in the header.
        {"a To domain label that decodes to a symbol", ann, QStringLiteral("ob@xn--ls8h.la"), {}, {},
         QStringLiteral("Hi"), Refusal::To, QString::fromUtf8("À : ob@xn--ls8h.la")},
        {"a Bcc domain label that decodes to a symbol", ann, QStringLiteral("bob@x.org"), {},
         QStringLiteral("bob@x.org, ob@xn--53h.la"), QStringLiteral("Hi"), Refusal::Bcc,
         QString::fromUtf8("Cci : bob@x.org , ob@xn--53h.la")},
        {"a domain name in xn-- form is sendable", ann, QStringLiteral("ob@xn--caf-dma.fr"), {}, {},
         QStringLiteral("Hi"), Refusal::None, {}},
    };
    // Each case runs on its own fresh inputs, so one case's outcome cannot carry into the next.
    for (const auto &c : cases) {
        // SCOPED_TRACE attaches the case name to both expectations below.
        SCOPED_TRACE(c.name);
        const FieldCheck got = reply::checkFields(c.sender, c.to, c.cc, c.bcc, c.subject);
        EXPECT_EQ(got.refusal, c.want);
        EXPECT_EQ(got.failureText, c.failureText);
    }
    // The fields come back in their normal form whatever the outcome.
    const FieldCheck got = reply::checkFields(QStringLiteral("bad"), QStringLiteral("a@x.org b@x.org"),
                                              QStringLiteral("Carl <c@x.org>"), QStringLiteral(",d@x.org,"), {});
    // The field checks refuse the sender "bad" first, yet To still comes back in normal form: the
    // blank between the two addresses became " , ".
    EXPECT_EQ(got.to, QStringLiteral("a@x.org , b@x.org"));
    // The display name "Carl" is dropped, leaving only the address inside the brackets.
    EXPECT_EQ(got.cc, QStringLiteral("c@x.org"));
    EXPECT_EQ(got.bcc, QStringLiteral("d@x.org"));
}

// The result always uses LF line ends. The old signature is replaced only when it sits at the very
// end of the body with a newline before it. Otherwise the new one is appended after a newline, and
// an empty new signature removes the old one together with its newline.
TEST(ReplyFields, SignatureSwap)
{
    // sa uses CRLF while the bodies use LF. The first case still swaps, which shows that the match
    // ignores the form of the line end.
    const QString sa = QStringLiteral("--\r\nAnn");
    const QString sb = QStringLiteral("--\nBob");
    const struct {
        const char *name;
        QString body, old, now, want;
    } cases[] = {
        {"unedited reply body", QStringLiteral("\n--\nAnn"), sa, sb, QStringLiteral("\n--\nBob")},
        {"text above survives", QStringLiteral("Hello\r\n\r\n--\r\nAnn"), sa, sb, QStringLiteral("Hello\n\n--\nBob")},
        {"edited signature: two blocks", QStringLiteral("Hello\n--\nAnnie"), sa, sb,
         QStringLiteral("Hello\n--\nAnnie\n--\nBob")},
        {"no old signature", QStringLiteral("Hello"), {}, sb, QStringLiteral("Hello\n--\nBob")},
        {"no new signature", QStringLiteral("Hello\n--\nAnn"), sa, {}, QStringLiteral("Hello")},
        {"the whole body is the signature", QStringLiteral("--\nAnn"), sa, sb, QStringLiteral("--\nAnn\n--\nBob")},
    };
    // The case name follows each mismatch into the output.
    for (const auto &c : cases)
        EXPECT_EQ(reply::swapSignature(c.body, c.old, c.now), c.want) << c.name;
    // Back and forth leaves one signature.
    QString body = QStringLiteral("Hi\n--\nAnn");
    // Three round trips from sa to sb and back must each find and replace the signature the
    // previous swap wrote. If one did not, signature blocks would pile up.
    for (int i = 0; i < 3; ++i)
        body = reply::swapSignature(reply::swapSignature(body, sa, sb), sb, sa);
    EXPECT_EQ(body, QStringLiteral("Hi\n--\nAnn"));
}

// The extension is given with its leading dot and matched without regard to letter case. An
// extension missing from the table, an empty string, or "pdf" without a dot gives an empty type.
TEST(ReplyFields, AttachmentTypes)
{
    const struct {
        const char *ext;
        const char *type;
    } cases[] = {
        {".pdf", "application/pdf"}, {".PDF", "application/pdf"}, {".Pdf", "application/pdf"},
        {".jfx", "image/tiff"}, {".class", "text/plain"}, {".swa", "audio/mp3"}, {".cdda", "audio/aiff"},
        {".xls", "application/vnd.ms-excel"}, {".xlsx", "application/vnd.ms-excel"}, {".xl", "application/vnd.ms-excel"},
        {".ppt", "application/vnd.ms-powerpoint"}, {".pps", "application/vnd.ms-powerpoint"},
        {".ppm", "application/vnd.ms-powerpoint"}, {".doc", ""}, {".docx", ""}, {".odt", ""}, {".7z", ""},
        {".jpe", ""}, {"", ""}, {"pdf", ""},
    };
    // The case's extension is streamed into the failure message.
    for (const auto &c : cases)
        EXPECT_EQ(reply::RetTypeMimePJ(QString::fromLatin1(c.ext)), QString::fromLatin1(c.type)) << c.ext;
}
