/*
 * Builds and wires the application shell around mainwindow::MainController. Event_Opening prepares
 * the encodings and tables. openMainWindow then creates the controller and, on it, the counter
 * windows, menus, update check, preference and history links, replies and history window, and
 * connects enabling changes, the history toggle and activation changes. Many other methods forward
 * to one of these parts and return without effect while it does not exist yet. Reopen requests
 * wait until start-up has finished, then go through Event_Activated and Event_AppleEventReceived.
 * The destructor takes the parts down in a fixed order, with the controller last.
 */
#include "app/ui/App.h"

#include "app/ui/EndNow.h"
#include "app/ui/Replies.h"
#include "app/ui/PrefsLinks.h"
#include "app/ui/HistoryLinks.h"
#include "app/UpdateCheck.h"
#include "app/ui/WinInfos.h"
#include "app/ui/WinPassword.h"
#include "classify/WordListEditing.h"
#include "mainwindow/MailApp.h"
#include "mainwindow/Options.h"
#include "mainwindow/ui/Satellites.h"
#include "mainwindow/ui/WinMain.h"
#include "platform/InternalError.h"
#include "platform/TickClock.h"
#include "prefswindow/ui/WinPrefs.h"
#include "store/AppChecks.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/Placement.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

namespace {

// The reopen handler acts only this long after the last activation.
constexpr qint64 kReopenAfterActivationTicks = 10;
// A reopen request that comes during start-up looks again this often.
constexpr int kReopenWaitMs = 100;

} // namespace

// What the counter windows ask of the main window: its counter toggle, the
// fetch of the included accounts and showing it.
class App::CounterLinks final : public counters::CounterHost {
public:
    // Keeps a reference to the controller, so it must be destroyed before the controller; the
    // destructor's order ensures this.
    explicit CounterLinks(mainwindow::MainController &main) : main_(main) {}
    bool counterToggle() const override { return main_.model().SegButtCpteMess; }
    void setCounterToggle(bool on) override { main_.model().setToggle(WinMainModel::Toggle::CpteMess, on); }
    void BevBtnRelAct(int tag, bool automatic) override { main_.engine().BevBtnRelAct(tag, automatic); }
    void showMainWindow() override { main_.showMainWindow(); }

private:
    mainwindow::MainController &main_;
};

App::App() = default;

// Users go before what they use: counters_ hold *counterLinks_, and history_ holds *historyLinks_,
// so each is reset before the links it holds.
App::~App()
{
    // The shell's parts talk to the main window: they go first.
    endNow_.reset();
    replies_.reset();
    prefsLinks_.reset();
    history_.reset();
    historyLinks_.reset();
    update_.reset();
    counters_.reset();
    counterLinks_.reset();
    menus_.reset();
    controller_.reset();
}

void App::Event_Opening()
{
    Fncts::DefAppEncod = platform::encodingUtf8();
    Fncts::AlocaleProg.reset();
    DrapEventEnCours = false;
    DefMailEncod = platform::encodingUtf16();
    CreerEncodTab();
    CreerTabCodes();
    // The first call cleans the encoding list; later steps read it cleaned.
    CreerEncodPopup(nullptr);
}

void App::openMainWindow(mainwindow::MainController::Options options)
{
    // A second call does nothing: the controller and its parts are made only once.
    if (controller_)
        return;
    controller_ = std::make_unique<mainwindow::MainController>(settings, *this, DefMailEncod, *this,
                                                               std::move(options));
    // counterLinks_ must exist before counters_, which receives a reference to it.
    counterLinks_ = std::make_unique<CounterLinks>(*controller_);
    counters_ = std::make_unique<counters::CounterWindows>(controller_->model(), settings, controller_->engine().state(),
                                                           controller_->state().views, controller_->satellites(),
                                                           *counterLinks_);
    menus_ = std::make_unique<menus::MenuBar1>(*this);
    // The menus follow the enabling like every control.
    QObject::connect(&controller_->state().views.interface, &InterfaceState::enablingChanged, controller_.get(),
                     [this] { menusChanged(); });
    // Made without a parent; the unique_ptr alone owns it.
    update_ = std::make_unique<updatecheck::UpdateCheck>();
    prefsLinks_ = std::make_unique<PrefsLinks>(*this);
    mainwindow::WinMain &win = controller_->window();
    win.setMenuBar(menus_->createBar(&win));
    replies_ = std::make_unique<Replies>(*controller_, settings, replyState);
    historyLinks_ = std::make_unique<HistoryLinks>(*this);
    history_ = std::make_unique<historyui::HistoryWindow>(controller_->history(), settings, controller_->model(), *this,
                                                          controller_->state().views.mainWindow, *historyLinks_);
    // Pressing the toggle shows or closes the history window, then WrkArrSegButBugF is run on the
    // main window.
    QObject::connect(win.control<QAbstractButton>("SegButtAffLog"), &QAbstractButton::clicked, controller_.get(),
                     [this](bool on) {
                         history_->SegButtAffLog_Pressed(on);
                         Fncts::WrkArrSegButBugF(&controller_->window());
                     });
    // The controller is the connection's context, so activation events stop reaching App once the
    // controller is gone.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, controller_.get(),
                         [this](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 Event_Activated();
                             else
                                 Event_Deactivated();
                         });
    }
    // The controller's own opening comes last, once every part it may call exists.
    controller_->Event_Opening();
}

