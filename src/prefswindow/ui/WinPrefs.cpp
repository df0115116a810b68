/*
 * Builds the preferences window's controls and wires them in both directions. The account fields
 * and check boxes sit in two arrays indexed by accounts::Field and accounts::Box; each edit or
 * toggle is forwarded to the AccountBlock, which answers through the AccountView methods at the
 * end of the file to show values, pop-up rows and sheets. The general options are handled by the
 * window itself: loadOptions fills the controls once at opening, and currentOptions reads them
 * back for Ok and for the closing. The constructor runs CreateControls before Event_Opening,
 * because opening uses the control pointers that CreateControls sets.
 */
#include "prefswindow/ui/WinPrefs.h"

#include "accounts/FieldCleaning.h"
#include "model/MessageList.h"
#include "model/WinMainModel.h"
#include "prefswindow/ui/PrefsWidgets.h"
#include "prefswindow/ui/WinNomCpte.h"
#include "prefswindow/ui/WinReordCpte.h"
#include "prefswindow/ui/WinSMTP.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Placement.h"
#include "toolkit/ui/Tooltips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

using namespace prefswindowui;
using accounts::Box;
using accounts::Field;

namespace {

// Text sizes in pixels; 0: the system's default size.
constexpr int kText = 12;
constexpr int kDefault = 0;
// The interval of the single-shot TimerFocus, which Event_Opening starts last; when it fires, the
// focus canvas takes the focus.
constexpr int kFocusDelayMs = 10;

// The SSL type field's tooltip, one line for each value listed, which the field's one-digit
// validator lets the user type.
const QString kTlsTypesTip = QStringLiteral(
    "1 : SSLv2.3 (SSLv3, TLSv1, TLSv1.1 and TLSv1.2)\r\n3 : TLSv1\r\n4 : TLSv1.1\r\n5 : TLSv1.2");

// Digits only, as many as the layout's mask allows.
void digitsOnly(QLineEdit *field, int digits)
{
    // The validator is parented to the field, so the field deletes it. The pattern allows zero up
    // to `digits` digits. For example, digits 5 gives [0-9]{0,5}, which accepts "" and "65535" but
    // not "655350" or "1a".
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), field));
}

} // namespace

// The transparent control that holds the focus while no field has it, so
// that the up and down arrows choose the account.
class WinPrefs::FocusCanvas final : public QWidget {
public:
    // Its geometry is set in CreateControls. StrongFocus lets it take the focus by tab and by
    // click, and the Mac focus ring is turned off so that it draws nothing.
    explicit FocusCanvas(WinPrefs *window) : QWidget(window), window_(window)
    {
        setObjectName(QStringLiteral("CanvFocus"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_MacShowFocusRect, false);
    }

protected:
    // Qt::Key(key) narrows the int code for the block's handler. The block sees only Up and Down;
    // every key still goes on to the window's own keyPressEvent.
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            window_->block().CanvFocus_KeyDown(Qt::Key(key));
        // Never handled here: the window has the key next.
        event->ignore();
    }

private:
    // Not owned: the window is the canvas's Qt parent and outlives it.
    WinPrefs *window_;
};

// host_ is declared before block_, so it is bound first. block_ gets the model's accounts and this
// window as its view. The controls exist only after CreateControls, and block_.open is first
// called from Event_Opening, after them.
WinPrefs::WinPrefs(prefswindow::PrefsHost &host, const QRect &area)
    : host_(host), block_(host.model().accounts, *this)
{
    setObjectName(QStringLiteral("WinPrefs"));
    setWindowTitle(Localisation::Prefs_Title());
    setFixedSize(kWidth, kHeight);
    CreateControls();
    Event_Opening(area);
}

// Every control is a Qt child of the window and is deleted with it; the pointer members own
// nothing.
WinPrefs::~WinPrefs() = default;

