// The composer's window over the composer's logic.
#include "reply/ui/WinMessage.h"

#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"
#include "toolkit/WindowPlaces.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/LaidOut.h"
#include "toolkit/ui/Placement.h"
#include "toolkit/ui/Tooltips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

namespace reply {

namespace {

// The edges a control keeps its distances to.
struct Locks {
    // Each true edge is one whose distance the control keeps when the window is resized;
    // lockControls hands these four flags to controls::setLocks.
    bool left, top, right, bottom;
};
// The letters name the locked edges: kRB keeps Send and Cancel at the bottom-right corner as the
// window grows, and kLTRB lets the body stretch both ways.
constexpr Locks kLT{true, true, false, false};
constexpr Locks kLTR{true, true, true, false};
constexpr Locks kLTRB{true, true, true, true};
constexpr Locks kTR{false, true, true, false};
constexpr Locks kRB{false, false, true, true};
constexpr Locks kLB{true, false, false, true};
constexpr Locks kLRB{true, false, true, true};
// Used only for CanvDrag, which AffCanvDrag places itself.
constexpr Locks kNone{false, false, false, false};

// The drag highlight: black at 70 % transparency, corners of 8 pixels.
constexpr qreal kHighlightOpacity = 0.30;
constexpr qreal kHighlightCornerRadius = 4.0;

using laidout::named;

// Labels are right-aligned plain text in black whatever the palette, ending at x 100 so that the
// field beside each one starts two pixels further, at x 102.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &rect)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    label->setGeometry(rect);
    return label;
}

QLineEdit *makeField(QWidget *parent, const char *name, const QRect &rect)
{
    auto *field = named(new QLineEdit(parent), name);
    // No limit of its own: the cleaning cuts what is too long, with a beep.
    field->setMaxLength(std::numeric_limits<int>::max());
    laidout::setBlackOnWhite(field);
    field->setGeometry(rect);
    return field;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &rect)
{
    auto *button = named(new QPushButton(caption, parent), name);
    // Return presses the window's default button (Send) wherever the focus
    // is, but in the body.
    button->setAutoDefault(false);
    button->setGeometry(rect);
    return button;
}

// The attachment list's hidden column: the entry's index, two digits at
// least.
QString indexText(int i)
{
    // The width 2 is a minimum: 3 gives "03", 12 gives "12" and 123 gives "123".
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

// Mouse events pass through to the list's viewport under it, and with no system background only
// the rounded rectangle painted in paintEvent darkens the list.
DragHighlight::DragHighlight(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void DragHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(kHighlightOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // rect() is the whole widget, which AffCanvDrag sizes to the list's geometry.
    painter.drawRoundedRect(rect(), kHighlightCornerRadius, kHighlightCornerRadius);
}

// ---- Making the window --------------------------------------------------------------------------

WinMessage::WinMessage(ComposerPorts &ports, const AccountTable &accounts, AppSettings &settings, ReplyState &state,
                       Composer::ClientFactory makeClient)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    // The flags leave out the close button hint, so the title bar has no close box.
    setObjectName(QStringLiteral("WinMessage"));
    setWindowTitle(Localisation::WinMess_Title());
    setMinimumSize(kMinimumSize);
    setMaximumSize(32000, 32000);
    resize(kDesignSize);
    setSizeGripEnabled(false);

    // The controls exist before the Composer, which gets this window as its view; the connections
    // come after it, since each lambda dereferences composer_; the opening runs last.
    CreateControls();
    composer_ = std::make_unique<Composer>(*this, ports, accounts, settings, state, std::move(makeClient));
    connectControls();
    Event_Opening();
}

WinMessage::~WinMessage() = default;

void WinMessage::CreateControls()
{
    // Only plain text is taken, and Tab moves the focus instead of typing a tab.
    TxtAreaMessage = named(new QTextEdit(this), "TxtAreaMessage");
    TxtAreaMessage->setAcceptRichText(false);
    TxtAreaMessage->setTabChangesFocus(true);
    TxtAreaMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtAreaMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TxtAreaMessage->setLineWrapMode(QTextEdit::WidgetWidth);
    laidout::setBlackOnWhite(TxtAreaMessage);
    TxtAreaMessage->setGeometry(19, 153, 550, 240);

    PushButtonCancel = makeButton(this, "PushButtonCancel", Localisation::Btn_Annuler(), {378, 460, 90, 20});
    PushButtonSend = makeButton(this, "PushButtonSend", Localisation::Btn_Envoyer(), {480, 460, 90, 20});
    PushButtonSend->setDefault(true);

    StaticTextDestinat = makeLabel(this, "StaticTextDestinat", Localisation::StText_Destinat(), {20, 37, 80, 20});
    EditFieldDestEmail = makeField(this, "EditFieldDestEmail", {102, 36, 468, 22});
    StaticTextObj = makeLabel(this, "StaticTextObj", Localisation::StText_Objet(), {20, 121, 80, 20});
    EditFieldObjet = makeField(this, "EditFieldObjet", {102, 120, 468, 22});

    ProgBarSend = named(new QProgressBar(this), "ProgBarSend");
    // A busy bar: it shows no amount.
    ProgBarSend->setRange(0, 0);
    ProgBarSend->setTextVisible(false);
    ProgBarSend->setGeometry(20, 460, 346, 16);
    // Hidden until the logic calls setProgressVisible.
    ProgBarSend->hide();

    StaticTextDestCc = makeLabel(this, "StaticTextDestCc", Localisation::StText_DestCc(), {20, 65, 80, 20});
    EditFieldDestEmCc = makeField(this, "EditFieldDestEmCc", {102, 64, 468, 22});
    StaticTextExped = makeLabel(this, "StaticTextExped", Localisation::StText_Exped(), {20, 9, 80, 20});

    PopupMenuCompte = named(new QComboBox(this), "PopupMenuCompte");
    // This single entry stands until setAccountNames replaces the popup's items.
    PopupMenuCompte->addItem(Localisation::Txt_Compte_par_defaut());
    PopupMenuCompte->setCurrentIndex(0);
    PopupMenuCompte->setGeometry(104, 9, 340, 20);

    CheckBoxExpCc = named(new QCheckBox(Localisation::StText_DestCc(), this), "CheckBoxExpCc");
    CheckBoxExpCc->setGeometry(510, 9, 60, 20);

    StaticTextDestBcc = makeLabel(this, "StaticTextDestBcc", Localisation::StText_DestBcc(), {20, 93, 80, 20});
    EditFieldDestEmBcc = makeField(this, "EditFieldDestEmBcc", {102, 92, 468, 22});

    // The blocking labels (member 0 "UI" at 0,0, hidden; red text).
    LabBlockUI = Fncts::AddBlockLabels(this);
    {
        QPalette p = LabBlockUI->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        LabBlockUI->setPalette(p);
    }

    StaticTextPJ = makeLabel(this, "StaticTextPJ", Localisation::StText_PJ(), {20, 404, 25, 20});
    // The narrow 25-pixel label is left-aligned, unlike the other labels.
    StaticTextPJ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PushButtSuppPJ = makeButton(this, "PushButtSuppPJ", QStringLiteral("-"), {45, 428, 26, 20});
    PushButtAddPJ = makeButton(this, "PushButtAddPJ", QStringLiteral("+"), {45, 404, 26, 20});

    ListboxPJ = named(new QTreeWidget(this), "ListboxPJ");
    ListboxPJ->setColumnCount(2);
    ListboxPJ->setHeaderHidden(true);
    ListboxPJ->setRootIsDecorated(false);
    ListboxPJ->setItemsExpandable(false);
    ListboxPJ->setSortingEnabled(false);
    // Several rows may be selected at once; selectedAttachmentRows reports them all.
    ListboxPJ->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListboxPJ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListboxPJ->setDragEnabled(false);
    ListboxPJ->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListboxPJ->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListboxPJ->header()->setStretchLastSection(false);
    ListboxPJ->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The second column holds each row's index and is never seen.
    ListboxPJ->setColumnHidden(1, true);
    ListboxPJ->setToolTip(Localisation::ListboxPJ_HT());
    ListboxPJ->setGeometry(77, 404, 492, 44);

    CanvDrag = named(new DragHighlight(this), "CanvDrag");
    // This resting place, 20 by 20 at x 20 and y 428, is the one AffCanvDrag's hiding branch
    // computes from StaticTextPJ and PushButtSuppPJ.
    CanvDrag->setGeometry(20, 428, 20, 20);
    CanvDrag->setEnabled(false);
    CanvDrag->hide();

    // widget() indexes this array by Ctl, so the order here must follow Ctl's order; it holds 11
    // entries, the size of driven_.
    driven_ = {PopupMenuCompte, CheckBoxExpCc,  EditFieldDestEmail, EditFieldDestEmCc,
               EditFieldDestEmBcc, EditFieldObjet, TxtAreaMessage,   PushButtonSend,
               PushButtonCancel, PushButtAddPJ,  PushButtSuppPJ};
    setTabOrders();
    blocklabels::installActivationCheck(this);
}

void WinMessage::setTabOrders()
{
    const QList<QWidget *> order{EditFieldDestEmail, EditFieldDestEmCc, EditFieldDestEmBcc, EditFieldObjet,
                                 TxtAreaMessage,     PopupMenuCompte,   CheckBoxExpCc,      PushButtonCancel,
                                 PushButtonSend,     PushButtSuppPJ,    PushButtAddPJ,      ListboxPJ};
    // Chains neighbouring pairs: 12 widgets give 11 setTabOrder calls, from the recipient field to
    // the attachment list.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The focus starts in the recipient field.
    EditFieldDestEmail->setFocus();
}

void WinMessage::lockControls()
{
    // Twenty controls, each with the edges it keeps its distance to.
    const std::pair<QWidget *, Locks> locks[] = {
        {TxtAreaMessage, kLTRB},     {PushButtonCancel, kRB},  {PushButtonSend, kRB},
        {StaticTextDestinat, kLT},   {EditFieldDestEmail, kLTR}, {StaticTextObj, kLT},
        {EditFieldObjet, kLTR},      {ProgBarSend, kLRB},      {StaticTextDestCc, kLT},
        {EditFieldDestEmCc, kLTR},   {StaticTextExped, kLT},   {PopupMenuCompte, kLTR},
        {CheckBoxExpCc, kTR},        {StaticTextDestBcc, kLT}, {EditFieldDestEmBcc, kLTR},
        {StaticTextPJ, kLB},         {PushButtSuppPJ, kLB},    {PushButtAddPJ, kLB},
        {ListboxPJ, kLRB},           {CanvDrag, kNone},
    };
    for (const auto &[control, l] : locks)
        controls::setLocks(control, l.left, l.top, l.right, l.bottom);
}

void WinMessage::connectControls()
{
    connect(PushButtonSend, &QPushButton::clicked, this, [this] { composer_->PushButtonSend_Pressed(); });
    connect(PushButtonCancel, &QPushButton::clicked, this, [this] { composer_->PushButtonCancel_Pressed(); });
    // The three recipient fields share one handler, told apart by their Ctl; the cast holds
    // because these entries of driven_ are line edits.
    for (const Ctl field : {Ctl::EditFieldDestEmail, Ctl::EditFieldDestEmCc, Ctl::EditFieldDestEmBcc}) {
        connect(static_cast<QLineEdit *>(widget(field)), &QLineEdit::textChanged, this,
                [this, field] { composer_->EditFieldDest_TextChanged(field); });
    }
    connect(EditFieldObjet, &QLineEdit::textChanged, this, [this] { composer_->EditFieldObjet_TextChanged(); });
    // This signal also fires when the index is set from code, which is why setAccountNames and
    // setSelectedAccount block the popup's signals.
    connect(PopupMenuCompte, &QComboBox::currentIndexChanged, this,
            [this] { composer_->PopupMenuCompte_SelectionChanged(); });
    connect(PushButtAddPJ, &QPushButton::clicked, this, [this] { composer_->PushButtAddPJ_Pressed(); });
    connect(PushButtSuppPJ, &QPushButton::clicked, this, [this] { composer_->PushButtSuppPJ_Pressed(); });
    connect(ListboxPJ, &QAbstractItemView::doubleClicked, this, [this] { composer_->ListboxPJ_DoublePressed(); });
    // Mouse and drag events reach the viewport, not the tree widget itself, so the filter sits
    // there.
    ListboxPJ->viewport()->installEventFilter(this);
}

void WinMessage::Event_Opening()
{
    Fncts::DecPosCtrl(this);
    lockControls();
    composer_->Event_Opening();
    // Files of every kind may be dropped on the attachment list.
    ListboxPJ->setAcceptDrops(true);
    ListboxPJ->viewport()->setAcceptDrops(true);
    AffMasqHelpTag(QString(), QString());
}

void WinMessage::AffMasqHelpTag(const QString &controlName, const QString &text)
{
    // One memo for the window class, for the whole run.
    static QStringList memo;
    memo = Fncts::CmAffMasqHelpTag(this, memo, controlName, text);
}

// ---- Closing -----------------------------------------------------------------------------------------

void WinMessage::close()
{
    // QDialog::close sends a close event, so this request passes through closeEvent's gate like
    // any other.
    QDialog::close();
}

void WinMessage::closeEvent(QCloseEvent *event)
{
    // When the logic answers true the close is refused and the window stays open.
    if (composer_->Event_CancelClosing()) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends the modal run.
    QDialog::done(QDialog::Accepted);
}

void WinMessage::reject()
{
    // Esc presses Cancel, as a click would; not while Cancel is disabled.
    if (PushButtonCancel->isEnabled())
        PushButtonCancel->click();
}

// ---- The attachment list's events ----------------------------------------------------------------

bool WinMessage::eventFilter(QObject *watched, QEvent *event)
{
    // Only the list's viewport is examined; a true answer from listEvent consumes the event.
    if (watched == ListboxPJ->viewport() && listEvent(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool WinMessage::listEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // The press position is in viewport coordinates, the ones indexAt expects.
        const QModelIndex at = ListboxPJ->indexAt(e->position().toPoint());
        // Other buttons and presses below the last row get the list's usual handling.
        if (e->button() != Qt::LeftButton || !at.isValid())
            return false;
        // Taken with the alternate key (the file shown in the file
        // manager), else the list selects as usual.
        return composer_->ListboxPJ_CellPressed(at.row(), Fncts::AltKey(e->modifiers()));
    }
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        // The list and the highlight are both children of the window, so the list's geometry
        // places the highlight exactly over it.
        const QRect list = ListboxPJ->geometry();
        AffCanvDrag(list.x(), list.y(), list.width(), list.height());
        // Accepted whatever the state of the add button: a refused drop is
        // answered at the drop.
        e->acceptProposedAction();
        return true;
    }
    case QEvent::DragMove:
        // Accepting each move keeps the drop allowed as the pointer moves over the list.
        static_cast<QDragMoveEvent *>(event)->acceptProposedAction();
        return true;
    case QEvent::DragLeave:
        AffCanvDrag(0, 0, -1, -1);
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        QList<platform::FileItem> items;
        if (const QMimeData *data = e->mimeData()) {
            for (const QUrl &url : data->urls())
                items.append(url.isLocalFile() ? platform::FileItem(url.toLocalFile()) : platform::FileItem());
        }
        e->acceptProposedAction();
        // The highlight is hidden before the composer's handling of the drop runs.
        AffCanvDrag(0, 0, -1, -1);
        composer_->ListboxPJ_DropObject(items);
        return true;
    }
    default:
        // Every other event goes on to the list as usual.
        return false;
    }
}

