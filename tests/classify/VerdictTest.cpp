/*
 * Tests how a row's verdict comes from the block and pass lists and the recipient check, how a
 * message's summary and source texts are laid out, and where the pane's coloured runs fall. isSpam
 * reads a row's message, judges either its summary or its source, and with its second argument
 * true also fills the pane. summaryText and sourceText return the text together with the offsets
 * of its To and Cc values. judge places the address run inside that To value, and flattenRuns
 * resolves overlapping runs into the spans shown.
 */
#include "ClassifyFixture.h"

#include "mailtext/MessageRecord.h"
#include "support/AppTextEnv.h"

#include <gtest/gtest.h>

using namespace classify;
using namespace classifytest;

namespace {

// Each header line must already end in CRLF, so the added CRLF forms the empty line that separates
// the header block from the body.
QByteArray topAnswer(const QByteArray &headers, const QByteArray &body = "Hello there.\r\n")
{
    return headers + "\r\n" + body;
}

// userEmail holds the account's addresses separated by blanks; source selects judging the raw
// source instead of the summary.
struct VerdictCase {
    const char *name;
    Msg msg;
    QStringList block;
    QStringList pass;
    bool check = false;
    QString userEmail = QStringLiteral("me@example.com");
    bool source = false;
    int code = Code::Unknown;
};

Msg body(const QString &text)
{
    Msg m;
    m.body = text;
    return m;
}

Msg recipients(const QString &to, const QString &cc = {})
{
    Msg m;
    m.to = to;
    m.cc = cc;
    return m;
}

// to, when given, is the To value the row shows, which may be shorter than the source's own To
// field.
Msg withSource(const QByteArray &source, const QString &to = {})
{
    Msg m;
    m.source = source;
    m.to = to;
    return m;
}

} // namespace

