// The answer to a first-lines request: a list row in a fetch, the check
// before a deletion in a purge.
#include "jobs/ArrivalHarness.h"
#include "support/ErrorCapture.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace enginetest;
using platform::MailMessage;

namespace {

// The state of a worker that asked for message id as running number no.
void awaiting(ArrivalHarness &h, bool purge, int no, int id)
{
    h.st.SupprOn = purge;
    h.st.ReceptEnCours = true;
    h.st.NoMessage = no;
    h.st.IdMessage = id;
}

} // namespace

TEST(FirstLines, FetchBuildsAClassifiedRowWithItsRecord)
{
    ArrivalHarness h;
    h.wm.DicoBloquer = {QStringLiteral("viagra")};
    h.wm.DicoPasser = {QStringLiteral("friend")};
    struct Case {
        QByteArray subject;
        QString objet;
        QString mark;
        int dot;
    };
    const Case cases[] = {
        {"=?UTF-8?B?Q2hlYXAgdmlhZ3Jh?=", "Cheap viagra", "spam", 0},
        {"Hello", "Hello", "inco", 1},
        {"=?ISO-8859-1?Q?Ch=E8re_friend?=", "Chère friend", "connu", 2},
    };
    int no = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        ++no;
        awaiting(h, false, no, no);
        h.session.TCPSocketPop3_TopLinesRetrieved(
            no, MailMessage::parse(mail("=?UTF-8?Q?Ren=C3=A9?= <rene@example.org>", c.subject)));
        const int r = no - 1;
        const MessageList &list = h.wm.ListBoxMessages;
        ASSERT_EQ(list.rowCount(), no);
        EXPECT_EQ(list.cell(r, MsgCol::No), QString::number(no));
        EXPECT_EQ(list.cell(r, MsgCol::ID), QString::number(no));
        EXPECT_EQ(list.cell(r, MsgCol::Cpte), "Main");
        EXPECT_EQ(list.cell(r, MsgCol::De), "René <rene@example.org>");
        EXPECT_EQ(list.cell(r, MsgCol::Objet), c.objet);
        EXPECT_EQ(list.cell(r, MsgCol::IndexCpte), "0");
        EXPECT_FALSE(list.cell(r, MsgCol::Date).isEmpty());
        EXPECT_EQ(list.cell(r, MsgCol::MarqueMess), c.mark);
        EXPECT_EQ(list.cell(r, MsgCol::VerdictMess), c.mark);
        EXPECT_EQ(list.rowPicture(r), c.dot);
        EXPECT_EQ(h.wm.PtitRond, c.dot);
        EXPECT_EQ(list.records().size(), no);
        EXPECT_EQ(list.recordOfRow(r)->EmailNo.header("Subject"), c.subject);
        EXPECT_EQ(h.win.scrollRow, no);
        EXPECT_TRUE(h.st.TLRetrievEnCours);
        EXPECT_FALSE(h.st.ReceptEnCours);
    }
    EXPECT_EQ(h.wm.NbSpam, 1);
    EXPECT_EQ(h.wm.NbInconnu, 1);
    EXPECT_EQ(h.wm.NbConnu, 1);
    EXPECT_EQ(h.win.nbSpamText, "1 spam(s)");
    EXPECT_EQ(h.win.nbSpamHelpTag, "? : 1\n• : 1");
    EXPECT_EQ(h.win.sign, "=");
    EXPECT_FALSE(h.st.ErreurID);
}

// Raw bytes in the sender and the subject are read in the charset of the
// message's Content-Type when they are no UTF-8.
TEST(FirstLines, RawHeaderBytesAreReadInTheMessagesCharset)
{
    ArrivalHarness h;
    awaiting(h, false, 1, 1);
    QByteArray m = mail("\xc8\xe2\xe0\xed <i@example.org>", "\xcf\xf0\xe8\xe2\xe5\xf2");
    m.replace("charset=utf-8", "charset=windows-1251");
    h.session.TCPSocketPop3_TopLinesRetrieved(1, MailMessage::parse(m));
    ASSERT_EQ(h.wm.ListBoxMessages.rowCount(), 1);
    EXPECT_EQ(h.wm.ListBoxMessages.cell(0, MsgCol::De), "Иван <i@example.org>");
    EXPECT_EQ(h.wm.ListBoxMessages.cell(0, MsgCol::Objet), "Привет");
}

