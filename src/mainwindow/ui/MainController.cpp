#include "mainwindow/ui/MainController.h"

#include "mainwindow/MailApp.h"
#include "mainwindow/Options.h"
#include "mainwindow/ui/MessageListView.h"
#include "mainwindow/ui/SmallControls.h"
#include "mainwindow/ui/WinMain.h"
#include "model/AppSettings.h"
#include "platform/Pop3SocketClient.h"
#include "pop3/ui/WinDetails.h"
#include "pop3/ui/WinSocket.h"
#include "store/DataFolder.h"
#include "store/Prefs.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace mainwindow {

namespace {

constexpr char16_t kEsc = 27;
constexpr char16_t kTab = 9;
// The screen must exceed the window's minimum size by this much each way.
constexpr int kScreenMargin = 60;

engine::ClientFactory realClients()
{
    return [] { return std::make_unique<platform::Pop3SocketClient>(); };
}

QSize primaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

} // namespace

MainController::MainController(AppSettings &settings, const AppText &app, const platform::TextEncoding &DefMailEncod,
                               ShellPort &shell)
    : MainController(settings, app, DefMailEncod, shell, Options())
{
}

MainController::MainController(AppSettings &settings, const AppText &app, const platform::TextEncoding &DefMailEncod,
                               ShellPort &shell, Options options)
    : settings_(settings)
    , app_(app)
    , shell_(shell)
    , sounds_(std::move(options.beepSound))
    , claimDataFolder_(std::move(options.claimDataFolder))
{
    screenSize = primaryScreenSize;
    exitProgram = [] { QCoreApplication::exit(0); };

    win_ = std::make_unique<WinMain>(wm_, settings_, link_);
    engine_ = std::make_unique<engine::Engine>(
        engine::EngineContext{wm_, settings_, app_, DefMailEncod, win_->classifier(), link_, *this, *this, *this,
                              history_},
        options.clientFactory ? std::move(options.clientFactory) : realClients(), options.pacing);
    sessions_ = std::make_unique<pop3ui::SessionWindows>(engine_->state(), *this);
    prefs_ = std::make_unique<store::PrefsStore>(settings_, wm_, app_, *win_);
    wireWindow();
}

MainController::~MainController()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The engine's timers and workers go before the windows they talk to.
    engine_.reset();
}

pop3ui::WinDetails &MainController::details()
{
    if (!details_)
        details_ = std::make_unique<pop3ui::WinDetails>(settings_, engine_->state(), *this);
    return *details_;
}

// ---- Wiring -----------------------------------------------------------------------------

