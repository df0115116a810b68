/*
 * Exercises the POP3 protocol helpers without a network: the answer reader that assembles a server
 * reply from arbitrary byte pieces, APOP timestamp and digest, STAT count parsing, command text
 * checks and unique-id list parsing. The read helper drives a fresh reader through start and then
 * repeated feed calls, stops at the first progress other than NeedMore, and collects the status,
 * status text, data and any unconsumed bytes into an Answer. Each test is table-driven, with
 * SCOPED_TRACE naming the failing case.
 */
#include "platform/Pop3Protocol.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using platform::Pop3AnswerReader;
using Progress = Pop3AnswerReader::Progress;
using Status = Pop3AnswerReader::Status;

namespace {

// The expected and observed result of one reader run; status starts as Bad only as a placeholder,
// since read overwrites it from the reader.
struct Answer {
    Progress progress;
    Status status;
    QByteArray statusText;
    QByteArray data;
    QByteArray rest; // bytes left over after the answer
};

// Feeds wire to a fresh reader in the pieces given by cuts (positions).
Answer read(bool multiLine, qint64 limit, const QByteArray &wire, const QList<qsizetype> &cuts)
{
    Pop3AnswerReader r;
    r.start(multiLine, limit);
    Answer a{Progress::NeedMore, Status::Bad, {}, {}, {}};
    qsizetype from = 0;
    QList<qsizetype> ends = cuts;
    ends << wire.size();
    for (const qsizetype end : ends) {
        // Cuts must be ascending and within the wire; a cut at 0 or at the end gives an empty
        // piece, which feed has to accept as well.
        QByteArrayView piece = QByteArrayView(wire).sliced(from, end - from);
        from = end;
        a.progress = r.feed(piece);
        // feed is given the view itself and advances it past what it consumed, so whatever is left
        // of the piece is bytes beyond the answer. For "bytes past the answer are left" cut at 3,
        // the first piece "+OK" is used up with NeedMore, and the second is left holding "+OK
        // next\r\n".
        a.rest += piece.toByteArray();
        if (a.progress != Progress::NeedMore) {
            // Pieces after the one that finished the answer are never fed, so they are added to
            // rest unchanged.
            a.rest += wire.mid(end);
            break;
        }
    }
    a.status = r.status();
    a.statusText = r.statusText();
    a.data = r.data();
    return a;
}

} // namespace

// Each wire is read with every single cut position, from 0 through its full length, plus once
// split into single bytes (traced as cut -1), so a line end, a dot or a CR LF split across pieces
// must give the same answer. The unfinished terminator case shows that the status and the data so
// far are available while progress is still NeedMore.
TEST(Pop3AnswerReader, SurvivesEverySplitOfTheBytes)
{
    const struct {
        const char *name;
        bool multiLine;
        QByteArray wire;
        Answer want;
    } cases[] = {
        {"single line", false, "+OK 2 320\r\n", {Progress::Done, Status::Ok, "2 320", "", ""}},
        {"negative single line", false, "-ERR no such message\r\n",
         {Progress::Done, Status::Err, "no such message", "", ""}},
        {"bare LF accepted", false, "+OK fine\n", {Progress::Done, Status::Ok, "fine", "", ""}},
        {"not POP3", false, "HELLO\r\n", {Progress::Done, Status::Bad, "HELLO", "", ""}},
        {"multi-line with dot-stuffing", true,
         "+OK top follows\r\nSubject: x\r\n\r\n..leading dot\r\n...\r\n.\r\n",
         {Progress::Done, Status::Ok, "top follows", "Subject: x\r\n\r\n.leading dot\r\n..\r\n", ""}},
        {"a lone dot inside a line is data", true, "+OK\r\na . b\r\n .\r\n.\r\n",
         {Progress::Done, Status::Ok, "", "a . b\r\n .\r\n", ""}},
        {"negative answer to a multi-line command is one line", true, "-ERR gone\r\n",
         {Progress::Done, Status::Err, "gone", "", ""}},
        {"bytes past the answer are left", true, "+OK\r\nA\r\n.\r\n+OK next\r\n",
         {Progress::Done, Status::Ok, "", "A\r\n", "+OK next\r\n"}},
        {"terminator not yet complete", true, "+OK\r\nA\r\n.\r",
         {Progress::NeedMore, Status::Ok, "", "A\r\n", ""}},
    };
    for (const auto &c : cases) {
        // Every single cut, then every byte on its own.
        QList<QList<qsizetype>> splits;
        for (qsizetype i = 0; i <= c.wire.size(); ++i)
            splits.append(QList<qsizetype>{i});
        QList<qsizetype> everyByte;
        for (qsizetype i = 1; i < c.wire.size(); ++i)
            everyByte << i;
        splits.append(everyByte);
        for (const auto &cuts : splits) {
            SCOPED_TRACE(testing::Message() << c.name << ", cut at " << (cuts.size() == 1 ? int(cuts[0]) : -1));
            // The limit of 1 << 20 is far above every wire here, so TooLong never interferes with
            // these cases.
            const Answer got = read(c.multiLine, 1 << 20, c.wire, cuts);
            EXPECT_EQ(got.progress, c.want.progress);
            EXPECT_EQ(got.status, c.want.status);
            EXPECT_EQ(got.statusText, c.want.statusText);
            EXPECT_EQ(got.data, c.want.data);
            EXPECT_EQ(got.rest, c.want.rest);
        }
    }
}