TEST(FirstLines, AnswerForAnotherNumberStillMakesTheRowAndMarksTheJob)
{
    ArrivalHarness h;
    awaiting(h, false, 1, 4);
    h.session.TCPSocketPop3_TopLinesRetrieved(5, MailMessage::parse(mail("a@example.org", "Hi")));
    EXPECT_EQ(h.wm.ListBoxMessages.cell(0, MsgCol::ID), "4");
    EXPECT_TRUE(h.st.ErreurID);
    EXPECT_EQ(h.win.idWrites.last(), "4|5");
    EXPECT_EQ(h.win.sign, "≠");
    EXPECT_EQ(h.win.signKind, DetailsState::Sign::Differ);
}

// An answer that is not awaited, or comes after a stop or during the
// disconnection, makes no row and resumes nobody.
TEST(FirstLines, AnswerNotAwaitedIsOnlyShown)
{
    enum What { NotAwaited, Stopped, Disconnecting };
    for (What what : {NotAwaited, Stopped, Disconnecting}) {
        ArrivalHarness h;
        awaiting(h, false, 1, 1);
        h.st.ReceptEnCours = what != NotAwaited;
        Fncts::ArretUrg = what == Stopped;
        h.st.DeconnectEnCours = what == Disconnecting;
        h.time.clock.set(7000);
        h.session.TCPSocketPop3_TopLinesRetrieved(2, MailMessage::parse(mail("a@example.org", "Hi")));
        EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 0);
        EXPECT_FALSE(h.st.TLRetrievEnCours);
        EXPECT_FALSE(h.st.ReceptEnCours);
        EXPECT_TRUE(h.st.ErreurID);
        EXPECT_EQ(h.st.DerServeurTicks, 7000);
    }
}

namespace {

EmailRecord keptRecord(const QByteArray &source, const QByteArray &uid)
{
    EmailRecord r;
    r.EmailNo = MailMessage::parse(source);
    r.EmailUid = uid;
    return r;
}

} // namespace

