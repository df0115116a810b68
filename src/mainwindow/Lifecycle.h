#pragma once
// The main window's life apart from its widgets: the one gate every close
// and quit passes (with the saves of an orderly quit), and the end of
// start-up (word lists, first use, launch password, automatic fetch or free
// interface, daily update check). Both act on the program's state and reach
// the windows, files and jobs through a port; the window's controller
// implements the ports and tests use fakes.
#include <QDateTime>
#include <QString>

#include <functional>

class WinMainModel;
struct AppSettings;
class MessageList;

namespace mainwindow {

// The application object's run-time state that the window's life shares
// with the menus, the satellites and the counter windows.
struct LifeState {
    // The quit was accepted and the state stored: every window may close.
    bool DrapOkQuit = false;
    // The close under way must end the program, not hide the window.
    bool DrapTimerFVM = false;
    // A quit of the application (menu, system, logout) is being handled.
    bool appQuitting = false;
    // The system asked the program to end and its time is up: a held
    // interface no longer refuses the close (the saves are still made).
    bool endNow = false;
    // "WinMain", "WinLog", or "" for a satellite window.
    QString NomFenetrFront;
    // The program is the active application.
    bool AppIsFront = false;
    // Tick count of the last activation.
    qint64 DerAppTicks = 0;
};

// ---- The close gate -------------------------------------------------------------------

// What the gate does to the windows and the files, in the order it does it.
class CloseGatePort {
public:
    virtual ~CloseGatePort() = default;
    // Hides the main window and clears its Window-menu check mark.
    virtual void hideMainWindow() = 0;
    virtual bool counterToggle() const = 0;
    virtual bool historyToggle() const = 0;
    // The details and session windows' places ("left,top,width,height"),
    // each window made hidden when it does not exist yet.
    virtual QString detailsPlace() = 0;
    virtual QString socketPlace() = 0;
    virtual void DicosSauver() = 0;
    virtual void closeHistoryWindow() = 0;
    // Closes the counter window when toggleOn (App.AffCpteMess with the
    // current kind and no show or refresh request).
    virtual void closeCounterWindow(bool toggleOn) = 0;
    virtual void HistSauver() = 0;
    virtual void PrefsSauver() = 0;
    // The controls follow the interface flag, now held for good.
    virtual void EnableMenuBoutons() = 0;
    // Starts the single-shot quit timer (10 ms).
    virtual void startTimerQuit() = 0;
};

enum class CloseCase {
    QuitAccepted,  // the quit was accepted earlier: the window may close
    FrameworkQuit, // the application's quit, turned into the quit timer
    Hidden,        // closing only hides the main window
    Held,          // the interface is held: refused with a beep
                   // (unless endNow: the close is then accepted)
    Accepted,      // the state is stored and the quit begins
};

// The main window's close request. Answers true when the close is refused
// (the window stays); the case taken is left in taken when given.
bool CancelClosing(bool appQuitting, LifeState &life, AppSettings &settings, CloseGatePort &port,
                   CloseCase *taken = nullptr);

// ---- The end of start-up ----------------------------------------------------------------

// What the end of start-up asks of the windows and the jobs.
class StartupPort {
public:
    virtual ~StartupPort() = default;
    // The fetch button's idle look.
    virtual void InitBevButtRel() = 0;
    // Loads both word lists; false when an existing file could not be read
    // (the user was told and the program must end without saving).
    virtual bool DicosCharger() = 0;
    // The main window's tooltips follow the tooltip switch.
    virtual void AffMasqHelpTag() = 0;
    // The mail-application field for the stored MailAppPath (the stored
    // default is named once the desktop has answered, without waiting).
    virtual void showMailApp(const QString &MailAppPath) = 0;
    // The details window's status, spam count and its tooltip, and sign.
    virtual void fillDetails(const QString &fin, const QString &nbSpam, const QString &nbSpamHelpTag,
                             const QString &sign) = 0;
    virtual void showDetails() = 0;
    virtual void showMainWindow() = 0;
    virtual void uncheckMainWindowItem() = 0;
    // Modal windows: each returns once it has closed.
    virtual void showAbout() = 0;
    virtual void showLaunchPassword() = 0;
    // The preferences window, in which a new user sets up the accounts.
    virtual void showPreferences() = 0;
    // Closes the main window through its close gate.
    virtual void closeMainWindow() = 0;
    virtual void ChgTimerRelAuto() = 0;
    // A fetch of the included accounts, started automatically.
    virtual void startAutomaticFetch() = 0;
    virtual void EnableMenuBoutons() = 0;
    // The message list sorted by "No", ascending.
    virtual void sortByNo() = 0;
    virtual void focusLinesField() = 0;
    // Sends the update request (its answer comes later).
    virtual void sendUpdateRequest() = 0;
};

// Whole days since 1970-01-01 00:00 UTC, rounded down.
qint64 dayNumber(const QDateTime &date);

// WinMain.FinWMopen, run once from the request timer: text is "True" at
// first use (the preferences held no account).
void FinWMopen(const QString &text, LifeState &life, AppSettings &settings, const WinMainModel &model,
               StartupPort &port);

// ---- Small services -------------------------------------------------------------------

// WinMain.SiLignesSel: with exactlyOne false, whether row is a message row;
// with exactlyOne true, whether exactly one message row is selected (row is
// then not used).
bool SiLignesSel(const MessageList &list, int NbTousMess, int row, bool exactlyOne);

} // namespace mainwindow
