#include "history/ui/WinLog.h"

#include "history/History.h"
#include "history/LogWindow.h"
#include "mailtext/AppText.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/WindowPlaces.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/LaidOut.h"
#include "toolkit/ui/FileDialogs.h"
#include "toolkit/ui/Keys.h"
#include "toolkit/ui/MessageBox.h"
#include "toolkit/ui/Placement.h"
#include "toolkit/ui/Tooltips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextCursor>

namespace historyui {

namespace {

const QString kExportName = QStringLiteral("Log Quillamorant.txt");
constexpr int kTextSize = 11;
constexpr int kFocusDelayMs = 10;
constexpr int kSliderMin = 1;
constexpr int kSliderMax = 99;
// The slider's unit: hundreds of thousands of bytes.
constexpr int kSliderUnit = 100;
// The text area groups this many lines into one paragraph: a history of
// 10 MB then opens in a fraction of the time one paragraph per line takes.
constexpr int kLinesPerParagraph = 32;

// The history as the text area holds it: every line end (LF, CR LF or CR)
// becomes a line break, and every kLinesPerParagraph-th a paragraph end.
// Copied from the text area, both come back as LF.
QString viewText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *o = out.data();
    const QChar *p = text.data();
    const QChar *end = p + text.size();
    int lines = 0;
    for (; p < end; ++p) {
        QChar c = *p;
        if (c == u'\r') {
            if (p + 1 < end && p[1] == u'\n')
                ++p;
            c = u'\n';
        }
        if (c == u'\n' && ++lines % kLinesPerParagraph != 0)
            c = QChar(QChar::LineSeparator);
        *o++ = c;
    }
    out.truncate(o - out.data());
    return out;
}

QFont pixelFont(const QFont &base, int size)
{
    QFont f = base;
    f.setPixelSize(size);
    return f;
}

using laidout::named;

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &rect)
{
    auto *b = named(new QPushButton(dialogs::plainCaption(caption), parent), name);
    b->setGeometry(rect);
    b->setAutoDefault(false);
    controls::setLocks(b, false, false, true, true);
    return b;
}

// The encoding pop-up's rows as the encoding list fills them.
class ComboRows final : public PopupRows {
public:
    explicit ComboRows(QComboBox *box) : box_(box) {}
    void removeAllRows() override { box_->clear(); }
    void addRow(const QString &text) override { box_->addItem(text); }
    int rowCount() const override { return box_->count(); }

private:
    QComboBox *box_;
};

} // namespace

QRect WinLogHost::mainScreenArea() const
{
    return Fncts::mainScreenArea();
}

WinLog::WinLog(history::History &history, AppSettings &settings, WinMainModel &wm, AppText &app, WinLogHost &host,
               QStringList &tooltipMemo)
    : QMainWindow(nullptr), history_(history), settings_(settings), wm_(wm), app_(app), host_(host),
      tooltipMemo_(tooltipMemo)
{
    setObjectName(QStringLiteral("WinLog"));
    setWindowTitle(Localisation::WinLog_Title());
    // Closing it ends the window, never the program.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("qt_winlog_content"));
    content_->setMinimumSize(kMinimumSize);
    setCentralWidget(content_);
    setMaximumSize(32000, 32000);
    // The controls keep their distances to the edges of this size.
    resize(kLaidOutSize);
    content_->resize(kLaidOutSize);
    createControls();
    if (QMenuBar *bar = host_.createMenuBar(this))
        setMenuBar(bar);

    TimerFocus.setSingleShot(true);
    TimerFocus.setInterval(kFocusDelayMs);
    connect(&TimerFocus, &QTimer::timeout, this, [this] { TimerFocus_Action(); });
}

WinLog::~WinLog() = default;