void WinPrefs::CreateControls()
{
    // In the layout's order of creation: where two controls overlap, the
    // later one lies above.
    struct Tab {
        // The control's place in the tab order table below; the numbers only rank the controls and
        // may leave gaps.
        int index;
        QWidget *control;
    };
    QList<Tab> tabs;
    // Returns the widget so the call can wrap another expression; it only records the pair, and
    // the chain is built after sorting.
    auto tab = [&tabs](int index, QWidget *w) {
        tabs.append({index, w});
        return w;
    };
    auto tip = [](QWidget *w, const QString &text) {
        w->setToolTip(text);
        return w;
    };

    tip(label(this, "StaticTextNomUser", {20, 113, 121, 20}, kText, Localisation::StText_NomUser()),
        Localisation::StText_UserName_HT());
    label(this, "StaticTextMotPass", {20, 145, 121, 20}, kText, Localisation::StText_MotPass());
    label(this, "StaticTextServer", {20, 177, 121, 20}, kText, Localisation::StText_ServerIn());
    label(this, "StaticTextPort", {20, 209, 121, 20}, kText, Localisation::StText_Port());
    // The connect loops below dereference every fields_ and boxes_ slot up to kFieldCount and
    // kBoxCount, so each Field and Box needs its control set here.
    fields_[size_t(Field::UserNameIn)] = field(this, "EditFieldUserNameIn", {148, 112, 392, 22}, kText);
    fields_[size_t(Field::UserPassIn)] = field(this, "EditFieldUserPassIn", {146, 144, 329, 22}, kText);
    fields_[size_t(Field::UserPassIn)]->setEchoMode(QLineEdit::Password);
    fields_[size_t(Field::ServerPOP)] = field(this, "EditFieldServerPOP", {148, 176, 392, 22}, kText);
    fields_[size_t(Field::PortIn)] = field(this, "EditFieldPortIn", {148, 208, 70, 22}, kText, Qt::AlignRight);
    fields_[size_t(Field::PortIn)]->setText(QStringLiteral("110"));
    digitsOnly(fields_[size_t(Field::PortIn)], 5);
    boxes_[size_t(Box::SecureSLin)] = checkBox(this, "CheckBoxSSLin", {435, 209, 60, 21}, kText,
                                               Localisation::ChBoxSSL());
    // It starts at "1", disabled, with one digit allowed; enableTypeField is the way the block
    // switches it on.
    QLineEdit *type = field(this, "EditFieldSSLTypeIn", {500, 208, 40, 22}, kText, Qt::AlignRight);
    fields_[size_t(Field::SSLTypeIn)] = type;
    type->setText(QStringLiteral("1"));
    type->setToolTip(kTlsTypesTip);
    type->setEnabled(false);
    digitsOnly(type, 1);
    CheckBoxBounceDock = checkBox(this, "CheckBoxBounceDock", {20, 452, 295, 20}, kText,
                                  Localisation::ChBoxBounceDock());
    CheckBoxBounceDock->setToolTip(Localisation::ChBoxBounceDock_HT());
    // Range 0 to 100, starting at 80 with a matching tooltip. Tracking makes valueChanged fire
    // during a drag, so SliderVol_ValueChanged keeps the tooltip equal to the value as it moves.
    SliderVol = new QSlider(Qt::Horizontal, this);
    SliderVol->setObjectName(QStringLiteral("SliderVol"));
    SliderVol->setGeometry(400, 516, 140, 23);
    SliderVol->setRange(0, 100);
    SliderVol->setSingleStep(1);
    SliderVol->setPageStep(20);
    SliderVol->setTracking(true);
    SliderVol->setTickPosition(QSlider::NoTicks);
    SliderVol->setValue(80);
    SliderVol->setToolTip(QStringLiteral("80"));
    CheckBoxMobPref = checkBox(this, "CheckBoxMobPref", {20, 592, 224, 20}, kText, Localisation::ChBoxMobPref());
    CheckBoxMobPref->setToolTip(Localisation::ChBoxMobPref_HT());
    PushButtonOk = button(this, "PushButtonOk", {460, 592, 80, 20}, kDefault, Localisation::Btn_Ok());
    PushButtonOk->setDefault(true);
    label(this, "StaticTextParamMessag", {20, 14, 520, 14}, 11, Localisation::StText_ParamMessag(), Qt::AlignLeft);
    tip(label(this, "StaticTextCompte", {72, 40, 69, 20}, kDefault, Localisation::StText_Compte()),
        Localisation::StText_Mcpte_HT());
    PopupMenuCompte = new QComboBox(this);
    PopupMenuCompte->setObjectName(QStringLiteral("PopupMenuCompte"));
    PopupMenuCompte->setGeometry(148, 40, 333, 20);
    // A placeholder row; showPopupRows clears the pop-up and puts the block's rows in its place.
    PopupMenuCompte->addItem(Localisation::Txt_Compte_par_defaut());
    boxes_[size_t(Box::Include)] = checkBox(this, "CheckBoxInclude", {148, 242, 242, 21}, kText,
                                            Localisation::ChBoxInclude());
    tip(button(this, "PushButtAdd", {20, 40, 26, 20}, 10, QStringLiteral("+")), Localisation::BevBtn_Add_HT());
    tip(button(this, "PushButtSupp", {49, 40, 26, 20}, 10, QStringLiteral("-")), Localisation::BevBtn_Supp_HT());
    tip(button(this, "PushButtRenom", {485, 40, 26, 20}, kText, QStringLiteral("✎")),
        Localisation::BevBtn_Renom_HT());
    label(this, "StaticTextVolume", {260, 516, 130, 20}, kText, Localisation::StText_VolSfx());
    tip(button(this, "PushButtReord", {514, 40, 26, 20}, kDefault, QStringLiteral("⇅")),
        Localisation::BevBtn_Reord_HT());
    boxes_[size_t(Box::PassCrypt)] = checkBox(this, "CheckBoxPassCrypt", {506, 145, 34, 20}, kText,
                                              Localisation::ChBoxPassCrypt());
    boxes_[size_t(Box::PassCrypt)]->setToolTip(Localisation::ChBoxPassCrypt_HT());
    fields_[size_t(Field::UserEmail)] = field(this, "EditFieldUserEmail", {148, 80, 392, 22}, kText);
    tip(label(this, "StaticTextEmailAdr", {20, 81, 121, 20}, kText, Localisation::StText_EmailAdr()),
        Localisation::StText_UserEmail_HT());
    CheckBoxMotsGras = checkBox(this, "CheckBoxMotsGras", {20, 276, 365, 20}, kText, Localisation::ChBoxMotsGras());
    CheckBoxMessCpteG = checkBox(this, "CheckBoxMessCpteG", {20, 420, 520, 20}, kText,
                                 Localisation::ChBoxMessCpteG());
    CheckBoxPasQuitQdClose = checkBox(this, "CheckBoxPasQuitQdClose", {20, 308, 456, 20}, kText,
                                      Localisation::ChBoxPasQuitQdClose());
    CheckBoxAutoActivWin = checkBox(this, "CheckBoxAutoActivWin", {40, 332, 345, 20}, kText,
                                    Localisation::ChBoxAutoActivWin());
    CheckBoxAutoHideWin = checkBox(this, "CheckBoxAutoHideWin", {40, 356, 345, 20}, kText,
                                   Localisation::ChBoxAutoHideWin());
    CheckBoxQueSiNouvMess = checkBox(this, "CheckBoxQueSiNouvMess", {320, 452, 220, 20}, kText,
                                     Localisation::ChBoxQueSiNouvMess());
    CheckBoxQueSiNouvMess->setToolTip(Localisation::ChBoxQueSiNouvMess_HT());
    CheckBoxAutoUpdt = checkBox(this, "CheckBoxAutoUpdt", {20, 548, 286, 20}, kText, Localisation::ChBoxAutoUpdt());
    label(this, "StaticTextTriCol", {20, 483, 295, 20}, kDefault, Localisation::StTextTriCol());
    PopupMenuTriCol = new QComboBox(this);
    PopupMenuTriCol->setObjectName(QStringLiteral("PopupMenuTriCol"));
    PopupMenuTriCol->setGeometry(320, 483, 190, 20);
    // Placeholder columns: Event_Opening clears them and adds the localised titles before
    // loadOptions sets the index.
    PopupMenuTriCol->addItems({QStringLiteral("Col1"), QStringLiteral("Col2")});
    PopupMenuTriCol->setCurrentIndex(1);
    CheckBoxAffHlpTg = checkBox(this, "CheckBoxAffHlpTg", {20, 516, 236, 20}, kText, Localisation::ChBoxAffHlpTg());
    PushButtIntKey = button(this, "PushButtIntKey", {479, 144, 26, 20}, kText, QStringLiteral("§"));
    PushButtIntKey->setToolTip(Localisation::BevBtn_IntKey_HT());
    tip(label(this, "StTextAppPassW", {20, 388, 293, 20}, kText, Localisation::StText_AppPassW()),
        Localisation::StText_AppPassW_HT());
    EditFieldAppPassW = field(this, "EditFieldAppPassW", {320, 387, 220, 22}, kText);
    EditFieldAppPassW->setEchoMode(QLineEdit::Password);
    // Created after the other controls, so where it overlaps one of them it lies above it.
    CanvFocus = new FocusCanvas(this);
    CanvFocus->setGeometry(530, 0, 30, 20);
    PushButtLBsortDir = button(this, "PushButtLBsortDir", {514, 483, 26, 20}, kText,
                               QString::fromUtf16(prefswindow::kAscending));
    PushButtLBsortDir->setToolTip(Localisation::BevBtn_LBsortDir_HT());
    // Single-shot, so one start in Event_Opening gives one focus move.
    TimerFocus.setSingleShot(true);
    TimerFocus.setInterval(kFocusDelayMs);
    // The SMTP button is not kept in a member; the connect below finds it by its object name.
    button(this, "PushButtWsmtp", {422, 242, 118, 20}, kText, Localisation::BevBtn_Smtp());
    CheckBoxBadgeIcon = checkBox(this, "CheckBoxBadgeIcon", {320, 420, 220, 20}, kText,
                                 Localisation::ChBoxBadgeIcon());
    Fncts::AddBlockLabels(this);
    blocklabels::installActivationCheck(this);

    // The tab order of the layout.
    const std::pair<int, const char *> order[] = {
        {0, "CanvFocus"},          {6, "EditFieldUserEmail"},   {7, "EditFieldUserNameIn"},
        {8, "EditFieldUserPassIn"}, {9, "PushButtIntKey"},      {10, "CheckBoxPassCrypt"},
        {11, "EditFieldServerPOP"}, {12, "EditFieldPortIn"},    {13, "CheckBoxSSLin"},
        {14, "EditFieldSSLTypeIn"}, {15, "CheckBoxInclude"},    {16, "CheckBoxMotsGras"},
        {17, "CheckBoxPasQuitQdClose"}, {18, "CheckBoxAutoActivWin"}, {19, "CheckBoxAutoHideWin"},
        {21, "EditFieldAppPassW"},  {22, "CheckBoxMessCpteG"},  {23, "CheckBoxBounceDock"},
        {24, "CheckBoxQueSiNouvMess"}, {26, "PopupMenuTriCol"}, {27, "CheckBoxAffHlpTg"},
        {29, "SliderVol"},          {30, "CheckBoxAutoUpdt"},   {31, "CheckBoxMobPref"},
        {33, "PushButtAdd"},        {34, "PushButtSupp"},       {36, "PopupMenuCompte"},
        {37, "PushButtRenom"},      {38, "PushButtReord"},      {39, "PushButtonOk"},
        {40, "PushButtLBsortDir"},  {41, "PushButtWsmtp"},      {42, "CheckBoxBadgeIcon"},
    };
    // Each name must equal an objectName set above, since control() looks the widget up with
    // findChild.
    for (const auto &[index, name] : order)
        tab(index, control<QWidget>(name));
    // Sorting by index builds the order. For example, 0 CanvFocus comes first, then 6
    // EditFieldUserEmail, then 7 EditFieldUserNameIn.
    std::stable_sort(tabs.begin(), tabs.end(), [](const Tab &a, const Tab &b) { return a.index < b.index; });
    // Pairwise setTabOrder calls link the sorted list into one chain: first to second, second to
    // third, and so on.
    for (qsizetype i = 1; i < tabs.size(); ++i)
        setTabOrder(tabs.at(i - 1).control, tabs.at(i).control);

    // The handlers.
    for (int i = 0; i < accounts::kFieldCount; ++i) {
        // f is captured by value in each pass, so every lambda forwards the field it was made for.
        const Field f = Field(i);
        connect(fields_[size_t(i)], &QLineEdit::textChanged, this,
                [this, f](const QString &text) { block_.fieldEdited(f, text); });
    }
    for (int i = 0; i < accounts::kBoxCount; ++i) {
        const Box b = Box(i);
        connect(boxes_[size_t(i)], &QCheckBox::toggled, this, [this, b](bool on) { block_.boxToggled(b, on); });
    }
    // Only the user's choices: every change the program makes to the row
    // runs the selection handler through the block.
    connect(PopupMenuCompte, &QComboBox::activated, this, [this](int row) { block_.popupChosen(row); });
    // The slider's value has no part in the block; only its tooltip follows it here.
    connect(SliderVol, &QSlider::valueChanged, this, [this] { SliderVol_ValueChanged(); });
    connect(PushButtonOk, &QPushButton::clicked, this, [this] { PushButtonOk_Pressed(); });
    connect(control<QPushButton>("PushButtAdd"), &QPushButton::clicked, this, [this] { block_.PushButtAdd_Pressed(); });
    connect(control<QPushButton>("PushButtSupp"), &QPushButton::clicked, this,
            [this] { block_.PushButtSupp_Pressed(); });
    connect(control<QPushButton>("PushButtRenom"), &QPushButton::clicked, this,
            [this] { block_.PushButtRenom_Pressed(); });
    connect(control<QPushButton>("PushButtReord"), &QPushButton::clicked, this,
            [this] { block_.PushButtReord_Pressed(); });
    connect(CheckBoxPasQuitQdClose, &QCheckBox::toggled, this, [this] { CheckBoxPasQuitQdClose_ValueChanged(); });
    connect(CheckBoxAffHlpTg, &QCheckBox::toggled, this, [this] { CheckBoxAffHlpTg_ValueChanged(); });
    cleanOnChange(EditFieldAppPassW, accounts::cleanCredential);
    connect(PushButtLBsortDir, &QPushButton::clicked, this, [this] { PushButtLBsortDir_Pressed(); });
    // The canvas gets the focus when the opening timer fires.
    connect(&TimerFocus, &QTimer::timeout, this, [this] { CanvFocus->setFocus(); });
    connect(control<QPushButton>("PushButtWsmtp"), &QPushButton::clicked, this,
            [this] { block_.PushButtWsmtp_Pressed(); });
}

