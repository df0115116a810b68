/*
 * Tests WordListEditing, the handlers behind the block and pass word lists, against a WinMainModel
 * whose DicoBloquer and DicoPasser they edit. FakePort owns the view states the handlers talk to.
 * It turns each of their signals, each sound and each save or reclassify callback into one short
 * text in events, so a test can compare the whole ordered sequence of effects. The fixture builds
 * model, port and editing in that member order, because the editing takes the port's context when
 * it is constructed. start() then loads the lists and selects block rows, and each case clears
 * events and beeps after setup so only the handler's own effects are counted. SelLignListe, the
 * row arithmetic behind the arrow keys, is tested on its own at the end.
 */
#include "classify/WordListEditing.h"

#include "classify/WordLists.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"
#include "toolkit/Fncts.h"

#include <QSignalBlocker>

#include <gtest/gtest.h>

namespace {

// Records every request of the editing, in order, as short texts.
class FakePort final : public QObject, public SoundPort {
public:
    // Each list event is logged with "B" or "P" in front, so one log shows which list a handler
    // touched. A field change is logged with its new text, so "B field=" means the block field was
    // emptied.
    FakePort()
    {
        const WordListViewState &w = views.wordLists;
        connect(&w, &WordListViewState::fieldTextChanged, this, [this](WordListId list, const QString &text) {
            events.append(name(list) + QStringLiteral(" field=") + text);
        });
        connect(&w, &WordListViewState::scrollRowToTopRequested, this, [this](WordListId list, int row) {
            events.append(name(list) + QStringLiteral(" top ") + QString::number(row));
        });
        connect(&w, &WordListViewState::scrollToEndRequested, this,
                [this](WordListId list) { events.append(name(list) + QStringLiteral(" end")); });
        connect(&views.messages, &MessageViewState::clearSourceSelectionRequested, this,
                [this] { events.append(QStringLiteral("source cleared")); });
    }
    void JouerSon(const QString &sound, bool) override { events.append(QStringLiteral("sound ") + sound); }
    // The two callbacks only log, reclassify first and saved second in the braces. The order in
    // which the editing calls them is what shows in events, for example "saved" before
    // "reclassify" after an add.
    WordListContext context()
    {
        return {views.wordLists, views.messages, *this, [this] { events.append(QStringLiteral("reclassify")); },
                [this] { events.append(QStringLiteral("saved")); }};
    }

    // Any id other than Bloquer is logged as "P", and id() maps only 0 to the block list, so every
    // other index means the pass list.
    static QString name(WordListId list) { return list == WordListId::Bloquer ? QStringLiteral("B") : QStringLiteral("P"); }
    static WordListId id(int i) { return i == 0 ? WordListId::Bloquer : WordListId::Passer; }

    // The field under list i (0 block, 1 pass), as the user typed it.
    QString field(int i) const { return views.wordLists.fieldText(id(i)); }
    // The view state's signals are blocked while the text is set, so a test's own setup never
    // appears as a "field=" event; only changes made by the handlers are logged.
    void setField(int i, const QString &text)
    {
        const QSignalBlocker quiet(&views.wordLists);
        views.wordLists.setFieldText(id(i), text);
    }
    QString sourceSelection() const { return views.messages.sourceSelection(); }
    void setSourceSelection(const QString &text) { views.messages.setSourceSelection(text); }

    ViewStates views;
    QStringList events;
};

// Entries "w0" to "w9", so an entry's text names its starting row and the list left after a
// removal is easy to rebuild.
QStringList tenWords()
{
    QStringList words;
    for (int i = 0; i < 10; ++i)
        words.append(QStringLiteral("w%1").arg(i));
    return words;
}

class WordListEditingTest : public ::testing::Test {
protected:
    // Fncts::DrapMenu is global state that the arrow and click tests set; saving it here and
    // restoring it in TearDown keeps one test's value from leaking into the next.
    void SetUp() override { savedDrapMenu = Fncts::DrapMenu; }
    void TearDown() override { Fncts::DrapMenu = savedDrapMenu; }

