#include "mainwindow/ui/MainController.h"

#include "mainwindow/MailApp.h"
#include "mainwindow/ui/Satellites.h"
#include "mainwindow/ui/WinMain.h"
#include "model/AppSettings.h"
#include "platform/InternalError.h"
#include "pop3/ui/WinDetails.h"
#include "pop3/ui/WinSocket.h"
#include "store/DataFolder.h"
#include "store/DataFolderMove.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/DialogGuard.h"
#include "toolkit/ui/Placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace mainwindow {

namespace {

constexpr char16_t kEsc = 27;
constexpr char16_t kTab = 9;
// The screen must exceed the window's minimum size by this much each way.
constexpr int kScreenMargin = 60;
constexpr int kQuitTimerMs = 10;

} // namespace

MainController::MainController(AppSettings &settings, const AppText &app, const platform::TextEncoding &DefMailEncod,
                               ShellPort &shell, Options options)
    : settings_(settings), shell_(shell), desktop_(life_, settings),
      claimDataFolder_(std::move(options.claimDataFolder))
{
    screenSize = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->size() : QSize();
    };
    exitProgram = [] { QCoreApplication::exit(0); };
    state_ = std::make_unique<MainState>(settings, app, DefMailEncod, desktop_, desktop_, kMinimumSize,
                                         std::move(options));
    win_ = std::make_unique<WinMain>(*state_);
    desktop_.setMainWindow(win_.get());
    satellites_ = std::make_unique<Satellites>(*state_, life_, *win_);
    satellites_->quitTimer = [this] { startTimerQuit(); };
    satellites_->frontChanged = [this] { shell_.menusChanged(); };
    state_->engine.onStartup = [this](const QString &text) { FinWMopen(text); };

    WinMainHooks &h = win_->hooks;
    h.CancelClosing = [this] { return Event_CancelClosing(); };
    h.KeyDown = [this](const QString &key) { return KeyDown(key); };
    h.Activated = [this] { Activated(); };
    h.Moved = [this] { Moved(); };
    h.Minimized = [this] { Minimized(); };
    connect(win_->control<QAbstractButton>("SegButtCpteMess"), &QAbstractButton::clicked, this,
            [this](bool on) { SegButtCpteMess_Pressed(on); });
    timerQuit_.setSingleShot(true);
    timerQuit_.setInterval(kQuitTimerMs);
    connect(&timerQuit_, &QTimer::timeout, this, [this] { TimerQuit_Action(); });

    // A dialog or a modal window leaves the controls as they are while it is
    // open (it holds the interface); once it has closed they follow the
    // state again, without waiting for the user's next press.
    dialogs::setAfterDialogs([this] { state_->updateEnabling(); });
    Fncts::AddBlockLabels(win_.get());
}

MainController::~MainController()
{
    dialogs::setAfterDialogs({});
    // The windows go before the state they show.
    satellites_.reset();
    win_.reset();
    state_.reset();
}

pop3ui::WinDetails &MainController::details()
{
    return satellites_->details();
}

// ---- The opening --------------------------------------------------------------------------

void MainController::Event_Opening()
{
    WinMain &w = *win_;
    Fncts::DecPosCtrl(&w);
    life_.DrapOkQuit = false;
    life_.NomFenetrFront = QStringLiteral("WinMain");
    w.control<QLabel>("StTextPourTest")->setText(QString());
    state_->startValues();

    const QSize screen = screenSize();
    if (screen.width() - kScreenMargin < kMinimumSize.width() || screen.height() - kScreenMargin < kMinimumSize.height()) {
        fatalOpening(QStringLiteral("The screen size is too small."));
        return;
    }
    if (!Fncts::ChoixDossPref()) {
        // One beep and the stop box, then nothing loaded and nothing saved.
        store::ReportNoDataFolder();
        w.close();
        return;
    }
    if (claimDataFolder_ && !claimDataFolder_()) {
        // The copy already running on this folder was asked to show itself:
        // this one closes before it has read or saved anything.
        Fncts::DossierPref = platform::FileItem();
        Fncts::DrapMenu = true;
        w.close();
        return;
    }
    // What a move of the data folder or a write of one of its files left
    // when it was cut short (only now that no other copy can be writing).
    store::removeMoveLeftovers();
    Fncts::RemoveReplaceLeftovers(store::DossierPrefResolu());
    const bool firstUse = state_->prefs.PrefsCharger();
    // The loaded options, font sizes, page, column widths and toggles.
    w.showModel();
    state_->history.HistCharger(history::historyFile(), Fncts::DefAppEncod);
    state_->awaitEndOfStartup(firstUse);
}

void MainController::fatalOpening(const QString &reason)
{
    Fncts::BeepNbT(1);
    Fncts::DialogBoxRequest box;
    box.message = platform::authorsReport(QStringLiteral(" "), reason);
    box.actionCaption = Localisation::Btn_Quit();
    box.iconKind = Fncts::DialogIcon::Stop;
    Fncts::AskDialogBox(box);
    // The gate must accept this close, and there is no data folder to save to.
    Fncts::DrapMenu = true;
    Fncts::DossierPref = platform::FileItem();
    win_->close();
}

// ---- The end of start-up --------------------------------------------------------------------

