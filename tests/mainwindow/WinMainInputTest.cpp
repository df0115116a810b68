/*
 * Drives the main window's input paths with synthetic key and mouse events and direct handler
 * calls, then checks markers, selection, source pane text, dot code and beep count. The paths
 * covered are list keys, marker buttons, presses and double-clicks on rows, header sorting, the
 * splitter, the source pane's formatting, the link menu, the dot and font sizes. Most tests are
 * table-driven and call reset() before each case, so no case inherits markers, selection, DrapMenu
 * or beeps from the one before. A second fixture checks that the message list scrolls to follow
 * rows added during a fetch, including while the source pane is held back.
 */
#include "mainwindow/WinMainFixture.h"

#include "mainwindow/ui/SmallControls.h"
#include "toolkit/Resources.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// Three rows: spam by hand though unknown, unknown, spam by hand though
// known.
class WinMainInputTest : public ::testing::Test, public mainwindowtest::WinMainFixture {
protected:
    // Every test starts from the same three rows and markers that each case's reset() later
    // restores.
    void SetUp() override { reset(); }

    // Rows are added only on the first call, because later calls would otherwise append
    // duplicates. Markers are restored by each row's No column rather than its position, so they
    // land on the right rows even after a header sort. For example, if row 0 holds No 3 after
    // sorting, it gets markers[2], "spam". The call also puts DrapMenu back to true, clears the
    // recorded beeps and empties the selection.
    void reset()
    {
        if (wm.ListBoxMessages.rowCount() == 0) {
            addMessage("spam", "inco", "First");
            addMessage("inco", "inco", "Second");
            addMessage("spam", "connu", "Third");
        }
        // Indexed by No - 1, so this relies on the three rows being numbered 1 to 3.
        const char *markers[] = {"spam", "inco", "spam"};
        for (int r = 0; r < 3; ++r) {
            const int no = wm.ListBoxMessages.cell(r, MsgCol::No).toInt();
            wm.ListBoxMessages.setCell(r, MsgCol::MarqueMess, QString::fromLatin1(markers[no - 1]));
        }
        // Cases that want the held state set DrapMenu to false after reset(), as the double-click
        // and enabling tests do.
        Fncts::DrapMenu = true;
        beeps.at.clear();
        selectRows({});
    }

    // The markers reset() leaves, which is also the expectation for every case where nothing may
    // change.
    static inline const QStringList kStart = {"spam", "inco", "spam"};
};

// Without Shift the key acts on the selected rows, and with Shift on every row whatever is
// selected. Traced cases: Right on row 1 turns "inco" into "spam". Shift+Left sends every row
// back, and row three, added with "connu" as its second value, returns to "connu" rather than
// "inco". Space on rows 0 and 1 swaps them: spam becomes inco and inco becomes spam.
TEST_F(WinMainInputTest, ListKeysMarkTheSelectionOrEveryRowWithShift)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QList<int> selected;
        bool free;
        QStringList markers;
        int beeps;
    };
    const Case cases[] = {
        {Qt::Key_Right, {}, {1}, true, {"spam", "spam", "spam"}, 0},
        {Qt::Key_Delete, {}, {1}, true, {"spam", "spam", "spam"}, 0},
        {Qt::Key_Backspace, {}, {1}, true, {"spam", "spam", "spam"}, 0},
        {Qt::Key_Left, Qt::ShiftModifier, {}, true, {"inco", "inco", "connu"}, 0},
        {Qt::Key_Space, {}, {0, 1}, true, {"inco", "spam", "spam"}, 0},
        {Qt::Key_V, {}, {2}, true, {"spam", "inco", "connu"}, 0},
        {Qt::Key_V, Qt::ShiftModifier, {}, true, {"inco", "inco", "connu"}, 0},
        {Qt::Key_B, Qt::ShiftModifier, {1}, true, {"spam", "spam", "connu"}, 0},
        // Control held, nothing selected, another key: no change.
        {Qt::Key_Right, Qt::ControlModifier, {1}, true, kStart, 0},
        {Qt::Key_Delete, {}, {}, true, kStart, 0},
        {Qt::Key_A, {}, {1}, true, kStart, 0},
        {Qt::Key_Shift, Qt::ShiftModifier, {1}, false, kStart, 0},
        // Interface held: one beep for any key, nothing marked.
        {Qt::Key_Right, {}, {1}, false, kStart, 1},
        {Qt::Key_A, {}, {1}, false, kStart, 1},
    };
    // Each case starts from reset() so a previous case's marks and selection cannot satisfy the
    // next expectation.
    for (const Case &c : cases) {
        reset();
        selectRows(c.selected);
        Fncts::DrapMenu = c.free;
        key(win.control<MessageListView>("ListBoxMessages"), c.key, c.modifiers);
        // The key code and the modifier bits go into the message because several cases share a
        // key.
        EXPECT_EQ(markersByNo(), c.markers) << "key " << c.key << " with " << int(c.modifiers);
        EXPECT_EQ(beeps.count(), c.beeps) << "key " << c.key;
    }
}