TEST(Verdict, Table)
{
    // A pass word beats a block word whatever the list order, and an empty list line matches
    // nothing. With the check on, a row is spam unless an account address appears in To or Cc, in
    // any case and anywhere in the value; otherwise the word verdict stands. An empty address
    // list, or no To and no Cc, fails the check. Summary labels such as Objet match only in
    // summary form.
    const VerdictCase cases[] = {
        {"no words, check off", body("buy now"), {}, {}, false, {}, false, Code::Unknown},
        {"block word", body("cheap pills here"), {"pills"}, {}, false, {}, false, Code::Spam},
        {"block word in capitals", body("CHEAP PILLS"), {"pills"}, {}, false, {}, false, Code::Spam},
        {"pass word wins, listed after", body("pills from a friend"), {"pills"}, {"zzz", "friend"}, false, {}, false,
         Code::Known},
        {"pass word wins, listed before", body("pills from a friend"), {"zzz", "pills"}, {"friend"}, false, {}, false,
         Code::Known},
        {"an empty line in the block list", body("anything"), {""}, {}, false, {}, false, Code::Unknown},
        {"an empty line in the pass list", body("pills"), {"pills"}, {""}, false, {}, false, Code::Spam},
        {"label word, summary form", body("text"), {"objet"}, {}, false, {}, false, Code::Spam},
        {"label word, source form", withSource(topAnswer("Subject: hi\r\nTo: me@example.com\r\n")), {"objet"}, {},
         false, {}, true, Code::Unknown},
        {"pass label word, check on and no address", recipients("other@example.org"), {}, {"objet"}, true,
         "me@example.com", false, Code::Spam},
        {"pass label word, check on, address in To", recipients("me@example.com"), {}, {"objet"}, true,
         "me@example.com", false, Code::Known},
        {"address in To, capitals", recipients("Me <ME@Example.COM>"), {}, {}, true, "me@example.com", false,
         Code::Unknown},
        {"address only in Cc keeps the word verdict", [] {
             Msg m = recipients("list@example.org", "me@example.com");
             m.body = "pills";
             return m;
         }(),
         {"pills"}, {}, true, "me@example.com", false, Code::Spam},
        {"address only in Cc, no word", recipients("list@example.org", "me@example.com"), {}, {}, true,
         "me@example.com", false, Code::Unknown},
        {"no address, pass word present", [] {
             Msg m = recipients("other@example.org");
             m.body = "friend";
             return m;
         }(),
         {}, {"friend"}, true, "me@example.com", false, Code::Spam},
        {"empty address list", recipients("me@example.com"), {}, {}, true, "", false, Code::Spam},
        {"no To and no Cc", recipients(""), {}, {}, true, "me@example.com", false, Code::Spam},
        {"second address suffices", recipients("alias@example.net"), {}, {}, true, "me@example.com alias@example.net",
         false, Code::Unknown},
        {"two blanks: the empty address matches nothing", recipients("other@example.org"), {}, {}, true,
         "me@example.com  alias@example.net", false, Code::Spam},
        {"address inside a display name", recipients("\"me@example.com via list\" <list@example.org>"), {}, {}, true,
         "me@example.com", false, Code::Unknown},
        // A To value that stops at a folded line: the message itself has
        // the address on the continuation line.
        {"folded To, summary form",
         withSource(topAnswer("From: a@example.org\r\nTo: first@example.org,\r\n me@example.com\r\n"),
                    "first@example.org,"),
         {}, {}, true, "me@example.com", false, Code::Unknown},
        {"folded To, source form",
         withSource(topAnswer("From: a@example.org\r\nTo: first@example.org,\r\n\tme@example.com\r\n")), {}, {}, true,
         "me@example.com", true, Code::Unknown},
        {"folded Cc, source form",
         withSource(topAnswer("To: list@example.org\r\nCc: first@example.org,\r\n me@example.com\r\n")), {}, {}, true,
         "me@example.com", true, Code::Unknown},
        {"Reply-To is not To, source form",
         withSource(topAnswer("Reply-To: me@example.com\r\nTo: other@example.org\r\n")), {}, {}, true,
         "me@example.com", true, Code::Spam},
        // Only the header block holds recipients: a body line that looks
        // like a To field is body.
        {"body line To: after a To: with a tab, source form",
         withSource(topAnswer("From: a@example.org\r\nTo:\tother@example.org\r\n", "To: me@example.com\r\n")), {},
         {}, true, "me@example.com", true, Code::Spam},
        {"body line To: without a To field, source form",
         withSource(topAnswer("From: a@example.org\r\n", "To: me@example.com\r\n")), {}, {}, true, "me@example.com",
         true, Code::Spam},
        {"source form searches the headers",
         withSource(topAnswer("X-Mailer: BulkSender 5\r\nTo: me@example.com\r\n")), {"bulksender"}, {}, true,
         "me@example.com", true, Code::Spam},
    };
    // The plain and display calls must give the same code, with a single pane write across both
    // and no report.
    for (const VerdictCase &c : cases) {
        ClassifyFixture f;
        f.wm.DicoBloquer = c.block;
        f.wm.DicoPasser = c.pass;
        f.wm.CheckBoxVerifDest = c.check;
        f.wm.accounts[0].UserEmail = c.userEmail;
        const int row = f.add(c.msg);
        EXPECT_EQ(f.classifier.isSpam(row, false, c.source, false), c.code) << c.name;
        EXPECT_EQ(f.classifier.isSpam(row, true, c.source, false), c.code) << c.name << " (display)";
        EXPECT_EQ(f.port.paneWrites, 1) << c.name;
        EXPECT_TRUE(f.errors.texts.isEmpty()) << c.name;
    }
}

TEST(Verdict, RowWithoutRecordOrAccountIsReportedAndNotSpam)
{
    ClassifyFixture f;
    f.wm.CheckBoxVerifDest = true;
    const int row = f.add(recipients("other@example.org"));
    // With the check on and account index 7 set, the row is reported and scored Unknown, not spam.
    f.wm.ListBoxMessages.setCell(row, MsgCol::IndexCpte, QStringLiteral("7"));
    EXPECT_EQ(f.classifier.isSpam(row, false, false, false), Code::Unknown);
    ASSERT_EQ(f.errors.texts.size(), 1);
    EXPECT_TRUE(f.errors.texts[0].startsWith(QStringLiteral("Error ! Please contact the authors.")));

    // Row number 9 makes the display call report too; it also scores Unknown and leaves the pane
    // empty.
    f.wm.ListBoxMessages.setCell(row, MsgCol::No, QStringLiteral("9"));
    EXPECT_EQ(f.classifier.isSpam(row, true, false, false), Code::Unknown);
    EXPECT_EQ(f.errors.texts.size(), 2);
    EXPECT_TRUE(f.port.pane.text.isEmpty());
}