void MainController::wireWindow()
{
    WinMain &w = *win_;
    WinMainHooks &h = w.hooks;
    h.jobs = [this] {
        const engine::EngineState &st = engine_->state();
        return JobState{st.BtnReleverMessOn, st.BtnSupprMessOn};
    };
    h.ResetListe = [this](bool all) { engine_->ResetListe(all); };
    h.JouerSon = [this](const QString &name) { sounds_.JouerSon(name, false); };
    h.setNbSpamText = [this](const QString &text) { details().setNbSpamText(text); };
    h.setNbSpamHelpTag = [this](const QString &text) { details().setNbSpamHelpTag(text); };
    h.followMainWindow = [this] { followMainWindow(); };
    h.setDetailsPlace = [this](int left, int top) { details().setPlace(left, top); };
    h.setSocketPlace = [this](int left, int top) { sessions_->window().setPlace(left, top); };
    h.DetailsRePosFenetr = [this](bool below) { details().RePosFenetr(false, below); };
    h.SocketRePosFenetr = [this](bool below) { sessions_->window().RePosFenetr(false, below); };
    h.applySoundVolume = [this](int volume) { sounds_.DefVolSon(volume, true); };
    h.AffCpteMess = [this](bool global) { shell_.AffCpteMess(global, false, true, true); };
    h.CancelClosing = [this] { return Event_CancelClosing(); };
    h.KeyDown = [this](const QString &key) { return KeyDown(key); };
    h.Activated = [this] { Activated(); };
    h.Moved = [this] { Moved(); };
    h.Minimized = [this] { Minimized(); };

    w.options().ChgTimerRelAuto = [this] { engine_->ChgTimerRelAuto(); };

    // The bottom bar.
    connect(w.PushButtRelever, &QPushButton::clicked, this, [this] { engine_->PushButtRelever_Pressed(); });
    w.PushButtRelever->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w.PushButtRelever, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showFetchMenu(at); });
    // The arrow marks the button's menu; a press on it is the button's.
    w.LabPopArwRelever->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(w.PushButtPurger, &QPushButton::clicked, this, [this] { engine_->PushButtPurger_Pressed(); });
    connect(w.SegButtDetails, &QToolButton::clicked, this, [this](bool on) { SegButtDetails_Pressed(on); });
    connect(w.SegButtCpteMess, &QToolButton::clicked, this, [this](bool on) { SegButtCpteMess_Pressed(on); });
    connect(w.SegButtConnect, &QToolButton::clicked, this, [this](bool on) { SegButtConnect_Pressed(on); });
    // The history window does not exist yet: its toggle has nothing to show.
    w.SegButtAffLog->setEnabled(false);
    connect(w.TimerQuit, &QTimer::timeout, this, [this] { TimerQuit_Action(); });

    // The enabling follows the list's rows and markers, and is brought up
    // to date before any press or key reaches the window, so that no
    // control acts on a state that has changed since it was last set.
    MessageList &list = wm_.ListBoxMessages;
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&list, signal, this, [this] { scheduleEnabling(); });
    connect(&list, &QAbstractItemModel::modelReset, this, [this] { scheduleEnabling(); });
    connect(&list, &QAbstractItemModel::dataChanged, this, [this] { scheduleEnabling(); });
    connect(w.CheckBoxAutoRel, &QCheckBox::toggled, this, [this] { scheduleEnabling(); });
    if (qApp)
        qApp->installEventFilter(this);

    Fncts::AddBlockLabels(&w);
}