// With several rows selected the arrow starts from the first one: Up from {0, 2} gives 0, and Down
// from {0, 1} gives 1. With none selected, Down goes to row 0. The pane and dot are checked each
// time, not just the selection.
TEST_F(WinMainInputTest, ArrowsShowTheRowTheyLeadTo)
{
    struct Case {
        QList<int> selected;
        int key;
        int shown;
    };
    const Case cases[] = {
        {{1}, Qt::Key_Down, 2},
        {{2}, Qt::Key_Down, 2}, // the last row stays, without a beep
        {{0}, Qt::Key_Up, 0},
        {{0, 2}, Qt::Key_Up, 0},
        {{0, 1}, Qt::Key_Down, 1},
        {{}, Qt::Key_Down, 0},
    };
    for (const Case &c : cases) {
        reset();
        selectRows(c.selected);
        key(win.control<MessageListView>("ListBoxMessages"), c.key);
        EXPECT_EQ(selectedRows(), QList<int>{c.shown});
        // The pane must hold the Objet text of the row the arrow led to, so the move also
        // refreshes the pane.
        EXPECT_TRUE(win.control<QTextEdit>("TxtAreaSource")->toPlainText().contains(wm.ListBoxMessages.cell(c.shown, MsgCol::Objet)));
        // The dot takes the code classify::codeOfText gives for that row's marker.
        EXPECT_EQ(wm.PtitRond, classify::codeOfText(wm.ListBoxMessages.cell(c.shown, MsgCol::MarqueMess)));
        EXPECT_EQ(beeps.count(), 0);
    }
}

// Buttons act like the list keys but read Shift from win.keyboardState, which each case replaces.
// A dot of -1 skips the dot check; otherwise the dot must match. Traced cases: PushButtTouchFg
// with no row selected beeps and marks nothing. BevButtTouchEsp on row 0 alone toggles spam to
// inco and gives dot code 1.
TEST_F(WinMainInputTest, MarkerButtonsWithAndWithoutShift)
{
    struct Case {
        const char *button;
        bool shift;
        QList<int> selected;
        QStringList markers;
        int beeps;
        int dot; // -1: not looked at
    };
    const Case cases[] = {
        {"PushButtTouchFd", false, {1}, {"spam", "spam", "spam"}, 0, 0},
        // Not exactly one row selected: the pane empties, the dot is grey.
        {"PushButtTouchFd", false, {0, 1}, {"spam", "spam", "spam"}, 0, 1},
        {"PushButtTouchFg", false, {}, kStart, 1, -1},
        {"PushButtTouchFg", false, {2}, {"spam", "inco", "connu"}, 0, 2},
        {"PushButtTouchV", true, {}, {"inco", "inco", "connu"}, 0, -1},
        {"PushButtTouchB", false, {1}, {"spam", "spam", "spam"}, 0, 0},
        {"PushButtTouchB", true, {}, {"spam", "spam", "connu"}, 0, -1},
        // The dot toggles one selected row, every row with Shift.
        {"BevButtTouchEsp", false, {0, 1}, kStart, 1, -1},
        {"BevButtTouchEsp", false, {}, kStart, 1, -1},
        {"BevButtTouchEsp", false, {0}, {"inco", "inco", "spam"}, 0, 1},
        {"BevButtTouchEsp", true, {}, {"inco", "spam", "connu"}, 0, -1},
    };
    for (const Case &c : cases) {
        reset();
        selectRows(c.selected);
        // The lambda captures the case's flag by value, so the handler sees Shift without any real
        // key being held. Each case overwrites what the previous one left.
        win.keyboardState = [shift = c.shift] { return shift ? Qt::ShiftModifier : Qt::NoModifier; };
        QPushButton *button = win.control<QPushButton>(c.button);
        button->click();
        const std::string what = button->objectName().toStdString() + (c.shift ? " with Shift" : "");
        EXPECT_EQ(markersByNo(), c.markers) << what;
        EXPECT_EQ(beeps.count(), c.beeps) << what;
        // The dot is compared only where the case names one.
        if (c.dot >= 0) {
            EXPECT_EQ(wm.PtitRond, c.dot) << what;
        }
    }
}