TEST(Pop3AnswerReader, SizeLimitCountsTheWholeAnswer)
{
    // The 20 bytes are "+OK\r\n" (5), the data line (12) and ".\r\n" (3); Done at 20 and TooLong
    // at 19 show the limit covers the terminator too, and at 4 the status line alone already
    // exceeds it.
    const QByteArray wire = "+OK\r\n0123456789\r\n.\r\n"; // 20 bytes
    const struct {
        qint64 limit;
        Progress want;
    } cases[] = {{20, Progress::Done}, {19, Progress::TooLong}, {4, Progress::TooLong}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(read(true, c.limit, wire, {}).progress, c.want);
        EXPECT_EQ(read(true, c.limit, wire, {3, 9, 15}).progress, c.want);
    }
    // Lines are kept with CR LF whatever ended them, so the limit counts a
    // bare LF as two bytes: the reader never holds more than the limit, and
    // an answer of empty lines cannot double it.
    const QByteArray emptyLines = "+OK\n" + QByteArray(1000, '\n') + ".\n"; // 1006 bytes, 2008 with CR LF
    const struct {
        const char *name;
        QByteArray wire;
        qint64 limit;
        Progress want;
    } bareLf[] = {
        {"the same answer with bare LF, at the limit", "+OK\n0123456789\n.\n", 20, Progress::Done},
        {"the same answer with bare LF, one byte short", "+OK\n0123456789\n.\n", 19, Progress::TooLong},
        {"empty lines, the wire within the limit", emptyLines, 1100, Progress::TooLong},
        {"empty lines, counted with CR LF within the limit", emptyLines, 2008, Progress::Done},
    };
    for (const auto &c : bareLf) {
        SCOPED_TRACE(c.name);
        // Cut points inside the answer, one of them halfway through it.
        for (const QList<qsizetype> &cuts : {QList<qsizetype>{}, QList<qsizetype>{2, 5, c.wire.size() / 2}}) {
            Pop3AnswerReader r;
            r.start(true, c.limit);
            Progress got = Progress::NeedMore;
            qsizetype from = 0;
            // The limit is checked after every piece, including the one that ends halfway through
            // the answer, so the reader must not hold more than the limit at any point.
            for (const qsizetype end : cuts + QList<qsizetype>{c.wire.size()}) {
                QByteArrayView piece = QByteArrayView(c.wire).sliced(from, end - from);
                from = end;
                got = r.feed(piece);
                EXPECT_LE(r.statusLine().size() + r.data().size(), c.limit);
                if (got != Progress::NeedMore)
                    break;
            }
            EXPECT_EQ(got, c.want);
        }
    }

    // A line that never ends stops growing at the limit.
    Pop3AnswerReader r;
    // A single-line answer limited to 100 bytes receives 1000 bytes without a line end.
    r.start(false, 100);
    const QByteArray endless(1000, 'x');
    QByteArrayView v(endless);
    EXPECT_EQ(r.feed(v), Progress::TooLong);
    QByteArrayView more("\r\n");
    // Once TooLong, the reader stays TooLong even when the missing line end arrives.
    EXPECT_EQ(r.feed(more), Progress::TooLong);
}

