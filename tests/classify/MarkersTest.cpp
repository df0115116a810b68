/*
 * Tests how marking actions, targets, buttons, keys and double-clicks rewrite the marker column of
 * the message list. Each test builds a fresh ClassifyFixture, adds rows, sets a selection on
 * wm.ListBoxMessages, then calls one Classifier entry point. It then reads back the markers, the
 * verdicts, the NbSpam, NbInconnu and NbConnu counters, the dot (PtitRond), the pane, beeps and
 * error reports. Fncts::DrapMenu is global state the classifier reads: while it is false, the
 * actions change nothing.
 */
#include "ClassifyFixture.h"

#include <gtest/gtest.h>

using namespace classify;
using namespace classifytest;

namespace {

// Builds a row from the text codes of its marker and its verdict, each "spam", "inco" or "connu",
// with every other field left at its default.
Msg row(const char *marker, const char *verdict)
{
    Msg m;
    m.marker = marker;
    m.verdict = verdict;
    return m;
}

// The counters agree with the markers, and the purge button with the count.
void expectCountsAgree(const ClassifyFixture &f, const char *context)
{
    // Besides the counters, each row's picture must equal codeOfText of its marker, so a stale
    // icon after a change fails here; every failure carries the caller's context.
    const QStringList m = f.markers();
    EXPECT_EQ(f.wm.NbSpam, m.count("spam")) << context;
    EXPECT_EQ(f.wm.NbInconnu, m.count("inco")) << context;
    EXPECT_EQ(f.wm.NbConnu, m.count("connu")) << context;
    EXPECT_EQ(f.port.purgeEnabled, f.wm.NbSpam > 0) << context;
    for (int r = 0; r < m.size(); ++r)
        EXPECT_EQ(f.wm.ListBoxMessages.rowPicture(r), codeOfText(m[r])) << context << " row " << r;
}

} // namespace

// What each action makes of a row, from its marker and its verdict.
TEST(Markers, ActionTable)
{
    struct Case {
        MarkAction action;
        const char *marker;
        const char *verdict;
        const char *becomes;
    };
    // Read a case as "action on marker/verdict becomes". Spam marks any row spam. Vrif sets the
    // marker back to the verdict. Inco turns a spam marker back to its verdict, with a spam
    // verdict giving inco, and turns any other marker to spam. Insp keeps spam/spam as spam, where
    // Inco gives inco.
    const Case cases[] = {
        {MarkAction::Spam, "inco", "inco", "spam"},   {MarkAction::Spam, "connu", "connu", "spam"},
        {MarkAction::Connu, "spam", "spam", "inco"},  {MarkAction::Connu, "inco", "inco", "inco"},
        {MarkAction::Connu, "spam", "connu", "connu"},
        {MarkAction::Inco, "spam", "spam", "inco"},   {MarkAction::Inco, "spam", "connu", "connu"},
        {MarkAction::Inco, "inco", "inco", "spam"},   {MarkAction::Inco, "connu", "connu", "spam"},
        {MarkAction::Inco, "connu", "spam", "spam"},
        {MarkAction::Vrif, "spam", "inco", "inco"},   {MarkAction::Vrif, "connu", "spam", "spam"},
        {MarkAction::Vrif, "inco", "connu", "connu"},
        {MarkAction::Insp, "spam", "connu", "connu"}, {MarkAction::Insp, "inco", "inco", "spam"},
        {MarkAction::Insp, "connu", "inco", "spam"},  {MarkAction::Insp, "spam", "spam", "spam"},
    };
    // A fresh fixture per case keeps counters and reports apart. The verdict check shows that in
    // every case the action leaves the verdict column as it was.
    for (const Case &c : cases) {
        ClassifyFixture f;
        f.add(row(c.marker, c.verdict));
        f.classifier.RevertMessages(MarkTarget::everyRow(), c.action);
        const QString context = QString("%1 on %2/%3").arg(int(c.action)).arg(c.marker, c.verdict);
        EXPECT_EQ(f.markers(), QStringList{c.becomes}) << context.toStdString();
        EXPECT_EQ(f.verdicts(), QStringList{c.verdict}) << context.toStdString();
        expectCountsAgree(f, c.marker);
        EXPECT_TRUE(f.errors.texts.isEmpty());
    }
}

