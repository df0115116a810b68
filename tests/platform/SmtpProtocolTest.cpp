/*
 * Tests the SMTP helpers: a reply reader that takes bytes in any pieces, an encoder for the
 * message body, and functions that read EHLO capabilities, build login responses, check mailbox
 * text and make reply text readable. The read and encode helpers cut the input at each single
 * position and also byte by byte, so each case runs against every way the network could deliver
 * it. The reader must be started with its limits before it is fed, and its code and lines are
 * asked for only once it reports Done.
 */
#include "platform/SmtpProtocol.h"

#include "support/QtPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::SmtpDataEncoder;
using platform::SmtpReplyReader;
using Progress = SmtpReplyReader::Progress;
using testing::ElementsAre;

namespace {

// The outcome of one read; code and lines stay 0 and empty unless progress is Done.
struct Reply {
    Progress progress;
    int code;
    QList<QByteArray> lines;
    QByteArray rest; // bytes left over after the reply
};

// Feeds wire to a fresh reader in the pieces given by cuts (positions).
Reply read(const QByteArray &wire, const QList<qsizetype> &cuts, qint64 limit = 1 << 16, qint64 lineLimit = 512)
{
    SmtpReplyReader r;
    r.start(limit, lineLimit);
    // These defaults let an unfinished or bad reply compare equal to a want of {NeedMore or Bad,
    // 0, {}}.
    Reply got{Progress::NeedMore, 0, {}, {}};
    qsizetype from = 0;
    QList<qsizetype> ends = cuts;
    // Adding the wire's size makes the last piece run to the end; with no cuts the whole wire is
    // fed at once.
    ends << wire.size();
    for (const qsizetype end : ends) {
        // For "250 OK\r\n" cut at 3, the pieces are "250" and " OK\r\n".
        QByteArrayView piece = QByteArrayView(wire).sliced(from, end - from);
        from = end;
        got.progress = r.feed(piece);
        // After feed, piece holds only the bytes it did not take, so rest gathers what lies past
        // the reply.
        got.rest += piece.toByteArray();
        if (got.progress != Progress::NeedMore) {
            // The pieces not yet fed are added untouched, so rest holds everything after the
            // reply.
            got.rest += wire.mid(end);
            break;
        }
    }
    if (got.progress == Progress::Done) {
        got.code = r.code();
        got.lines = r.lines();
    }
    return got;
}

// Every single cut of bytes, then every byte on its own.
QList<QList<qsizetype>> everySplit(const QByteArray &bytes)
{
    QList<QList<qsizetype>> splits;
    // Cuts at 0 and at the size give an empty first or last piece, so empty feeds are tried too.
    for (qsizetype i = 0; i <= bytes.size(); ++i)
        splits.append(QList<qsizetype>{i});
    QList<qsizetype> everyByte;
    // For "ab" the splits are {0}, {1}, {2} and then {1} for every byte; an empty input gets {0}
    // and an empty list.
    for (qsizetype i = 1; i < bytes.size(); ++i)
        everyByte << i;
    splits.append(everyByte);
    return splits;
}

// All chunks go through one encoder in order, so its state carries across chunk ends; finish
// closes the body.
QByteArray encode(const QList<QByteArray> &chunks)
{
    SmtpDataEncoder e;
    QByteArray out;
    for (const QByteArray &c : chunks)
        e.encode(c, out);
    e.finish(out);
    return out;
}

} // namespace

TEST(SmtpReplyReader, SurvivesEverySplitOfTheBytes)
{
    const struct {
        const char *name;
        QByteArray wire;
        Reply want;
    } cases[] = {
        {"one line", "250 OK\r\n", {Progress::Done, 250, {"OK"}, ""}},
        {"code alone", "354\r\n", {Progress::Done, 354, {""}, ""}},
        {"bare LF accepted", "221 bye\n", {Progress::Done, 221, {"bye"}, ""}},
        {"multi-line", "250-mail.example.org\r\n250-STARTTLS\r\n250 AUTH PLAIN LOGIN\r\n",
         {Progress::Done, 250, {"mail.example.org", "STARTTLS", "AUTH PLAIN LOGIN"}, ""}},
        {"bytes past the reply are left", "220 go ahead\r\n250 injected\r\n",
         {Progress::Done, 220, {"go ahead"}, "250 injected\r\n"}},
        {"not yet complete", "250-a\r\n250 b\r", {Progress::NeedMore, 0, {}, ""}},
        {"no code", "hello\r\n", {Progress::Bad, 0, {}, ""}},
        {"code changes inside a reply", "250-a\r\n550 b\r\n", {Progress::Bad, 0, {}, ""}},
        {"no separator after the code", "2500 x\r\n", {Progress::Bad, 0, {}, ""}},
    };
    for (const auto &c : cases) {
        for (const auto &cuts : everySplit(c.wire)) {
            // The trace shows the single cut, or -1 for the byte-by-byte split.
            SCOPED_TRACE(testing::Message() << c.name << ", cut at " << (cuts.size() == 1 ? int(cuts[0]) : -1));
            const Reply got = read(c.wire, cuts);
            EXPECT_EQ(got.progress, c.want.progress);
            EXPECT_EQ(got.code, c.want.code);
            EXPECT_EQ(got.lines, c.want.lines);
            if (got.progress == Progress::Done) {
                // Rest is compared only on Done, since otherwise the reader need not leave any
                // bytes.
                EXPECT_EQ(got.rest, c.want.rest);
            }
        }
    }
}

