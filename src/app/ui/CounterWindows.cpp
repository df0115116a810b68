#include "app/ui/CounterWindows.h"

#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "pop3/EngineState.h"
#include "pop3/ui/SatelliteHost.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/WindowPlaces.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/LaidOut.h"
#include "toolkit/ui/MessageBox.h"
#include "toolkit/ui/Placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace counters {

namespace {

const QString kTitle = QStringLiteral("Quillamorant");

// The list and the buttons as laid out in a window of 210 x 160.
const QRect kListRect(11, 11, 188, 126);
const QRect kRelRect(11, 141, 56, 16);
const QRect kShowRect(143, 141, 56, 16);
const QRect kLabelRect(0, -2, 210, 14);
// The bounce rectangle at rest: left 0, the list's top, 10 x 28.
constexpr int kRestWidth = 10;
constexpr int kRestHeight = 28;
// The default place: this far from the main screen's right edge, and top.
constexpr int kDefaultRightGap = 220;
constexpr int kDefaultTop = 60;
// Red, seen through: the layout's alpha &h55 counts from opaque (0), Qt's
// from invisible.
const QColor kBounceColour(0xFF, 0x00, 0x00, 0xFF - 0x55);
constexpr int kBounceCorner = 16;

using laidout::systemFont;

// The translucent red rectangle of the bounce; clicks go through it.
class BounceRect final : public QWidget {
public:
    explicit BounceRect(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBounceColour);
        p.drawRoundedRect(rect(), kBounceCorner / 2.0, kBounceCorner / 2.0);
    }
};

} // namespace

QRect CounterHost::mainScreenArea() const
{
    return Fncts::mainScreenArea();
}

bool CounterHost::ctrlKeyDown() const
{
    return Fncts::KbAsyncShCutKey();
}

QString countText(int count)
{
    return count < 0 ? QStringLiteral(" ") : QString::number(count);
}

// ---- The window ---------------------------------------------------------------------------

int WinCpteMessG::TampNbre = 0;
int WinCpteMessN::TampNbre = 0;