// A double-click outside every row does nothing. One on a row toggles that row and replaces the
// selection with it.
TEST_F(WinMainInputTest, DoubleClickActsOnTheClickedRowOnly)
{
    QWidget *rows = win.control<MessageListView>("ListBoxMessages")->viewport();
    const QPoint onRow2 = win.control<MessageListView>("ListBoxMessages")->visualRect(wm.ListBoxMessages.index(2, MsgCol::Objet)).center();
    // The point is 5 pixels above the viewport's bottom edge, which with three short rows falls
    // below the last one.
    const QPoint belowRows(onRow2.x(), rows->height() - 5);
    // This guards the first check: if the rows ever filled the viewport, the "outside" click would
    // hit a row and the test would mean nothing.
    ASSERT_LT(win.control<MessageListView>("ListBoxMessages")->indexAt(belowRows).row(), 0);

    // Outside every row: nothing, even with rows selected.
    selectRows({0, 1});
    mouse(rows, QEvent::MouseButtonDblClick, belowRows);
    EXPECT_EQ(markersByNo(), kStart);
    EXPECT_EQ(beeps.count(), 0);

    // On a row: that row toggles and becomes the selection.
    mouse(rows, QEvent::MouseButtonDblClick, onRow2);
    // Row 2 toggles from "spam" to "connu" even though rows 0 and 1 were selected before.
    EXPECT_EQ(markersByNo(), (QStringList{"spam", "inco", "connu"}));
    EXPECT_EQ(selectedRows(), QList<int>{2});

    // Interface held: one beep.
    reset();
    Fncts::DrapMenu = false;
    mouse(rows, QEvent::MouseButtonDblClick, onRow2);
    EXPECT_EQ(markersByNo(), kStart);
    EXPECT_EQ(beeps.count(), 1);
}