TEST(SmtpReplyReader, LimitsStopAHostileServer)
{
    const QByteArray wire = "250-0123456789\r\n250 x\r\n"; // 23 bytes, lines of 16 and 7
    // A total limit of 23 passes and 22 fails; a line limit of 16 passes and 15 fails.
    EXPECT_EQ(read(wire, {}, 23, 16).progress, Progress::Done);
    EXPECT_EQ(read(wire, {}, 22, 16).progress, Progress::TooLong);
    EXPECT_EQ(read(wire, {}, 100, 15).progress, Progress::TooLong);
    // The line limit holds even when the long line arrives in several pieces.
    EXPECT_EQ(read(wire, {3, 9, 15, 20}, 100, 15).progress, Progress::TooLong);

    // A line that never ends, and lines that never end the reply: the reader
    // stops at its limits and takes nothing more.
    for (const QByteArray &piece : {QByteArray(1000, 'x'), QByteArray("250-more\r\n").repeated(100)}) {
        SmtpReplyReader r;
        r.start(4096, 512);
        Progress p = Progress::NeedMore;
        // The loop could feed far more than 4096 bytes, so TooLong must come from the limit, not
        // from the loop ending.
        for (int i = 0; i < 100 && p == Progress::NeedMore; ++i) {
            QByteArrayView v(piece);
            p = r.feed(v);
        }
        EXPECT_EQ(p, Progress::TooLong);
        QByteArrayView end("250 end\r\n");
        // Once TooLong, a well-formed last line still reports TooLong.
        EXPECT_EQ(r.feed(end), Progress::TooLong);
    }
}

TEST(SmtpReplyReader, ReplyTextIsPlainAndBounded)
{
    EXPECT_EQ(platform::replyText({"5.1.1 <bob@x.org>: Recipient", "address rejected"}),
              QStringLiteral("5.1.1 <bob@x.org>: Recipient\naddress rejected"));
    // Escape and bell bytes are dropped and the UTF-8 is decoded.
    EXPECT_EQ(platform::replyText({QByteArray("d\xc3\xa9j\xc3\xa0 \x1b[31mred\x07")}), QString::fromUtf8("déjà [31mred"));
    // Long text is cut to 1000 characters.
    EXPECT_EQ(platform::replyText({QByteArray(5000, 'x')}).size(), 1000);
}

TEST(SmtpDataEncoder, LineEndsAndDotStuffingWhateverTheChunks)
{
    const struct {
        const char *name;
        QByteArray message;
        QByteArray want;
    } cases[] = {
        {"CR LF kept", "a\r\nb\r\n", "a\r\nb\r\n.\r\n"},
        {"bare LF and CR made CR LF", "a\nb\rc\r\n", "a\r\nb\r\nc\r\n.\r\n"},
        {"open last line closed", "a\r\nlast", "a\r\nlast\r\n.\r\n"},
        {"empty message", "", ".\r\n"},
        {"leading dots doubled", ".\r\n..x\r\nmid.dle\r\n.", "..\r\n...x\r\nmid.dle\r\n..\r\n.\r\n"},
        {"a dot after a bare LF is at a line start", "a\n.b", "a\r\n..b\r\n.\r\n"},
        {"blank lines stay", "a\r\n\r\n\r\nb", "a\r\n\r\n\r\nb\r\n.\r\n"},
    };
    for (const auto &c : cases) {
        for (const auto &cuts : everySplit(c.message)) {
            SCOPED_TRACE(testing::Message() << c.name << ", cut at " << (cuts.size() == 1 ? int(cuts[0]) : -1));
            QList<QByteArray> chunks;
            qsizetype from = 0;
            // Cutting "a\r\nb\r\n" at 2 gives "a\r" and "\nb\r\n"; the want still has one CR LF,
            // so a CR at a chunk's end must be held.
            for (const qsizetype cut : cuts + QList<qsizetype>{c.message.size()}) {
                chunks << c.message.mid(from, cut - from);
                from = cut;
            }
            EXPECT_EQ(encode(chunks), c.want);
        }
    }
}

TEST(SmtpProtocol, CapabilitiesAndLogins)
{
    const auto caps = platform::parseEhloReply(
        {"mail.example.org greets you", "PIPELINING", "starttls", "AUTH PLAIN login", "AUTH=CRAM-MD5 PLAIN"});
    EXPECT_TRUE(caps.startTls);
    // Names are read case-insensitively after a space or "=", given in upper case, and PLAIN,
    // named twice, is listed once.
    EXPECT_THAT(caps.authMechanisms, ElementsAre("PLAIN", "LOGIN", "CRAM-MD5"));
    // The greeting line is not a capability.
    EXPECT_FALSE(platform::parseEhloReply({"STARTTLS"}).startTls);

    EXPECT_EQ(platform::authPlainResponse(QStringLiteral("tim"), QStringLiteral("tanstaaf")),
              QByteArray("AHRpbQB0YW5zdGFhZg=="));
    // The example of RFC 2195.
    const QByteArray challenge = QByteArray("<1896.697170952@postoffice.reston.mci.net>").toBase64();
    EXPECT_EQ(QByteArray::fromBase64(
                  platform::cramMd5Response(QStringLiteral("tim"), QStringLiteral("tanstaaftanstaaf"), challenge)),
              QByteArray("tim b913a602c7eda7a495b4e6e7334d3890"));

    EXPECT_TRUE(platform::isSafeMailbox(QStringLiteral("a.b+c@example.org")));
    // Rejected are empty text, spaces, a CR LF that could add a command, angle brackets and
    // control bytes.
    for (const char *bad : {"", "a b@x.org", "a@x.org>\r\nRCPT TO:<c@x.org", "<a@x.org>", "a\x01@x.org"})
        EXPECT_FALSE(platform::isSafeMailbox(QString::fromLatin1(bad))) << bad;
    // Non-ASCII letters are rejected as well.
    EXPECT_FALSE(platform::isSafeMailbox(QString::fromUtf8("é@x.org")));
}