// ---- The application's events ---------------------------------------------------------

void App::Event_Activated()
{
    if (!controller_)
        return;
    mainwindow::LifeState &life = controller_->life();
    life.AppIsFront = true;
    // The bounce of an open counter window stops.
    if (controller_->model().SegButtCpteMess)
        RefreshCpteMess(1, -1, false);
    // The main window is brought back only after start-up (AinitProg), when it is hidden and the
    // setting allows it.
    if (Fncts::AinitProg && !controller_->window().isVisible() && settings.AutoActivWin)
        controller_->showMainWindow();
    // The time of this activation lets Event_AppleEventReceived ignore a reopen that arrives with
    // it. For example, an activation at tick 500 makes a reopen at tick 510 do nothing, and one at
    // 511 act.
    life.DerAppTicks = platform::tickClock().ticks();
}

void App::Event_Deactivated()
{
    if (controller_)
        controller_->life().AppIsFront = false;
}

bool App::Event_AppleEventReceived(const QString &eventClass, const QString &eventID)
{
    if (!controller_ || !Fncts::AinitProg || eventClass != QLatin1String("aevt") || eventID != QLatin1String("rapp"))
        return false;
    const mainwindow::LifeState &life = controller_->life();
    // Every path returns false.
    if (platform::tickClock().ticks() <= life.DerAppTicks + kReopenAfterActivationTicks)
        return false;
    mainwindow::WinMain &win = controller_->window();
    if (win.isVisible()) {
        // A visible window is hidden only when both settings are on, and an open history window is
        // closed with it.
        if (settings.PasQuitQdClose && settings.AutoHideWin) {
            win.hide();
            settings.WMvisible = false;
            if (controller_->model().SegButtAffLog)
                MngFenetr(QStringLiteral("WinLog"), false);
        }
    } else if (settings.AutoActivWin) {
        controller_->showMainWindow();
    }
    return false;
}

void App::reopenRequest()
{
    // A reopen during quitting is ignored.
    if (!controller_ || controller_->life().DrapOkQuit)
        return;
    if (!Fncts::AinitProg) {
        // Before start-up ends, one timer at a time retries every kReopenWaitMs, so many early
        // requests collapse into one.
        if (!reopenPending_) {
            reopenPending_ = true;
            QTimer::singleShot(kReopenWaitMs, controller_.get(), [this] {
                reopenPending_ = false;
                reopenRequest();
            });
        }
        return;
    }
    // When the program was not in front, Event_Activated stamps DerAppTicks now, so the call that
    // follows falls inside the reopen window and does nothing.
    if (!controller_->life().AppIsFront)
        Event_Activated();
    Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp"));
    // A visible window is brought forward once more.
    if (controller_->window().isVisible())
        controller_->showMainWindow();
}

void App::endNow(int graceMs)
{
    // EndNow is made on the first call with that call's grace, kGraceMs when it is negative. Later
    // calls ignore graceMs and only start it again.
    if (!endNow_)
        endNow_ = std::make_unique<EndNow>(*this, graceMs < 0 ? EndNow::kGraceMs : graceMs);
    endNow_->start();
}

// ---- Shared methods ----------------------------------------------------------------------