// A plain press selects row 1, shows its message "Second" and sets the dot to 1, the code of its
// "inco" marker. Later checks cover modifiers, the held interface and a re-entrant press.
TEST_F(WinMainInputTest, PressOnARowShowsItsMessageWhileTheInterfaceIsFree)
{
    QWidget *rows = win.control<MessageListView>("ListBoxMessages")->viewport();
    const QPoint onRow1 = win.control<MessageListView>("ListBoxMessages")->visualRect(wm.ListBoxMessages.index(1, MsgCol::Objet)).center();
    mouse(rows, QEvent::MouseButtonPress, onRow1);
    mouse(rows, QEvent::MouseButtonRelease, onRow1);
    EXPECT_TRUE(win.control<QTextEdit>("TxtAreaSource")->toPlainText().contains(QStringLiteral("Second")));
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(wm.PtitRond, 1);

    // With Alt the message's source form; Super stands for Alt where the
    // desktop takes Alt with a click.
    auto shownWith = [&](Qt::KeyboardModifiers keys) {
        mouse(rows, QEvent::MouseButtonPress, onRow1, Qt::LeftButton, keys);
        mouse(rows, QEvent::MouseButtonRelease, onRow1, Qt::LeftButton, keys);
        return win.control<QTextEdit>("TxtAreaSource")->toPlainText();
    };
    const QString plain = shownWith(Qt::NoModifier);
    const QString source = shownWith(Qt::AltModifier);
    EXPECT_NE(source, plain);
    EXPECT_EQ(shownWith(Qt::MetaModifier), source);

    // The pane is emptied first so the emptiness checked below proves the held press did not
    // refill it.
    state.views.messages.setSourcePane({});
    Fncts::DrapMenu = false;
    mouse(rows, QEvent::MouseButtonPress, onRow1);
    mouse(rows, QEvent::MouseButtonRelease, onRow1);
    EXPECT_TRUE(win.control<QTextEdit>("TxtAreaSource")->toPlainText().isEmpty());
    EXPECT_EQ(beeps.count(), 1);

    // A press while an earlier one is still being handled is dropped.
    Fncts::DrapMenu = true;
    // DrapMenu is free again, so only DrapEventEnCours can explain the dropped press, and the beep
    // count stays at the one from before.
    win.DrapEventEnCours = true;
    // The handler is called directly, for row 0, with the flag already set, as a second press
    // arriving mid-handling would.
    win.ListBoxMessages_CellPressed(0, false, {});
    EXPECT_TRUE(win.control<QTextEdit>("TxtAreaSource")->toPlainText().isEmpty());
    EXPECT_EQ(beeps.count(), 1);
}

// Filling wm.DicoBloquer and reloading the word lists gives the blocking list three words.
// Switching to the filters page makes that list visible.
TEST_F(WinMainInputTest, WordListsPutTheClickedWordInTheirField)
{
    wm.DicoBloquer = QStringList{"casino", "lottery", "viagra"};
    state.wordLists.reload();
    win.control<TabPanel>("TabPanelMessFiltr")->setCurrentIndex(WinMain::kPageFiltres);
    // Pending events are processed after the page switch so the list has its geometry before
    // visualRect is read.
    QApplication::processEvents();
    QListView *list = win.control<QListView>("ListBoxMotsBloquer");
    const QPoint onLottery = list->visualRect(list->model()->index(1, 0)).center();
    mouse(list->viewport(), QEvent::MouseButtonPress, onLottery);
    mouse(list->viewport(), QEvent::MouseButtonRelease, onLottery);
    EXPECT_EQ(win.control<QLineEdit>("EditFieldBloquer")->text(), QStringLiteral("lottery"));
    // The click also selects the word's row, and it leaves the other word field empty.
    EXPECT_EQ(state.wordLists.ListBoxMotsBloquer().selectedRows(), QList<int>{1});
    EXPECT_TRUE(win.control<QLineEdit>("EditFieldPasser")->text().isEmpty());
    // The arrow shows the next word; the field taking the focus clears the
    // list's selection.
    key(list, Qt::Key_Down);
    EXPECT_EQ(win.control<QLineEdit>("EditFieldBloquer")->text(), QStringLiteral("viagra"));
    // A synthetic FocusIn is delivered straight to the field; no real focus change is needed to
    // clear the list's selection.
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(win.control<QLineEdit>("EditFieldBloquer"), &focus);
    EXPECT_TRUE(state.wordLists.ListBoxMotsBloquer().selectedRows().isEmpty());
}

// Selections changed on the logic side, by ClicMessage or by the model's setSelected, must reach
// the view's own selection model.
TEST_F(WinMainInputTest, SelectionMadeByTheLogicReachesTheList)
{
    const QItemSelectionModel *view = win.control<MessageListView>("ListBoxMessages")->selectionModel();
    selectRows({0, 2});
    ASSERT_EQ(selectedRows(), (QList<int>{0, 2}));
    state.classifier.ClicMessage(-1, false, false); // shows no row: nothing stays selected
    // Pending events are processed before each check so any queued update has reached the view.
    QApplication::processEvents();
    EXPECT_TRUE(view->selectedRows().isEmpty());
    wm.ListBoxMessages.setSelected(1, true);
    QApplication::processEvents();
    ASSERT_EQ(view->selectedRows().size(), 1);
    EXPECT_EQ(view->selectedRows().at(0).row(), 1);
    EXPECT_EQ(selectedRows(), QList<int>{1});
}

