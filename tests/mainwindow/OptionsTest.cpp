/*
 * Tests the options panel's logic over the shared classification fixture, which supplies the model
 * `wm`, the settings, the classifier, the fake port and the row helpers. The first test checks how
 * a mail application path is stored relative to an applications folder. The other tests drive
 * FiltresOptions handlers. They check that each handler writes its value into the model,
 * re-applies the auto-fetch timer and re-tests recipients only when `Fncts::AinitProg` says
 * start-up has finished, marks every row for the whole-list buttons, and stores the chosen mail
 * application.
 */
#include "mainwindow/Options.h"

#include "classify/ClassifyFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// Each case stores a path and then turns it back into an absolute path, so the stored form must
// always round-trip to the input. A path inside the folder becomes ":" plus the rest, and a
// trailing slash on the folder is accepted. A path outside the folder, the folder itself, a
// sibling such as "applicationsX", or an empty folder keeps the path as it is.
TEST(MailAppPath, StoredFormInsideTheApplicationsFolder)
{
    const QString apps = QStringLiteral("/usr/share/applications");
    struct Case {
        QString path, folder, stored;
    };
    // Example: "/usr/share/applications/thunderbird.desktop" under "/usr/share/applications" gives
    // ":thunderbird.desktop". "/usr/share/applicationsX/a.desktop" stays whole because the match
    // must end at a folder boundary, not merely share the prefix.
    const Case cases[] = {
        {apps + "/thunderbird.desktop", apps, ":thunderbird.desktop"},
        {apps + "/sub/mail.desktop", apps + "/", ":sub/mail.desktop"},
        {"/opt/mail/bin/mail", apps, "/opt/mail/bin/mail"},
        {apps + "X/a.desktop", apps, apps + "X/a.desktop"},
        {apps + "/", apps, apps + "/"},
        {apps + "/a.desktop", "", apps + "/a.desktop"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(mailAppStoredPath(c.path, c.folder), c.stored) << c.path.toStdString();
        EXPECT_EQ(mailAppAbsolutePath(mailAppStoredPath(c.path, c.folder), c.folder), c.path) << c.path.toStdString();
    }
    // With no folder, a stored ":" value has nothing to join to and comes back unchanged.
    EXPECT_EQ(mailAppAbsolutePath(":Mail.app", ""), ":Mail.app");
}

classifytest::Msg message(const char *marker, const char *verdict, const char *to = "me@example.com")
{
    classifytest::Msg m;
    m.marker = QString::fromLatin1(marker);
    m.verdict = QString::fromLatin1(verdict);
    m.to = QString::fromLatin1(to);
    return m;
}

class OptionsTest : public ::testing::Test, public classifytest::ClassifyFixture {
protected:
    // Replaces the timer hook with a counter, so each test sees how many times a handler asked for
    // the auto-fetch timer to be re-applied.
    OptionsTest() { options.ChgTimerRelAuto = [this] { ++timerApplied; }; }

    // Built from the fixture's model, settings and classifier, which as base-class members exist
    // before this member is constructed.
    FiltresOptions options{wm, settings, classifier};
    int timerApplied = 0;
};

TEST_F(OptionsTest, TimerFollowsOnlyOnceStartUpHasFinished)
{
    struct Case {
        const char *what;
        std::function<void(FiltresOptions &)> act;
        bool changesTimer;
    };
    // Only the auto-fetch checkbox, its period and the mail application touch the timer; the line
    // count and auto purge never do. The expected count is 1 only when start-up has finished and
    // the case changes the timer, otherwise 0.
    const Case cases[] = {
        {"auto fetch on", [](FiltresOptions &o) { o.CheckBoxAutoRel_ValueChanged(true); }, true},
        {"auto fetch off", [](FiltresOptions &o) { o.CheckBoxAutoRel_ValueChanged(false); }, true},
        {"period", [](FiltresOptions &o) { o.EdFieldAutoRelDelai_TextChanged(QStringLiteral("12")); }, true},
        {"mail application", [](FiltresOptions &o) { o.EditFieldLapp_TextChanged(); }, true},
        {"lines", [](FiltresOptions &o) { o.EditFieldNbLignCharg_TextChanged(QStringLiteral("300")); }, false},
        {"auto purge", [](FiltresOptions &o) { o.CheckBoxAutoPurg_ValueChanged(true); }, false},
    };
    // The starting pass runs first and the running pass second. The model checks after the loop
    // therefore see the last writes, which is why auto fetch ends false.
    for (bool running : {false, true}) {
        Fncts::AinitProg = running;
        for (const Case &c : cases) {
            // Reset before each handler so the count belongs to that handler alone.
            timerApplied = 0;
            c.act(options);
            EXPECT_EQ(timerApplied, running && c.changesTimer ? 1 : 0) << c.what << (running ? " running" : " starting");
        }
    }
    // The values reach the model in both phases.
    EXPECT_FALSE(wm.CheckBoxAutoRel);
    EXPECT_EQ(wm.EdFieldAutoRelDelai, QStringLiteral("12"));
    EXPECT_EQ(wm.EditFieldNbLignCharg, QStringLiteral("300"));
    EXPECT_TRUE(wm.CheckBoxAutoPurg);
}

// One message sent to another address and judged spam. With the recipient check switched off, only
// the running pass re-classifies it, to "inco"; the starting pass leaves the verdict as set.
TEST_F(OptionsTest, RecipientCheckRetestsOnlyOnceStartUpHasFinished)
{
    add(message("spam", "spam", "someone@else.org"));
    for (bool running : {false, true}) {
        Fncts::AinitProg = running;
        // The verdict is put back to spam before each pass, so an "inco" can only come from the
        // retest.
        wm.ListBoxMessages.setCell(0, MsgCol::VerdictMess, QStringLiteral("spam"));
        options.CheckBoxVerifDest_ValueChanged(false);
        EXPECT_FALSE(wm.CheckBoxVerifDest);
        // Without the check, the message's words decide: unknown.
        EXPECT_EQ(verdicts().at(0), running ? QStringLiteral("inco") : QStringLiteral("spam"));
    }
}

TEST_F(OptionsTest, WholeListButtonsMarkEveryRow)
{
    add(message("inco", "inco"));
    add(message("spam", "connu"));
    add(message("connu", "spam"));
    struct Case {
        classify::MarkButton button;
        QStringList markers;
    };
    // Rows are marker/verdict pairs inco/inco, spam/connu and connu/spam, and the buttons act in
    // turn on the same rows. For example, TtPasser gives "inco" to the third row, whose verdict is
    // spam, and "connu" to the second.
    const Case cases[] = {
        {classify::MarkButton::TtBloquer, {"spam", "spam", "spam"}},
        {classify::MarkButton::TtPasser, {"inco", "connu", "inco"}},
        {classify::MarkButton::BloquerInc, {"spam", "connu", "spam"}},
        {classify::MarkButton::VerifListe, {"inco", "connu", "spam"}},
    };
    for (const Case &c : cases) {
        options.wholeListPressed(c.button);
        // `markers()` only provides a list of the right length here; every entry is overwritten by
        // running number, and the No column counts from 1.
        QStringList byNo = markers();
        // The list is sorted after a marking: read the rows by number.
        for (int r = 0; r < wm.ListBoxMessages.rowCount(); ++r)
            byNo[wm.ListBoxMessages.cell(r, MsgCol::No).toInt() - 1] = wm.ListBoxMessages.cell(r, MsgCol::MarqueMess);
        EXPECT_EQ(byNo, c.markers) << int(c.button);
    }
    // Any whole-list marking leaves the purge enabled on the fake port.
    EXPECT_TRUE(port.purgeEnabled);
}

// One empty file is made inside the applications folder and one outside it. A null FileItem, a
// cancelled choice, returns a null string and changes nothing. Each accepted choice stores its
// form and sets `CheckBoxLappApPurge`.
TEST_F(OptionsTest, ChosenMailApplicationIsStoredAndSwitchesTheLaunchOn)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString apps = tmp.filePath(QStringLiteral("applications"));
    ASSERT_TRUE(QDir().mkpath(apps));
    const QString inside = apps + QStringLiteral("/mail.desktop");
    const QString outside = tmp.filePath(QStringLiteral("mail-client"));
    for (const QString &f : {inside, outside}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    settings.MailAppPath = QStringLiteral(":Mail.app");
    EXPECT_TRUE(options.mailAppChosen(platform::FileItem(), apps).isNull());
    EXPECT_EQ(settings.MailAppPath, QStringLiteral(":Mail.app"));
    EXPECT_FALSE(wm.CheckBoxLappApPurge);

    EXPECT_EQ(options.mailAppChosen(platform::FileItem(inside), apps), QStringLiteral(":mail.desktop"));
    EXPECT_EQ(settings.MailAppPath, QStringLiteral(":mail.desktop"));
    EXPECT_TRUE(wm.CheckBoxLappApPurge);

    // Cleared so the outside choice has to set the checkbox again by itself.
    wm.CheckBoxLappApPurge = false;
    EXPECT_EQ(options.mailAppChosen(platform::FileItem(outside), apps), outside);
    EXPECT_EQ(settings.MailAppPath, outside);
    EXPECT_TRUE(wm.CheckBoxLappApPurge);
}

} // namespace