QPoint WinPrefs::placeFor(const QRect &mainWindow, const QRect &area)
{
    // The window has a fixed size, so the place depends only on the main window's rectangle and
    // the area.
    return Fncts::placeFromMainWindow(mainWindow, QSize(kWidth, kHeight), area);
}

void WinPrefs::Event_Opening(const QRect &area)
{
    Fncts::DecPosCtrl(this);
    // Applied after DecPosCtrl, so the one-pixel lift adds to whatever DecPosCtrl did to the
    // slider.
    SliderVol->move(SliderVol->x(), SliderVol->y() - 1);
    // The key-store button and the icon badge belong to another system.
    PushButtIntKey->setEnabled(false);
    CheckBoxBadgeIcon->hide();
    // The content is placed, not the frame the desktop adds around it.
    Fncts::placeOverMainWindow(this, host_.mainWindowPlace(), area);
    holdInterface();

    // value(i) gives an empty title when the localised text has fewer entries than MsgCol::Count.
    // The pop-up therefore keeps MsgCol::Count rows either way, and the stored TriCol index still
    // finds its row.
    const QStringList titles = Localisation::Messages_Liste_TitreCol().split(u'\t');
    PopupMenuTriCol->clear();
    for (int i = 0; i < MsgCol::Count; ++i)
        PopupMenuTriCol->addItem(titles.value(i));
    // The block opens before loadOptions, and loadOptions runs after the sort pop-up is filled, so
    // setCurrentIndex(c.TriCol) meets real rows.
    block_.open();
    loadOptions();
    // Empty key and text, as in CheckBoxAffHlpTg_ValueChanged; here it runs with the global
    // setting unchanged.
    AffMasqHelpTag(QString(), QString());
    // Started last, so the focus move to the canvas comes after the rest of the opening.
    TimerFocus.start();
}