// Subjects b, C and a sort as a, b, C, so the order ignores case. Ascending gives numbers 3, 1, 2,
// and a second click reverses to 2, 1, 3. With the interface held, a click returns the rows to
// number order.
TEST_F(WinMainInputTest, HeaderClicksSortByTheColumnOrByNumberWhileHeld)
{
    wm.ListBoxMessages.setCell(0, MsgCol::Objet, QStringLiteral("b"));
    wm.ListBoxMessages.setCell(1, MsgCol::Objet, QStringLiteral("C"));
    wm.ListBoxMessages.setCell(2, MsgCol::Objet, QStringLiteral("a"));
    selectRows({0});
    // The No column read top to bottom shows the row order after each sort.
    auto numbers = [this] {
        QStringList out;
        for (int r = 0; r < wm.ListBoxMessages.rowCount(); ++r)
            out << wm.ListBoxMessages.cell(r, MsgCol::No);
        return out;
    };
    QHeaderView *header = win.control<MessageListView>("ListBoxMessages")->horizontalHeader();
    // The point is 5 pixels inside the Objet section's left edge, halfway down the header.
    const QPoint onObjet(header->sectionViewportPosition(MsgCol::Objet) + 5, header->height() / 2);
    auto click = [&] {
        mouse(header->viewport(), QEvent::MouseButtonPress, onObjet);
        mouse(header->viewport(), QEvent::MouseButtonRelease, onObjet);
    };
    click();
    EXPECT_EQ(numbers(), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(header->sortIndicatorSection(), int(MsgCol::Objet));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // The selection moves with its row.
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(win.control<MessageListView>("ListBoxMessages")->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(win.control<MessageListView>("ListBoxMessages")->selectionModel()->selectedRows().at(0).row(), 1);
    click();
    EXPECT_EQ(numbers(), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    Fncts::DrapMenu = false;
    click();
    EXPECT_EQ(numbers(), (QStringList{"1", "2", "3"}));
}

// SeparFenetres clamps the splitter's top into 100..500, and everything below shifts by d, its
// distance from 249. Example for y = 300: d = 51, so the list grows to 266 high, and the pane
// starts at 317 and is 275 high. The dot and its button move to 319.
TEST_F(WinMainInputTest, SplitterStaysWithinItsBoundsAndKeepsTheGrabOffset)
{
    struct Case {
        int y, top;
    };
    for (const Case &c : {Case{50, 100}, Case{300, 300}, Case{600, 500}, Case{249, 249}}) {
        win.SeparFenetres(c.y);
        const int d = c.top - 249;
        EXPECT_EQ(win.windowRect(win.control<QLabel>("StaticTextSep")).top(), c.top) << c.y;
        EXPECT_EQ(win.windowRect(win.control<MessageListView>("ListBoxMessages")), QRect(22, 40, 756, 215 + d)) << c.y;
        EXPECT_EQ(win.windowRect(win.control<QTextEdit>("TxtAreaSource")), QRect(22, 266 + d, 756, 326 - d)) << c.y;
        EXPECT_EQ(win.windowRect(win.control<QPushButton>("BevButtTouchEsp")).top(), 268 + d) << c.y;
        EXPECT_EQ(win.windowRect(win.control<DotCanvas>("CanvPtitRond")).top(), 268 + d) << c.y;
        EXPECT_EQ(wm.StaticTextSep, c.top);
    }
    // A drag follows the pointer from where the label was grabbed.
    mouse(win.control<QLabel>("StaticTextSep"), QEvent::MouseButtonPress, {100, 15});
    mouse(win.control<QLabel>("StaticTextSep"), QEvent::MouseMove, {100, 55});
    EXPECT_EQ(win.windowRect(win.control<QLabel>("StaticTextSep")).top(), 289);
    // A move 400 pixels up would go far above the lower clamp, so the top stops at 100.
    mouse(win.control<QLabel>("StaticTextSep"), QEvent::MouseMove, {100, 15 - 400});
    EXPECT_EQ(win.windowRect(win.control<QLabel>("StaticTextSep")).top(), 100);
    // Releasing does not move the splitter back to the pointer.
    mouse(win.control<QLabel>("StaticTextSep"), QEvent::MouseButtonRelease, {100, 15});
    EXPECT_EQ(win.windowRect(win.control<QLabel>("StaticTextSep")).top(), 100);
    // A smaller window pulls the splitter up with it; a larger one leaves
    // it.
    win.SeparFenetres(480);
    win.setContentSize({800, 600});
    // A 600-high window gives 440, which is 160 under the content height, below the 480 asked for.
    // Growing back to 700 leaves it at 440.
    EXPECT_EQ(win.windowRect(win.control<QLabel>("StaticTextSep")).top(), 440);
    win.setContentSize({800, 700});
    EXPECT_EQ(win.windowRect(win.control<QLabel>("StaticTextSep")).top(), 440);
}

// Markup in the text is shown literally, and one run colours and bolds "money". The caret lands
// where the pane's third value asks.
TEST_F(WinMainInputTest, SourcePaneShowsPlainTextWithItsRuns)
{
    const QString text = QStringLiteral("<b>not bold</b> free money\nnext");
    const int at = int(text.indexOf(QStringLiteral("money")));
    state.views.messages.setSourcePane({text, {{at, 5, classify::Colour::BlockWord, true}}, 3});
    EXPECT_EQ(win.control<QTextEdit>("TxtAreaSource")->toPlainText(), text);
    EXPECT_EQ(win.control<QTextEdit>("TxtAreaSource")->textCursor().position(), 3);
    QTextCursor c(win.control<QTextEdit>("TxtAreaSource")->document());
    // A cursor's charFormat is that of the character before it, so at + 1 reads the first letter
    // of "money".
    c.setPosition(at + 1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    // Position 2 reads a character of the literal "<b>", which must not be bold, so the tags were
    // not interpreted.
    c.setPosition(2);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
}

// Each message is drawn with its own highlights only, whatever the message
// shown before it had and wherever its caret was left.
TEST_F(WinMainInputTest, SourcePaneKeepsNoFormatFromTheMessageBefore)
{
    // Each case first shows a spam text with a red run placed differently. It then shows a known
    // text with one PassWord run and checks that nothing red or bold carries over.
    const QString spam = QStringLiteral("free money now\nmoney back\nlast");
    struct Case {
        const char *name;
        int start;
        int caret;
    };
    const Case cases[] = {
        {"word opening the text, caret on it", 0, 0},
        {"word opening a later line, caret on it", int(spam.indexOf(QStringLiteral("money back"))), -1},
        {"word inside a line, caret after it", 5, 10},
    };
    const QString known = QStringLiteral("Lunch with a friend\non Friday?");
    const int friendAt = int(known.indexOf(QStringLiteral("friend")));
    for (const Case &c : cases) {
        // A caret of -1 in the table means the caret sits at the start of the run.
        const int caret = c.caret < 0 ? c.start : c.caret;
        state.views.messages.setSourcePane({spam, {{c.start, 5, classify::Colour::BlockWord, true}}, caret});
        state.views.messages.setSourcePane({known, {{friendAt, 6, classify::Colour::PassWord, true}}, friendAt});

        QTextDocument *doc = win.control<QTextEdit>("TxtAreaSource")->document();
        ASSERT_EQ(doc->toPlainText(), known) << c.name;
        // Every stretch of the document, with where it starts.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // True only for fragments starting inside the six characters of "friend".
                const bool inFriend = f.position() >= friendAt && f.position() < friendAt + 6;
                const QTextCharFormat format = f.charFormat();
                EXPECT_NE(format.foreground().color(), QColor(Qt::red)) << c.name << " at " << f.position();
                EXPECT_EQ(format.fontWeight() == QFont::Bold, inFriend) << c.name << " at " << f.position();
                if (inFriend) {
                    EXPECT_EQ(format.foreground().color(), QColor::fromRgb(classify::Colour::PassWord)) << c.name;
                }
            }
            // An empty line takes its block's format.
            EXPECT_NE(b.charFormat().foreground().color(), QColor(Qt::red)) << c.name;
        }
    }
}

// A right press records its point in ClicX/ClicY, and TxtAreaSource_FollowLink then acts on the
// address under that point. A web address opens as it is. The angle-bracketed mail address opens
// as a mailto URL with its @ percent-encoded. Plain text beeps and opens nothing.
TEST_F(WinMainInputTest, LinkMenuFollowsTheAddressUnderTheLastPress)
{
    const QString text = QStringLiteral("Visit https://example.org/page or write <me@example.com> now");
    state.views.messages.setSourcePane({text, {}, 0});
    QApplication::processEvents();
    // The cursor is put two characters into the part. Its rect's left edge plus 2 pixels falls on
    // the character after it, well inside the address.
    auto pointOn = [&](const QString &part) {
        QTextCursor c(win.control<QTextEdit>("TxtAreaSource")->document());
        c.setPosition(int(text.indexOf(part)) + 2);
        const QRect r = win.control<QTextEdit>("TxtAreaSource")->cursorRect(c);
        return QPoint(r.x() + 2, r.center().y()); // on the character after the cursor
    };
    struct Case {
        QString part;
        QByteArray opened; // empty: a beep instead
    };
    const Case cases[] = {
        {"https://example.org/page", "https://example.org/page"},
        {"me@example.com", "mailto:me%40example.com"},
        {"Visit", ""},
    };
    for (const Case &c : cases) {
        // A fresh ScopedDesktop for each case starts its list of opened URLs empty.
        mainwindowtest::ScopedDesktop desktop;
        // Beeps are cleared here because this loop never calls reset().
        beeps.at.clear();
        const QPoint at = pointOn(c.part);
        mouse(win.control<QTextEdit>("TxtAreaSource")->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton);
        mouse(win.control<QTextEdit>("TxtAreaSource")->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton);
        EXPECT_EQ(QPoint(win.ClicX, win.ClicY), at);
        win.TxtAreaSource_FollowLink();
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(desktop.opened.isEmpty()) << c.part.toStdString();
            EXPECT_EQ(beeps.count(), 1) << c.part.toStdString();
        } else {
            ASSERT_EQ(desktop.opened.size(), 1) << c.part.toStdString();
            EXPECT_EQ(desktop.opened.at(0).toEncoded(), c.opened);
            EXPECT_EQ(beeps.count(), 0);
        }
    }
}

// An unknown dot code, 7, paints nothing, and exactly one error is reported over three
// refresh-and-paint rounds. Code 0 afterwards paints the resource's pixel.
TEST_F(WinMainInputTest, DotPaintsNothingForAnUnknownStateAndReportsItOnce)
{
    wm.PtitRond = 7;
    for (int i = 0; i < 3; ++i) {
        state.views.messages.refreshDot();
        // grab() forces a paint, so three rounds give the report three chances to repeat.
        win.control<DotCanvas>("CanvPtitRond")->grab();
        QApplication::processEvents();
    }
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(errors.texts.at(0), QStringLiteral("Error ! Please contact the authors.\nCoulPtitRond Which Color? PtitRond = 7"));
    wm.PtitRond = 0;
    const QImage red = win.control<DotCanvas>("CanvPtitRond")->grab().toImage();
    EXPECT_EQ(red.pixelColor(5, 5), Resources::PtitPointRouge().pixmap(QSize(10, 10)).toImage().pixelColor(5, 5));
}

// Index 7 in the size box gives 16-pixel text in the pane and the word fields. The scroll position
// is rescaled from the old 11-pixel size so the same part of the text stays in view.
TEST_F(WinMainInputTest, FontSizesKeepTheScrollInProportion)
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("line %1").arg(i);
    state.views.messages.setSourcePane({lines.join(u'\n'), {}, 0});
    QApplication::processEvents();
    QScrollBar *bar = win.control<QTextEdit>("TxtAreaSource")->verticalScrollBar();
    bar->setValue(1100);
    // The value is read back rather than assumed to be 1100, since the bar clamps to its maximum.
    const int before = bar->value();
    win.control<QComboBox>("PopupTailleTextEdField")->setCurrentIndex(7); // 16
    EXPECT_EQ(win.control<QTextEdit>("TxtAreaSource")->font().pixelSize(), 16);
    EXPECT_EQ(win.control<QLineEdit>("EditFieldPasser")->font().pixelSize(), 16);
    EXPECT_EQ(bar->value(), scaledScroll(before, 16, 11));
    EXPECT_EQ(wm.PopupTailleTextEdField, 7);
}

} // namespace