TEST(Markers, ToggleTwiceComesBack)
{
    ClassifyFixture f;
    f.add(row("spam", "spam"));
    f.add(row("connu", "connu"));
    f.add(row("connu", "spam")); // the verdict changed since the user's decision
    QStringList seen;
    // The first Inco pass gives inco,spam,spam: spam/spam falls back to inco, and both connu rows
    // become spam. The second gives spam,connu,inco: the first two rows are back where they began,
    // but the third, whose verdict is spam, falls back to inco.
    for (int k = 0; k < 2; ++k) {
        f.classifier.RevertMessages(MarkTarget::everyRow(), MarkAction::Inco);
        seen << f.markers().join(',');
    }
    EXPECT_EQ(seen, (QStringList{"inco,spam,spam", "spam,connu,inco"}));
}

// Which rows a target touches, and what the dot and the pane show after.
TEST(Markers, TargetsAndClosingSteps)
{
    struct Case {
        const char *name;
        int rows;
        QList<int> selected;
        MarkTarget target;
        QString markers;      // after a "spam" action, from all "inco"
        bool paneEmptied;
        int dot;
        int reports;
    };
    // The pane is emptied and the dot is Unknown when no row or two rows are selected, or the list
    // is empty. oneRow(3) on three rows changes nothing and files one report. oneRow(1) with rows
    // 0 and 2 selected files two reports.
    const Case cases[] = {
        {"empty list, every row", 0, {}, MarkTarget::everyRow(), "", true, Code::Unknown, 0},
        {"empty list, selected rows", 0, {}, MarkTarget::selectedRows(), "", true, Code::Unknown, 0},
        {"selected rows, none selected", 3, {}, MarkTarget::selectedRows(), "inco,inco,inco", true, Code::Unknown, 0},
        {"every row, one selected", 3, {1}, MarkTarget::everyRow(), "spam,spam,spam", false, Code::Spam, 0},
        {"selected rows, one selected", 3, {2}, MarkTarget::selectedRows(), "inco,inco,spam", false, Code::Spam, 0},
        {"selected rows, two selected", 3, {0, 2}, MarkTarget::selectedRows(), "spam,inco,spam", true, Code::Unknown, 0},
        {"one row, nothing selected", 3, {}, MarkTarget::oneRow(1), "inco,spam,inco", false, Code::Spam, 0},
        {"one row, two others selected", 3, {0, 2}, MarkTarget::oneRow(1), "inco,spam,inco", false, Code::Spam, 2},
        {"one row out of the list", 3, {}, MarkTarget::oneRow(3), "inco,inco,inco", false, Code::Unknown, 1},
    };
    for (const Case &c : cases) {
        ClassifyFixture f;
        for (int r = 0; r < c.rows; ++r)
            f.add(row("inco", "inco"));
        for (int r : c.selected)
            f.wm.ListBoxMessages.setSelected(r, true);
        // The pane starts non-empty, so paneEmptied tells a cleared pane from one that was left
        // alone.
        f.port.pane.text = "shown";
        f.classifier.RevertMessages(c.target, MarkAction::Spam);
        EXPECT_EQ(f.markers().join(','), c.markers) << c.name;
        EXPECT_EQ(f.port.pane.text.isEmpty(), c.paneEmptied) << c.name;
        EXPECT_EQ(f.wm.PtitRond, c.dot) << c.name;
        EXPECT_EQ(f.errors.texts.size(), c.reports) << c.name;
        // The closing steps run exactly once in every case, even on an empty list or an
        // out-of-range row.
        EXPECT_EQ(f.port.dotRefreshes, 1) << c.name;
        EXPECT_EQ(f.port.sorts, 1) << c.name;
        EXPECT_EQ(f.port.purgeWrites, 1) << c.name;
        expectCountsAgree(f, c.name);
    }
}