// setChecked and setValue emit toggled or valueChanged when the value changes. Those signals run
// the handlers connected in CreateControls: the sub-boxes' enabling, the tooltip preview and the
// volume tooltip.
void WinPrefs::loadOptions()
{
    const prefswindow::OptionControls c = prefswindow::loadOptions(host_);
    CheckBoxMotsGras->setChecked(c.MotsGras);
    CheckBoxPasQuitQdClose->setChecked(c.PasQuitQdClose);
    CheckBoxAutoActivWin->setChecked(c.AutoActivWin);
    CheckBoxAutoHideWin->setChecked(c.AutoHideWin);
    EditFieldAppPassW->setText(c.AppPassW);
    CheckBoxMessCpteG->setChecked(c.MessCpteG);
    CheckBoxBadgeIcon->setChecked(c.BadgeIcon);
    CheckBoxBounceDock->setChecked(c.BounceDock);
    CheckBoxQueSiNouvMess->setChecked(c.QueSiNouvMess);
    PopupMenuTriCol->setCurrentIndex(c.TriCol);
    PushButtLBsortDir->setText(c.LBsortDir);
    CheckBoxAffHlpTg->setChecked(c.AffHlpTg);
    SliderVol->setValue(c.Volume);
    CheckBoxAutoUpdt->setChecked(c.AutoUpdt);
    CheckBoxMobPref->setChecked(c.MobPref);
}

