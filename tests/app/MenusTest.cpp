// The menu bar: its content, the items' enabling and check marks, the
// handlers and their guard, and shortcuts of disabled items.
#include "app/ui/Menus.h"

#include "app/FakeDesktop.h"
#include "app/UpdateCheck.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Sent by Qt before a key press reaches the widgets: it matches the press
// against the shortcuts and triggers the action found (QtGui exports it).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                const QString &text = QString(), bool autorep = false,
                                                ushort count = 1);

namespace {

using menus::Item;

// Stands in for the program behind the menu bar: each command it receives is appended to calls as
// "name args", so a test compares the exact commands in their order. menuState and keyboardState
// return whatever the test last put in state and keys, so a test can change them between triggers
// without building a new menu bar.
class FakeTarget final : public menus::MenuTarget {
public:
    menus::MenuState menuState() const override { return state; }
    void BevBtnRelAct(int tag, bool automatic) override
    {
        // The booleans go through QString's integer overload of arg, so they print as 0 or 1,
        // which is why the expected calls read like "BevBtnRelAct 0 0".
        calls.append(QStringLiteral("BevBtnRelAct %1 %2").arg(tag).arg(automatic));
    }
    void BevBtnPurgAct(bool automatic) override { calls.append(QStringLiteral("BevBtnPurgAct %1").arg(automatic)); }
    void TraitArretUrg() override { calls.append(QStringLiteral("TraitArretUrg")); }
    void showPreferences() override { calls.append(QStringLiteral("showPreferences")); }
    void MngFenetr(const QString &name, bool show) override
    {
        calls.append(QStringLiteral("MngFenetr %1 %2").arg(name).arg(show));
    }
    void showMainWindow() override { calls.append(QStringLiteral("showMainWindow")); }
    void showHistoryWindow() override { calls.append(QStringLiteral("showHistoryWindow")); }
    void sendUpdateRequest() override { calls.append(QStringLiteral("sendUpdateRequest")); }
    void quitApplication() override { calls.append(QStringLiteral("quitApplication")); }
    Qt::KeyboardModifiers keyboardState() const override { return keys; }
    void bringAllToFront() override { calls.append(QStringLiteral("bringAllToFront")); }
    void showAbout() override { calls.append(QStringLiteral("showAbout")); }
    // Records url.toString(), the decoded form, so the preference cases build their expected text
    // with the same toString of QUrl::fromLocalFile.
    void openUrl(const QUrl &url) override { calls.append(QStringLiteral("openUrl ") + url.toString()); }