TEST(Markers, ReportsOfARowTargetWithOtherRowsSelected)
{
    ClassifyFixture f;
    for (int r = 0; r < 3; ++r)
        f.add(row("inco", "inco"));
    // One report is filed per selected row other than the target: nNbre reads 0, then 2, the two
    // selected rows.
    f.select({0, 2});
    f.classifier.RevertMessages(MarkTarget::oneRow(1), MarkAction::Spam);
    EXPECT_EQ(f.errors.texts, (QStringList{
                                  "Error !\nPlease contact the authors.\nRevertMessages, should be equal\nnNbre = 0\n"
                                  "LignesAfaire = 1\nLigneSelect = 1",
                                  "Error !\nPlease contact the authors.\nRevertMessages, should be equal\nnNbre = 2\n"
                                  "LignesAfaire = 1\nLigneSelect = 1",
                              }));
}

TEST(Markers, BackToAVerdictThatIsNoCodeEndsThePass)
{
    ClassifyFixture f;
    f.add(row("spam", "inco"));
    f.add(row("spam", "???"));
    f.add(row("spam", "connu"));
    f.classifier.RevertMessages(MarkTarget::everyRow(), MarkAction::Vrif);
    EXPECT_EQ(f.markers().join(','), "inco,spam,spam");
    EXPECT_EQ(f.errors.texts,
              QStringList{"Error !\nPlease contact the authors.\n\nRevertMessages Cell(nNbre, 11) = ???"});
    expectCountsAgree(f, "vrif");
}

TEST(Markers, NothingWhileTheInterfaceIsHeld)
{
    ClassifyFixture f;
    f.add(row("inco", "inco"));
    // While DrapMenu is false, the action neither marks nor sorts.
    Fncts::DrapMenu = false;
    f.classifier.RevertMessages(MarkTarget::everyRow(), MarkAction::Spam);
    EXPECT_EQ(f.markers(), QStringList{"inco"});
    EXPECT_EQ(f.port.sorts, 0);
}