TEST(Verdict, SummaryAndSourceTexts)
{
    DateHeaders dates;
    EmailRecord rec;
    rec.EmailNo = platform::MailMessage::parse(
        topAnswer("Reply-To: x@example.org\r\nTo: me@example.com\r\nCC: boss@example.org\r\n", "Body\r\n"));
    rec.EmailDestA = "me@example.com";
    rec.EmailDestCC = "boss@example.org";
    rec.EmailPText = "plain\r\nline";
    rec.EmailTaille = "1 234";
    rec.EmailPJ = "a.pdf, b.txt";
    rec.EmailDate = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
    const QString from = "Ann <ann@example.org>";
    const QString subject = "Report";

    // The expected date comes from the same Date_ft call, so the expectation follows whatever
    // format it gives.
    const QString date = dates.Date_ft(rec.EmailDate, true, true);
    const MessageText s = summaryText(rec, from, subject, dates, false);
    // The expected summary shows CRLF in the body turned into LF, and to.at and cc.at index into
    // this text.
    EXPECT_EQ(s.text, "Date : " + date + "\nDe : Ann <ann@example.org>\nÀ : me@example.com\nCc : boss@example.org\n"
                      "Objet : Report\nTaille : 1 234 octets\nPièces jointes : a.pdf, b.txt\n\nplain\nline");
    EXPECT_EQ(s.text.mid(s.to.at.first(), s.to.value.size()), "me@example.com");
    EXPECT_EQ(s.text.mid(s.cc.at.first(), s.cc.value.size()), "boss@example.org");

    // Ctrl: the HTML-derived text when there is one; none: the plain text.
    rec.EmailTHtml = "from html";
    EXPECT_TRUE(summaryText(rec, from, subject, dates, true).text.endsWith("\n\nfrom html"));
    EXPECT_TRUE(summaryText(rec, from, subject, dates, false).text.endsWith("\n\nplain\nline"));
    rec.EmailPText.clear();
    EXPECT_TRUE(summaryText(rec, from, subject, dates, false).text.endsWith("\n\nfrom html"));
    // Without a Cc, the whole Cc line is left out; without attachments, the line reads Aucune.
    rec.EmailDestCC.clear();
    rec.EmailPJ.clear();
    const QString noCc = summaryText(rec, from, subject, dates, false).text;
    EXPECT_FALSE(noCc.contains("Cc : "));
    EXPECT_TRUE(noCc.contains("\nPièces jointes : Aucune\n"));

    // The source as received, line ends made LF; To is the To line, not
    // Reply-To.
    const MessageText raw = sourceText(rec, true);
    EXPECT_EQ(raw.text, QString::fromLatin1(rec.EmailNo.rawSource()).replace("\r\n", "\n"));
    EXPECT_EQ(raw.to.value, "me@example.com");
    EXPECT_EQ(raw.text.mid(raw.to.at.first(), raw.to.value.size()), "me@example.com");
    EXPECT_EQ(raw.cc.value, "boss@example.org");
    EXPECT_TRUE(sourceText(rec, false).text.contains("To: me@example.com"));
}

// What a row shows of its message is the same once its record is packed
// for the life of the row: each summary and each source form.
TEST(Verdict, PackedRecordShowsTheSameTexts)
{
    // A multipart message with a quoted-printable plain part and an HTML part, so that both
    // EmailPText and EmailTHtml are filled and each summary form has its own body.
    const QByteArray answer = topAnswer(
        "From: Ann <ann@example.org>\r\nTo: me@example.com\r\nCc: boss@example.org\r\nSubject: Report\r\n"
        "Content-Type: multipart/alternative; boundary=\"B\"\r\n",
        "--B\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
        "l'=C3=A9t=C3=A9 arrive\r\nsecond line\r\n--B\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
        "<p>l&apos;\xc3\xa9t\xc3\xa9 <b>arrive</b></p>\r\n--B--\r\n");
    const platform::MailMessage m = platform::MailMessage::parse(answer);
    const EmailRecord rec = CreerTabEmail(m, PlainTextIsBase64(m), 200, testsupport::env().app,
                                          platform::encodingUtf16(), testsupport::env().dates);
    ASSERT_FALSE(rec.EmailPText.isEmpty());
    ASSERT_FALSE(rec.EmailTHtml.isEmpty());
    EmailRecord packed = rec;
    // packed is a copy of rec that is then packed; every text, and every To and Cc offset, must
    // come out equal from both.
    packed.pack();
    const QString from = "Ann <ann@example.org>";
    for (const bool alternate : {false, true}) {
        SCOPED_TRACE(alternate ? "alternate" : "plain");
        const MessageText a = summaryText(rec, from, "Report", testsupport::env().dates, alternate);
        const MessageText b = summaryText(packed, from, "Report", testsupport::env().dates, alternate);
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(b.to.at, a.to.at);
        const MessageText c = sourceText(rec, alternate);
        const MessageText d = sourceText(packed, alternate);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.cc.at, c.cc.at);
    }
}