WinCpteMessG::WinCpteMessG(CounterWindows &driver)
    : CounterWindow(true, TampNbre, driver)
{
    setObjectName(QStringLiteral("WinCpteMessG"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    CreateControls(QStringLiteral("Global Floating"));
}

WinCpteMessN::WinCpteMessN(CounterWindows &driver)
    : CounterWindow(false, TampNbre, driver)
{
    setObjectName(QStringLiteral("WinCpteMessN"));
    CreateControls(QStringLiteral("Normal Floating"));
}

CounterWindow::CounterWindow(bool global, int &tampNbre, CounterWindows &driver)
    : QWidget(global ? nullptr : driver.satellites.mainWindow(),
              (global ? Qt::Window : Qt::Tool) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      global_(global), TampNbre_(tampNbre), driver_(driver)
{
    // The normal kind floats above the main window, also when shown before it.
    if (!global)
        controls::floatAbove(this);
    // An accepted close ends the window; closing it never ends the program.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(kTitle);
    setMinimumSize(kMinimum, kMinimum);
    setMaximumSize(32000, 32000);
    // The controls are laid out for this size and keep their distances to
    // the edges they are locked to.
    resize(kWidth, kHeight);
}

CounterWindow::~CounterWindow()
{
    // The timers die with the window.
    timerList_.cancel();
    timerBounce_.cancel();
}

void CounterWindow::CreateControls(const QString &labelText)
{
    ListBoxCpteMess = new QTreeWidget(this);
    ListBoxCpteMess->setObjectName(QStringLiteral("ListBoxCpteMess"));
    ListBoxCpteMess->setGeometry(kListRect);
    ListBoxCpteMess->setColumnCount(2);
    ListBoxCpteMess->setHeaderHidden(true);
    ListBoxCpteMess->setRootIsDecorated(false);
    ListBoxCpteMess->setUniformRowHeights(true);
    ListBoxCpteMess->setItemsExpandable(false);
    ListBoxCpteMess->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBoxCpteMess->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing to type into: without focus the list draws no current cell,
    // which would look like an input box.
    ListBoxCpteMess->setFocusPolicy(Qt::NoFocus);
    ListBoxCpteMess->setDragDropMode(QAbstractItemView::NoDragDrop);
    ListBoxCpteMess->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBoxCpteMess->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxCpteMess->setFont(systemFont(11));
    ListBoxCpteMess->header()->setSectionsMovable(false);
    ListBoxCpteMess->header()->setStretchLastSection(true);
    ListBoxCpteMess->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    ListBoxCpteMess->setColumnWidth(0, 30);
    controls::setLocks(ListBoxCpteMess, true, true, true, true);

    PushButtRel = new QPushButton(dialogs::plainCaption(Localisation::Btn_Relever()), this);
    PushButtRel->setObjectName(QStringLiteral("PushButtRel"));
    PushButtRel->setGeometry(kRelRect);
    PushButtRel->setFont(systemFont(10));
    controls::setLocks(PushButtRel, true, false, false, true);

    PushButtShow = new QPushButton(dialogs::plainCaption(Localisation::Btn_Afficher()), this);
    PushButtShow->setObjectName(QStringLiteral("PushButtShow"));
    PushButtShow->setGeometry(kShowRect);
    PushButtShow->setFont(systemFont(10));
    controls::setLocks(PushButtShow, false, false, true, true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(kLabelRect);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(systemFont(9));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    {
        QPalette p = Label1->palette();
        p.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0xFF));
        Label1->setPalette(p);
    }
    Label1->setText(labelText);
    Label1->hide();
    controls::setLocks(Label1, true, true, true, false);

    RectangleBounce = new BounceRect(this);
    RectangleBounce->setObjectName(QStringLiteral("RectangleBounce"));
    RectangleBounce->hide();
    restBounceRect();

    LabBlockUI = Fncts::AddBlockLabels(this);
    QPalette p = LabBlockUI->palette();
    p.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    LabBlockUI->setPalette(p);

    connect(PushButtRel, &QPushButton::clicked, this, [this] { PushButtRel_Pressed(); });
    connect(PushButtShow, &QPushButton::clicked, this, [this] { PushButtShow_Pressed(); });
}

void CounterWindow::Event_Opening()
{
    Fncts::DecPosCtrl(this);

    // The stored rectangle, unless it is too small or not wholly on the
    // main screen; then the default place at the screen's top right.
    AppSettings &s = driver_.settings;
    const QRect area = driver_.host.mainScreenArea();
    s.WinCpteMessC = Fncts::storedOrDefault(
        s.WinCpteMessC, minimumSize(), area,
        QRect(area.left() + area.width() - kDefaultRightGap, kDefaultTop, kWidth, kHeight));
    setGeometry(s.WinCpteMessC);

    requestRow(-1, -1);

    // The last step of a bounce, so a new window starts with the rectangle
    // hidden at rest.
    bounceMode_ = BounceLastStep;
    armBounceTimer();

    // A window opened while the interface is held (a job runs) must not
    // offer a fetch button that would stop that job.
    PushButtRel->setEnabled(Fncts::DrapMenu);

    if (!driver_.host.counterToggle())
        driver_.host.setCounterToggle(true);
}

void CounterWindow::requestRow(int row, int count)
{
    // A burst of requests for one row writes the last; requests for two
    // rows rebuild every row, so none is lost.
    if (timerList_.isPending() && Ligne != row)
        Ligne = -1;
    else
        Ligne = row;
    NbMessLigne = count;
    timerList_.cancel();
    timerList_ = platform::scheduler().after(1, [this] { TimerList_Action(); });
}

void CounterWindow::TimerList_Action()
{
    const AccountTable &accounts = driver_.wm.accounts;
    if (Ligne >= 0 && Ligne < ListBoxCpteMess->topLevelItemCount()) {
        ListBoxCpteMess->topLevelItem(Ligne)->setText(0, countText(NbMessLigne));
        return;
    }
    // Every row (also for a row the list does not have yet: the accounts
    // changed since the last rebuild).
    ListBoxCpteMess->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(accounts.size());
    for (const ParamCpte &account : accounts) {
        auto *row = new QTreeWidgetItem({countText(account.NbMessage), account.UserCpte});
        row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    ListBoxCpteMess->addTopLevelItems(rows);
}

void CounterWindow::requestBounce(int code)
{
    const bool acts = (code == 2 && bounceMode_ == BounceOff) || (code == 1 && bounceMode_ == BounceRepeating);
    if (!acts)
        return;
    // Over the whole list, following the window's width from now on.
    RectangleBounce->setGeometry(ListBoxCpteMess->geometry());
    controls::setLocks(RectangleBounce, true, true, true, true);
    bounceMode_ = code == 2 ? BounceRepeating : BounceLastStep;
    armBounceTimer();
}

void CounterWindow::armBounceTimer()
{
    timerBounce_.cancel();
    timerBounce_ = platform::scheduler().after(kBouncePeriodMs, [this] { TimerBounceRect_Action(); });
}

void CounterWindow::TimerBounceRect_Action()
{
    if (bounceMode_ == BounceRepeating) {
        // Shown, hidden, shown, then hidden for three steps.
        RectangleBounce->setVisible(TampNbre_ == 0 || TampNbre_ == 2);
        TampNbre_ = (TampNbre_ + 1) % 6;
        armBounceTimer();
        return;
    }
    bounceMode_ = BounceOff;
    TampNbre_ = 0;
    RectangleBounce->hide();
    restBounceRect();
}

void CounterWindow::restBounceRect()
{
    RectangleBounce->setGeometry(0, ListBoxCpteMess->y(), kRestWidth, kRestHeight);
    controls::setLocks(RectangleBounce, true, true, false, true);
}

void CounterWindow::PushButtRel_Pressed()
{
    // The included accounts, by hand.
    driver_.host.BevBtnRelAct(0, false);
}

void CounterWindow::PushButtShow_Pressed()
{
    driver_.host.showMainWindow();
}

void CounterWindow::Resized()
{
    bool wide = width() >= kWideWidth;
    if (!wide && driver_.host.ctrlKeyDown()) {
        resize(kWideWidth, height());
        wide = true;
    }
    int buttons = kButtonWidth;
    if (!wide)
        buttons = std::min(kButtonWidth, int(width() / 2.0 - PushButtRel->x() - 2));
    PushButtRel->resize(buttons, PushButtRel->height());
    PushButtShow->resize(buttons, PushButtShow->height());
    PushButtShow->move(ListBoxCpteMess->x() + ListBoxCpteMess->width() - buttons, PushButtShow->y());
    update();
}

bool CounterWindow::CancelClosing(bool appQuitting)
{
    pop3ui::SatelliteHost &sat = driver_.satellites;
    if (appQuitting) {
        // The program's own quit runs from the main window first and closes
        // this window again.
        if (!sat.DrapOkQuit()) {
            sat.startTimerQuit();
            return true;
        }
    } else if (!(driver_.st.BtnReleverMessOn || driver_.st.BtnSupprMessOn || Fncts::DrapMenu)) {
        // A dialog or a modal window holds the interface, or start-up has
        // not finished. The window stays open, and so the toggle shows it.
        Fncts::BeepNbT(1);
        if (!driver_.host.counterToggle())
            driver_.host.setCounterToggle(true);
        return true;
    }
    if (isMinimized())
        showNormal();
    driver_.settings.WinCpteMessC = geometry();
    if (driver_.host.counterToggle())
        driver_.host.setCounterToggle(false);
    closed_ = true;
    timerList_.cancel();
    timerBounce_.cancel();
    driver_.windowClosed(this);
    return false;
}

bool CounterWindow::Event_KeyDown(const QString &key)
{
    return pop3ui::DetailsKeyDown(key, driver_.st, driver_.satellites);
}

void CounterWindow::closeEvent(QCloseEvent *event)
{
    if (closed_ || !CancelClosing(driver_.satellites.appQuitting()))
        event->accept();
    else
        event->ignore();
}

void CounterWindow::keyPressEvent(QKeyEvent *event)
{
    if (Event_KeyDown(pop3ui::keyText(event)))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void CounterWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Resized();
}

void CounterWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        pop3ui::SatelliteActivated(this, driver_.satellites);
}

// ---- The driver ------------------------------------------------------------------------

CounterWindows::CounterWindows(WinMainModel &wm_, AppSettings &settings_, const engine::EngineState &st_,
                               ViewStates &views, pop3ui::SatelliteHost &satellites_, CounterHost &host_)
    : wm(wm_), settings(settings_), st(st_), satellites(satellites_), host(host_)
{
    const SatelliteState &s = views.satellites;
    connect(&s, &SatelliteState::counterRowChanged, this,
            [this](int account, int count) { RefreshCpteMess(account, count, true); });
    connect(&s, &SatelliteState::counterBounceRequested, this,
            [this](int kind) { RefreshCpteMess(kind, -1, false); });
    connect(&s, &SatelliteState::showCounterRequested, this,
            [this](bool global) { AffCpteMess(global, false, true, true); });
    connect(&views.interface, &InterfaceState::enablingChanged, this,
            [this] { setFetchButtonEnabled(Fncts::DrapMenu); });
}

CounterWindows::~CounterWindows()
{
    for (QPointer<CounterWindow> &w : windows_)
        delete w.data();
}

CounterWindow *CounterWindows::window(bool global) const
{
    return windows_[global ? 1 : 0].data();
}

CounterWindow *CounterWindows::window() const
{
    return window(settings.WinCptMessGlobal);
}

void CounterWindows::AffCpteMess(bool FenGlobale, bool FenOuverte, bool AffFenetr, bool RafrLignes)
{
    bool open = FenOuverte;
    if (open && settings.WinCptMessGlobal != FenGlobale) {
        close(settings.WinCptMessGlobal);
        open = false;
    }
    settings.WinCptMessGlobal = FenGlobale;
    bool shown = false;
    if (open && !AffFenetr) {
        close(FenGlobale);
    } else if (!open && AffFenetr) {
        show(FenGlobale);
        shown = true;
    }
    if (RafrLignes && AffFenetr && !shown)
        RefreshCpteMess(-1, -1, true);
}

void CounterWindows::RefreshCpteMess(int LigneOuBounc, int NbMessCpte, bool DrapLigne)
{
    CounterWindow *w = window();
    if (DrapLigne) {
        if (w)
            w->requestRow(LigneOuBounc, NbMessCpte);
        return;
    }
    if (LigneOuBounc != 1 && LigneOuBounc != 2) {
        platform::reportToAuthors(QStringLiteral("RefreshCpteMess"),
                                  QStringLiteral("Wrong LigneOuBounc = ") + QString::number(LigneOuBounc),
                                  platform::ReportForm::Comma);
        return;
    }
    if (w)
        w->requestBounce(LigneOuBounc);
}

void CounterWindows::setFetchButtonEnabled(bool enabled)
{
    if (!host.counterToggle())
        return;
    if (CounterWindow *w = window())
        w->PushButtRel->setEnabled(enabled);
}

void CounterWindows::show(bool global)
{
    if (CounterWindow *w = window(global)) {
        controls::showToFront(w);
        return;
    }
    CounterWindow *w = global ? static_cast<CounterWindow *>(new WinCpteMessG(*this))
                              : static_cast<CounterWindow *>(new WinCpteMessN(*this));
    windows_[global ? 1 : 0] = w;
    w->Event_Opening();
    w->show();
}

void CounterWindows::close(bool global)
{
    if (CounterWindow *w = window(global))
        w->close();
}

void CounterWindows::windowClosed(CounterWindow *w)
{
    for (QPointer<CounterWindow> &slot : windows_) {
        if (slot == w)
            slot.clear();
    }
}

} // namespace counters