QString App::FaireMailAppPath(const QString &path) const
{
    return mainwindow::FaireMailAppPath(path, settings.MailAppPath, mainwindow::applicationsFolderPath());
}

int App::VrifPort(int port, int def)
{
    return store::VrifPort(port, def);
}

int App::VrifSockType(int value, bool tls)
{
    return store::VrifSockType(value, tls);
}

int App::DefVolSon(int volume, bool set)
{
    if (!controller_)
        return 0;
    const int v = controller_->sounds().DefVolSon(volume, set);
    // The volume the sounds report is stored in settings only when it was set.
    if (set)
        settings.VolumeSon = v;
    return v;
}

int App::SelLignListe(const std::function<bool(int)> &isSelected, int nNbre, int lastIndex, bool beep)
{
    return ::SelLignListe(isSelected, nNbre, lastIndex, beep);
}

void App::MngFenetr(const QString &name, bool show)
{
    if (controller_ && name == QLatin1String("WinMain")) {
        if (show)
            controller_->showMainWindow();
        else
            controller_->window().close();
        return;
    }
    if (history_ && name == QLatin1String("WinLog")) {
        if (show)
            history_->show();
        else
            history_->close();
        return;
    }
    // Names other than the two windows, or windows that do not exist yet, are reported.
    platform::reportToAuthors(QStringLiteral("MngFenetr, which Window ? : ") + name);
}

void App::EnableMenuBoutons()
{
    if (controller_)
        controller_->state().updateEnabling();
}

// ---- The counter window ----------------------------------------------------------------------

void App::AffCpteMess(bool global, bool open, bool show, bool refresh)
{
    if (counters_)
        counters_->AffCpteMess(global, open, show, refresh);
}

void App::RefreshCpteMess(int first, int count, bool row)
{
    if (counters_)
        counters_->RefreshCpteMess(first, count, row);
}

// ---- Menus -------------------------------------------------------------------------------------

menus::MenuState App::menuState() const
{
    menus::MenuState s;
    // Without a controller the menus get default state.
    if (!controller_)
        return s;
    const engine::EngineState &st = controller_->engine().state();
    const mainwindow::LifeState &life = controller_->life();
    mainwindow::WinMain &win = controller_->window();
    s.fetchRunning = st.BtnReleverMessOn;
    s.purgeRunning = st.BtnSupprMessOn;
    s.NbSpam = controller_->model().NbSpam;
    s.PasQuitQdClose = settings.PasQuitQdClose;
    s.mainWindowVisible = win.isVisible();
    s.historyToggleOn = controller_->model().SegButtAffLog;
    s.NomFenetrFront = life.NomFenetrFront;
    s.DrapOkQuit = life.DrapOkQuit;
    return s;
}

void App::menusChanged()
{
    if (menus_)
        menus_->refresh();
}

void App::uncheckMainWindowItem()
{
    if (menus_)
        menus_->uncheck(menus::Item::WinProgMenu);
}

void App::BevBtnRelAct(int tag, bool automatic)
{
    if (controller_)
        controller_->engine().BevBtnRelAct(tag, automatic);
}

void App::BevBtnPurgAct(bool automatic)
{
    if (controller_)
        controller_->engine().BevBtnPurgAct(automatic);
}

void App::TraitArretUrg()
{
    if (controller_)
        controller_->engine().TraitArretUrg();
}

void App::showPreferences()
{
    if (prefsLinks_)
        WinPrefs::ShowModal(*prefsLinks_);
}

void App::showMainWindow()
{
    if (controller_)
        controller_->showMainWindow();
}

void App::showHistoryWindow()
{
    if (history_)
        history_->show();
}

void App::closeHistoryWindow()
{
    if (history_)
        history_->close();
}

void App::sendUpdateRequest()
{
    if (update_)
        update_->Send(settings);
}

void App::quitApplication()
{
    if (controller_)
        controller_->quitApplication();
}

void App::showAbout()
{
    // At start-up no window is active yet: the main window is the one in front.
    WinInfos::ShowModal(WinInfos::defaultAddresses(), controller_ ? &controller_->window() : nullptr);
}

void App::showLaunchPassword()
{
    if (!controller_)
        return;
    // The password window is placed from the main window's geometry.
    WinPassword::ShowModal(settings.AppPassW, controller_->model().accounts, controller_->window().geometry());
}
