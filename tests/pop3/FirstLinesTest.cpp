// The answer to a first-lines request: a list row in a fetch, the check
// before a deletion in a purge.
#include "pop3/SessionHarness.h"
#include "support/ErrorCapture.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace enginetest;
using platform::MailMessage;

namespace {

// The state of a worker that asked for message id as running number no.
void awaiting(SessionHarness &h, bool purge, int no, int id)
{
    // SupprOn selects the purge path over the fetch path. The purge path checks the answer against
    // a kept message, and the fetch path adds a list row. ReceptEnCours marks the answer as
    // awaited, and the tests expect the handler to clear it.
    h.st.SupprOn = purge;
    h.st.ReceptEnCours = true;
    h.st.NoMessage = no;
    h.st.IdMessage = id;
}

} // namespace

TEST(FirstLines, FetchBuildsAClassifiedRowWithItsRecord)
{
    SessionHarness h;
    // With these dictionaries, the subject holding the blocked word gets the spam mark and dot 0.
    // The one holding the passed word gets connu and dot 2, and the one with neither gets inco and
    // dot 1.
    h.wm.DicoBloquer = {QStringLiteral("viagra")};
    h.wm.DicoPasser = {QStringLiteral("friend")};
    struct Case {
        QByteArray subject;
        QString objet;
        QString mark;
        int dot;
    };
    // Subjects are given raw and expected decoded in the Objet column. The first is a base64
    // encoded-word, the third a quoted-printable one in ISO-8859-1, and the second is plain text.
    const Case cases[] = {
        {"=?UTF-8?B?Q2hlYXAgdmlhZ3Jh?=", "Cheap viagra", "spam", 0},
        {"Hello", "Hello", "inco", 1},
        {"=?ISO-8859-1?Q?Ch=E8re_friend?=", "Chère friend", "connu", 2},
    };
    // The three cases share one harness, so rows accumulate. no is both the running number and the
    // id, and case no lands in row no - 1, giving row counts 1, 2 and 3.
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
        // Cpte and IndexCpte come from the harness's single account, Main, at index CpteActuel 0.
        EXPECT_EQ(list.cell(r, MsgCol::IndexCpte), "0");
        EXPECT_FALSE(list.cell(r, MsgCol::Date).isEmpty());
        EXPECT_EQ(list.cell(r, MsgCol::MarqueMess), c.mark);
        EXPECT_EQ(list.cell(r, MsgCol::VerdictMess), c.mark);
        EXPECT_EQ(list.rowPicture(r), c.dot);
        EXPECT_EQ(h.wm.PtitRond, c.dot);
        EXPECT_EQ(list.records().size(), no);
        // The record keeps the subject header as received, before decoding.
        EXPECT_EQ(list.recordOfRow(r)->EmailNo.header("Subject"), c.subject);
        // The window is scrolled to the running number, so scrollRow follows the row count.
        EXPECT_EQ(h.win.scrollRow, no);
        // The answer is consumed: the first-lines job is marked running and the answer is no
        // longer awaited.
        EXPECT_TRUE(h.st.TLRetrievEnCours);
        EXPECT_FALSE(h.st.ReceptEnCours);
    }
    // There is one message of each kind over the three cases. The help tag counts the unknown and
    // known messages, and the sign stays = because every answer carried the awaited number.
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
    SessionHarness h;
    awaiting(h, false, 1, 1);
    QByteArray m = mail("\xc8\xe2\xe0\xed <i@example.org>", "\xcf\xf0\xe8\xe2\xe5\xf2");
    // mail writes charset=utf-8 into the Content-Type. Switching it to windows-1251 makes the
    // handler read the raw sender and subject bytes in that charset, as the expected cells show.
    m.replace("charset=utf-8", "charset=windows-1251");
    h.session.TCPSocketPop3_TopLinesRetrieved(1, MailMessage::parse(m));
    ASSERT_EQ(h.wm.ListBoxMessages.rowCount(), 1);
    EXPECT_EQ(h.wm.ListBoxMessages.cell(0, MsgCol::De), "Иван <i@example.org>");
    EXPECT_EQ(h.wm.ListBoxMessages.cell(0, MsgCol::Objet), "Привет");
}

TEST(FirstLines, AnswerForAnotherNumberStillMakesTheRowAndMarksTheJob)
{
    SessionHarness h;
    // The worker awaits id 4 while the server answers for number 5. The row still uses the awaited
    // id and ErreurID is set. The details get both numbers as awaited|received, and the sign turns
    // ≠ in the kSignDiffer colour.
    awaiting(h, false, 1, 4);
    h.session.TCPSocketPop3_TopLinesRetrieved(5, MailMessage::parse(mail("a@example.org", "Hi")));
    EXPECT_EQ(h.wm.ListBoxMessages.cell(0, MsgCol::ID), "4");
    EXPECT_TRUE(h.st.ErreurID);
    EXPECT_EQ(h.win.idWrites.last(), "4|5");
    EXPECT_EQ(h.win.sign, "≠");
    EXPECT_EQ(h.win.signColor, engine::kSignDiffer);
}