// Each control, key and double-click: the rows it changes and its beeps.
// The list holds three unknown rows whose verdicts are inco, connu, spam.
TEST(Markers, ControlsKeysAndDoubleClick)
{
    using C = Classifier;
    struct Case {
        const char *name;
        int rows;
        QList<int> selected;
        std::function<bool(C &)> act; // false: the key was not taken
        QString markers;
        int beeps = 0;
        bool taken = true;
        bool drapMenu = true;
    };
    // Buttons return nothing, so their wrapper always counts the click as taken; key passes on
    // what ListBoxMessages_KeyDown returns.
    auto button = [](MarkButton b, bool shift) {
        return [=](C &c) {
            c.markingButton(b, shift);
            return true;
        };
    };
    auto key = [](MarkKey k, bool shift, bool ctrl = false) {
        return [=](C &c) { return c.ListBoxMessages_KeyDown(k, shift, ctrl); };
    };
    auto dbl = [](int clicked) {
        return [=](C &c) {
            c.ListBoxMessages_DoubleClick(clicked);
            return true;
        };
    };
    // The verdicts inco, connu, spam show which row went back to its verdict. → with nothing
    // selected beeps once and changes nothing. The blank button needs exactly one selected row
    // without Shift. A marking key on an empty list is silent, where → with Shift beeps. A Control
    // key or another key is not taken. While held, keys and double-clicks beep once and change
    // nothing.
    const Case cases[] = {
        {"→ with Shift", 3, {}, button(MarkButton::TouchFd, true), "spam,spam,spam"},
        {"→ on the selection", 3, {1}, button(MarkButton::TouchFd, false), "inco,spam,inco"},
        {"→ with nothing selected", 3, {}, button(MarkButton::TouchFd, false), "inco,inco,inco", 1},
        {"→ with Shift on an empty list", 0, {}, button(MarkButton::TouchFd, true), "", 1},
        {"← with Shift", 3, {}, button(MarkButton::TouchFg, true), "inco,connu,inco"},
        {"V on the selection", 3, {1, 2}, button(MarkButton::TouchV, false), "inco,connu,spam"},
        {"B with Shift", 3, {}, button(MarkButton::TouchB, true), "spam,connu,spam"},
        {"blank button, one selected", 3, {2}, button(MarkButton::TouchEsp, false), "inco,inco,spam"},
        {"blank button, two selected", 3, {0, 2}, button(MarkButton::TouchEsp, false), "inco,inco,inco", 1},
        {"blank button, none selected", 3, {}, button(MarkButton::TouchEsp, false), "inco,inco,inco", 1},
        {"blank button with Shift", 3, {}, button(MarkButton::TouchEsp, true), "spam,spam,spam"},
        {"blank button with Shift, empty list", 0, {}, button(MarkButton::TouchEsp, true), "", 1},
        {"Bloquer Inconnus", 3, {}, button(MarkButton::BloquerInc, false), "spam,connu,spam"},
        {"Tout Laisser Passer", 3, {}, button(MarkButton::TtPasser, false), "inco,connu,inco"},
        {"Tout Bloquer", 3, {}, button(MarkButton::TtBloquer, false), "spam,spam,spam"},
        {"Vérifier la liste", 3, {}, button(MarkButton::VerifListe, false), "inco,connu,spam"},
        {"Space on the selection", 3, {0}, key(MarkKey::Space, false), "spam,inco,inco"},
        {"Space with Shift", 3, {}, key(MarkKey::Space, true), "spam,spam,spam"},
        {"Left", 3, {1}, key(MarkKey::Left, false), "inco,connu,inco"},
        {"Right", 3, {0}, key(MarkKey::Right, false), "spam,inco,inco"},
        {"Backspace", 3, {1}, key(MarkKey::Backspace, false), "inco,spam,inco"},
        {"Delete with Shift", 3, {}, key(MarkKey::Delete, true), "spam,spam,spam"},
        {"V", 3, {2}, key(MarkKey::V, false), "inco,inco,spam"},
        {"B with Shift", 3, {}, key(MarkKey::B, true), "spam,connu,spam"},
        {"a marking key with Control", 3, {0}, key(MarkKey::Space, false, true), "inco,inco,inco", 0, false},
        {"another key", 3, {0}, key(MarkKey::Other, false), "inco,inco,inco", 0, false},
        {"a marking key on an empty list", 0, {}, key(MarkKey::Space, true), "", 0},
        {"a key while the interface is held", 3, {0}, key(MarkKey::Space, false), "inco,inco,inco", 1, true, false},
        {"double-click on a row, nothing selected", 3, {}, dbl(1), "inco,spam,inco"},
        {"double-click outside every row", 3, {}, dbl(-1), "inco,inco,inco"},
        {"double-click past the last row", 3, {}, dbl(3), "inco,inco,inco"},
        {"double-click on a row, others selected", 3, {1, 2}, dbl(0), "spam,inco,inco"},
        {"double-click while the interface is held", 3, {}, dbl(1), "inco,inco,inco", 1, true, false},
    };
    const char *verdicts[] = {"inco", "connu", "spam"};
    for (const Case &c : cases) {
        ClassifyFixture f;
        for (int r = 0; r < c.rows; ++r)
            f.add(row("inco", verdicts[r]));
        for (int r : c.selected)
            f.wm.ListBoxMessages.setSelected(r, true);
        // DrapMenu is global, so each case sets it; otherwise a held case would hold the next.
        Fncts::DrapMenu = c.drapMenu;
        EXPECT_EQ(c.act(f.classifier), c.taken) << c.name;
        EXPECT_EQ(f.markers().join(','), c.markers) << c.name;
        EXPECT_EQ(f.beeps.count(), c.beeps) << c.name;
        EXPECT_TRUE(f.errors.texts.isEmpty()) << c.name;
    }
}

// The row double-clicked is the only one acted on, and the dot follows it.
TEST(Markers, DoubleClickActsOnTheClickedRowOnly)
{
    ClassifyFixture f;
    for (int r = 0; r < 4; ++r)
        f.add(row("spam", "spam"));
    // Rows 0 and 3 start selected. The double-click on row 2 toggles only that row from spam to
    // inco, leaves it as the sole selection, takes the dot from its new marker, and drops NbSpam
    // from 4 to 3.
    f.select({0, 3});
    f.classifier.ListBoxMessages_DoubleClick(2);
    EXPECT_EQ(f.markers().join(','), "spam,spam,inco,spam");
    EXPECT_EQ(f.wm.ListBoxMessages.selCount(), 1);
    EXPECT_TRUE(f.wm.ListBoxMessages.selected(2));
    EXPECT_EQ(f.wm.PtitRond, Code::Unknown);
    EXPECT_EQ(f.wm.NbSpam, 3);
}