// During a fetch each new row asks for the row after it as the first
// visible one: the list follows, and the newest row stays in view.
class ListFollowsTheFetch : public ::testing::Test, public mainwindowtest::WinMainFixture {};

// After 30 rows and after 300, the newest row must be wholly visible and row 0 scrolled away. An
// explicit scroll then puts row 120 at the top, and a negative row shows the first.
TEST_F(ListFollowsTheFetch, NewestRowStaysInViewAndARowInsideTheListGoesToTheTop)
{
    win.resize(800, 660);
    auto *list = win.control<QAbstractItemView>("ListBoxMessages");
    // A row counts as shown only if its whole rect lies inside the viewport's height.
    const auto shown = [list](int row) {
        const QRect r = list->visualRect(list->model()->index(row, MsgCol::No));
        return r.isValid() && r.top() >= 0 && r.bottom() <= list->viewport()->height();
    };
    for (int r = 0; r < 300; ++r) {
        addMessage("inco", "inco");
        // Each call asks for r + 1, one past the row just added, as during a fetch.
        state.views.messages.scrollListTo(r + 1);
        QApplication::processEvents();
        if (r == 29 || r == 299) {
            SCOPED_TRACE(r);
            EXPECT_TRUE(shown(r));
            EXPECT_FALSE(shown(0));
        }
    }
    // 120 lies inside the list, so it goes to the top rather than merely into view.
    state.views.messages.scrollListTo(120);
    QApplication::processEvents();
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), 120);
    state.views.messages.scrollListTo(-5);
    QApplication::processEvents();
    EXPECT_TRUE(shown(0));
}