    // Both lists as given, the selections as given.
    void start(const QStringList &block, const QList<int> &selected, const QStringList &pass = {})
    {
        model.DicoBloquer = block;
        model.DicoPasser = pass;
        // reload() comes before the selection so the selection applies to the freshly loaded rows;
        // only the block list gets a selection here.
        editing.reload();
        editing.ListBoxMotsBloquer().setSelectedRows(selected);
    }

    testsupport::ScopedVirtualClock clock;
    testsupport::BeepCounter beeps;
    WinMainModel model;
    FakePort port;
    // Declared after model and port, so both exist when the editing is built from them.
    WordListEditing editing{model, port.context()};
    bool savedDrapMenu = false;
};

TEST_F(WordListEditingTest, PlusAddsANewWordOrPointsAtTheOneThere)
{
    const QStringList builtIn = WordLists::builtInBlockWords();
    const QStringList afterAdd = {QStringLiteral("B field="), QStringLiteral("saved"), QStringLiteral("reclassify")};
    struct Case {
        const char *name;
        QStringList words;
        QString field;
        QString source;
        QString added;            // empty: nothing added
        QList<int> selected;      // afterwards
        int beeps;
        QStringList events;
    };
    // In builtIn a new word lands at row 14, after the 14 built-in entries. For "pill", rows 3, 5
    // and 8 contain it, so they and row 14 are selected and row 8, the last similar one, is
    // scrolled to the top. "Viagra" equals row 11 apart from case, so nothing is added, row 11
    // alone is selected and one beep sounds. An added word is stored lowered, and a word with a
    // line or paragraph end is refused with a beep.
    const Case cases[] = {
        {"equal word, any case", builtIn, "Viagra", "", "", {11}, 1, {"B top 11"}},
        {"similar entries selected with the new word", builtIn, "pill", "", "pill", {3, 5, 8, 14}, 0,
         QStringList{"sound TuutTuut", "B top 8", "source cleared"} + afterAdd},
        {"contained in two entries", builtIn, "money", "", "money", {6, 7, 14}, 0,
         QStringList{"sound TuutTuut", "B top 7", "source cleared"} + afterAdd},
        {"containing an entry", builtIn, "big sex", "", "big sex", {10, 14}, 0,
         QStringList{"sound TuutTuut", "B top 10", "source cleared"} + afterAdd},
        {"nothing like it", builtIn, "lottery", "", "lottery", {14}, 0,
         QStringList{"sound Bop", "B end", "source cleared"} + afterAdd},
        {"field empty: the source pane's selection", builtIn, "", "Lottery Win", "lottery win", {14}, 0,
         QStringList{"sound Bop", "B end", "source cleared"} + afterAdd},
        {"the field wins over the source pane", {"a"}, "Field", "source", "field", {1}, 0,
         QStringList{"sound Bop", "B end", "source cleared"} + afterAdd},
        {"a trailing blank makes another, similar word", {"sex"}, "sex ", "", "sex ", {0, 1}, 0,
         QStringList{"sound TuutTuut", "B top 0", "source cleared"} + afterAdd},
        {"an empty entry is like nothing", {"", "abc"}, "x", "", "x", {2}, 0,
         QStringList{"sound Bop", "B end", "source cleared"} + afterAdd},
        {"nothing typed or selected", builtIn, "", "", "", {2}, 1, {}},
        {"line end in the field", builtIn, "two\nwords", "", "", {2}, 1, {}},
        {"carriage return in the field", builtIn, "two\rwords", "", "", {2}, 1, {}},
        {"paragraph end in the source selection", builtIn, "", QString::fromUtf8("two\u2029lines"), "", {2}, 1,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with row 2 selected; for empty input and the refused line ends the
        // selection stays {2}.
        start(c.words, {2});
        port.setField(0, c.field);
        // A pass field holding text shows that the block handler never touches the other list's
        // field.
        port.setField(1, QStringLiteral("pass field"));
        port.setSourceSelection(c.source);
        port.events.clear();
        beeps.at.clear();

        editing.PushButtBloquerPlus_Pressed(false, false);

        // An added word is appended at the end, not inserted in order.
        const QStringList expected = c.added.isEmpty() ? c.words : c.words + QStringList{c.added};
        EXPECT_EQ(model.DicoBloquer, expected);
        EXPECT_EQ(editing.ListBoxMotsBloquer().selectedRows(), c.selected);
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_EQ(port.events, c.events);
        // A refused word leaves the field and the source pane as they were.
        EXPECT_EQ(port.field(0), c.added.isEmpty() ? c.field : QString());
        EXPECT_EQ(port.sourceSelection(), c.added.isEmpty() ? c.source : QString());
        EXPECT_EQ(port.field(1), QStringLiteral("pass field"));
        EXPECT_TRUE(model.DicoPasser.isEmpty());
    }
}

TEST_F(WordListEditingTest, PlusWithBothKeysSortsAndSavesAndNothingElse)
{
    // Both keys held on Plus sort instead of adding: "kiwi" in the field is ignored, equal entries
    // both stay, and the selection follows "pear" from row 0 to row 3. Only "saved" is logged,
    // with no sound, no reclassify and no field change.
    start({"pear", "apple", "fig", "apple"}, {0});
    port.setField(0, QStringLiteral("kiwi"));
    editing.PushButtBloquerPlus_Pressed(true, true);
    EXPECT_EQ(model.DicoBloquer, QStringList({"apple", "apple", "fig", "pear"}));
    EXPECT_EQ(editing.ListBoxMotsBloquer().selectedRows(), QList<int>({3}));
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(port.events, QStringList({"saved"}));
    EXPECT_EQ(port.field(0), QStringLiteral("kiwi"));
}

TEST_F(WordListEditingTest, MinusRemovesTheSelectedRows)
{
    const QStringList afterRemove = {QStringLiteral("sound Whit"), QStringLiteral("saved"), QStringLiteral("reclassify")};
    struct Case {
        const char *name;
        QList<int> selected;
        bool shortcutKey;
        bool altKey;
        QList<int> removed;
        int selectedAfter; // -1: none
        int beeps;
        QStringList events;
    };
    // Removing rows 2 and 5 from w0..w9 moves w6, which followed row 5, to row 4, and that row
    // gets selected. Removing the last row selects the new last row, 8, and removing every row
    // leaves nothing selected. Any removal sounds "Whit", then saves and reclassifies; with
    // nothing selected there is only a beep.
    const Case cases[] = {
        {"no row selected", {}, false, false, {}, -1, 1, {}},
        {"the last row", {9}, false, false, {9}, 8, 0, afterRemove},
        {"every row", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, -1, 0,
         afterRemove},
        {"rows 2 and 5: the row that followed 5 is selected", {2, 5}, false, false, {2, 5}, 4, 0, afterRemove},
        {"a run at the start", {0, 1, 2}, false, false, {0, 1, 2}, 0, 0, afterRemove},
        {"one key alone is a plain removal", {3}, true, false, {3}, 3, 0, afterRemove},
        {"the other key alone too", {3}, false, true, {3}, 3, 0, afterRemove},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(tenWords(), c.selected);
        port.events.clear();
        beeps.at.clear();

        editing.PushButtBloquerMoins_Pressed(c.shortcutKey, c.altKey);

        QStringList expected;
        for (int i = 0; i < 10; ++i) {
            if (!c.removed.contains(i))
                expected.append(QStringLiteral("w%1").arg(i));
        }
        EXPECT_EQ(model.DicoBloquer, expected);
        EXPECT_EQ(editing.ListBoxMotsBloquer().selectedRows(),
                  c.selectedAfter < 0 ? QList<int>() : QList<int>({c.selectedAfter}));
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_EQ(port.events, c.events);
    }
}

TEST_F(WordListEditingTest, MinusWithBothKeysKeepsOnlyEntriesContainingNoOther)
{
    struct Case {
        const char *name;
        QStringList words;
        QList<int> selected;
        QStringList after;
    };
    // Both keys held drop an entry when it contains another entry, wherever that other stands, and
    // among equal entries only the first stays. In "several pairs", "our pill" and "pills" contain
    // "pill", "making money" contains "money", and the second "money" equals the first, leaving
    // money, pill and xxx in their old order. Empty entries neither contain nor are contained, so
    // both "" stay while "ab" goes for containing "a".
    const Case cases[] = {
        {"the first of equal entries stays", {"sex", "sexy", "sex"}, {}, {"sex"}},
        {"the shorter stays where it stood", {"make money", "money"}, {0}, {"money"}},
        {"several pairs, order kept",
         {"our pill", "money", "pill", "making money", "xxx", "pills", "money"},
         {1, 2},
         {"money", "pill", "xxx"}},
        {"nothing to remove, selection cleared", {"a", "b", "c"}, {1}, {"a", "b", "c"}},
        {"empty entries contain nothing and are in nothing", {"", "a", "", "ab"}, {}, {"", "a", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.words, c.selected);
        port.events.clear();
        beeps.at.clear();

        editing.PushButtBloquerMoins_Pressed(true, true);

        // The selection is cleared and the list scrolled to its end even when nothing is removed.
        EXPECT_EQ(model.DicoBloquer, c.after);
        EXPECT_TRUE(editing.ListBoxMotsBloquer().selectedRows().isEmpty());
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_EQ(port.events, QStringList({"B end", "saved", "reclassify"}));
    }
}

TEST_F(WordListEditingTest, ArrowKeysBringTheWordTheyLeadTo)
{
    struct Case {
        const char *name;
        int words;
        QList<int> selected;
        int key;
        bool shortcutKey;
        bool drapMenu;
        const char *field; // nullptr: left as it was
        int beeps;
    };
    // An arrow puts the text of the row it leads to into the field and leaves the selection as it
    // was. With rows 2 and 5 selected, Down gives w5 and Up gives w2, the selection's outer row in
    // that direction rather than its neighbour. At an end the field gets that end's word without a
    // beep, while a false Fncts::DrapMenu gives one beep and no change.
    const Case cases[] = {
        {"Up from the first row stays there", 10, {0}, Qt::Key_Up, false, true, "w0", 0},
        {"Down from row 4", 10, {4}, Qt::Key_Down, false, true, "w5", 0},
        {"Down from the last row stays there", 10, {9}, Qt::Key_Down, false, true, "w9", 0},
        {"Down with rows 2 and 5", 10, {2, 5}, Qt::Key_Down, false, true, "w5", 0},
        {"Up with rows 2 and 5", 10, {2, 5}, Qt::Key_Up, false, true, "w2", 0},
        {"Up with none selected", 10, {}, Qt::Key_Up, false, true, "w0", 0},
        {"Down with none selected", 10, {}, Qt::Key_Down, false, true, "w0", 0},
        {"while the user may not act", 10, {4}, Qt::Key_Down, false, false, nullptr, 1},
        {"with the shortcut key", 10, {4}, Qt::Key_Down, true, true, nullptr, 0},
        {"another key", 10, {4}, Qt::Key_Right, false, true, nullptr, 0},
        {"an empty list", 0, {}, Qt::Key_Down, false, true, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(tenWords().mid(0, c.words), c.selected);
        Fncts::DrapMenu = c.drapMenu;
        // The field is preset to "before", so a key the handler ignores shows by leaving that text
        // in place.
        port.setField(0, QStringLiteral("before"));
        beeps.at.clear();

        EXPECT_FALSE(editing.ListBoxMotsBloquer_KeyDown(c.key, c.shortcutKey));
        EXPECT_EQ(port.field(0), c.field ? QString::fromUtf8(c.field) : QStringLiteral("before"));
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_EQ(editing.ListBoxMotsBloquer().selectedRows(), c.selected);
    }
}

TEST_F(WordListEditingTest, ClickFillsTheFieldAlwaysAndFocusClearsOnlyItsOwnList)
{
    start({"viagra", "sex"}, {0, 1}, {"example.com", "example.org"});
    editing.ListBoxMotsPasser().setSelectedRows({1});
    Fncts::DrapMenu = false;
    // A click fills the field even though Fncts::DrapMenu is false, unlike the arrow keys.
    EXPECT_FALSE(editing.ListBoxMotsBloquer_CellPressed(1));
    // Row 5 is past the pass list's two entries, and the pass field ends empty.
    EXPECT_FALSE(editing.ListBoxMotsPasser_CellPressed(5));
    EXPECT_EQ(port.field(0), QStringLiteral("sex"));
    EXPECT_EQ(port.field(1), QString());

    // Focus on the block field clears only the block list's selection; the pass list keeps row 1.
    editing.EditFieldBloquer_FocusReceived();
    EXPECT_TRUE(editing.ListBoxMotsBloquer().selectedRows().isEmpty());
    EXPECT_EQ(editing.ListBoxMotsPasser().selectedRows(), QList<int>({1}));
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(WordListEditingTest, PassListHandlersWorkOnThePassListOnly)
{
    start({"money"}, {0}, {"example.com"});
    port.setField(1, QStringLiteral("Example"));
    // "Example" is lowered to "example", which "example.com" contains, so the pass list reports a
    // similar entry at its row 0 through "P" events while the block list and its selection stay as
    // they were.
    editing.PushButtPasserPlus_Pressed(false, false);
    EXPECT_EQ(model.DicoPasser, QStringList({"example.com", "example"}));
    EXPECT_EQ(model.DicoBloquer, QStringList({"money"}));
    EXPECT_EQ(editing.ListBoxMotsBloquer().selectedRows(), QList<int>({0}));
    EXPECT_EQ(port.events,
              QStringList({"sound TuutTuut", "P top 0", "source cleared", "P field=", "saved", "reclassify"}));

    port.events.clear();
    editing.ListBoxMotsPasser().setSelectedRows({0});
    editing.PushButtPasserMoins_Pressed(false, false);
    EXPECT_EQ(model.DicoPasser, QStringList({"example"}));
    EXPECT_EQ(model.DicoBloquer, QStringList({"money"}));
    EXPECT_EQ(port.events, QStringList({"sound Whit", "saved", "reclassify"}));
}

TEST(SelLignListe, RowAnArrowLeadsTo)
{
    testsupport::ScopedVirtualClock clock;
    struct Case {
        const char *name;
        QList<int> selected;
        int direction;
        int lastIndex;
        bool beep;
        int row;
        int beeps;
        int errors;
    };
    // SelLignListe takes a test for whether a row is selected, a direction of -1 or 1, the last
    // index and a beep flag, and returns a row. A single selected row moves one step, several give
    // the selection's end in that direction (2 for Up and 5 for Down over rows 2 to 5), and none
    // selected gives 0. At an end the row stays and beeps only with the flag, and an empty list
    // (last index -1) gives -1. Direction 0 is reported as an error and beeps regardless of the
    // flag.
    const Case cases[] = {
        {"Up at the first row", {0}, -1, 9, true, 0, 1, 0},
        {"Down at the last row", {9}, 1, 9, true, 9, 1, 0},
        {"an end without the beep flag", {9}, 1, 9, false, 9, 0, 0},
        {"Down from row 4", {4}, 1, 9, true, 5, 0, 0},
        {"Up with rows 2 to 5", {2, 3, 4, 5}, -1, 9, true, 2, 0, 0},
        {"Down with rows 2 to 5", {2, 3, 4, 5}, 1, 9, true, 5, 0, 0},
        {"none selected, Up", {}, -1, 9, true, 0, 0, 0},
        {"none selected, Down", {}, 1, 9, true, 0, 0, 0},
        {"an empty list", {}, 1, -1, true, -1, 1, 0},
        {"an empty list without the beep flag", {}, 1, -1, false, -1, 0, 0},
        {"no direction is an internal error", {2, 5}, 0, 9, false, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh counters for each case, so every count starts at zero.
        testsupport::BeepCounter beeps;
        testsupport::ErrorCapture errors;
        EXPECT_EQ(SelLignListe([&](int r) { return c.selected.contains(r); }, c.direction, c.lastIndex, c.beep),
                  c.row);
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_EQ(errors.texts.size(), c.errors);
    }
}

} // namespace