prefswindow::OptionControls WinPrefs::currentOptions() const
{
    // Reads exactly the controls that loadOptions fills, so a new option must be added to both.
    prefswindow::OptionControls c;
    c.MotsGras = CheckBoxMotsGras->isChecked();
    c.PasQuitQdClose = CheckBoxPasQuitQdClose->isChecked();
    c.AutoActivWin = CheckBoxAutoActivWin->isChecked();
    c.AutoHideWin = CheckBoxAutoHideWin->isChecked();
    c.AppPassW = EditFieldAppPassW->text();
    c.MessCpteG = CheckBoxMessCpteG->isChecked();
    c.BadgeIcon = CheckBoxBadgeIcon->isChecked();
    c.BounceDock = CheckBoxBounceDock->isChecked();
    c.QueSiNouvMess = CheckBoxQueSiNouvMess->isChecked();
    c.TriCol = PopupMenuTriCol->currentIndex();
    c.LBsortDir = PushButtLBsortDir->text();
    c.AffHlpTg = CheckBoxAffHlpTg->isChecked();
    c.Volume = SliderVol->value();
    c.AutoUpdt = CheckBoxAutoUpdt->isChecked();
    c.MobPref = CheckBoxMobPref->isChecked();
    return c;
}

void WinPrefs::ShowModal(prefswindow::PrefsHost &host)
{
    // The window lives on this frame: runModal returns once it has closed, and the window is
    // destroyed on return. area is left empty.
    WinPrefs window(host);
    runModal(window);
}