void WinMessage::AffCanvDrag(int left, int top, int width, int height)
{
    // A negative width or height hides the highlight and puts it back at its resting place, 20 by
    // 20 beside the minus button.
    if (width < 0 || height < 0) {
        CanvDrag->hide();
        CanvDrag->update();
        CanvDrag->setGeometry(StaticTextPJ->x(), PushButtSuppPJ->y(), 20, 20);
        return;
    }
    CanvDrag->setGeometry(left, top, width, height);
    // Raised so that it is painted above the list it covers.
    CanvDrag->raise();
    CanvDrag->show();
}

// ---- ComposerView --------------------------------------------------------------------------------------

QWidget *WinMessage::widget(Ctl control) const
{
    // A Ctl's value is its position in driven_.
    return driven_[std::size_t(control)];
}

QString WinMessage::text(Ctl field) const
{
    // toRawText keeps special characters such as the paragraph separator U+2029 as they are, for
    // Fncts::typedText to handle.
    if (field == Ctl::TxtAreaMessage)
        return Fncts::typedText(TxtAreaMessage->document()->toRawText());
    // Controls that are not line edits, such as the popup, the box and the buttons, give an empty
    // text.
    if (const auto *line = qobject_cast<const QLineEdit *>(widget(field)))
        return line->text();
    return {};
}