// A fetched message's scroll goes with its pane: neither is drawn while the
// answer is turned into a row (the scroll bar's move asks the display
// server where the pointer is), both once the worker sleeps.
TEST_F(ListFollowsTheFetch, ScrollAskedWhileThePaneIsHeldFollowsThePane)
{
    // While the pane is held, a scroll request waits and the list keeps row 0 at the top.
    // showHeldSourcePane applies both the held pane and the scroll.
    win.resize(800, 660);
    auto *list = win.control<QAbstractItemView>("ListBoxMessages");
    auto *pane = win.control<QTextEdit>("TxtAreaSource");
    for (int r = 0; r < 300; ++r)
        addMessage("inco", "inco");
    QApplication::processEvents();
    MessageViewState &messages = state.views.messages;

    messages.holdNextSourcePane();
    messages.setSourcePane({QStringLiteral("Message 300"), {}, 0});
    messages.scrollListTo(300);
    QApplication::processEvents();
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), 0) << "the list waits for the pane";
    EXPECT_NE(pane->toPlainText(), QStringLiteral("Message 300"));

    messages.showHeldSourcePane();
    QApplication::processEvents();
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("Message 300"));
    // Scrolling to 300 is past the last row, 299, so only "near the end" is checked; the exact top
    // row depends on row heights.
    EXPECT_GT(list->indexAt(QPoint(1, 1)).row(), 250) << "the newest rows are in view";

    // Nothing held: at once.
    messages.scrollListTo(120);
    QApplication::processEvents();
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), 120);
}