// The pane for one small message: block words red, pass words green, in the
// order block 0, pass 0, block 1...; the address found green.
TEST(SourceDisplay, RunsOfASmallMessage)
{
    const QRgb red = Colour::BlockWord;
    const QRgb green = Colour::PassWord;
    struct Case {
        const char *name;
        bool check;
        bool bold;
        QString to;
    };
    const Case cases[] = {
        {"check on, address found", true, true, "Me <me@example.com>"},
        {"check on, no address", true, true, "other@example.org"},
        {"check off", false, true, "other@example.org"},
        {"not bold", true, false, "Me <me@example.com>"},
    };
    for (const Case &c : cases) {
        ClassifyFixture f;
        f.settings.MotsGras = c.bold;
        f.wm.CheckBoxVerifDest = c.check;
        f.wm.DicoBloquer = {"win", "prize"};
        f.wm.DicoPasser = {"example.org"};
        Msg m = recipients(c.to);
        m.from = "news@example.org";
        m.body = "You win a prize, win!";
        const int row = f.add(m);
        f.classifier.isSpam(row, true, false, false);
        const PaneContent &p = f.port.pane;
        const int bodyAt = int(p.text.indexOf("You win"));
        const int fromAt = int(p.text.indexOf("news@example.org"));
        QList<HighlightRun> want = {
            {bodyAt + 4, 3, red, c.bold},              // block 0 "win"
            {bodyAt + 17, 3, red, c.bold},
            {fromAt + 5, 11, green, c.bold},           // pass 0 "example.org"
        };
        const int toAt = int(p.text.indexOf("À : ") + 4);
        if (c.to.contains("other"))
            want.append({toAt + 6, 11, green, c.bold}); // "example.org" in To
        want.append({bodyAt + 10, 5, red, c.bold});    // block 1 "prize"
        if (c.check && c.to.contains("me@"))
            want.append({toAt + 4, 14, green, c.bold});
        if (c.check && !c.to.contains("me@"))
            want.append({toAt, int(c.to.size()), red, c.bold});
        EXPECT_EQ(p.runs, want) << c.name;
        // With the check on, the caret is 0; with it off, the caret stands at bodyAt + 10, where
        // prize, the last run listed, starts.
        EXPECT_EQ(p.caret, c.check ? 0 : bodyAt + 10) << c.name;
    }
}

TEST(SourceDisplay, FoldedToIsHighlightedWhereItStands)
{
    ClassifyFixture f;
    f.wm.CheckBoxVerifDest = true;
    f.wm.accounts[0].UserEmail = "nobody@example.net";
    const int row = f.add(withSource(topAnswer("To: a@example.org,\r\n b@example.org\r\n")));
    EXPECT_EQ(f.classifier.isSpam(row, true, true, true), Code::Spam);
    const QString text = "To: a@example.org,\n b@example.org\n\nHello there.\n";
    EXPECT_EQ(f.port.pane.text, text);
    // The whole To value, both of its lines, in red; not the line end.
    EXPECT_EQ(f.port.pane.runs, (QList<HighlightRun>{{4, 14, Colour::NoRecipient, true}, {19, 14, Colour::NoRecipient, true}}));
}

// The To field of the source is found whatever blank follows its colon, and
// only in the header block.
TEST(SourceDisplay, ToFieldOfTheSourceIsTheHeaderBlocksOwn)
{
    struct Case {
        const char *name;
        QByteArray answer;
        QList<HighlightRun> runs;
    };
    const Case cases[] = {
        {"a tab after the colon", topAnswer("To:\tother@example.org\r\n"),
         {{4, 17, Colour::NoRecipient, true}}},
        {"no blank after the colon", topAnswer("To:other@example.org\r\n"), {{3, 17, Colour::NoRecipient, true}}},
        {"a body line is not the field", topAnswer("From: a@example.org\r\n", "To: other@example.org\r\n"), {}},
    };
    for (const Case &c : cases) {
        ClassifyFixture f;
        f.wm.CheckBoxVerifDest = true;
        f.wm.accounts[0].UserEmail = "nobody@example.net";
        const int row = f.add(withSource(c.answer));
        EXPECT_EQ(f.classifier.isSpam(row, true, true, true), Code::Spam) << c.name;
        EXPECT_EQ(f.port.pane.runs, c.runs) << c.name;
    }
}