void WinMessage::setText(Ctl field, const QString &text)
{
    if (field == Ctl::TxtAreaMessage) {
        // Blocking keeps the new body from running any change handler.
        const QSignalBlocker b(TxtAreaMessage);
        TxtAreaMessage->setPlainText(text);
        return;
    }
    auto *line = qobject_cast<QLineEdit *>(widget(field));
    // An unchanged text leaves the caret and the field alone.
    if (!line || line->text() == text)
        return;
    // The caret keeps its place as far as the text allows: a character the
    // cleaning took out just before it moves it back by one.
    const qsizetype removed = std::max<qsizetype>(0, line->text().size() - text.size());
    const int caret = int(std::clamp<qsizetype>(line->cursorPosition() - removed, 0, text.size()));
    // Without the blocker, setText would emit textChanged and run the field's handler again for
    // the logic's own text.
    const QSignalBlocker b(line);
    line->setText(text);
    line->setCursorPosition(caret);
}

void WinMessage::setBodyFontSize(int points)
{
    // Zero or a negative size leaves the font unchanged.
    if (points <= 0)
        return;
    QFont f = TxtAreaMessage->font();
    f.setPointSize(points);
    TxtAreaMessage->setFont(f);
    // Setting the document's default font as well makes the body text take the new size.
    TxtAreaMessage->document()->setDefaultFont(f);
}