void MainController::FinWMopen(const QString &text)
{
    mainwindow::FinWMopen(text, life_, settings_, state_->wm, *this);
    shell_.menusChanged();
}

void MainController::InitBevButtRel() { state_->engine.InitBevButtRel(true); }
void MainController::AffMasqHelpTag() { win_->AffMasqHelpTag(QString(), QString()); }
void MainController::showMailApp(const QString &MailAppPath)
{
    // A choice the user made before the desktop answered is not overwritten.
    askMailAppFieldText(MailAppPath, this, [this, MailAppPath](const QString &text) {
        if (settings_.MailAppPath == MailAppPath)
            win_->showMailAppPath(text);
    });
}
void MainController::showDetails() { details().show(); }
void MainController::uncheckMainWindowItem() { shell_.uncheckMainWindowItem(); }
void MainController::showAbout() { shell_.showAbout(); }
void MainController::showLaunchPassword() { shell_.showLaunchPassword(); }
void MainController::showPreferences() { shell_.showPreferences(); }
void MainController::closeMainWindow() { win_->close(); }
void MainController::ChgTimerRelAuto() { state_->engine.ChgTimerRelAuto(); }
void MainController::startAutomaticFetch() { state_->engine.BevBtnRelAct(0, true); }
void MainController::sortByNo() { state_->sortMessageList(MsgCol::No, true); }
void MainController::focusLinesField() { win_->focusLinesField(); }
void MainController::sendUpdateRequest() { shell_.sendUpdateRequest(); }
void MainController::showMainWindow() { desktop_.showMainWindow(); }

bool MainController::DicosCharger() { return state_->DicosCharger(); }
void MainController::fillDetails(const QString &fin, const QString &nbSpam, const QString &nbSpamHelpTag,
                                 const QString &sign)
{
    state_->fillDetails(fin, nbSpam, nbSpamHelpTag, sign);
}

void MainController::EnableMenuBoutons()
{
    state_->updateEnabling();
    shell_.menusChanged();
}

// ---- Close and quit -------------------------------------------------------------------------

bool MainController::Event_CancelClosing()
{
    return CancelClosing(life_.appQuitting, life_, settings_, *this);
}

void MainController::quitApplication()
{
    if (life_.appQuitting)
        return;
    life_.appQuitting = true;
    // The main window first: its gate refuses until the program's own
    // close has stored the state. Once it has let itself close, the state
    // is stored and the program ends, whatever another window answers.
    const bool closed = win_->close();
    if (closed)
        controls::closeOtherWindows(win_.get());
    life_.appQuitting = false;
    if (closed)
        exitProgram();
}

void MainController::aboutToQuit()
{
    if (life_.DrapOkQuit)
        return;
    // Nothing can be refused any more: the close that ends the program.
    life_.DrapTimerFVM = true;
    CancelClosing(false, life_, settings_, *this);
}

void MainController::TimerQuit_Action()
{
    if (life_.DrapOkQuit) {
        quitApplication();
        return;
    }
    life_.DrapTimerFVM = true;
    win_->close();
}

void MainController::startTimerQuit() { timerQuit_.start(); }
void MainController::hideMainWindow()
{
    win_->hide();
    shell_.uncheckMainWindowItem();
}
bool MainController::counterToggle() const { return state_->wm.SegButtCpteMess; }
bool MainController::historyToggle() const { return state_->wm.SegButtAffLog; }
QString MainController::detailsPlace() { return details().placeText(); }
QString MainController::socketPlace() { return satellites_->socket().placeText(); }
void MainController::DicosSauver() { state_->dicos.DicosSauver(state_->wm); }
void MainController::closeHistoryWindow() { shell_.closeHistoryWindow(); }
void MainController::closeCounterWindow(bool toggleOn)
{
    shell_.AffCpteMess(settings_.WinCptMessGlobal, toggleOn, false, false);
}
void MainController::HistSauver() { state_->HistSauver(); }
void MainController::PrefsSauver() { state_->prefs.PrefsSauver(true); }

// ---- The window's own events ---------------------------------------------------------------

bool MainController::KeyDown(const QString &key)
{
    const engine::EngineState &st = state_->engine.state();
    if ((st.BtnReleverMessOn || st.BtnSupprMessOn) && key == QChar(kEsc))
        state_->engine.TraitArretUrg();
    return key != QChar(kTab);
}

void MainController::Activated()
{
    if (Fncts::CmLabBlockUI(Fncts::BlockActivation, win_.get()))
        life_.NomFenetrFront = QStringLiteral("WinMain");
    if (Fncts::AinitProg)
        settings_.WMvisible = true;
    state_->views.messages.refreshDot();
    Fncts::WrkArrSegButBugF(win_.get());
    shell_.menusChanged();
}

void MainController::Moved()
{
    if (Fncts::AinitProg)
        satellites_->followMainWindow();
}

void MainController::Minimized()
{
    shell_.uncheckMainWindowItem();
}

void MainController::SegButtCpteMess_Pressed(bool on)
{
    shell_.AffCpteMess(settings_.WinCptMessGlobal, !on, on, false);
    Fncts::WrkArrSegButBugF(win_.get());
}

} // namespace mainwindow