// ---- The options' handlers ------------------------------------------------------------

void WinPrefs::PushButtonOk_Pressed()
{
    // The window closes only when the logic accepts Ok; otherwise it stays open with the controls
    // as they are.
    if (prefswindow::PushButtonOk_Pressed(block_, currentOptions(), host_))
        closeByButton();
}

void WinPrefs::PushButtLBsortDir_Pressed()
{
    // The button's caption is the sort direction's state; the logic maps the current caption to
    // the next one.
    PushButtLBsortDir->setText(prefswindow::PushButtLBsortDir_Pressed(PushButtLBsortDir->text()));
}

void WinPrefs::CheckBoxPasQuitQdClose_ValueChanged()
{
    // The two sub-options can be changed only while this box is checked.
    const bool on = CheckBoxPasQuitQdClose->isChecked();
    CheckBoxAutoActivWin->setEnabled(on);
    CheckBoxAutoHideWin->setEnabled(on);
}

void WinPrefs::CheckBoxAffHlpTg_ValueChanged()
{
    // A preview of this window only: the setting changes at Ok.
    const bool kept = Fncts::AffHelpTag;
    Fncts::AffHelpTag = CheckBoxAffHlpTg->isChecked();
    AffMasqHelpTag(QString(), QString());
    Fncts::AffHelpTag = kept;
}