void WinMessage::setBodyCaretAtStart()
{
    QTextCursor c = TxtAreaMessage->textCursor();
    c.movePosition(QTextCursor::Start);
    TxtAreaMessage->setTextCursor(c);
}

void WinMessage::setAccountNames(const QStringList &names)
{
    const QSignalBlocker b(PopupMenuCompte);
    PopupMenuCompte->clear();
    PopupMenuCompte->addItems(names);
    // Index -1 leaves no account selected until the logic calls setSelectedAccount.
    PopupMenuCompte->setCurrentIndex(-1);
}

int WinMessage::selectedAccount() const
{
    return PopupMenuCompte->currentIndex();
}

void WinMessage::setSelectedAccount(int row)
{
    const QSignalBlocker b(PopupMenuCompte);
    // Blocked, so that the logic's own choice runs no PopupMenuCompte_SelectionChanged.
    PopupMenuCompte->setCurrentIndex(row);
}

bool WinMessage::copyToSelf() const
{
    return CheckBoxExpCc->isChecked();
}

void WinMessage::setCopyToSelf(bool on)
{
    // connectControls gives the box no handler, so no blocker is needed here.
    CheckBoxExpCc->setChecked(on);
}

void WinMessage::setAttachmentRows(const QStringList &names)
{
    // The whole list is rebuilt on each call, and the old selection goes with it.
    ListboxPJ->clear();
    QList<QTreeWidgetItem *> rows;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Row i keeps its index in the hidden column: the first rows get "00" and "01".
        auto *row = new QTreeWidgetItem({names[i], indexText(int(i))});
        // Rows can be selected but not edited or dragged.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        row->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        rows.append(row);
    }
    ListboxPJ->addTopLevelItems(rows);
    ListboxPJ->clearSelection();
}