// A message passed by an address on a continuation line of its To shows
// that address, highlighted, in the summary.
TEST(SourceDisplay, AddressOnAFoldedToLineIsShownInTheSummary)
{
    const platform::MailMessage m = platform::MailMessage::parse(
        topAnswer("From: a@example.org\r\nTo: first@example.org,\r\n me@example.com\r\nSubject: s\r\n"));
    const EmailRecord record
        = CreerTabEmail(m, false, 200, testsupport::env().app, platform::encodingUtf16(), testsupport::env().dates);
    const MessageText text = summaryText(record, "a@example.org", "s", testsupport::env().dates, false);
    VerdictOptions options;
    options.display = true;
    options.recipientCheck = true;
    options.userEmail = "me@example.com";
    // With an empty WordMatcher the address alone decides: Unknown, with one green run at the
    // address's place in the summary.
    const VerdictOutcome out = judge(text, WordMatcher(), options);
    EXPECT_EQ(out.code, Code::Unknown);
    const qsizetype at = text.text.indexOf("me@example.com");
    ASSERT_GE(at, 0);
    EXPECT_TRUE(text.text.mid(text.to.at.first(), text.to.value.size()).contains("me@example.com"));
    EXPECT_EQ(out.pane.runs, (QList<HighlightRun>{{int(at), 14, Colour::PassWord, true}}));
}

TEST(SourceDisplay, FlattenKeepsTheLastRunApplied)
{
    // Later runs win where they overlap. Red 0–5 keeps 0–3, green 4–7 takes over 4, and green 6
    // lies inside it. The run at 20 is cut to 2 characters by the length 22, and a length of 0
    // leaves no run.
    const QList<HighlightRun> runs = {
        {0, 6, Colour::BlockWord, true},
        {4, 4, Colour::PassWord, true},
        {6, 1, Colour::PassWord, true},
        {20, 5, Colour::BlockWord, false}, // past the end: clipped
    };
    EXPECT_EQ(flattenRuns(runs, 22), (QList<HighlightRun>{{0, 4, Colour::BlockWord, true},
                                                          {4, 4, Colour::PassWord, true},
                                                          {20, 2, Colour::BlockWord, false}}));
    EXPECT_TRUE(flattenRuns(runs, 0).isEmpty());
}

TEST(SourceDisplay, ClicMessageShowsTheRowAndItsMarker)
{
    ClassifyFixture f;
    f.wm.CheckBoxVerifDest = false;
    f.wm.DicoBloquer = {"pills"};
    // Row 0 is spam by verdict but marked connu, and the dot follows the marker. Selecting both
    // rows first shows that the click acts on the row it is given.
    Msg spamByVerdict = body("pills");
    spamByVerdict.verdict = "spam";
    spamByVerdict.marker = "connu"; // the user's decision
    const int row = f.add(spamByVerdict);
    f.add(body("other"));
    f.select({0, 1});

    f.classifier.ClicMessage(row, false, false);
    EXPECT_TRUE(f.port.pane.text.endsWith("pills"));
    EXPECT_EQ(f.port.pane.runs.size(), 1);
    EXPECT_EQ(f.wm.PtitRond, Code::Known);
    EXPECT_EQ(f.port.dotRefreshes, 1);

    // A marker text that is no code files a report and leaves the dot at its earlier value, Known.
    f.wm.ListBoxMessages.setCell(row, MsgCol::MarqueMess, "odd");
    f.classifier.ClicMessage(row, false, false);
    EXPECT_EQ(f.wm.PtitRond, Code::Known);
    EXPECT_EQ(f.errors.texts,
              QStringList{"Error ! Please contact the authors.\nClicMessage Which Case CoulPtitRond ? odd"});

    // Row -1 clears the pane, the selection and the dot. Each of the three calls refreshed the dot
    // once, hence 3.
    f.classifier.ClicMessage(-1, false, false);
    EXPECT_EQ(f.port.pane, PaneContent{});
    EXPECT_EQ(f.wm.ListBoxMessages.selCount(), 0);
    EXPECT_EQ(f.wm.PtitRond, Code::Unknown);
    EXPECT_EQ(f.port.dotRefreshes, 3);
}

// The compiled lists follow every change of a list.
TEST(Verdict, ListChangesTakeEffectAtTheNextCall)
{
    // Appending, replacing the list and writing a single element are all seen by the next isSpam
    // call: Unknown, spam by pills, known by friend, then spam once friend is gone.
    ClassifyFixture f;
    f.wm.CheckBoxVerifDest = false;
    const int row = f.add(body("a friend sells pills"));
    EXPECT_EQ(f.classifier.isSpam(row, false, false, false), Code::Unknown);
    f.wm.DicoBloquer.append("pills");
    EXPECT_EQ(f.classifier.isSpam(row, false, false, false), Code::Spam);
    f.wm.DicoPasser = QStringList{"friend"};
    EXPECT_EQ(f.classifier.isSpam(row, false, false, false), Code::Known);
    f.wm.DicoPasser[0] = "nobody";
    EXPECT_EQ(f.classifier.isSpam(row, false, false, false), Code::Spam);
}