    menus::MenuState state;
    // Default-constructed flags are empty, meaning no modifier; only the preference cases set
    // keys.
    Qt::KeyboardModifiers keys;
    QStringList calls;
};

// The program-wide flags, put back after each test.
class MenuCommands : public ::testing::Test {
protected:
    // Saves the three globals and starts each test from the idle program: interface free, no
    // dialog flagged, start-up finished. A test then changes the state with setFlags.
    void SetUp() override
    {
        saved_ = {Fncts::DrapMenu, Fncts::DrapDiagBox, Fncts::AinitProg};
        setFlags(true, false, true);
    }
    void TearDown() override
    {
        // Restores the values in the order they were saved. DossierPref is emptied because the
        // preference cases point it at a temporary folder that is deleted after the test.
        setFlags(saved_[0], saved_[1], saved_[2]);
        Fncts::DossierPref = {};
    }
    static void setFlags(bool drapMenu, bool drapDiagBox, bool ainitProg)
    {
        Fncts::DrapMenu = drapMenu;
        Fncts::DrapDiagBox = drapDiagBox;
        Fncts::AinitProg = ainitProg;
    }

private:
    // Holds DrapMenu, DrapDiagBox and AinitProg, in the order of setFlags' parameters.
    std::array<bool, 3> saved_{};
};

// The idle program: interface free, main window in front and visible.
menus::MenuState idle()
{
    // Fields not set here keep MenuState's defaults; callers add spam, jobs or another front
    // window on top.
    menus::MenuState s;
    s.mainWindowVisible = true;
    s.NomFenetrFront = QStringLiteral("WinMain");
    return s;
}

// The window with a bar of the menus, shown and active.
void showWithBar(QMainWindow &window, menus::MenuBar1 &menus)
{
    // The window must be shown and active before any key is sent, since the shortcut tests look
    // for their action through this window. processEvents lets the show and the activation be
    // handled first.
    window.setMenuBar(menus.createBar(&window));
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

QStringList enabledNames(const menus::MenuEnabling &e)
{
    QStringList out;
    // Walks the item indices 0 to kItemCount - 1 in enum order, so the names come out in item
    // order. The table's expected strings must list the names in that same order.
    for (int i = 0; i < menus::kItemCount; ++i) {
        if (e.enabled[i])
            out.append(menus::itemName(static_cast<Item>(i)));
    }
    return out;
}

QStringList split(const char *names)
{
    // SkipEmptyParts makes "" an empty list, matching the rows where nothing is enabled.
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(MenuEnabling, ConditionsTable)
{
    // One row per program state: the two flags, the running job, the spam count, the hide option,
    // the main window's visibility and the history toggle. enabled lists the expected names in
    // item order. For example, "idle with spam" differs from "idle, no spam" only by NbSpam 3,
    // which adds Fich_Purger, and -1 counts as no spam.
    struct Case {
        const char *name;
        bool drapMenu, drapDiagBox;
        bool fetch, purge;
        int nbSpam;
        bool pasQuit, mainVisible, historyOn;
        const char *enabled;
    } const cases[] = {
        {"before the end of start-up", false, false, false, false, 0, false, true, false, ""},
        {"idle, no spam", true, false, false, false, 0, false, true, false,
         "Fich_Relever ApplePrefs WinTteFenPplan WinFermer WinProgMenu WinLogMenu AideAide AppleAPropos AppleVMaJ"},
        {"idle with spam", true, false, false, false, 3, false, true, false,
         "Fich_Relever Fich_Purger ApplePrefs WinTteFenPplan WinFermer WinProgMenu WinLogMenu AideAide AppleAPropos "
         "AppleVMaJ"},
        {"a negative spam count is none", true, false, false, false, -1, false, true, false,
         "Fich_Relever ApplePrefs WinTteFenPplan WinFermer WinProgMenu WinLogMenu AideAide AppleAPropos AppleVMaJ"},
        {"fetch running", false, false, true, false, 3, false, true, false,
         "FichierStop WinTteFenPplan WinProgMenu WinLogMenu"},
        {"purge running, hide option on", false, false, false, true, 3, true, true, false,
         "FichierStop WinTteFenPplan WinFermer WinProgMenu WinLogMenu"},
        {"fetch running, hide option on, main hidden, history off", false, false, true, false, 0, true, false, false,
         "FichierStop WinTteFenPplan WinProgMenu WinLogMenu"},
        {"dialog open during a job", false, true, true, false, 3, true, true, true, ""},
        {"modal window, no job", false, false, false, false, 3, true, true, true, ""},
        {"free, main hidden, history off", true, false, false, false, 0, true, false, false,
         "Fich_Relever ApplePrefs WinTteFenPplan WinProgMenu WinLogMenu AideAide AppleAPropos AppleVMaJ"},
        {"free, main hidden, history on", true, false, false, false, 0, true, false, true,
         "Fich_Relever ApplePrefs WinTteFenPplan WinFermer WinProgMenu WinLogMenu AideAide AppleAPropos AppleVMaJ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menus::MenuInputs in;
        in.DrapMenu = c.drapMenu;
        in.DrapDiagBox = c.drapDiagBox;
        // AinitProg stays true in every row, so the first row shows that DrapMenu false alone
        // leaves nothing enabled.
        in.AinitProg = true;
        in.state.fetchRunning = c.fetch;
        in.state.purgeRunning = c.purge;
        in.state.NbSpam = c.nbSpam;
        in.state.PasQuitQdClose = c.pasQuit;
        in.state.mainWindowVisible = c.mainVisible;
        in.state.historyToggleOn = c.historyOn;
        const menus::MenuEnabling e = menus::menuEnabling(in);
        EXPECT_EQ(enabledNames(e), split(c.enabled));
        // In every row, windowCondition must agree with the enabled state of WinProgMenu.
        EXPECT_EQ(e.windowCondition, e[Item::WinProgMenu]);
    }
}

TEST(MenuEnabling, CheckedWindowTable)
{
    using menus::FrontWindow;
    // expected is nullopt when checkedWindow should leave the marks as they are, which happens
    // only before start-up ends. Otherwise it names the window to mark. A front name whose window
    // is hidden, or whose toggle is off, gives None.
    struct Case {
        const char *name;
        bool ainitProg;
        const char *front;
        bool mainVisible, historyOn;
        std::optional<FrontWindow> expected;
    } const cases[] = {
        {"start-up not finished: marks kept", false, "WinMain", true, false, std::nullopt},
        {"main window in front", true, "WinMain", true, false, FrontWindow::Main},
        {"main window named but hidden", true, "WinMain", false, false, FrontWindow::None},
        {"history window in front", true, "WinLog", true, true, FrontWindow::History},
        {"history named, its toggle off", true, "WinLog", true, false, FrontWindow::None},
        {"a satellite in front", true, "", true, true, FrontWindow::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menus::MenuInputs in;
        in.DrapMenu = true;
        in.AinitProg = c.ainitProg;
        in.state.NomFenetrFront = QString::fromLatin1(c.front);
        in.state.mainWindowVisible = c.mainVisible;
        in.state.historyToggleOn = c.historyOn;
        EXPECT_EQ(menus::checkedWindow(in), c.expected);
    }
}

TEST(MenuBar, MenusItemsAndShortcutsInOrder)
{
    FakeTarget target;
    menus::MenuBar1 menus(target);
    std::unique_ptr<QMenuBar> bar(menus.createBar());

    // Each entry is "objectName|text|shortcut", with "-" for the text of a separator and an empty
    // shortcut part where the item has none.
    struct Menu {
        const char *name;
        QString title;
        // name|caption|shortcut, "-" for a separator
        QStringList entries;
    } const expected[] = {
        {"FichMenu", Localisation::Menu_Fichier(),
         {QStringLiteral("Fich_Relever|") + Localisation::Btn_Relever() + QStringLiteral("|Ctrl+N"),
          QStringLiteral("Fich_Purger|") + Localisation::Btn_Purger() + QStringLiteral("|Ctrl+K"),
          QStringLiteral("FichierStop|") + Localisation::Btn_Arreter() + QStringLiteral("|Ctrl+."),
          QStringLiteral("UntitledSeparator2|-|"), QStringLiteral("FichierQuitter|E&xit|")}},
        {"EditMenu", Localisation::Menu_Edit(),
         {QStringLiteral("EditUndo|&Undo|Ctrl+Z"), QStringLiteral("UntitledSeparator3|-|"),
          QStringLiteral("EditCut|") + Localisation::Menu_EditCut() + QStringLiteral("|Ctrl+X"),
          QStringLiteral("EditCopy|") + Localisation::Menu_EditCopy() + QStringLiteral("|Ctrl+C"),
          QStringLiteral("EditPaste|") + Localisation::Menu_EditPaste() + QStringLiteral("|Ctrl+V"),
          QStringLiteral("EditClear|") + Localisation::Menu_EditClear() + QStringLiteral("|"),
          QStringLiteral("EditSelectAll|") + Localisation::Menu_EditSelectAll() + QStringLiteral("|Ctrl+A"),
          QStringLiteral("UntitledSeparator1|-|"),
          QStringLiteral("ApplePrefs|") + Localisation::Menu_Preferences_ItemText() + QStringLiteral("|Ctrl+,")}},
        {"WinMenu", Localisation::Menu_Window(),
         {QStringLiteral("WinTteFenPplan|") + Localisation::Menu_WinTteFenPplan() + QStringLiteral("|"),
          QStringLiteral("WinFermer|") + Localisation::Menu_Close() + QStringLiteral("|Ctrl+W"),
          QStringLiteral("UntitledSeparator5|-|"), QStringLiteral("WinProgMenu|Quillamorant|"),
          QStringLiteral("WinLogMenu|") + Localisation::Menu_WinLog() + QStringLiteral("|")}},
        {"AideMenu", Localisation::Menu_Aide(),
         {QStringLiteral("AideAide|") + Localisation::Menu_AideAide() + QStringLiteral("|Ctrl+?"),
          QStringLiteral("UntitledSeparator4|-|"),
          QStringLiteral("AppleAPropos|") + Localisation::Menu_AppleApropos() + QStringLiteral("|"),
          QStringLiteral("UntitledSeparator|-|"),
          QStringLiteral("AppleVMaJ|") + Localisation::Menu_AppleVMaJ() + QStringLiteral("|")}},
    };

    // The bar holds exactly four titles, in the order FichMenu, EditMenu, WinMenu, AideMenu.
    const QList<QAction *> titles = bar->actions();
    ASSERT_EQ(titles.size(), 4);
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(expected[m].name);
        QMenu *menu = titles[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QLatin1String(expected[m].name));
        EXPECT_EQ(menu->title(), expected[m].title);
        // The static lookup by object name must find the same QMenu as the bar's own title action.
        EXPECT_EQ(menus::MenuBar1::menu(bar.get(), QLatin1String(expected[m].name)), menu);
        QStringList seen;
        for (QAction *a : menu->actions()) {
            // PortableText keeps the shortcut text the same on every platform, for example
            // "Ctrl+.", so the expected strings hold everywhere.
            seen.append(a->objectName() + u'|' + (a->isSeparator() ? QStringLiteral("-") : a->text()) + u'|'
                        + a->shortcut().toString(QKeySequence::PortableText));
            // item(name) must return this very action, separators included, since they carry names
            // too.
            EXPECT_EQ(menus.item(a->objectName()), a);
            // Only the two window items carry a check mark; every other item, separators included,
            // must be non-checkable.
            EXPECT_EQ(a->isCheckable(), a->objectName() == QLatin1String("WinProgMenu")
                                            || a->objectName() == QLatin1String("WinLogMenu"));
        }
        EXPECT_EQ(seen, expected[m].entries);
    }
}

// The loop checks that the two bars built from one MenuBar1 hold the very same QAction pointers,
// so an enabling set once shows in both bars.
TEST_F(MenuCommands, TwoBarsShareTheActionsAndTheProgramNeverDisablesTheOthers)
{
    FakeTarget target;
    menus::MenuBar1 menus(target);
    std::unique_ptr<QMenuBar> mainBar(menus.createBar());
    std::unique_ptr<QMenuBar> historyBar(menus.createBar());
    for (const char *name : {"FichMenu", "EditMenu", "WinMenu", "AideMenu"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(menus::MenuBar1::menu(mainBar.get(), QLatin1String(name))->actions(),
                  menus::MenuBar1::menu(historyBar.get(), QLatin1String(name))->actions());
    }

    // A job with a dialog open: every item the program sets is disabled; the
    // rest keeps its state.
    setFlags(false, true, true);
    // With DrapMenu off, a dialog flagged and a fetch running, opening the bar disables every item
    // the program manages. The inner loop below finds those items by comparing names.
    target.state = idle();
    target.state.fetchRunning = true;
    menus.Event_MenuBarSelected();
    for (const QMenu *menu : mainBar->findChildren<QMenu *>()) {
        for (const QAction *a : menu->actions()) {
            SCOPED_TRACE(a->objectName().toStdString());
            bool programSet = false;
            for (int i = 0; i < menus::kItemCount; ++i)
                programSet = programSet || menus::itemName(static_cast<Item>(i)) == a->objectName();
            // Actions that are not program items, such as Exit, the editing commands and the
            // separators, must keep their enabled state.
            EXPECT_EQ(a->isEnabled(), !programSet);
        }
    }
}

TEST_F(MenuCommands, OpeningAMenuSetsTheItemsAndTheMarks)
{
    FakeTarget target;
    menus::MenuBar1 menus(target);
    std::unique_ptr<QMenuBar> bar(menus.createBar());
    // The pointers stay valid across refreshes, because the actions belong to menus and are shared
    // by every bar.
    QAction *prog = menus.item(Item::WinProgMenu);
    QAction *log = menus.item(Item::WinLogMenu);

    target.state = idle();
    target.state.historyToggleOn = true;
    // Emitting aboutToShow by hand does what opening the menu does, without needing an event loop.
    // The next step uses FichMenu to show that opening any menu also resets the marks and items of
    // the others.
    Q_EMIT menus::MenuBar1::menu(bar.get(), QStringLiteral("WinMenu"))->aboutToShow();
    EXPECT_TRUE(prog->isChecked());
    EXPECT_FALSE(log->isChecked());
    EXPECT_FALSE(menus.item(Item::Fich_Purger)->isEnabled());

    // WinLog in front with its toggle on moves the mark from the main window to the history
    // window, and NbSpam 2 enables purge.
    target.state.NomFenetrFront = QStringLiteral("WinLog");
    target.state.NbSpam = 2;
    Q_EMIT menus::MenuBar1::menu(bar.get(), QStringLiteral("FichMenu"))->aboutToShow();
    EXPECT_FALSE(prog->isChecked());
    EXPECT_TRUE(log->isChecked());
    EXPECT_TRUE(menus.item(Item::Fich_Purger)->isEnabled());

    // Choosing the item does not flip its mark.
    log->trigger();
    EXPECT_TRUE(log->isChecked());
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("showHistoryWindow")});
    menus.uncheck(Item::WinLogMenu);
    EXPECT_FALSE(log->isChecked());

    // A dialog open: the marks are kept as they are.
    log->setChecked(true);
    target.state.NomFenetrFront = QStringLiteral("WinMain");
    setFlags(false, true, true);
    Q_EMIT menus::MenuBar1::menu(bar.get(), QStringLiteral("WinMenu"))->aboutToShow();
    EXPECT_TRUE(log->isChecked());
    EXPECT_FALSE(prog->isChecked());
}

TEST_F(MenuCommands, HandlersActOnlyWhenTheirItemIsEnabledNow)
{
    using M = menus::MenuBar1;
    struct Case {
        Item item;
        // A pointer to the handler that the item's action runs; it is called directly in the
        // second half of each row.
        bool (M::*handler)();
        // The text the row expects in calls when the handler acts; for WinFermer it is the close
        // of WinMain, the window idle() puts in front.
        const char *call; // when enabled
    } const cases[] = {
        {Item::Fich_Relever, &M::_Fich_Relever_Action, "BevBtnRelAct 0 0"},
        {Item::Fich_Purger, &M::_Fich_Purger_Action, "BevBtnPurgAct 0"},
        {Item::FichierStop, &M::_FichierStop_Action, "TraitArretUrg"},
        {Item::ApplePrefs, &M::_ApplePrefs_Action, "showPreferences"},
        {Item::WinTteFenPplan, &M::_WinTteFenPplan_Action, "bringAllToFront"},
        {Item::WinFermer, &M::_WinFermer_Action, "MngFenetr WinMain 0"},
        {Item::WinProgMenu, &M::_WinProgMenu_Action, "showMainWindow"},
        {Item::WinLogMenu, &M::_WinLogMenu_Action, "showHistoryWindow"},
        {Item::AppleAPropos, &M::_AppleAPropos_Action, "showAbout"},
        {Item::AppleVMaJ, &M::_AppleVMaJ_Action, "sendUpdateRequest"},
    };
    // A single counter covers every row, so neither a refused trigger nor a command that runs may
    // beep.
    testsupport::BeepCounter beeps;
    for (const Case &c : cases) {
        SCOPED_TRACE(menus::itemName(c.item).toStdString());
        FakeTarget target;
        menus::MenuBar1 menus(target);
        QAction *a = menus.item(c.item);

        // Enabled by the last refresh, then the state changed: a shortcut
        // of that stale state must not run the command.
        setFlags(true, false, true);
        target.state = idle();
        target.state.NbSpam = 1;
        // NbSpam 1 enables purge, and only FichierStop needs a running fetch to be enabled in this
        // row.
        target.state.fetchRunning = c.item == Item::FichierStop;
        menus.refresh();
        ASSERT_TRUE(a->isEnabled());
        // The state changes without a refresh. The trigger must then check the current state, run
        // nothing, and leave the item disabled.
        setFlags(false, true, true);
        a->trigger();
        EXPECT_TRUE(target.calls.isEmpty());
        EXPECT_FALSE(a->isEnabled());

        // Disabled by the last refresh, enabled now: the command runs, and
        // the item shows the state it ran in.
        setFlags(true, false, true);
        EXPECT_TRUE((menus.*c.handler)());
        EXPECT_EQ(target.calls, QStringList{QLatin1String(c.call)});
        EXPECT_TRUE(a->isEnabled());
    }
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(MenuCommands, ShortcutOfADisabledItemDoesNothing)
{
    FakeTarget target;
    target.state = idle();
    menus::MenuBar1 menus(target);
    QMainWindow window;
    showWithBar(window, menus);
    ASSERT_TRUE(window.isActiveWindow());

    // Sends Ctrl plus the key through Qt's shortcut matching, as a real key press would, with
    // timestamp 0.
    auto ctrl = [&window](int key) { qt_sendShortcutOverrideEvent(&window, 0, key, Qt::ControlModifier); };

    // No spam: Ctrl+K does nothing; no job: Ctrl+. does nothing.
    menus.refresh();
    ctrl(Qt::Key_K);
    ctrl(Qt::Key_Period);
    EXPECT_TRUE(target.calls.isEmpty());
    // Spam appears without anyone refreshing the menus: Ctrl+K purges.
    target.state.NbSpam = 1;
    // No refresh happens between the state change and the key, so the command follows the state at
    // the moment of the press, not the item's enabled flag from the last refresh.
    ctrl(Qt::Key_K);
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("BevBtnPurgAct 0")});
    // A dialog holds the interface: the item enabled before does nothing.
    target.calls.clear();
    // A dialog flagged with DrapMenu off: purge, which was usable a moment ago, and fetch both do
    // nothing.
    setFlags(false, true, true);
    ctrl(Qt::Key_K);
    ctrl(Qt::Key_N);
    EXPECT_TRUE(target.calls.isEmpty());
    // A fetch runs: Ctrl+. stops it, Ctrl+N does nothing.
    setFlags(false, false, true);
    // A running fetch with no dialog enables only stop among these three keys, so one command is
    // recorded.
    target.state.fetchRunning = true;
    ctrl(Qt::Key_N);
    ctrl(Qt::Key_Period);
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("TraitArretUrg")});
}