int WinMessage::attachmentRowCount() const
{
    return ListboxPJ->topLevelItemCount();
}

QList<int> WinMessage::selectedAttachmentRows() const
{
    QList<int> rows;
    // Rows come in ascending order.
    for (int r = 0; r < ListboxPJ->topLevelItemCount(); ++r) {
        if (ListboxPJ->topLevelItem(r)->isSelected())
            rows.append(r);
    }
    return rows;
}

void WinMessage::setEnabled(Ctl control, bool enabled)
{
    widget(control)->setEnabled(enabled);
}

bool WinMessage::isEnabled(Ctl control) const
{
    // QWidget::isEnabled is also false while the window itself is disabled, whatever the control's
    // own setting.
    return widget(control)->isEnabled();
}

void WinMessage::setCancelCaption(const QString &caption)
{
    PushButtonCancel->setText(caption);
}

void WinMessage::setProgressVisible(bool visible)
{
    ProgBarSend->setVisible(visible);
}

QRect WinMessage::frame() const
{
    // The geometry leaves out the frame the window manager draws around the window.
    return geometry();
}

void WinMessage::setFrame(const QRect &frame)
{
    setGeometry(frame);
}

QRect WinMessage::screenArea() const
{
    return Fncts::mainScreenArea();
}

bool WinMessage::isMinimized() const
{
    // Qualified so that it calls QWidget's test instead of this override.
    return QDialog::isMinimized();
}

void WinMessage::restoreFromMinimized()
{
    // Only the minimized flag is cleared, so a maximized state is kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

} // namespace reply
