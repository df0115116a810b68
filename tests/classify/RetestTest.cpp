/*
 * Tests VerifierMessages, which re-tests every row against the current word lists and then
 * refreshes the list, and the recipient-check option that can trigger it. RetestFixture builds
 * rows whose stored verdict is inco whatever their body, so each recomputed verdict shows as a
 * change. Markers are kept, except on the row left shown, which takes its new verdict. The checks
 * cover that row, the pane, the dot, when the interface is held and freed, and the counters and
 * their text.
 */
#include "ClassifyFixture.h"

#include <gtest/gtest.h>

using namespace classify;
using namespace classifytest;

namespace {

// A list whose verdicts are stale: the lists now block "pills" and pass
// "friend".
struct RetestFixture : ClassifyFixture {
    // The recipient check is off, so only the words decide. When marks is given, it needs one
    // entry per body; when it is empty, every row starts marked inco.
    explicit RetestFixture(const QStringList &bodies, const QStringList &marks = {})
    {
        wm.CheckBoxVerifDest = false;
        wm.DicoBloquer = {"pills"};
        wm.DicoPasser = {"friend"};
        for (int r = 0; r < bodies.size(); ++r) {
            Msg m;
            m.body = bodies[r];
            m.marker = marks.isEmpty() ? "inco" : marks[r];
            m.verdict = "inco";
            add(m);
        }
    }
};

} // namespace

TEST(Retest, RowsAndTheShownRow)
{
    struct Case {
        const char *name;
        QStringList bodies;
        QStringList marks;
        QList<int> selected;
        QString verdicts;
        QString markers;
        int shown; // -1: none
        int dot;
    };
    const QStringList eight = {"pills", "friend", "hello", "pills", "x", "friend", "y", "pills friend"};
    // "pills friend" is connu because a pass word wins over a block word. With rows 2, 5 and 7
    // selected, row 7, the last of them, stays shown and alone selected; its marker becomes its
    // verdict connu while the other rows keep inco.
    const Case cases[] = {
        {"empty list", {}, {}, {}, "", "", -1, Code::Unknown},
        {"no row selected", {"pills", "friend", "hello"}, {"inco", "spam", "connu"}, {},
         "spam,connu,inco", "inco,spam,connu", -1, Code::Unknown},
        {"rows 2, 5 and 7 selected", eight, {}, {2, 5, 7}, "spam,connu,inco,spam,inco,connu,inco,connu",
         "inco,inco,inco,inco,inco,inco,inco,connu", 7, Code::Known},
        // The user's "spam" on a row that is now known stays; a purge still
        // deletes it.
        {"user's spam, not shown", {"friend", "pills"}, {"spam", "inco"}, {1}, "connu,spam", "spam,spam", 1,
         Code::Spam},
        // The shown row's decision is replaced by its new verdict.
        {"shown row marked known, now spam", {"pills"}, {"connu"}, {0}, "spam", "spam", 0, Code::Spam},
    };
    for (const Case &c : cases) {
        RetestFixture f(c.bodies, c.marks);
        for (int r : c.selected)
            f.wm.ListBoxMessages.setSelected(r, true);
        // The pane starts with text, so the cases with no shown row prove it is reset to an empty
        // PaneContent.
        f.port.pane.text = "before";
        f.classifier.VerifierMessages();

        EXPECT_EQ(f.verdicts().join(','), c.verdicts) << c.name;
        EXPECT_EQ(f.markers().join(','), c.markers) << c.name;
        EXPECT_EQ(f.wm.PtitRond, c.dot) << c.name;
        EXPECT_EQ(f.wm.ListBoxMessages.selCount(), c.shown < 0 ? 0 : 1) << c.name;
        if (c.shown >= 0) {
            EXPECT_TRUE(f.wm.ListBoxMessages.selected(c.shown)) << c.name;
            EXPECT_TRUE(f.port.pane.text.endsWith(c.bodies[c.shown])) << c.name;
            EXPECT_FALSE(f.port.pane.runs.isEmpty()) << c.name;
            EXPECT_EQ(f.wm.ListBoxMessages.rowPicture(c.shown), c.dot) << c.name;
        } else {
            EXPECT_EQ(f.port.pane, PaneContent{}) << c.name;
        }
        // Held during the re-test, free again before the sort and the count.
        EXPECT_EQ(f.port.freeAtEnable, (QList<bool>{false, true})) << c.name;
        EXPECT_EQ(f.port.freeAtSort, QList<bool>{true}) << c.name;
        EXPECT_TRUE(Fncts::DrapMenu) << c.name;
        EXPECT_EQ(f.port.dotRefreshes, 1) << c.name;
        const QStringList m = f.markers();
        EXPECT_EQ(f.wm.NbSpam, m.count("spam")) << c.name;
        EXPECT_EQ(f.wm.NbInconnu, m.count("inco")) << c.name;
        EXPECT_EQ(f.wm.NbConnu, m.count("connu")) << c.name;
        // The spam count must also reach its label text, in the form "N spam(s)".
        EXPECT_EQ(f.port.nbSpamText, QString::number(m.count("spam")) + " spam(s)") << c.name;
        EXPECT_TRUE(f.errors.texts.isEmpty()) << c.name;
    }
}

// Switching the recipient check re-tests the list, except while the
// preferences are loaded at start-up.
TEST(Retest, RecipientOptionChange)
{
    // With AinitProg false, the option is stored but nothing is re-tested. With it true, the
    // single row, whose message holds no account address, is re-tested to spam and the list is
    // sorted once.
    for (bool started : {false, true}) {
        RetestFixture f({"hello"});
        f.wm.accounts[0].UserEmail = "nobody@example.net";
        Fncts::AinitProg = started;
        f.classifier.CheckBoxVerifDest_ValueChanged(true);
        EXPECT_TRUE(f.wm.CheckBoxVerifDest);
        EXPECT_EQ(f.verdicts(), QStringList{started ? "spam" : "inco"}) << started;
        EXPECT_EQ(f.port.sorts, started ? 1 : 0) << started;
    }
}