void WinPrefs::SliderVol_ValueChanged()
{
    SliderVol->setToolTip(QString::number(SliderVol->value()));
}

void WinPrefs::AffMasqHelpTag(const QString &key, const QString &text)
{
    // Static, so one memo is shared by every preferences window of the run; each call replaces it
    // with what CmAffMasqHelpTag returns.
    static QStringList memo;
    memo = Fncts::CmAffMasqHelpTag(this, memo, key, text);
}

bool WinPrefs::Event_CancelClosing(bool)
{
    // Returning true cancels the close. While DrapMovableModal is set, the attempt gets one beep
    // and nothing else. The appQuitting argument is not read.
    if (DrapMovableModal) {
        Fncts::BeepNbT(1);
        return true;
    }
    // Runs the closing logic with the current options and DrapMenuTemp, then lets the close go on.
    prefswindow::closing(currentOptions(), block_, DrapMenuTemp, host_);
    return false;
}

void WinPrefs::keyPressEvent(QKeyEvent *event)
{
    // These four reach the base dialog's handling. Every other key is accepted and dropped here,
    // the arrows the canvas passed on included.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MovableModalDialog::keyPressEvent(event);
        return;
    default:
        event->accept();
    }
}

// ---- accounts::AccountView --------------------------------------------------------------

QLineEdit *WinPrefs::fieldOf(Field f) const
{
    // Unchecked index: f must be a valid Field below kFieldCount.
    return fields_[size_t(f)];
}

QCheckBox *WinPrefs::boxOf(Box b) const
{
    return boxes_[size_t(b)];
}

void WinPrefs::showField(Field f, const QString &text)
{
    // The text goes through PrefsWidgets' showCleaned rather than a plain setText.
    showCleaned(fieldOf(f), text);
}

void WinPrefs::showBox(Box b, bool on)
{
    // The blocker stops the block's own updates from coming back to it as boxToggled; it is
    // released at the end of the scope.
    const QSignalBlocker quiet(boxOf(b));
    boxOf(b)->setChecked(on);
}

void WinPrefs::enableTypeField(bool on)
{
    fieldOf(Field::SSLTypeIn)->setEnabled(on);
}

void WinPrefs::showPopupRows(const QStringList &rows)
{
    // The blocker silences the clear and the refill. Index -1 leaves no row chosen until
    // showPopupRow picks one.
    const QSignalBlocker quiet(PopupMenuCompte);
    PopupMenuCompte->clear();
    PopupMenuCompte->addItems(rows);
    PopupMenuCompte->setCurrentIndex(-1);
}

void WinPrefs::showPopupRow(int row)
{
    // The blocker suppresses currentIndexChanged; activated comes only from the user's choice
    // anyway.
    const QSignalBlocker quiet(PopupMenuCompte);
    PopupMenuCompte->setCurrentIndex(row);
}

void WinPrefs::focusCanvas()
{
    CanvFocus->setFocus();
}

QString WinPrefs::askAccountName(const QString &initial, const QString &okCaption)
{
    // The empty text means the user cancelled, as WinNomCpte hands back.
    return WinNomCpte::Ask(initial, okCaption, this);
}

std::optional<QStringList> WinPrefs::askAccountOrder(const QStringList &names)
{
    // std::nullopt means Annuler or Esc; otherwise the names come back in their new order.
    return WinReordCpte::Ask(names, this);
}

void WinPrefs::editSmtp(accounts::SmtpCopy &copy, const QString &userNameIn, const QString &userPassIn)
{
    // Passes the tooltip box as the user has it now, not the global setting, which changes only at
    // Ok.
    WinSMTP::Edit(copy, userNameIn, userPassIn, CheckBoxAffHlpTg->isChecked(), this);
}

Qt::KeyboardModifiers WinPrefs::keyboardState() const
{
    // Queries the modifiers held at the moment of the call, not those of an earlier event.
    return QGuiApplication::queryKeyboardModifiers();
}