void WinLog::createControls()
{
    EditFieldLog = named(new QPlainTextEdit(content_), "EditFieldLog");
    EditFieldLog->setGeometry(20, 14, 730, 439);
    EditFieldLog->setReadOnly(true);
    EditFieldLog->setUndoRedoEnabled(false);
    EditFieldLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditFieldLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditFieldLog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    EditFieldLog->setTabChangesFocus(true);
    EditFieldLog->setFrameShape(QFrame::StyledPanel);
    EditFieldLog->setFont(pixelFont(QApplication::font(), kTextSize));
    laidout::setBlackOnWhite(EditFieldLog);
    {
        QPalette p = EditFieldLog->palette();
        // The selection is not shown while the window is inactive.
        p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
        EditFieldLog->setPalette(p);
    }
    controls::setLocks(EditFieldLog, true, true, true, true);

    BoutonFermer = button(content_, "BoutonFermer", Localisation::Btn_Fermer(), {650, 465, 100, 20});
    BoutonFermer->setDefault(true);
    BoutonEnreg = button(content_, "BoutonEnreg", Localisation::Btn_EnregSs(), {488, 465, 150, 20});
    BoutonEffacer = button(content_, "BoutonEffacer", Localisation::Menu_EditClear(), {376, 465, 100, 20});

    SliderHistMaxTaille = named(new QSlider(Qt::Horizontal, content_), "SliderHistMaxTaille");
    SliderHistMaxTaille->setGeometry(20, 465, 118, 23);
    SliderHistMaxTaille->setRange(kSliderMin, kSliderMax);
    SliderHistMaxTaille->setValue(kSliderMin);
    SliderHistMaxTaille->setSingleStep(1);
    SliderHistMaxTaille->setPageStep(1);
    SliderHistMaxTaille->setTickPosition(QSlider::NoTicks);
    SliderHistMaxTaille->setTracking(true);
    controls::setLocks(SliderHistMaxTaille, true, false, false, true);

    PopupEncodSrc = named(new QComboBox(content_), "PopupEncodSrc");
    PopupEncodSrc->setGeometry(164, 465, 200, 20);
    PopupEncodSrc->addItem(QStringLiteral("MacRoman"));
    PopupEncodSrc->setCurrentIndex(0);
    controls::setLocks(PopupEncodSrc, false, false, true, true);

    // Holds the keyboard focus after the opening; draws nothing.
    CanvFocus = named(new QWidget(content_), "CanvFocus");
    CanvFocus->setGeometry(754, 0, 16, 20);
    CanvFocus->setFocusPolicy(Qt::StrongFocus);
    controls::setLocks(CanvFocus, false, true, true, false);

    setTabOrder(EditFieldLog, BoutonFermer);
    setTabOrder(BoutonFermer, BoutonEnreg);
    setTabOrder(BoutonEnreg, BoutonEffacer);
    setTabOrder(BoutonEffacer, SliderHistMaxTaille);
    setTabOrder(SliderHistMaxTaille, PopupEncodSrc);

    LabBlockUI = Fncts::AddBlockLabels(this);
    QPalette p = LabBlockUI->palette();
    p.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    LabBlockUI->setPalette(p);

    connect(BoutonFermer, &QPushButton::clicked, this, [this] { BoutonFermer_Pressed(); });
    connect(BoutonEnreg, &QPushButton::clicked, this, [this] { BoutonEnreg_Pressed(); });
    connect(BoutonEffacer, &QPushButton::clicked, this, [this] { BoutonEffacer_Pressed(); });
    connect(SliderHistMaxTaille, &QSlider::valueChanged, this, [this](int v) { SliderHistMaxTaille_ValueChanged(v); });
}

// ---- Place ----------------------------------------------------------------------------------

QSize WinLog::contentSize() const
{
    return content_->size();
}

QRect WinLog::place() const
{
    return QRect(geometry().topLeft(), contentSize());
}

void WinLog::setPlace(const QRect &place)
{
    // The menu bar takes room of its own above the content: a window not
    // shown yet places it now, so that it is counted.
    if (layout())
        layout()->activate();
    const QSize extra = size() - content_->size();
    setGeometry(QRect(place.topLeft(), place.size() + (extra.isValid() ? extra : QSize())));
    content_->resize(place.size());
}

// ---- Opening and closing ------------------------------------------------------------------

void WinLog::Event_Opening(int textSize)
{
    Fncts::DecPosCtrl(this);
    // The slider keeps the distance to the lower edge that the placement
    // gave it.
    controls::setLocks(SliderHistMaxTaille, true, false, false, true);

    settings_.WinLogC = history::logWindowPlace(settings_.WinLogC, kMinimumSize, host_.mainScreenArea());
    setPlace(settings_.WinLogC);

    EditFieldLog->setFont(pixelFont(EditFieldLog->font(), textSize));

    if (!wm_.SegButtAffLog)
        wm_.setToggle(WinMainModel::Toggle::AffLog, true);

    // InitLog is still false: placing the slider changes nothing else.
    SliderHistMaxTaille->setValue(settings_.HistMaxTaille / kSliderUnit);
    SliderHistMaxTaille->setToolTip(history::sizeLimitTooltip(settings_.HistMaxTaille));

    ComboRows rows(PopupEncodSrc);
    app_.CreerEncodPopup(&rows);
    PopupEncodSrc->setCurrentIndex(std::clamp(settings_.HistEncIndex, 0, std::max(0, PopupEncodSrc->count() - 1)));

    AffMasqHelpTag(QString(), QString());

    // The purge appends each account's entries in one step on this thread:
    // the text read here is never half an append.
    showText(history_.HistMessSupp);

    InitLog = true;
    TimerFocus.start();
}

