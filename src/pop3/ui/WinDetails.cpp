/*
 * Builds the details window from fixed pixel rectangles and keeps it in step with a DetailsState.
 * refresh copies that state's account, numbers, sign, status and spam texts into the controls, and
 * runs again on each changed signal. The two user controls write straight through: the checkbox
 * into AppSettings::PasSuppSiIdDiff and the slider into EngineState::ValSlidPause, so other code
 * reads them without asking the window. The constructor's order matters: each control gets its
 * start value before its handler is connected. The placement is shifted and the slider raised back
 * before the tooltips are reset. refresh runs once before the window subscribes to changes.
 */
#include "pop3/ui/WinDetails.h"

#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "platform/InternalError.h"
#include "pop3/EngineState.h"
#include "pop3/ui/SatelliteHost.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/LaidOut.h"
#include "toolkit/ui/MessageBox.h"
#include "toolkit/ui/Placement.h"
#include "toolkit/ui/Tooltips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace pop3ui {

namespace {

// The sign's colours.
const QColor kSignEqual(0x00, 0xC8, 0x00);
const QColor kSignDiffer(0xFF, 0x00, 0x00);

constexpr int kWidth = 292;
constexpr int kHeight = 134;
constexpr int kSliderMax = 138;
constexpr int kSliderPage = 20;
// The slider's own top in the layout; the opening's control placement
// lowers every slider, and this one is raised back to it.
constexpr int kSliderLift = 2;

// A read-only framed field in the 11-pixel system font; the given horizontal alignment is always
// combined with vertical centring.
QLineEdit *field(QWidget *window, const char *name, const QRect &rect, Qt::Alignment align)
{
    auto *f = laidout::named(new QLineEdit(window), name);
    f->setGeometry(rect);
    f->setFont(laidout::systemFont(11));
    f->setAlignment(align | Qt::AlignVCenter);
    f->setReadOnly(true);
    f->setFrame(true);
    laidout::setBlackOnWhite(f);
    return f;
}

} // namespace

WinDetails::WinDetails(AppSettings &settings, engine::EngineState &st, SatelliteHost &host, const DetailsState &shown)
    : SatelliteWindow(placeMemo_, host, DefaultEdge::Left), settings_(settings), st_(st), shown_(shown)
{
    setObjectName(QStringLiteral("WinDetails"));
    setWindowTitle(QStringLiteral("\u2713"));
    setFixedSize(kWidth, kHeight);

    StaticTextIDenv = laidout::label(this, "StaticTextIDenv", {143, 67, 60, 18}, 9,
                                     Localisation::StText_IDenv(), Qt::AlignHCenter);
    EditFieldCpte = field(this, "EditFieldCpte", {59, 16, 221, 22}, Qt::AlignLeft);
    StaticTextIDrecu = laidout::label(this, "StaticTextIDrecu", {225, 67, 60, 18}, 9,
                                      Localisation::StText_IDrecu(), Qt::AlignHCenter);
    EditFieldIDenv = field(this, "EditFieldIDenv", {148, 45, 50, 22}, Qt::AlignRight);
    EditFieldIDrecu = field(this, "EditFieldIDrecu", {230, 45, 50, 22}, Qt::AlignRight);
    StaticTextCpte = laidout::label(this, "StaticTextCpte", {12, 17, 43, 20}, 11,
                                    Localisation::StText_Cpte(), Qt::AlignLeft);
    StaticTextTest = laidout::label(this, "StaticTextTest", {198, 46, 32, 17}, 16,
                                    Localisation::Txt_Attente(), Qt::AlignHCenter);

    CheckBoxPasSupp = new QCheckBox(this);
    CheckBoxPasSupp->setObjectName(QStringLiteral("CheckBoxPasSupp"));
    CheckBoxPasSupp->setGeometry(12, 88, 268, 20);
    CheckBoxPasSupp->setFont(laidout::systemFont(11));
    CheckBoxPasSupp->setText(dialogs::plainCaption(Localisation::ChBoxPasSupp()));
    // Set before the toggled connection below, so showing the stored option runs neither the
    // handler nor its confirmation dialog.
    CheckBoxPasSupp->setChecked(settings_.PasSuppSiIdDiff);

    StaticTextFin = laidout::label(this, "StaticTextFin", {12, 44, 112, 20}, 11,
                                   Localisation::StText_Fin(), Qt::AlignLeft);
    StaticTextNbSpam = laidout::label(this, "StaticTextNbSpam", {12, 62, 90, 20}, 11,
                                      Localisation::Txt_spam(), Qt::AlignLeft);

    SliderPause = new QSlider(Qt::Horizontal, this);
    SliderPause->setObjectName(QStringLiteral("SliderPause"));
    SliderPause->setGeometry(122, 109, 158, 23);
    // Range 0 to kSliderMax with no ticks; with tracking off, a drag changes the value, and so the
    // pause, only when the handle is released.
    SliderPause->setRange(0, kSliderMax);
    SliderPause->setSingleStep(1);
    SliderPause->setPageStep(kSliderPage);
    SliderPause->setTickPosition(QSlider::NoTicks);
    SliderPause->setTracking(false);
    SliderPause->setValue(0);

    StaticTextPause = laidout::label(this, "StaticTextPause", {12, 109, 108, 16}, 11,
                                     Localisation::StText_Pause(), Qt::AlignLeft);

    LabBlockUI = addBlockLabels();

    connect(CheckBoxPasSupp, &QCheckBox::toggled, this, [this](bool on) { CheckBoxPasSupp_ValueChanged(on); });
    connect(SliderPause, &QSlider::valueChanged, this, [this](int v) { SliderPause_ValueChanged(v); });

    // Opening.
    Fncts::DecPosCtrl(this);
    SliderPause->move(SliderPause->x(), SliderPause->y() - kSliderLift);
    // An empty key puts every tooltip back under Fncts::AffHelpTag before refresh gives any
    // control a tooltip text of its own.
    AffMasqHelpTag(QString(), QString());
    // The handler is connected by now, so a stored value other than 0 also passes through
    // SliderPause_ValueChanged, which writes the same value back.
    SliderPause->setValue(st_.ValSlidPause);
    refresh();
    // Subscribed only after the first refresh; the state is held by const reference, so the window
    // never writes into it.
    connect(&shown_, &DetailsState::changed, this, [this] { refresh(); });
}

