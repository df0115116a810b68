#pragma once
// The running program's main window and its life: the program's state
// (MainState) with the main window over it and the windows beside it, and
// the window's life: its opening (the screen check, the data folder, the
// preferences and the history), the end of start-up, the one close gate
// through which every close and quit passes, the window's keys,
// activation and moves, and the bottom bar's toggles.
//
// What belongs to the application shell (menus, counter windows, the About
// and launch-password windows, the update check) is reached through
// ShellPort, which the application object implements.
#include "mainwindow/Lifecycle.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ui/Desktop.h"

#include <QObject>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>

namespace pop3ui {
class WinDetails;
}

namespace mainwindow {

class Satellites;
class WinMain;

// What the window's life needs of the application shell. Main thread only.
class ShellPort {
public:
    virtual ~ShellPort() = default;
    // The counter window (App.AffCpteMess).
    virtual void AffCpteMess(bool global, bool open, bool show, bool refresh) = 0;
    // The menus' inputs other than the enabling changed (the front window,
    // the main window's visibility).
    virtual void menusChanged() = 0;
    // The Window menu's item of the main window loses its check mark.
    virtual void uncheckMainWindowItem() = 0;
    // Modal windows: each returns once it has closed.
    virtual void showAbout() = 0;
    virtual void showLaunchPassword() = 0;
    virtual void showPreferences() = 0;
    // Sends the update request in the mode Fncts::AlertVerAjour holds.
    virtual void sendUpdateRequest() = 0;
    // Closes the history window (during the quit).
    virtual void closeHistoryWindow() = 0;
};

class MainController final : public QObject, private CloseGatePort, private StartupPort {
public:
    struct Options : MainState::Options {
        // Claims the data folder for this copy of the program, once it is
        // chosen; false: another copy runs on it, and this one ends
        // without reading or writing anything.
        std::function<bool()> claimDataFolder;
    };

    // Everything given must outlive the controller. The main window is
    // made hidden; nothing is read until Event_Opening.
    MainController(AppSettings &settings, const AppText &app, const platform::TextEncoding &DefMailEncod,
                   ShellPort &shell, Options options = {});
    ~MainController() override;
    MainController(const MainController &) = delete;
    MainController &operator=(const MainController &) = delete;

    MainState &state() { return *state_; }
    WinMainModel &model() { return state_->wm; }
    engine::Engine &engine() { return state_->engine; }
    SoundBox &sounds() { return state_->sounds; }
    history::History &history() { return state_->history; }
    WinMain &window() { return *win_; }
    Satellites &satellites() { return *satellites_; }
    pop3ui::WinDetails &details();
    Desktop &desktop() { return desktop_; }
    LifeState &life() { return life_; }
    const LifeState &life() const { return life_; }
    AppSettings &settings() { return settings_; }

    // The screen the size check reads (the primary screen unless a test
    // sets another).
    std::function<QSize()> screenSize;
    // Ends the event loop once the quit is done (tests replace it).
    std::function<void()> exitProgram;

    // ---- The window's life ---------------------------------------------------------
    // The main window's opening: the start values, the screen check, the
    // data folder, the preferences and the history, then the end of
    // start-up posted to the request timer. On a fatal path the user is
    // told and the window closes, which ends the program without a save.
    void Event_Opening();
    // WinMain.FinWMopen, run by the request timer.
    void FinWMopen(const QString &text);
    // The application's quit (File > Quit, the system, a logout): every
    // window is asked to close, the main window first, whose gate turns the
    // quit into its own close 10 ms later.
    void quitApplication();
    // The event loop ends without the program's own quit: the state is
    // stored as by an accepted close, unless the interface is held.
    void aboutToQuit();
    // The main window's close request: true refuses.
    bool Event_CancelClosing();
    void TimerQuit_Action();
    // Shows the main window and brings it to the front.
    void showMainWindow() override;

    // The main window's own events.
    bool KeyDown(const QString &key);
    void Activated();
    void Moved();
    void Minimized();
    // The counter toggle, after a press flipped it.
    void SegButtCpteMess_Pressed(bool on);

private:
    void fatalOpening(const QString &reason);

    // ---- CloseGatePort ---------------------------------------------------------------
    void hideMainWindow() override;
    bool counterToggle() const override;
    bool historyToggle() const override;
    QString detailsPlace() override;
    QString socketPlace() override;
    void DicosSauver() override;
    void closeHistoryWindow() override;
    void closeCounterWindow(bool toggleOn) override;
    void HistSauver() override;
    void PrefsSauver() override;
    void EnableMenuBoutons() override;
    void startTimerQuit() override;

    // ---- StartupPort -----------------------------------------------------------------
    void InitBevButtRel() override;
    bool DicosCharger() override;
    void AffMasqHelpTag() override;
    void showMailApp(const QString &MailAppPath) override;
    void fillDetails(const QString &fin, const QString &nbSpam, const QString &nbSpamHelpTag,
                     const QString &sign) override;
    void showDetails() override;
    void uncheckMainWindowItem() override;
    void showAbout() override;
    void showLaunchPassword() override;
    void showPreferences() override;
    void closeMainWindow() override;
    void ChgTimerRelAuto() override;
    void startAutomaticFetch() override;
    void sortByNo() override;
    void focusLinesField() override;
    void sendUpdateRequest() override;

    AppSettings &settings_;
    ShellPort &shell_;
    LifeState life_;
    Desktop desktop_;
    std::unique_ptr<MainState> state_;
    std::unique_ptr<WinMain> win_;
    std::unique_ptr<Satellites> satellites_;
    QTimer timerQuit_;
    std::function<bool()> claimDataFolder_;
};

} // namespace mainwindow
