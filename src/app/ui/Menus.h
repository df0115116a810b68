#pragma once
// The program's menus: File, Edit, Window and Help.
//
// One set of QActions serves every window that shows the menu bar (the main
// window and the history window): an item disabled or checked in one window
// is disabled or checked in the other. Each window asks for a bar of its own
// (createBar), whose menus hold the shared actions.
//
// Eleven items are enabled by the program from the interface flags and the
// job state (menuEnabling). Their states are recomputed when a menu opens,
// when a key press may be about to reach a shortcut, and whenever the
// program calls refresh() after changing one of the inputs; and every
// handler computes its condition again before it acts, so a shortcut never
// runs a command that the current state disables.
//
// The handlers hand the commands to the rest of the program through
// MenuTarget, implemented by the application shell (tests use a fake).
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace menus {

// The items that the program enables itself, in the order the enabling sets
// them.
enum class Item : int {
    Fich_Relever,
    Fich_Purger,
    FichierStop,
    ApplePrefs,
    WinTteFenPplan,
    WinFermer,
    WinProgMenu,
    WinLogMenu,
    AideAide,
    AppleAPropos,
    AppleVMaJ,
};
inline constexpr int kItemCount = 11;

// The item's name in the bar.
QString itemName(Item item);

// What the enabling reads of the program besides Fncts's flags.
struct MenuState {
    bool fetchRunning = false;     // WinMain.BtnReleverMessOn
    bool purgeRunning = false;     // WinMain.BtnSupprMessOn
    int NbSpam = 0;                // rows marked spam
    bool PasQuitQdClose = false;   // closing the main window only hides it
    bool mainWindowVisible = false;
    bool historyToggleOn = false;  // the history window is shown (SegButtAffLog)
    QString NomFenetrFront;        // "WinMain", "WinLog" or "" (a satellite)
    bool DrapOkQuit = false;       // the quit is under way
};

// Every input of the enabling.
struct MenuInputs {
    bool DrapMenu = false;    // the interface is free
    bool DrapDiagBox = false; // one of the program's dialogs is open
    bool AinitProg = false;   // start-up finished, the quit not begun
    MenuState state;

    // The current flags with state.
    static MenuInputs current(const MenuState &state);
};

struct MenuEnabling {
    std::array<bool, kItemCount> enabled{};
    // The Window items may be used (and the check marks recomputed).
    bool windowCondition = false;

    bool operator[](Item item) const { return enabled[static_cast<int>(item)]; }
};

// The enabled state of the eleven items for these inputs.
MenuEnabling menuEnabling(const MenuInputs &in);

// The Window menu's check marks.
enum class FrontWindow { None, Main, History };
// Which window's item carries the mark; no value while start-up has not
// finished or the quit has begun (the marks are then left as they are).
std::optional<FrontWindow> checkedWindow(const MenuInputs &in);

// What the menu commands call in the rest of the program. Main thread only.
class MenuTarget {
public:
    virtual ~MenuTarget() = default;

    // The state the enabling reads, now.
    virtual MenuState menuState() const = 0;

    // ---- Commands --------------------------------------------------------------
    // The fetch command (tag 0: the included accounts) and the purge command.
    virtual void BevBtnRelAct(int tag, bool automatic) = 0;
    virtual void BevBtnPurgAct(bool automatic) = 0;
    // The emergency stop of the running job.
    virtual void TraitArretUrg() = 0;
    // Shows the preferences window modally; returns once it has closed.
    virtual void showPreferences() = 0;
    // Shows (show) or closes a window by name: "WinMain" or "WinLog".
    virtual void MngFenetr(const QString &name, bool show) = 0;
    // Shows the main window, also when hidden, and brings it to the front.
    virtual void showMainWindow() = 0;
    // Shows the history window, creating it when needed, in front.
    virtual void showHistoryWindow() = 0;
    // Sends the update request; its answer comes later.
    virtual void sendUpdateRequest() = 0;
    // The application's quit (the Exit item): every window is asked to
    // close as for a quit of the system.
    virtual void quitApplication() = 0;

    // ---- With a default ------------------------------------------------------
    // The modifier keys held now.
    virtual Qt::KeyboardModifiers keyboardState() const;
    // Brings every visible window to the front, in their order.
    virtual void bringAllToFront();
    // Shows the About window modally; returns once it has closed.
    virtual void showAbout();
    // Opens an address with the desktop (the FAQ page, the data folder).
    virtual void openUrl(const QUrl &url);
};

// The menu bar's actions and their handlers.
class MenuBar1 : public QObject {
    Q_OBJECT
public:
    // target must outlive the menus.
    explicit MenuBar1(MenuTarget &target, QObject *parent = nullptr);
    ~MenuBar1() override;

    // A new bar for window holding the four menus with the shared actions.
    // The caller installs it (QMainWindow::setMenuBar takes it over).
    QMenuBar *createBar(QWidget *window = nullptr);

    // The action of that name (items and separators), or nullptr.
    QAction *item(const QString &name) const;
    QAction *item(Item item) const;
    // The menu of that name in bar, or nullptr.
    static QMenu *menu(const QMenuBar *bar, const QString &name);

    // The menu-bar-selected event: sets the eleven items and, when the
    // Window items are usable, the check marks.
    void Event_MenuBarSelected();
    // Recomputes the eleven items' enabled states from the current inputs.
    // The program calls it wherever it changes one of them.
    void refresh();
    // The check marks of the Window menu from the current inputs.
    void CheckWinMenu();
    // Clears the check mark of WinProgMenu or WinLogMenu (a window was
    // minimised or hidden).
    void uncheck(Item item);

    // ---- Handlers: each answers true (the command was taken), also when its
    // item is disabled and nothing was done.
    bool _Fich_Relever_Action();
    bool _Fich_Purger_Action();
    bool _FichierStop_Action();
    bool _ApplePrefs_Action();
    bool _WinTteFenPplan_Action();
    bool _WinFermer_Action();
    bool _WinProgMenu_Action();
    bool _WinLogMenu_Action();
    bool _AideAide_Action();
    bool _AppleAPropos_Action();
    bool _AppleVMaJ_Action();

    // The FAQ page opened from the help dialog.
    static QUrl faqUrl();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    QAction *addAction(const char *menu, const QString &name, const QString &caption,
                       const QKeySequence &shortcut = {});
    void addSeparator(const char *menu, const QString &name);
    // The guard of every handler: the enabling computed again now; true
    // when the item is enabled.
    bool guard(Item item);
    MenuInputs inputsNow() const;
    // The standard editing command on the focused control.
    void editCommand(const QString &name);

    MenuTarget &target_;
    // Every action in bar order, with its menu's name.
    QList<QPair<QString, QAction *>> actions_;
    std::array<QAction *, kItemCount> items_{};
    // An editing command is handing its key to the focused control.
    bool sendingKey_ = false;
};

} // namespace menus