// ---- What it shows ----------------------------------------------------------------------

void WinDetails::refresh()
{
    EditFieldCpte->setText(shown_.account());
    EditFieldIDenv->setText(shown_.sentId());
    EditFieldIDrecu->setText(shown_.receivedId());
    // Waiting leaves the label's colour as it was; only Equal and Differ set green or red.
    switch (shown_.sign()) {
    case DetailsState::Sign::Waiting:
        break;
    case DetailsState::Sign::Equal:
        laidout::setTextColour(StaticTextTest, kSignEqual);
        break;
    case DetailsState::Sign::Differ:
        laidout::setTextColour(StaticTextTest, kSignDiffer);
        break;
    }
    StaticTextTest->setText(shown_.signText());
    StaticTextFin->setText(shown_.fin());
    StaticTextNbSpam->setText(shown_.nbSpamText());
    // The tooltip is passed on only when its text changes, starting from empty, which matches the
    // reset the constructor already made.
    if (shown_.nbSpamHelpTag() != helpTagShown_) {
        helpTagShown_ = shown_.nbSpamHelpTag();
        AffMasqHelpTag(StaticTextNbSpam->objectName(), helpTagShown_);
    }
}

void WinDetails::AffMasqHelpTag(const QString &key, const QString &text)
{
    // The helper takes the remembered list and gives back the one to keep, so each call works from
    // the result of the previous one.
    MemRctCtrlNomHlpTgTxt = Fncts::CmAffMasqHelpTag(this, MemRctCtrlNomHlpTgTxt, key, text);
}

void WinDetails::setCheckBoxPasSupp(bool checked)
{
    // A change of state runs the toggled handler, with its question once start-up has finished.
    // Storing isChecked afterwards covers the case of no change, and also a cancelled uncheck that
    // left the box checked.
    CheckBoxPasSupp->setChecked(checked);
    settings_.PasSuppSiIdDiff = CheckBoxPasSupp->isChecked();
}

// ---- The user's controls ---------------------------------------------------------------

void WinDetails::CheckBoxPasSupp_ValueChanged(bool checked)
{
    // Checking, and any change before start-up has finished, is stored at once; only an uncheck
    // after start-up needs confirmation.
    if (!Fncts::AinitProg || checked) {
        settings_.PasSuppSiIdDiff = checked;
        return;
    }
    // Unchecked by the user: the option stays in force until the user has
    // confirmed, so that a purge going on meanwhile keeps the safe check.
    Fncts::BeepNbT(1);
    Fncts::DialogBoxRequest ask;
    ask.message = Localisation::Txt_LaissezCochee();
    ask.actionCaption = Localisation::Btn_Uncheck();
    ask.cancelCaption = Localisation::Btn_Annuler();
    ask.iconKind = Fncts::DialogIcon::Caution;
    if (Fncts::AskDialogBox(ask) == Fncts::DialogCancel) {
        CheckBoxPasSupp->setChecked(true); // its own handler stores the option
        return;
    }
    // Confirmed: the box is still unchecked, so false reaches the settings only now.
    settings_.PasSuppSiIdDiff = CheckBoxPasSupp->isChecked();
}

void WinDetails::SliderPause_ValueChanged(int value)
{
    st_.ValSlidPause = value;
}

// ---- Window events ---------------------------------------------------------------------

bool WinDetails::Event_KeyDown(const QString &key)
{
    return DetailsKeyDown(key, st_, host_);
}

bool WinDetails::Event_CancelClosing()
{
    const bool refused = satelliteCloseRefused(host_, Satellite::Details, *this);
    // Checked only when the close goes ahead. The slider's handler writes the slider and the
    // engine's pause value together, so a difference is reported with both numbers; the report
    // does not change whether the close is refused.
    if (!refused && SliderPause->value() != st_.ValSlidPause) {
        platform::reportToAuthors(QStringLiteral("WinDetails.Close"),
                                  QStringLiteral("SliderPause.Value and App.ValSlidPause should be equal.\n")
                                      + QString::number(SliderPause->value()) + QStringLiteral(" \u2260 ")
                                      + QString::number(st_.ValSlidPause),
                                  platform::ReportForm::Comma);
    }
    return refused;
}

} // namespace pop3ui