// An answer that is not awaited, or comes after a stop or during the
// disconnection, makes no row and resumes nobody.
TEST(FirstLines, AnswerNotAwaitedIsOnlyShown)
{
    enum What { NotAwaited, Stopped, Disconnecting };
    for (What what : {NotAwaited, Stopped, Disconnecting}) {
        SessionHarness h;
        awaiting(h, false, 1, 1);
        // Only the flag under test differs from an awaited answer: ReceptEnCours stays set for the
        // stop and the disconnection cases.
        h.st.ReceptEnCours = what != NotAwaited;
        Fncts::ArretUrg = what == Stopped;
        h.st.DeconnectEnCours = what == Disconnecting;
        // Setting the clock shows that a dropped answer still stamps DerServeurTicks with the time
        // it came.
        h.time.clock.set(7000);
        h.session.TCPSocketPop3_TopLinesRetrieved(2, MailMessage::parse(mail("a@example.org", "Hi")));
        EXPECT_EQ(h.wm.ListBoxMessages.rowCount(), 0);
        EXPECT_FALSE(h.st.TLRetrievEnCours);
        EXPECT_FALSE(h.st.ReceptEnCours);
        EXPECT_TRUE(h.st.ErreurID);
        EXPECT_EQ(h.st.DerServeurTicks, 7000);
    }
}

// The check before a deletion: the fresh first lines against the message
// kept from the fetch.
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
    // These cases show the rules. Sender and subject compare without regard to letter case, and a
    // fresh answer without a message id skips that comparison. An answer for another number fails
    // the check only when PasSuppSiIdDiff is on, yet sets ErreurID either way.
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
        SessionHarness h;
        h.settings.PasSuppSiIdDiff = c.pasSuppSiIdDiff;
        MessageList &list = h.wm.ListBoxMessages;
        // Two kept records and no rows. Running number 1 picks the second record, the one holding
        // the sender, subject and message id compared below.
        list.appendRecord(EmailRecord{MailMessage::parse(mail("x@example.org", "first")), {}, {}, {}, {}, {}, {}, {}});
        list.appendRecord(EmailRecord{MailMessage::parse(mail(from, subject, "Body", id)), {}, {}, {}, {}, {}, {}, {}});
        awaiting(h, true, 1, 3);
        // CtrlMail starts false so that a true result can only come from the handler.
        h.st.CtrlMail = false;
        h.session.TCPSocketPop3_TopLinesRetrieved(c.returned,
                                                  MailMessage::parse(mail(c.from, c.subject, "Body", c.messageId)));
        EXPECT_EQ(h.st.CtrlMail, c.ctrlMail);
        EXPECT_EQ(h.st.ErreurID, c.returned != 3);
        EXPECT_FALSE(h.st.ReceptEnCours);
        // The purge path adds no row.
        EXPECT_EQ(list.rowCount(), 0);
    }
}

TEST(FirstLines, CheckWithoutAKeptMessageFails)
{
    SessionHarness h;
    // Running number 5 has no kept message, so the check fails even though CtrlMail started true.
    awaiting(h, true, 5, 1);
    h.st.CtrlMail = true;
    h.session.TCPSocketPop3_TopLinesRetrieved(1, MailMessage::parse(mail("a@example.org", "Hi")));
    EXPECT_FALSE(h.st.CtrlMail);
}

// A failure inside the handler still ends it properly: the answer is no
// longer awaited and the paused worker goes on.
TEST(FirstLines, WorkerResumedEvenWhenTheRowFails)
{
    SessionHarness h;
    bool resumed = false;
    // The body pauses the fetch worker, and runPending runs it up to that pause before the answer
    // comes.
    h.body = [&]() -> platform::Task<> {
        co_await h.fetch.pause();
        resumed = true;
    };
    h.fetch.start();
    h.time.scheduler.runPending();
    awaiting(h, false, 1, 1);
    // failKeys makes the fake window throw while the row is built, and the exception leaves the
    // handler.
    h.win.failKeys = true;
    EXPECT_THROW(h.session.TCPSocketPop3_TopLinesRetrieved(1, MailMessage::parse(mail("a@example.org", "Hi"))),
                 std::runtime_error);
    // The resume runs only now, so resumed shows the handler asked for it despite the throw.
    h.time.scheduler.runPending();
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(h.st.ReceptEnCours);
}