TEST_F(MenuCommands, PreferencesOrTheDataFolder)
{
    // A real folder, a symbolic link to it, and a link to a path that is never created, so the
    // data-folder checks run against the file system.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Datas"));
    const QString link = dir.filePath(QStringLiteral("Link"));
    const QString deadLink = dir.filePath(QStringLiteral("Dead"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::link(folder, link));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), deadLink));

    struct Case {
        const char *name;
        Qt::KeyboardModifiers keys;
        QString dataFolder;
        QString call;
        // The number of beeps expected when nothing can be opened.
        int beeps;
    } const cases[] = {
        {"no key", Qt::NoModifier, folder, QStringLiteral("showPreferences"), 0},
        {"Shift alone", Qt::ShiftModifier, folder, QStringLiteral("showPreferences"), 0},
        {"Alt alone", Qt::AltModifier, folder, QStringLiteral("showPreferences"), 0},
        {"Shift and Alt", Qt::ShiftModifier | Qt::AltModifier, folder,
         QStringLiteral("openUrl ") + QUrl::fromLocalFile(folder).toString(), 0},
        {"Shift and Alt, a link to the folder", Qt::ShiftModifier | Qt::AltModifier, link,
         QStringLiteral("openUrl ") + QUrl::fromLocalFile(link).toString(), 0},
        {"Shift and Alt, a link leading nowhere", Qt::ShiftModifier | Qt::AltModifier, deadLink, QString(), 1},
        {"Shift and Alt, no data folder", Qt::ShiftModifier | Qt::AltModifier, QString(), QString(), 1},
        {"Super alone", Qt::MetaModifier, folder, QStringLiteral("showPreferences"), 0},
        {"Shift and Super", Qt::ShiftModifier | Qt::MetaModifier, folder,
         QStringLiteral("openUrl ") + QUrl::fromLocalFile(folder).toString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::BeepCounter beeps;
        FakeTarget target;
        target.state = idle();
        target.keys = c.keys;
        // An empty path becomes a default FileItem rather than a FileItem of an empty string,
        // which gives the "no data folder" row.
        Fncts::DossierPref = c.dataFolder.isEmpty() ? platform::FileItem() : platform::FileItem(c.dataFolder);
        menus::MenuBar1 menus(target);
        EXPECT_TRUE(menus._ApplePrefs_Action());
        EXPECT_EQ(target.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        EXPECT_EQ(beeps.count(), c.beeps);
    }
}

TEST_F(MenuCommands, CloseTheFrontWindow)
{
    struct Case {
        const char *name;
        const char *front;
        bool quitting;
        const char *call;
        int beeps;
    } const cases[] = {
        {"main window", "WinMain", false, "MngFenetr WinMain 0", 0},
        {"history window", "WinLog", false, "MngFenetr WinLog 0", 0},
        {"a satellite in front", "", false, nullptr, 1},
        {"the quit under way", "WinMain", true, nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock, beep counter and error capture are created per row, so counts and errors
        // start at zero for each case.
        testsupport::ScopedVirtualClock clock;
        testsupport::BeepCounter beeps;
        testsupport::ErrorCapture errors;
        FakeTarget target;
        target.state = idle();
        // With the toggle on, the WinLog row names a window that is shown.
        target.state.historyToggleOn = true;
        target.state.NomFenetrFront = QString::fromLatin1(c.front);
        target.state.DrapOkQuit = c.quitting;
        menus::MenuBar1 menus(target);
        EXPECT_TRUE(menus._WinFermer_Action());
        EXPECT_EQ(target.calls, c.call ? QStringList{QLatin1String(c.call)} : QStringList());
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_TRUE(errors.texts.isEmpty());
    }
}

TEST_F(MenuCommands, HelpDialog)
{
    struct Case {
        int answer;
        QStringList calls;
    } const cases[] = {
        {1, {QStringLiteral("showAbout")}},
        {2, {}},
        {0, {}},
        {3, {QStringLiteral("openUrl ") + menus::MenuBar1::faqUrl().toString()}},
    };
    EXPECT_TRUE(menus::MenuBar1::faqUrl().toString().startsWith(QLatin1String("https://")));
    EXPECT_TRUE(menus::MenuBar1::faqUrl().toString().endsWith(QLatin1String("/Zelq/PgAide/Quillamorant_FAQ.html")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // DialogCapture is given the row's answer and records the request instead of showing a
        // box; exactly one request is expected.
        testsupport::DialogCapture dialogs({c.answer});
        FakeTarget target;
        target.state = idle();
        menus::MenuBar1 menus(target);
        EXPECT_TRUE(menus._AideAide_Action());
        ASSERT_EQ(dialogs.requests.size(), 1);
        const Fncts::DialogBoxRequest &r = dialogs.requests.first();
        const QStringList lines = r.message.split(u'\n');
        // Four lines: the help notice, a pointer to the About item, a line holding one space, and
        // a build line built from TypeCompil and a fixed stamp whose spaces are no-break spaces.
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("L'aide n'est pas disponible pour Quillamorant."));
        EXPECT_EQ(lines[1], QStringLiteral("Veuillez lire “") + Localisation::Menu_AppleApropos() + QStringLiteral("”."));
        EXPECT_EQ(lines[2], QStringLiteral(" "));
        EXPECT_EQ(lines[3], QStringLiteral("Cette version a été compilée pour ") + Fncts::TypeCompil()
                                + QStringLiteral(" le 2024-04-19\u00A017:20\u00A0CET."));
        EXPECT_TRUE(r.explanation.isEmpty());
        EXPECT_EQ(r.actionCaption, Localisation::Btn_LireAbout());
        EXPECT_EQ(r.cancelCaption, Localisation::Btn_Fermer());
        EXPECT_EQ(r.alternateCaption, Localisation::Btn_FAQ());
        EXPECT_EQ(r.iconKind, Fncts::DialogIcon::Information);
        EXPECT_EQ(target.calls, c.calls);
    }
}

TEST_F(MenuCommands, ExitAndEditingCommands)
{
    FakeTarget target;
    target.state = idle();
    menus::MenuBar1 menus(target);
    QMainWindow window;
    auto *field = new QLineEdit(&window);
    window.setCentralWidget(field);
    showWithBar(window, menus);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);

    // Exit asks for the quit in every state, also while a job runs.
    setFlags(false, false, true);
    target.state.fetchRunning = true;
    menus.item(QStringLiteral("FichierQuitter"))->trigger();
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("quitApplication")});

    field->setText(QStringLiteral("abc def"));
    // The editing items act on the focused field. Select All then Clear empties it, and Undo
    // brings the text back, so Clear goes through the field's own undo.
    menus.item(QStringLiteral("EditSelectAll"))->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("abc def"));
    menus.item(QStringLiteral("EditClear"))->trigger();
    EXPECT_EQ(field->text(), QString());
    menus.item(QStringLiteral("EditUndo"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("abc def"));

    // A read-only field is not changed.
    field->setReadOnly(true);
    field->selectAll();
    menus.item(QStringLiteral("EditClear"))->trigger();
    menus.item(QStringLiteral("EditCut"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("abc def"));

    // A list copies its current row and selects all its rows, as with the
    // keys alone.
    auto *list = new QListWidget(&window);
    // setCentralWidget deletes the previous central widget, so field must not be used after this
    // line.
    window.setCentralWidget(list);
    list->addItems({QStringLiteral("first"), QStringLiteral("second")});
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setCurrentRow(1);
    list->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    // Clearing first keeps the check from passing on text left on the clipboard before the copy.
    QApplication::clipboard()->clear();
    menus.item(QStringLiteral("EditCopy"))->trigger();
    // Only the current row's text is copied, even though the list allows extended selection.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("second"));
    menus.item(QStringLiteral("EditSelectAll"))->trigger();
    EXPECT_EQ(list->selectedItems().size(), 2);
}

} // namespace