// The check before a deletion: the fresh first lines against the message
// kept from the fetch, which the server gave a unique id (compared by the
// worker next).
TEST(FirstLines, CheckBeforeDeletion)
{
    const QByteArray from = "Promo <promo@example.org>";
    const QByteArray subject = "Win big";
    const QByteArray id = "<abc@example.org>";
    struct Case {
        const char *name;
        QByteArray from;
        QByteArray subject;
        QByteArray messageId;
        qint64 returned;
        bool pasSuppSiIdDiff;
        bool ctrlMail;
    };
    const Case cases[] = {
        {"same", from, subject, id, 3, true, true},
        {"letter case", "PROMO <Promo@Example.org>", "WIN BIG", id, 3, true, true},
        {"subject changed", from, "Win bigger", id, 3, true, false},
        {"sender changed", "Other <o@example.org>", subject, id, 3, true, false},
        {"message id changed", from, subject, "<def@example.org>", 3, true, false},
        {"fresh answer without message id", from, subject, {}, 3, true, true},
        {"other number, option on", from, subject, id, 4, true, false},
        {"other number, option off", from, subject, id, 4, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArrivalHarness h;
        h.settings.PasSuppSiIdDiff = c.pasSuppSiIdDiff;
        MessageList &list = h.wm.ListBoxMessages;
        list.appendRecord(keptRecord(mail("x@example.org", "first"), "U0"));
        list.appendRecord(keptRecord(mail(from, subject, "Body", id), "U1"));
        awaiting(h, true, 1, 3);
        h.st.CtrlMail = false;
        h.session.TCPSocketPop3_TopLinesRetrieved(c.returned,
                                                  MailMessage::parse(mail(c.from, c.subject, "Body", c.messageId)));
        EXPECT_EQ(h.st.CtrlMail, c.ctrlMail);
        EXPECT_EQ(h.st.ErreurID, c.returned != 3);
        EXPECT_FALSE(h.st.ReceptEnCours);
        EXPECT_EQ(list.rowCount(), 0);
    }
}

// A server without UIDL: the fresh answer must be the one fetched, byte for
// byte (the fetch asked for more body lines), whatever sender and subject say.
TEST(FirstLines, CheckBeforeDeletionWithoutUniqueId)
{
    const QByteArray kept = mail("Promo <promo@example.org>", "Win big", "Body\r\nline 2\r\nline 3");
    const struct {
        const char *name;
        QByteArray fresh;
        bool ctrlMail;
    } cases[] = {
        {"the same message", kept, true},
        {"the same headers, fewer body lines", kept.left(kept.indexOf("line 2")), true},
        {"the same headers, no body", kept.left(kept.indexOf("\r\n\r\n") + 2), true},
        {"the same headers, another body", QByteArray(kept).replace("Body", "Hi, it's me"), false},
        {"the same headers, a line cut short", kept.left(kept.indexOf("line 2") + 4), false},
        // Sender and subject the same, and every line one of the fetched
        // answer: only its header block, shorter than the fetched one, tells
        // it apart.
        {"a copy cut inside its headers", kept.left(kept.indexOf("Date:")), false},
        {"a look-alike received later", "Received: from x by y; Mon, 3 Jun 2024 10:01:00 +0200\r\n" + kept, false},
        {"another date", QByteArray(kept).replace("10:00:00", "10:00:01"), false},
        {"letter case of the sender", QByteArray(kept).replace("Promo <", "PROMO <"), false},
        {"a header moved below the blank line", QByteArray(kept).replace("Date:", "\r\nDate:"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ArrivalHarness h;
        h.wm.ListBoxMessages.appendRecord(keptRecord(kept, {}));
        awaiting(h, true, 0, 1);
        h.st.CtrlMail = false;
        h.session.TCPSocketPop3_TopLinesRetrieved(1, MailMessage::parse(c.fresh));
        EXPECT_EQ(h.st.CtrlMail, c.ctrlMail);
    }
}

// The unique id of the message the server now numbers IdMessage, against
// the one recorded at the fetch.
TEST(FirstLines, UniqueIdCheck)
{
    const struct {
        const char *name;
        QByteArray kept;
        qint64 returned;
        QByteArray fresh;
        bool stopped;
        bool ctrlMail;
    } cases[] = {
        {"the same id", "U1", 2, "U1", false, true},
        {"another id", "U1", 2, "U2", false, false},
        {"nothing recorded", "", 2, "", false, false},
        {"the stop came first", "U1", 2, "U1", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ArrivalHarness h;
        h.wm.ListBoxMessages.appendRecord(keptRecord(mail("a@example.org", "Hi"), "U0"));
        h.wm.ListBoxMessages.appendRecord(keptRecord(mail("a@example.org", "Hi"), c.kept));
        awaiting(h, true, 1, 2);
        Fncts::ArretUrg = c.stopped;
        h.st.CtrlMail = false;
        h.session.TCPSocketPop3_UniqueIdRetrieved(c.returned, c.fresh);
        EXPECT_EQ(h.st.CtrlMail, c.ctrlMail);
        EXPECT_FALSE(h.st.ReceptEnCours);
    }
}

// An awaited answer that counts for nothing, because a stop came first,
// still resumes the worker that waits for it, paused.
TEST(FirstLines, AwaitedAnswerAfterAStopResumesTheWorker)
{
    for (const bool uniqueId : {false, true}) {
        SCOPED_TRACE(uniqueId ? "unique id" : "first lines");
        ArrivalHarness h;
        bool resumed = false;
        h.body = [&]() -> platform::Task<> {
            co_await h.purge.pause();
            resumed = true;
        };
        h.start(true, h.body);
        h.time.scheduler.runPending();
        awaiting(h, true, 0, 1);
        Fncts::ArretUrg = true;
        if (uniqueId)
            h.session.TCPSocketPop3_UniqueIdRetrieved(1, "U1");
        else
            h.session.TCPSocketPop3_TopLinesRetrieved(1, MailMessage::parse(mail("a@example.org", "Hi")));
        h.time.scheduler.runPending();
        EXPECT_TRUE(resumed);
        EXPECT_TRUE(h.answers.seen.isEmpty());
        EXPECT_FALSE(h.st.CtrlMail);
    }
}

TEST(FirstLines, CheckWithoutAKeptMessageFails)
{
    ArrivalHarness h;
    awaiting(h, true, 5, 1);
    h.st.CtrlMail = true;
    h.session.TCPSocketPop3_TopLinesRetrieved(1, MailMessage::parse(mail("a@example.org", "Hi")));
    EXPECT_FALSE(h.st.CtrlMail);
}

// A failure inside the handler still ends it properly: the answer is no
// longer awaited and the paused worker goes on.
TEST(FirstLines, WorkerResumedEvenWhenTheRowFails)
{
    ArrivalHarness h;
    bool resumed = false;
    h.body = [&]() -> platform::Task<> {
        co_await h.fetch.pause();
        resumed = true;
    };
    h.fetch.start();
    h.time.scheduler.runPending();
    awaiting(h, false, 1, 1);
    h.win.failKeys = true;
    EXPECT_THROW(h.session.TCPSocketPop3_TopLinesRetrieved(1, MailMessage::parse(mail("a@example.org", "Hi"))),
                 std::runtime_error);
    h.time.scheduler.runPending();
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(h.st.ReceptEnCours);
}
