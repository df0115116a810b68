#pragma once
// The running program's main window and everything that lives as long as
// it: the main window's model and the window over it, the fetch and purge
// engine, the details and session windows, the word-list files, the
// preferences store, the sounds and the deleted-mail history. It carries
// the window's life: its opening (the screen check, the data folder, the
// preferences and the history), the end of start-up, the one close gate
// through which every close and quit passes, the window's keys, activation
// and moves, the satellite toggles, and what the jobs ask of the windows.
//
// What belongs to the application shell (menus, counter windows, the About
// and launch-password windows, the update check, the volume) is reached
// through ShellPort, which the application object implements.
#include "classify/WordLists.h"
#include "jobs/Engine.h"
#include "history/History.h"
#include "mainwindow/Lifecycle.h"
#include "mainwindow/Sounds.h"
#include "model/WinMainModel.h"
#include "pop3/EnginePorts.h"
#include "pop3/ui/SatelliteHost.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

class AppText;
struct AppSettings;

namespace store {
class PrefsStore;
}

namespace pop3ui {
class SessionWindows;
class WinDetails;
}

namespace mainwindow {

class WinMain;

// What the window's life needs of the application shell. Main thread only.
class ShellPort {
public:
    virtual ~ShellPort() = default;
    // The counter window (App.AffCpteMess, App.RefreshCpteMess); its fetch
    // button follows the interface flag while it is open.
    virtual void AffCpteMess(bool global, bool open, bool show, bool refresh) = 0;
    virtual void RefreshCpteMess(int first, int count, bool row) = 0;
    virtual void setCounterFetchEnabled(bool enabled) = 0;
    // The menus' enabling inputs changed.
    virtual void menusChanged() = 0;
    // The Window menu's item of the main window loses its check mark.
    virtual void uncheckMainWindowItem() = 0;
    // Modal windows: each returns once it has closed.
    virtual void showAbout() = 0;
    virtual void showLaunchPassword() = 0;
    // Sends the update request in the mode Fncts::AlertVerAjour holds.
    virtual void sendUpdateRequest() = 0;
};

class MainController final : public QObject,
                             public engine::MainWindowPort,
                             public engine::DetailsPort,
                             public engine::SessionWindowPort,
                             public pop3ui::SatelliteHost,
                             private CloseGatePort,
                             private StartupPort {
public:
    struct Options {
        engine::Pacing pacing = engine::Pacing::product();
        // Makes the POP3 clients; empty: the real client over TLS sockets.
        engine::ClientFactory clientFactory;
        // The sound the program beeps with: it takes the program's volume.
        SoundBox::SoundPtr beepSound;
        // Asked once the data folder is chosen, before anything is read
        // from it; false: another copy of the program runs on that folder,
        // and this one ends at once, reading and saving nothing. Empty:
        // nothing is asked.
        std::function<bool()> claimDataFolder;
    };

    // Everything given must outlive the controller. The main window is
    // made hidden; nothing is read until Event_Opening.
    MainController(AppSettings &settings, const AppText &app, const platform::TextEncoding &DefMailEncod,
                   ShellPort &shell, Options options);
    MainController(AppSettings &settings, const AppText &app, const platform::TextEncoding &DefMailEncod,
                   ShellPort &shell);
    ~MainController() override;
    MainController(const MainController &) = delete;
    MainController &operator=(const MainController &) = delete;

    WinMainModel &model() { return wm_; }
    WinMain &window() { return *win_; }
    engine::Engine &engine() { return *engine_; }
    // The details window, made hidden at its first use.
    pop3ui::WinDetails &details();
    pop3ui::SessionWindows &sessions() { return *sessions_; }
    SoundBox &sounds() { return sounds_; }
    history::History &history() { return history_; }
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
    void FinWMopen(const QString &text) override;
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
    // App.EnableMenuBoutons: the main window's controls, the counter
    // window's fetch button and the menus follow the program's state.
    void EnableMenuBoutons() override;
    // Shows the main window and brings it to the front.
    void showMainWindow() override;

    // The main window's own events.
    bool KeyDown(const QString &key);
    void Activated();
    void Moved();
    void Minimized();
    // The details and session windows follow the main window.
    void followMainWindow();

    // The bottom bar's toggles, after a press flipped them.
    void SegButtDetails_Pressed(bool on);
    void SegButtCpteMess_Pressed(bool on);
    void SegButtConnect_Pressed(bool on);

    // ---- engine::MainWindowPort ----------------------------------------------------
    void setInfos(const QString &text) override;
    void RefreshPtitRond() override;
    void setListScrollPosition(int row) override;
    void setSortIndicator(int column, bool ascending) override;
    void sortMessageList(int column, bool ascending) override;
    void focusMessageList() override;
    void clearSourcePane() override;
    bool altKeyDown() const override;
    bool ctrlKeyDown() const override;
    void JouerSon(const QString &name, bool wait) override;
    QString fetchButtonCaption() const override;
    void setFetchButtonCaption(const QString &caption) override;
    bool menuArrowVisible() const override;
    void setMenuArrowVisible(bool visible) override;
    void setPurgeButtonCaption(const QString &caption) override;
    void setProgressWheelVisible(bool visible) override;
    void fieldChanged(Field field) override;
    bool appIsFront() const override;
    void RefreshCpteMess(int first, int count, bool row) override;
    QString mailAppAbsolutePath() const override;
    void openWithSystem(const platform::FileItem &item) override;

    // ---- engine::DetailsPort ---------------------------------------------------------
    void setEditFieldCpte(const QString &text) override;
    void setIDs(const QString &sent, const QString &received) override;
    void setTestSign(const QString &text, const QColor &color) override;
    void setStaticTextFin(const QString &text) override;

    // ---- engine::SessionWindowPort ---------------------------------------------------
    void showSessionWindow() override;
    void recreateSessionWindow() override;

    // ---- pop3ui::SatelliteHost -------------------------------------------------------
    QRect mainWindowGeometry() const override;
    bool appQuitting() const override { return life_.appQuitting; }
    bool DrapOkQuit() const override { return life_.DrapOkQuit; }
    void startTimerQuit() override;
    void switchToggleOff(pop3ui::Satellite which) override;
    void TraitArretUrg() override;
    void setNomFenetrFront(const QString &name) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wireWindow();
    void fatalOpening(const QString &reason);
    // The enabling once the event loop comes back (a burst of changes is
    // applied once).
    void scheduleEnabling();
    void showFetchMenu(const QPoint &at);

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

    // ---- StartupPort -----------------------------------------------------------------
    void InitBevButtRel() override;
    bool DicosCharger() override;
    void AffMasqHelpTag() override;
    void showMailAppPath(const QString &path) override;
    void fillDetails(const QString &fin, const QString &nbSpam, const QString &nbSpamHelpTag,
                     const QString &sign) override;
    void showDetails() override;
    void uncheckMainWindowItem() override;
    void showAbout() override;
    void showLaunchPassword() override;
    void closeMainWindow() override;
    void ChgTimerRelAuto() override;
    void startAutomaticFetch() override;
    void sortByNo() override;
    void focusLinesField() override;
    void sendUpdateRequest() override;

    AppSettings &settings_;
    const AppText &app_;
    ShellPort &shell_;
    LifeState life_;
    WinMainModel wm_;
    engine::FetchWorkerLink link_;
    std::unique_ptr<WinMain> win_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<pop3ui::SessionWindows> sessions_;
    std::unique_ptr<pop3ui::WinDetails> details_;
    std::unique_ptr<store::PrefsStore> prefs_;
    WordListFiles dicos_;
    SoundBox sounds_;
    history::History history_;
    std::function<bool()> claimDataFolder_;
    bool enablingPending_ = false;
};

} // namespace mainwindow