bool MainController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        // The main window's controls and the counter window's fetch button.
        if (win_ && watched->isWidgetType()) {
            win_->updateEnabling();
            shell_.setCounterFetchEnabled(Fncts::DrapMenu);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MainController::scheduleEnabling()
{
    if (enablingPending_)
        return;
    enablingPending_ = true;
    QTimer::singleShot(0, this, [this] {
        enablingPending_ = false;
        win_->updateEnabling();
        shell_.menusChanged();
    });
}

void MainController::showFetchMenu(const QPoint &at)
{
    const QList<engine::FetchMenuItem> items = engine_->PushButtRelever_ConstructContextualMenu();
    if (items.isEmpty())
        return;
    QMenu menu(win_->PushButtRelever);
    for (const engine::FetchMenuItem &item : items) {
        if (item.text == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(item.text);
        a->setData(item.tag);
        if (item.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
    const QAction *chosen = menu.exec(win_->PushButtRelever->mapToGlobal(at));
    // The state may have changed while the menu was open.
    win_->updateEnabling();
    if (chosen && win_->PushButtRelever->isEnabled())
        engine_->PushButtRelever_ContextualMenuItemSelected(chosen->data().toInt());
}

// ---- The opening --------------------------------------------------------------------------

void MainController::Event_Opening()
{
    WinMain &w = *win_;
    engine::EngineState &st = engine_->state();
    Fncts::DecPosCtrl(&w);
    life_.DrapOkQuit = false;
    settings_.DateDuJour = QDateTime::currentDateTime();
    life_.NomFenetrFront = QStringLiteral("WinMain");
    // The month names, the computer's offset, the separators and the zones.
    wm_.dates.init();
    wm_.dates.CreerTabDecHor();
    w.StTextPourTest->setText(QString());
    st.ResetSocket = false;
    st.BtnReleverMessOn = false;
    st.BtnSupprMessOn = false;
    engine_->ResetListe(true);
    w.Infos->setText(Localisation::Txt_Deconnecte());
    w.ClicX = -1;
    w.ClicY = -1;
    history_.HistMessSupp.clear();

    const QSize screen = screenSize();
    const QSize minimum = w.mainWindowMinimumSize();
    if (screen.width() - kScreenMargin < minimum.width() || screen.height() - kScreenMargin < minimum.height()) {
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
    const bool firstUse = prefs_->PrefsCharger();
    // The loaded options, font sizes, page, column widths and toggles.
    w.showModel();
    history_.HistCharger(history::historyFile(), Fncts::DefAppEncod);

    st.DerServeurTicks = 0;
    st.Connecte = false;
    st.ConnectEnCours = false;
    st.DeconnectEnCours = false;
    st.ReceptEnCours = false;
    Fncts::ArretUrg = false;
    st.DrapRelAuto = false;
    // Everything is held until the end of start-up frees the interface.
    w.updateEnabling();
    engine_->postStartupRequest(firstUse ? QStringLiteral("True") : QStringLiteral("False"));
}

void MainController::fatalOpening(const QString &reason)
{
    Fncts::BeepNbT(1);
    Fncts::DialogBoxRequest box;
    box.message = QStringLiteral("Error ! Please contact the authors.\n \n") + reason;
    box.actionCaption = Localisation::Btn_Quit();
    box.iconKind = 3;
    Fncts::AskDialogBox(box);
    // The gate must accept this close, and there is no data folder to save to.
    Fncts::DrapMenu = true;
    Fncts::DossierPref = platform::FileItem();
    win_->close();
}

// ---- The end of start-up --------------------------------------------------------------------

void MainController::FinWMopen(const QString &text)
{
    mainwindow::FinWMopen(text, life_, settings_, wm_, *this);
    shell_.menusChanged();
}

void MainController::InitBevButtRel()
{
    engine_->InitBevButtRel(true);
}

bool MainController::DicosCharger()
{
    const bool read = dicos_.DicosCharger(wm_);
    win_->wordLists().reload();
    return read;
}

void MainController::AffMasqHelpTag()
{
    win_->AffMasqHelpTag(QString(), QString());
}

void MainController::showMailAppPath(const QString &path)
{
    win_->EditFieldLapp->setText(path);
}

void MainController::fillDetails(const QString &fin, const QString &nbSpam, const QString &nbSpamHelpTag,
                                 const QString &sign)
{
    pop3ui::WinDetails &d = details();
    d.setStaticTextFin(fin);
    d.setNbSpamText(nbSpam);
    d.setNbSpamHelpTag(nbSpamHelpTag);
    d.setTestText(sign);
}

void MainController::showDetails()
{
    details().show();
}

void MainController::showMainWindow()
{
    win_->show();
    win_->raise();
    win_->activateWindow();
}

void MainController::uncheckMainWindowItem()
{
    shell_.uncheckMainWindowItem();
}

void MainController::showAbout()
{
    shell_.showAbout();
}

void MainController::showLaunchPassword()
{
    shell_.showLaunchPassword();
}

void MainController::closeMainWindow()
{
    win_->close();
}

void MainController::ChgTimerRelAuto()
{
    engine_->ChgTimerRelAuto();
}

void MainController::startAutomaticFetch()
{
    engine_->BevBtnRelAct(0, true);
}

void MainController::sortByNo()
{
    win_->sortMessageList(MsgCol::No, true);
}

void MainController::focusLinesField()
{
    win_->EditFieldNbLignCharg->setFocus();
}

void MainController::sendUpdateRequest()
{
    shell_.sendUpdateRequest();
}

void MainController::EnableMenuBoutons()
{
    win_->updateEnabling();
    shell_.setCounterFetchEnabled(Fncts::DrapMenu);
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
    if (closed) {
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other != win_.get() && other->isVisible() && other->isWindow()
                && other->windowType() != Qt::Popup && other->windowType() != Qt::ToolTip)
                other->close();
        }
    }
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

void MainController::startTimerQuit()
{
    win_->TimerQuit->start();
}

void MainController::switchToggleOff(pop3ui::Satellite which)
{
    const bool details = which == pop3ui::Satellite::Details;
    QToolButton *toggle = details ? win_->SegButtDetails : win_->SegButtConnect;
    toggle->setChecked(false);
    if (details)
        SegButtDetails_Pressed(false);
    else
        SegButtConnect_Pressed(false);
}

void MainController::hideMainWindow()
{
    win_->hide();
    shell_.uncheckMainWindowItem();
}

bool MainController::counterToggle() const
{
    return win_->SegButtCpteMess->isChecked();
}

bool MainController::historyToggle() const
{
    return win_->SegButtAffLog->isChecked();
}

QString MainController::detailsPlace()
{
    return details().placeText();
}

QString MainController::socketPlace()
{
    return sessions_->window().placeText();
}

void MainController::DicosSauver()
{
    dicos_.DicosSauver(wm_);
}

void MainController::closeHistoryWindow()
{
    // There is no history window yet, so its toggle is never on.
}

void MainController::closeCounterWindow(bool toggleOn)
{
    shell_.AffCpteMess(settings_.WinCptMessGlobal, toggleOn, false, false);
}

void MainController::HistSauver()
{
    history_.HistSauver(history::historyFile(), Fncts::DefAppEncod, settings_.HistMaxTaille);
}

void MainController::PrefsSauver()
{
    prefs_->PrefsSauver(true);
}

// ---- The window's own events ---------------------------------------------------------------

bool MainController::KeyDown(const QString &key)
{
    const engine::EngineState &st = engine_->state();
    if ((st.BtnReleverMessOn || st.BtnSupprMessOn) && key == QChar(kEsc))
        engine_->TraitArretUrg();
    return key != QChar(kTab);
}

void MainController::Activated()
{
    if (Fncts::CmLabBlockUI(Fncts::BlockActivation, win_.get()))
        life_.NomFenetrFront = QStringLiteral("WinMain");
    if (Fncts::AinitProg)
        settings_.WMvisible = true;
    win_->RefreshPtitRond();
    Fncts::WrkArrSegButBugF(win_.get());
    shell_.menusChanged();
}

void MainController::Moved()
{
    if (Fncts::AinitProg)
        followMainWindow();
}

void MainController::Minimized()
{
    shell_.uncheckMainWindowItem();
}

void MainController::followMainWindow()
{
    details().RePosFenetr(true, false);
    sessions_->window().RePosFenetr(true, false);
}

// ---- Toggles ----------------------------------------------------------------------------------

void MainController::SegButtDetails_Pressed(bool on)
{
    if (on)
        details().show();
    else
        details().hide();
    Fncts::WrkArrSegButBugF(win_.get());
}

void MainController::SegButtCpteMess_Pressed(bool on)
{
    shell_.AffCpteMess(settings_.WinCptMessGlobal, !on, on, false);
    Fncts::WrkArrSegButBugF(win_.get());
}

void MainController::SegButtConnect_Pressed(bool on)
{
    sessions_->toggleChanged(on);
    Fncts::WrkArrSegButBugF(win_.get());
}

// ---- engine::MainWindowPort ------------------------------------------------------------------

void MainController::setInfos(const QString &text)
{
    win_->Infos->setText(text);
}

void MainController::RefreshPtitRond()
{
    win_->RefreshPtitRond();
}

void MainController::setListScrollPosition(int row)
{
    const QModelIndex at = wm_.ListBoxMessages.index(row, MsgCol::No);
    if (at.isValid())
        win_->ListBoxMessages->scrollTo(at, QAbstractItemView::PositionAtTop);
}

void MainController::setSortIndicator(int column, bool ascending)
{
    win_->setSortIndicator(column, ascending);
}

void MainController::sortMessageList(int column, bool ascending)
{
    win_->sortMessageList(column, ascending);
}

void MainController::focusMessageList()
{
    win_->ListBoxMessages->setFocus();
}

void MainController::clearSourcePane()
{
    win_->setSourcePane({});
}

bool MainController::altKeyDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

bool MainController::ctrlKeyDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void MainController::JouerSon(const QString &name, bool wait)
{
    sounds_.JouerSon(name, wait);
}

QString MainController::fetchButtonCaption() const
{
    return win_->PushButtRelever->text();
}

void MainController::setFetchButtonCaption(const QString &caption)
{
    win_->PushButtRelever->setText(caption);
}

bool MainController::menuArrowVisible() const
{
    return !win_->LabPopArwRelever->isHidden();
}

void MainController::setMenuArrowVisible(bool visible)
{
    win_->LabPopArwRelever->setVisible(visible);
}

void MainController::setPurgeButtonCaption(const QString &caption)
{
    win_->PushButtPurger->setText(caption);
}

void MainController::setProgressWheelVisible(bool visible)
{
    win_->ProgWheelCpte->setVisible(visible);
}

void MainController::fieldChanged(Field field)
{
    WinMain &w = *win_;
    switch (field) {
    case Field::EditFieldNbLignCharg: {
        const QSignalBlocker b(w.EditFieldNbLignCharg);
        w.EditFieldNbLignCharg->setText(wm_.EditFieldNbLignCharg);
        break;
    }
    case Field::EdFieldAutoRelDelai: {
        const QSignalBlocker b(w.EdFieldAutoRelDelai);
        w.EdFieldAutoRelDelai->setText(wm_.EdFieldAutoRelDelai);
        break;
    }
    case Field::CheckBoxLappApPurge: {
        const QSignalBlocker b(w.CheckBoxLappApPurge);
        w.CheckBoxLappApPurge->setChecked(wm_.CheckBoxLappApPurge);
        break;
    }
    }
}

bool MainController::appIsFront() const
{
    return life_.AppIsFront;
}

void MainController::RefreshCpteMess(int first, int count, bool row)
{
    shell_.RefreshCpteMess(first, count, row);
}

QString MainController::mailAppAbsolutePath() const
{
    return FaireMailAppPath(QString(), settings_.MailAppPath, applicationsFolderPath());
}

void MainController::openWithSystem(const platform::FileItem &item)
{
    if (!mainwindow::openWithSystem(item))
        Fncts::BeepNbT(1);
}

// ---- engine::DetailsPort -------------------------------------------------------------------

void MainController::setEditFieldCpte(const QString &text)
{
    details().setEditFieldCpte(text);
}

void MainController::setIDs(const QString &sent, const QString &received)
{
    details().setIDs(sent, received);
}

void MainController::setTestSign(const QString &text, const QColor &color)
{
    details().setTestSign(text, color);
}

void MainController::setStaticTextFin(const QString &text)
{
    details().setStaticTextFin(text);
}

// ---- engine::SessionWindowPort -------------------------------------------------------------

void MainController::showSessionWindow()
{
    sessions_->showSessionWindow();
}

void MainController::recreateSessionWindow()
{
    sessions_->recreateSessionWindow();
}

// ---- pop3ui::SatelliteHost -------------------------------------------------------------------

QRect MainController::mainWindowGeometry() const
{
    return win_->geometry();
}

void MainController::TraitArretUrg()
{
    engine_->TraitArretUrg();
}

void MainController::setNomFenetrFront(const QString &name)
{
    life_.NomFenetrFront = name;
    shell_.menusChanged();
}

} // namespace mainwindow