bool WinLog::Event_CancelClosing(bool appQuitting)
{
    if (appQuitting) {
        // The program's quit runs from the main window's close, which closes
        // this window again.
        if (!host_.DrapOkQuit()) {
            host_.startTimerQuit();
            return true;
        }
    } else if (!host_.DrapOkQuit() && !host_.jobRunning() && !Fncts::DrapMenu) {
        // A dialog or a modal window holds the interface.
        Fncts::BeepNbT(1);
        return true;
    }
    if (isMinimized())
        showNormal();
    settings_.WinLogC = place();
    if (host_.DrapOkQuit())
        return false;

    TampClose = true;
    // A stored limit that the slider cannot show (not a multiple of 100) is
    // no fault; a slider moved without the limit following is.
    if (sliderMoved_ && settings_.HistMaxTaille != SliderHistMaxTaille->value() * kSliderUnit) {
        platform::reportToAuthors(QStringLiteral("WinLog.Close"),
                                  QStringLiteral("HistMaxTaille = ") + QString::number(settings_.HistMaxTaille)
                                      + QStringLiteral("\nSliderHistMaxTaille = ")
                                      + QString::number(SliderHistMaxTaille->value()));
    }
    settings_.HistEncIndex = PopupEncodSrc->currentIndex();
    if (wm_.SegButtAffLog)
        wm_.setToggle(WinMainModel::Toggle::AffLog, false);
    return false;
}

void WinLog::closeEvent(QCloseEvent *event)
{
    if (closed_ || !Event_CancelClosing(host_.appQuitting())) {
        closed_ = true;
        TimerFocus.stop();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Events ---------------------------------------------------------------------------------

void WinLog::Event_Activated()
{
    if (Fncts::CmLabBlockUI(Fncts::BlockActivation, this))
        host_.setNomFenetrFront(QStringLiteral("WinLog"));
}

bool WinLog::Event_KeyDown(const QString &key)
{
    if (host_.jobRunning() && key == QChar(controls::kEscKey))
        host_.TraitArretUrg();
    return key != QChar(controls::kTabKey) && key != QChar(controls::kReturnKey) && key != QChar(controls::kEnterKey);
}

void WinLog::Event_Minimized()
{
    host_.uncheckMenuItem();
}

void WinLog::keyPressEvent(QKeyEvent *event)
{
    if (Event_KeyDown(controls::keyText(event))) {
        event->accept();
        return;
    }
    // Return and Enter that no control took press the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        BoutonFermer->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void WinLog::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activated();
    else if (event->type() == QEvent::WindowStateChange && isMinimized())
        Event_Minimized();
}

void WinLog::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (endPending_)
        scrollToEnd();
}

// ---- Controls -------------------------------------------------------------------------------

void WinLog::BoutonFermer_Pressed()
{
    close();
}

void WinLog::BoutonEnreg_Pressed()
{
    const platform::FileItem file =
        Fncts::MyDialogSave(settings_.FichLog, Localisation::Txt_SelectDossSauv(), FileTypes::QueText().filter(),
                            kExportName);
    if (file.isNull())
        return;
    const int row = PopupEncodSrc->currentIndex();
    const platform::TextEncoding encoding =
        row >= 0 && row < app_.EncodFich.size() ? app_.EncodFich.at(row) : platform::encodingUtf8();
    history_.exportTo(file, encoding, settings_.HistMaxTaille, settings_.FichLog);
}

void WinLog::BoutonEffacer_Pressed()
{
    if (history_.askToClear())
        showText(history_.HistMessSupp);
}

void WinLog::SliderHistMaxTaille_ValueChanged(int value)
{
    if (!InitLog)
        return;
    sliderMoved_ = true;
    settings_.HistMaxTaille = value * kSliderUnit;
    AffMasqHelpTag(SliderHistMaxTaille->objectName(), history::sizeLimitTooltip(settings_.HistMaxTaille));
}

void WinLog::TimerFocus_Action()
{
    CanvFocus->setFocus(Qt::OtherFocusReason);
}

void WinLog::AffMasqHelpTag(const QString &key, const QString &text)
{
    tooltipMemo_ = Fncts::CmAffMasqHelpTag(this, tooltipMemo_, key, text);
}

// ---- The text -------------------------------------------------------------------------------

void WinLog::showText(const QString &text)
{
    EditFieldLog->setPlainText(viewText(text));
    scrollToEnd();
}

void WinLog::appendText(const QString &text)
{
    if (text.isEmpty())
        return;
    // At the end, with a cursor of its own: the user's selection stays, and
    // no paragraph is added.
    QTextCursor at(EditFieldLog->document());
    at.movePosition(QTextCursor::End);
    at.insertText(viewText(text));
    scrollToEnd();
}

void WinLog::scrollToEnd()
{
    // A window not shown yet knows its scroll range only once shown.
    endPending_ = !isVisible();
    QScrollBar *bar = EditFieldLog->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void WinLog::setTextSize(int size)
{
    if (size <= 0)
        return;
    // The text area keeps its first shown paragraph across the change.
    EditFieldLog->setFont(pixelFont(EditFieldLog->font(), size));
}

} // namespace historyui