TEST(Pop3Apop, TimestampAndDigest)
{
    // The example exchange of the POP3 standard.
    EXPECT_EQ(platform::apopDigest("<1896.697170952@dbc.mtview.ca.us>", "tanstaaf"),
              QByteArray("c4c9334bac560ecc979e58001b3e22fb"));

    // Only the first complete <...> counts. An empty pair, a missing '>', a blank inside or a
    // second '<' before the closing '>' all give an empty stamp.
    const struct {
        const char *greeting;
        QByteArray stamp;
    } cases[] = {
        {"+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>", "<1896.697170952@dbc.mtview.ca.us>"},
        {"+OK ready <a@b> and <c@d>", "<a@b>"},
        {"+OK Dovecot ready.", ""},
        {"+OK empty <>", ""},
        {"+OK unclosed <abc@def", ""},
        {"+OK blank <abc def@x>", ""},
        {"+OK nested <<x@y>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.greeting);
        EXPECT_EQ(platform::apopTimestamp(c.greeting), c.stamp);
    }
}

TEST(Pop3Protocol, StatCountAndCommandText)
{
    // The count is the leading decimal number; the size after it may be missing, as in "5". Empty
    // text, a non-digit start, a minus sign, or digits followed directly by a letter give no
    // count.
    const struct {
        const char *text;
        std::optional<qint64> count;
    } stats[] = {{"2 320", 2}, {"0 0", 0}, {"40000 1", 40000}, {"5", 5}, {"", std::nullopt},
                 {"x 3", std::nullopt}, {"-1 3", std::nullopt}, {"12a 3", std::nullopt}};
    for (const auto &c : stats) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::parseStatCount(c.text), c.count);
    }

    // Non-ASCII letters and a tab pass, while CR, LF and NUL are rejected, since each of them
    // could end or split the command line sent to the server.
    EXPECT_TRUE(platform::isSafeCommandText(QStringLiteral("bob@example.org")));
    EXPECT_TRUE(platform::isSafeCommandText(QString::fromUtf8("pässwörd\t")));
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    for (const QString &bad : {QStringLiteral("a\rb"), QStringLiteral("a\nb"), withNul}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(platform::isSafeCommandText(bad));
    }
}

TEST(Pop3Protocol, UniqueIdLists)
{
    using Ids = QHash<qint64, QByteArray>;
    // A list is "number, one blank, id" per line, with trailing blanks and tabs ignored. The first
    // bad line makes the whole result nullopt, and badLine holds it without its CR LF: for an
    // empty line that is "", so only the nullopt marks the failure. Empty data is an empty
    // mailbox, not an error. Number 0 is rejected, and for a repeated number or id the second line
    // is the one reported.
    const struct {
        const char *name;
        QByteArray data;
        std::optional<Ids> ids;
        QByteArray badLine;
    } cases[] = {
        {"empty mailbox", "", Ids{}, ""},
        {"two messages", "1 whqtswO00WBw418f9t5JxYwZ\r\n2 QhdPYR:00WBw1Ph7x7\r\n",
         Ids{{1, "whqtswO00WBw418f9t5JxYwZ"}, {2, "QhdPYR:00WBw1Ph7x7"}}, ""},
        {"numbers need not follow each other", "3 c\r\n1 a\r\n", Ids{{3, "c"}, {1, "a"}}, ""},
        {"blanks after the id", "1 a \t\r\n", Ids{{1, "a"}}, ""},
        {"a blank in the id", "1 a b\r\n", std::nullopt, "1 a b"},
        {"no id", "1\r\n", std::nullopt, "1"},
        {"two blanks before the id", "1  a\r\n", std::nullopt, "1  a"},
        {"number 0", "0 a\r\n", std::nullopt, "0 a"},
        {"not a number", "x a\r\n", std::nullopt, "x a"},
        {"an empty line", "1 a\r\n\r\n2 b\r\n", std::nullopt, ""},
        {"a number twice", "1 a\r\n1 b\r\n", std::nullopt, "1 b"},
        {"an id twice", "1 a\r\n2 a\r\n", std::nullopt, "2 a"},
        {"an id of 71 characters", "1 " + QByteArray(71, 'x') + "\r\n", std::nullopt, "1 " + QByteArray(71, 'x')},
        {"a control character", "1 a\x01\r\n", std::nullopt, "1 a\x01"},
        {"a byte above 0x7e", "1 \xe9t\xe9\r\n", std::nullopt, "1 \xe9t\xe9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bad;
        EXPECT_EQ(platform::parseUniqueIdList(c.data, &bad), c.ids);
        EXPECT_EQ(bad, c.badLine);
    }
    // 70 is the longest accepted id (71 fails in the table above), and '~', the top of the
    // accepted range below 0x7f, is allowed in every position.
    EXPECT_TRUE(platform::isValidUniqueId(QByteArray(70, '~')));
    EXPECT_EQ(platform::parseUniqueIdLine("12 abc"), std::optional(std::pair<qint64, QByteArray>(12, "abc")));
}
