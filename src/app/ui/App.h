#pragma once
// The application object: created once before any window, it lives until the
// program ends. It carries the text routines and their lists (AppText), the
// settings that belong to the whole program, the methods several windows
// share, and the shell around the main window: the menus, the counter
// windows, the About and launch-password windows and the update check.
//
// Start-up: Event_Opening before any window exists, then openMainWindow,
// which makes the main window hidden and runs its opening; the end of
// start-up follows from the event loop.
#include "app/ui/CounterWindows.h"
#include "app/ui/Menus.h"
#include "history/ui/HistoryWindow.h"
#include "mailtext/AppText.h"
#include "mainwindow/ui/MainController.h"
#include "model/AppSettings.h"
#include "platform/TextEncoding.h"
#include "reply/ReplyQueue.h"

#include <functional>
#include <memory>

namespace updatecheck {
class UpdateCheck;
}

class EndNow;
class Replies;
class PrefsLinks;
class HistoryLinks;

class App : public AppText, public menus::MenuTarget, public mainwindow::ShellPort {
public:
    App();
    ~App() override;

    // The default mail encoding: UTF-16 once the application opened.
    platform::TextEncoding DefMailEncod;
    // A click of the message list is being handled (its re-entrancy guard).
    bool DrapEventEnCours = false;
    // The settings saved in the preferences file (FichLog among them).
    AppSettings settings;
    // The reply queue and the composer's attachments, kept for the whole run.
    reply::ReplyState replyState;

    // Runs once before any window exists. Catches nothing: an exception from
    // one step ends the opening and the later steps are not run.
    void Event_Opening();

    // Makes the main window (hidden), the menus, the counter-window driver
    // and the update check, then runs the main window's opening. Once.
    void openMainWindow(mainwindow::MainController::Options options = {});
    bool mainWindowOpen() const { return controller_ != nullptr; }
    mainwindow::MainController &controller() { return *controller_; }
    menus::MenuBar1 &menuBar() { return *menus_; }
    counters::CounterWindows &counterWindows() { return *counters_; }
    historyui::HistoryWindow &historyWindow() { return *history_; }
    updatecheck::UpdateCheck &updateCheck() { return *update_; }

    // ---- The application's events -----------------------------------------------
    // The program became, or stopped being, the active application.
    void Event_Activated();
    void Event_Deactivated();
    // The platform's request with its class and id: only the reopen request
    // ("aevt", "rapp") is handled, once start-up has ended and more than 10
    // ticks after the last activation: a hidden main window is shown (with
    // AutoActivWin), a visible one hidden (with both PasQuitQdClose and
    // AutoHideWin). Answers false in every case.
    bool Event_AppleEventReceived(const QString &eventClass, const QString &eventID);
    // A later launch on the same data folder asks the program to reopen.
    // As the desktop the program was written for does for a click on its
    // icon, the program is first activated when it is not the active one,
    // then gets the reopen request; its main window, when shown, comes to
    // the front. Before start-up has ended the request waits for its end.
    void reopenRequest();
    // The system asked the program to end now (SIGTERM): see EndNow. A
    // negative grace period is EndNow's own.
    void endNow(int graceMs = -1);

    // ---- Shared methods ---------------------------------------------------------
    // The mail application's path: with a path, its stored form; with the
    // empty text, the absolute path of the stored MailAppPath.
    QString FaireMailAppPath(const QString &path) const;
    // A port within 1..65535, else def.
    static int VrifPort(int port, int def);
    // A TLS type (1, 3, 4, 5; tls true) or SMTP mode (0, 1; tls false),
    // anything else giving 1.
    static int VrifSockType(int value, bool tls);
    // The program's sound volume: with set, volume (80 outside 0..100)
    // for every sound; returns the volume in force.
    int DefVolSon(int volume, bool set);
    // The row an Up (-1) or Down (+1) arrow leads to; nothing is selected.
    static int SelLignListe(const std::function<bool(int)> &isSelected, int nNbre, int lastIndex, bool beep);
    // Shows (show) or closes a window by its name, "WinMain" or "WinLog".
    void MngFenetr(const QString &name, bool show) override;
    // The main window's buttons and fields, the counter window's fetch
    // button and the menus follow the program's state.
    void EnableMenuBoutons();

    // ---- The counter window (App.AffCpteMess, App.RefreshCpteMess) -------------
    void AffCpteMess(bool global, bool open, bool show, bool refresh) override;
    void RefreshCpteMess(int first, int count, bool row);

    // ---- menus::MenuTarget --------------------------------------------------------
    menus::MenuState menuState() const override;
    void BevBtnRelAct(int tag, bool automatic) override;
    void BevBtnPurgAct(bool automatic) override;
    void TraitArretUrg() override;
    void showPreferences() override;
    void showMainWindow() override;
    void showHistoryWindow() override;
    void sendUpdateRequest() override;
    void quitApplication() override;
    void showAbout() override;

    // ---- mainwindow::ShellPort ------------------------------------------------------
    void menusChanged() override;
    void uncheckMainWindowItem() override;
    void showLaunchPassword() override;
    void closeHistoryWindow() override;

private:
    class CounterLinks;

    std::unique_ptr<mainwindow::MainController> controller_;
    std::unique_ptr<CounterLinks> counterLinks_;
    std::unique_ptr<counters::CounterWindows> counters_;
    std::unique_ptr<menus::MenuBar1> menus_;
    std::unique_ptr<HistoryLinks> historyLinks_;
    std::unique_ptr<historyui::HistoryWindow> history_;
    std::unique_ptr<updatecheck::UpdateCheck> update_;
    std::unique_ptr<EndNow> endNow_;
    std::unique_ptr<Replies> replies_;
    std::unique_ptr<PrefsLinks> prefsLinks_;
    bool reopenPending_ = false;
};
