#include "mainwindow/ui/WinMain.h"

#include "mainwindow/Enabling.h"
#include "mainwindow/Links.h"
#include "mainwindow/ListKeys.h"
#include "mainwindow/ListSort.h"
#include "mainwindow/ui/MessageListView.h"
#include "mainwindow/ui/SmallControls.h"
#include "mainwindow/ui/TabPanel.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/FileDialogs.h"
#include "toolkit/ui/Placement.h"
#include "toolkit/ui/Tooltips.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace mainwindow {

namespace {

// Anchor sets of the layout.
constexpr Anchors kLT{true, true, false, false};
constexpr Anchors kLTR{true, true, true, false};
constexpr Anchors kLTRB{true, true, true, true};
constexpr Anchors kLTB{true, true, false, true};
constexpr Anchors kLB{true, false, false, true};
constexpr Anchors kRB{false, false, true, true};
constexpr Anchors kTR{false, true, true, false};
constexpr Anchors kLRB{true, false, true, true};

// Font sizes of the layout are in pixels, the layout's own unit.
void setFontSize(QWidget *w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

int fontSize(const QWidget *w)
{
    const int px = w->font().pixelSize();
    return px > 0 ? px : QFontInfo(w->font()).pixelSize();
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, Qt::Alignment align)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setWordWrap(false);
    setTextColour(l, Qt::black);
    return l;
}

// A pop-up of font sizes from 9 to largest, on row 2 ("11").
QComboBox *makeSizePopup(QWidget *parent, const char *name, int largest, const QString &tip)
{
    auto *popup = named(new QComboBox(parent), name);
    for (int s = 9; s <= largest; ++s)
        popup->addItem(QString::number(s));
    popup->setCurrentIndex(2);
    popup->setToolTip(tip);
    return popup;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip = {})
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QLineEdit *makeField(QWidget *parent, const char *name, const QString &text)
{
    auto *f = named(new QLineEdit(text, parent), name);
    QPalette p = f->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    f->setPalette(p);
    f->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return f;
}

QCheckBox *makeCheckBox(QWidget *parent, const char *name, const QString &caption, bool on, const QString &tip = {})
{
    auto *c = named(new QCheckBox(caption, parent), name);
    c->setChecked(on);
    if (!tip.isEmpty())
        c->setToolTip(tip);
    return c;
}

QTimer *makeTimer(QObject *parent, const char *name, int periodMs, bool singleShot)
{
    auto *t = named(new QTimer(parent), name);
    t->setInterval(periodMs);
    t->setSingleShot(singleShot);
    return t;
}

// A one-segment toggle of the bottom bar: every press flips it.
QToolButton *makeToggle(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *t = named(new QToolButton(parent), name);
    t->setText(caption);
    t->setCheckable(true);
    t->setChecked(false);
    t->setFocusPolicy(Qt::NoFocus);
    t->setToolTip(tip);
    t->setProperty(controls::SegmentedProperty, true);
    return t;
}

QListView *makeWordList(QWidget *parent, const char *name, WordListModel &model)
{
    auto *v = named(new QListView(parent), name);
    v->setModel(&model);
    QItemSelectionModel *made = v->selectionModel();
    v->setSelectionModel(model.selectionModel());
    delete made;
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setDragDropMode(QAbstractItemView::NoDragDrop);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setUniformItemSizes(true);
    setFontSize(v, 11);
    return v;
}

} // namespace

WinMain::WinMain(WinMainModel &model, AppSettings &settings, classify::FetchWorkerPort &fetchWorker, QWidget *parent)
    : QMainWindow(parent)
    , model_(model)
    , settings_(settings)
    , classifier_(model, settings, *this, fetchWorker)
    , editing_(model, *this)
    , options_(model, settings, classifier_)
{
    keyboardState = [] { return QGuiApplication::queryKeyboardModifiers(); };
    columnAscending_.fill(true);

    setObjectName(QStringLiteral("WinMain"));
    setWindowTitle(QStringLiteral("Quillamorant"));
    // The light grey is assigned, then the window's own background switch
    // is left off: the desktop's colour shows.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xE8E8E8));
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("qt_winmain_content"));
    content_->setPalette(grey);
    content_->setAutoFillBackground(false);
    content_->setMinimumSize(kMinimumSize);
    setCentralWidget(content_);
    setMaximumSize(32000, 32000);

    createControls();
    connectControls();
    setTabOrders();
    content_->installEventFilter(this);
    resize(kLaidOutSize);
    content_->resize(kLaidOutSize);
    relayout();
}

WinMain::~WinMain() = default;

// ---- Construction ----------------------------------------------------------------

void WinMain::createControls()
{
    // 1: the tab panel, its two pages.
    TabPanelMessFiltr = named(new TabPanel(content_), "TabPanelMessFiltr");
    setFontSize(TabPanelMessFiltr->tabBar(), 12);
    TabPanelMessFiltr->addPage(Localisation::Panel_Messages());
    TabPanelMessFiltr->addPage(Localisation::Panel_Filtres());
    TabPanelMessFiltr->setCurrentIndex(kPageMessages);
    place(TabPanelMessFiltr, -1, {9, 4, 782, 620}, kLTRB);
    QWidget *messages = TabPanelMessFiltr->page(kPageMessages);
    QWidget *filtres = TabPanelMessFiltr->page(kPageFiltres);
    const QString touchTip = Localisation::BevBtn_Touch_HT();

    // 2 to 7: the "Messages" page, first part.
    StaticTextSep = makeLabel(messages, "StaticTextSep", QStringLiteral("•"), Qt::AlignHCenter);
    setTextColour(StaticTextSep, QColor(0x777777));
    place(StaticTextSep, kPageMessages, {20, 249, 760, 20}, kLTR, 2);

    PushButtRepOutApp = makeButton(messages, "PushButtRepOutApp", QStringLiteral("@"), Localisation::BevBtn_RepOutApp_HT());
    place(PushButtRepOutApp, kPageMessages, {723, 597, 26, 20}, kRB, 8);

    PopupTailleTextEdField = makeSizePopup(messages, "PopupTailleTextEdField", 19, Localisation::PopupTtEdF_HT());
    place(PopupTailleTextEdField, kPageMessages, {22, 596, 60, 20}, kLB, 9);

    PopupTailleTextListes = makeSizePopup(messages, "PopupTailleTextListes", 16, Localisation::PopupTtList_HT());
    place(PopupTailleTextListes, kPageMessages, {88, 596, 60, 20}, kLB, 10);

    ListBoxMessages = named(new MessageListView(messages), "ListBoxMessages");
    setFontSize(ListBoxMessages, 11);
    ListBoxMessages->fontChanged();
    ListBoxMessages->setModel(&model_.ListBoxMessages);
    ListBoxMessages->setColumnWidths(DefLargeColListMessages);
    place(ListBoxMessages, kPageMessages, {22, 40, 756, 215}, kLTR, 0);

    TxtAreaSource = named(new QTextEdit(messages), "TxtAreaSource");
    TxtAreaSource->setReadOnly(true);
    TxtAreaSource->setAcceptRichText(false);
    TxtAreaSource->setTabChangesFocus(true);
    TxtAreaSource->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtAreaSource->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TxtAreaSource->setLineWrapMode(QTextEdit::WidgetWidth);
    TxtAreaSource->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        QPalette p = TxtAreaSource->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        // The selection is not shown while the pane has no focus.
        p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
        TxtAreaSource->setPalette(p);
    }
    setFontSize(TxtAreaSource, 11);
    place(TxtAreaSource, kPageMessages, {22, 266, 756, 326}, kLTRB, 1);

    // 8 to 27: the "Filtres" page.
    ListBoxMotsPasser = makeWordList(filtres, "ListBoxMotsPasser", editing_.ListBoxMotsPasser());
    place(ListBoxMotsPasser, kPageFiltres, {255, 60, 212, 520}, kLTB, 18);
    ListBoxMotsBloquer = makeWordList(filtres, "ListBoxMotsBloquer", editing_.ListBoxMotsBloquer());
    place(ListBoxMotsBloquer, kPageFiltres, {29, 60, 212, 520}, kLTB, 13);

    StaticTextWordBlock = makeLabel(filtres, "StaticTextWordBlock", Localisation::StText_WordBlock(), Qt::AlignLeft);
    setFontSize(StaticTextWordBlock, 11);
    place(StaticTextWordBlock, kPageFiltres, {32, 39, 205, 18}, kLT);
    StaticTextWordPass = makeLabel(filtres, "StaticTextWordPass", Localisation::StText_WordPass(), Qt::AlignLeft);
    setFontSize(StaticTextWordPass, 11);
    place(StaticTextWordPass, kPageFiltres, {258, 39, 205, 18}, kLT);

    EditFieldBloquer = makeField(filtres, "EditFieldBloquer", QString());
    setFontSize(EditFieldBloquer, 11);
    place(EditFieldBloquer, kPageFiltres, {29, 590, 154, 22}, kLB, 0);
    EditFieldPasser = makeField(filtres, "EditFieldPasser", QString());
    setFontSize(EditFieldPasser, 11);
    place(EditFieldPasser, kPageFiltres, {255, 590, 154, 22}, kLB, 1);

    StTextChargLes = makeLabel(filtres, "StTextChargLes", Localisation::StText_ChargLes(), Qt::AlignRight);
    place(StTextChargLes, kPageFiltres, {580, 55, 132, 20}, kTR);
    StTextPremLignes = makeLabel(filtres, "StTextPremLignes", Localisation::StText_PremLignes(), Qt::AlignRight);
    place(StTextPremLignes, kPageFiltres, {580, 77, 190, 20}, kTR);

    EditFieldNbLignCharg = makeField(filtres, "EditFieldNbLignCharg", QStringLiteral("200"));
    EditFieldNbLignCharg->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), EditFieldNbLignCharg));
    place(EditFieldNbLignCharg, kPageFiltres, {715, 54, 55, 22}, kTR, 2);

    CheckBoxVerifDest = makeCheckBox(filtres, "CheckBoxVerifDest", Localisation::ChBoxVerifDest(), true,
                                     Localisation::ChBoxVerifDest_HT());
    setFontSize(CheckBoxVerifDest, 12);
    place(CheckBoxVerifDest, kPageFiltres, {580, 109, 190, 20}, kTR, 11);

    PushButtBloquerInc = makeButton(filtres, "PushButtBloquerInc", Localisation::Btn_Bloquer_Inc(), Localisation::Btn_Bloquer_Inc_HT());
    place(PushButtBloquerInc, kPageFiltres, {580, 210, 190, 20}, kTR, 2);
    PushButtTtPasser = makeButton(filtres, "PushButtTtPasser", Localisation::Btn_Tt_Laiss_Pass(), Localisation::Btn_Tt_Laiss_Pass_HT());
    place(PushButtTtPasser, kPageFiltres, {580, 240, 190, 22}, kTR, 3);
    PushButtTtBloquer = makeButton(filtres, "PushButtTtBloquer", Localisation::Btn_Tt_Bloquer(), Localisation::Btn_Tt_Bloquer_HT());
    place(PushButtTtBloquer, kPageFiltres, {580, 270, 190, 22}, kTR, 4);
    PushButtVerifListe = makeButton(filtres, "PushButtVerifListe", Localisation::Btn_Verif_liste(), Localisation::Btn_Verif_liste_HT());
    place(PushButtVerifListe, kPageFiltres, {580, 180, 190, 20}, kTR, 1);

    CheckBoxAutoRel = makeCheckBox(filtres, "CheckBoxAutoRel", Localisation::ChBoxAutoRel(), false, Localisation::ChBoxAutoRel_HT());
    place(CheckBoxAutoRel, kPageFiltres, {580, 536, 190, 20}, kRB, 6);
    EdFieldAutoRelDelai = makeField(filtres, "EdFieldAutoRelDelai", QStringLiteral("5"));
    EdFieldAutoRelDelai->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), EdFieldAutoRelDelai));
    place(EdFieldAutoRelDelai, kPageFiltres, {681, 557, 41, 22}, kRB, 3);
    StTextAutoRelB = makeLabel(filtres, "StTextAutoRelB", Localisation::StText_Mn(), Qt::AlignLeft);
    place(StTextAutoRelB, kPageFiltres, {725, 558, 45, 20}, kRB);
    CheckBoxAutoPurg = makeCheckBox(filtres, "CheckBoxAutoPurg", Localisation::ChBoxAutoPurg(), false, Localisation::ChBoxAutoPurg_HT());
    place(CheckBoxAutoPurg, kPageFiltres, {580, 580, 190, 20}, kRB, 10);
    StTextAutoRelA = makeLabel(filtres, "StTextAutoRelA", Localisation::StText_PeriodRelAuto(), Qt::AlignRight);
    place(StTextAutoRelA, kPageFiltres, {580, 558, 98, 20}, kRB);
    CheckBoxRelApPurge = makeCheckBox(filtres, "CheckBoxRelApPurge", Localisation::ChBoxRelApPurge(), false, Localisation::ChBoxRelApPurge_HT());
    place(CheckBoxRelApPurge, kPageFiltres, {580, 422, 188, 20}, kTR, 5);

    // 28 to 31: the marker buttons.
    PushButtTouchFd = makeButton(messages, "PushButtTouchFd", QStringLiteral("→"), touchTip);
    place(PushButtTouchFd, kPageMessages, {694, 597, 26, 20}, kRB, 7);
    PushButtTouchFg = makeButton(messages, "PushButtTouchFg", QStringLiteral("←"), touchTip);
    place(PushButtTouchFg, kPageMessages, {665, 597, 26, 20}, kRB, 6);
    PushButtTouchV = makeButton(messages, "PushButtTouchV", QStringLiteral("V"), touchTip);
    place(PushButtTouchV, kPageMessages, {607, 597, 26, 20}, kRB, 4);
    PushButtTouchB = makeButton(messages, "PushButtTouchB", QStringLiteral("B"), touchTip);
    place(PushButtTouchB, kPageMessages, {636, 597, 26, 20}, kRB, 5);

    // 32 to 34: the mail application.
    CheckBoxLappApPurge = makeCheckBox(filtres, "CheckBoxLappApPurge", Localisation::ChBoxLappApPurge(), false);
    place(CheckBoxLappApPurge, kPageFiltres, {580, 320, 190, 20}, kTR, 22);
    PushButtSelLapp = makeButton(filtres, "PushButtSelLapp", Localisation::Btn_SelectApp());
    place(PushButtSelLapp, kPageFiltres, {580, 344, 190, 22}, kTR, 23);
    EditFieldLapp = makeField(filtres, "EditFieldLapp", Localisation::Txt_Attente());
    EditFieldLapp->setReadOnly(true);
    EditFieldLapp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(EditFieldLapp, kPageFiltres, {580, 372, 190, 22}, kTR, 4);

    // 35 to 43.
    PushButtRepInApp = makeButton(messages, "PushButtRepInApp", QStringLiteral("✎"), Localisation::BevBtn_RepInApp_HT());
    place(PushButtRepInApp, kPageMessages, {752, 597, 26, 20}, kRB, 13);
    // The reply actions come with the reply composer.
    PushButtRepOutApp->setEnabled(false);
    PushButtRepInApp->setEnabled(false);

    StTextCtrlFiltInv = makeLabel(filtres, "StTextCtrlFiltInv", Localisation::StText_CtrlFiltInv(), Qt::AlignHCenter);
    StTextCtrlFiltInv->setAlignment(Qt::AlignCenter);
    StTextCtrlFiltInv->setWordWrap(true);
    StTextCtrlFiltInv->setVisible(false);
    place(StTextCtrlFiltInv, kPageFiltres, {120, 80, 560, 200}, kLTR);

    StTextPourTest = makeLabel(messages, "StTextPourTest", QStringLiteral("Pour Test"), Qt::AlignLeft);
    place(StTextPourTest, kPageMessages, {152, 596, 60, 20}, kLB);

    const QString plusTip = Localisation::BevButtPassBloqPlus_HT();
    const QString moinsTip = Localisation::BevButtPassBloqMoins_HT();
    PushButtPasserPlus = makeButton(filtres, "PushButtPasserPlus", QStringLiteral("+"), plusTip);
    place(PushButtPasserPlus, kPageFiltres, {441, 589, 26, 20}, kLB, 25);
    PushButtPasserMoins = makeButton(filtres, "PushButtPasserMoins", QStringLiteral("-"), moinsTip);
    place(PushButtPasserMoins, kPageFiltres, {412, 589, 26, 20}, kLB, 26);
    PushButtBloquerPlus = makeButton(filtres, "PushButtBloquerPlus", QStringLiteral("+"), plusTip);
    place(PushButtBloquerPlus, kPageFiltres, {215, 589, 26, 20}, kLB, 27);
    PushButtBloquerMoins = makeButton(filtres, "PushButtBloquerMoins", QStringLiteral("-"), moinsTip);
    place(PushButtBloquerMoins, kPageFiltres, {186, 589, 26, 20}, kLB, 28);

    // The dot lies over a blank button of its size; a press on the dot
    // reaches the button.
    BevButtTouchEsp = makeButton(messages, "BevButtTouchEsp", QStringLiteral(" "), touchTip);
    BevButtTouchEsp->setFocusPolicy(Qt::NoFocus);
    BevButtTouchEsp->setFlat(true);
    setFontSize(BevButtTouchEsp, 10);
    place(BevButtTouchEsp, kPageMessages, {12, 268, 10, 10}, kLT);
    CanvPtitRond = named(
        new DotCanvas([this] { return model_.PtitRond; },
                      [this] { return TabPanelMessFiltr->currentIndex() == kPageMessages; }, messages),
        "CanvPtitRond");
    CanvPtitRond->badState = [this](int state) { reportDotState(state); };
    place(CanvPtitRond, kPageMessages, {12, 268, 10, 10}, kLT);

    // 44 onwards: the bottom bar and the members without a face.
    PushButtRelever = makeButton(content_, "PushButtRelever", Localisation::Btn_Relever(), Localisation::Btn_Relever_HT());
    place(PushButtRelever, -1, {635, 632, 90, 20}, kRB);
    PushButtPurger = makeButton(content_, "PushButtPurger", Localisation::Btn_Purger(), Localisation::Btn_Purger_HT());
    PushButtPurger->setEnabled(false);
    place(PushButtPurger, -1, {538, 632, 85, 20}, kRB);
    TimerRelAuto = makeTimer(this, "TimerRelAuto", 300000, false);
    Infos = makeLabel(content_, "Infos", Localisation::Txt_Deconnecte(), Qt::AlignLeft);
    place(Infos, -1, {76, 632, 425, 20}, kLRB);
    ProgWheelCpte = named(new ProgressWheel(content_), "ProgWheelCpte");
    ProgWheelCpte->setVisible(false);
    place(ProgWheelCpte, -1, {510, 634, 16, 16}, kRB);
    TimerFinSuppMess = makeTimer(this, "TimerFinSuppMess", 100, true);
    TimerFinRelMess = makeTimer(this, "TimerFinRelMess", 100, true);
    TimerThr = makeTimer(this, "TimerThr", 1, true);
    TimerPtitRond = makeTimer(this, "TimerPtitRond", 1, true);
    TimerVerMaJ = makeTimer(this, "TimerVerMaJ", 1, true);
    TimerQuit = makeTimer(this, "TimerQuit", 10, true);
    PushButtTest = makeButton(content_, "PushButtTest", QStringLiteral("Tests"));
    setFontSize(PushButtTest, 10);
    PushButtTest->setVisible(false);
    place(PushButtTest, -1, {429, 645, 80, 16}, kRB);
    SegButtDetails = makeToggle(content_, "SegButtDetails", QStringLiteral("✓"), Localisation::BevBtn_Details_HT());
    place(SegButtDetails, -1, {15, 631, 24, 24}, kLB);
    SegButtCpteMess = makeToggle(content_, "SegButtCpteMess", QStringLiteral("☰"), Localisation::BevBtn_CpteMess_HT());
    place(SegButtCpteMess, -1, {44, 631, 24, 24}, kLB);
    SegButtAffLog = makeToggle(content_, "SegButtAffLog", QStringLiteral("✍"), Localisation::Btn_AffLog_HT());
    place(SegButtAffLog, -1, {729, 631, 24, 24}, kRB);
    SegButtConnect = makeToggle(content_, "SegButtConnect", QStringLiteral("✆"), Localisation::BevBtn_Connect_HT());
    place(SegButtConnect, -1, {758, 631, 24, 24}, kRB);
    LabPopArwRelever = makeLabel(content_, "LabPopArwRelever", QStringLiteral("▼"), Qt::AlignHCenter);
    setFontSize(LabPopArwRelever, 8);
    place(LabPopArwRelever, -1, {716, 641, 8, 12}, kRB);
}

void WinMain::connectControls()
{
    using classify::MarkButton;
    // Message list.
    ListBoxMessages->installEventFilter(this);
    ListBoxMessages->viewport()->installEventFilter(this);
    connect(ListBoxMessages->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { syncSelectionFromView(); });
    connect(&model_.ListBoxMessages, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { syncingSelection_ = true; });
    connect(&model_.ListBoxMessages, &QAbstractItemModel::layoutChanged, this, [this] {
        syncingSelection_ = false;
        syncSelectionToView();
    });
    // A selection the logic makes reaches the list at the next pass of the
    // event loop, once for a whole batch of rows.
    connect(&model_.ListBoxMessages, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (syncingSelection_ || selectionSyncPending_ || !roles.contains(MessageList::SelectedRole))
                    return;
                selectionSyncPending_ = true;
                QTimer::singleShot(0, this, [this] {
                    selectionSyncPending_ = false;
                    syncSelectionToView();
                });
            });
    connect(ListBoxMessages->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListBoxMessages_HeaderPressed(column); });
    connect(ListBoxMessages, &MessageListView::columnWidthsEdited, this,
            [this] { model_.LargColonnes = ListBoxMessages->columnWidths(); });

    // Source pane.
    TxtAreaSource->viewport()->installEventFilter(this);
    connect(TxtAreaSource, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(TxtAreaSource);
        QAction *follow = menu.addAction(QStringLiteral("www @"));
        if (menu.exec(TxtAreaSource->mapToGlobal(at)) == follow)
            TxtAreaSource_FollowLink();
    });

    // Splitter and the dot.
    StaticTextSep->installEventFilter(this);
    BevButtTouchEsp->installEventFilter(this);
    connect(TimerPtitRond, &QTimer::timeout, CanvPtitRond, qOverload<>(&QWidget::update));
    connect(TabPanelMessFiltr, &TabPanel::currentChanged, this, [this](int page) {
        model_.TabPanelMessFiltr = page;
        CanvPtitRond->update();
    });

    // Font sizes.
    connect(PopupTailleTextEdField, &QComboBox::currentIndexChanged, this,
            [this](int row) { PopupTailleTextEdField_SelectionChanged(row); });
    connect(PopupTailleTextListes, &QComboBox::currentIndexChanged, this,
            [this](int row) { PopupTailleTextListes_SelectionChanged(row); });

    // Marker buttons, with Shift for every row.
    auto marker = [this](QPushButton *button, MarkButton which) {
        connect(button, &QPushButton::clicked, this, [this, which] {
            classifier_.markingButton(which, keyboardState().testFlag(Qt::ShiftModifier));
            syncSelectionToView();
        });
    };
    marker(PushButtTouchFd, MarkButton::TouchFd);
    marker(PushButtTouchFg, MarkButton::TouchFg);
    marker(PushButtTouchV, MarkButton::TouchV);
    marker(PushButtTouchB, MarkButton::TouchB);
    marker(BevButtTouchEsp, MarkButton::TouchEsp);

    // Whole-list buttons of the "Filtres" page.
    auto wholeList = [this](QPushButton *button, MarkButton which) {
        connect(button, &QPushButton::clicked, this, [this, which] {
            options_.wholeListPressed(which);
            syncSelectionToView();
        });
    };
    wholeList(PushButtVerifListe, MarkButton::VerifListe);
    wholeList(PushButtBloquerInc, MarkButton::BloquerInc);
    wholeList(PushButtTtPasser, MarkButton::TtPasser);
    wholeList(PushButtTtBloquer, MarkButton::TtBloquer);

    // Word lists, their fields and buttons.
    for (QListView *v : {ListBoxMotsBloquer, ListBoxMotsPasser}) {
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
    }
    EditFieldBloquer->installEventFilter(this);
    EditFieldPasser->installEventFilter(this);
    auto wordButton = [this](QPushButton *button, void (WordListEditing::*handler)(bool, bool)) {
        connect(button, &QPushButton::clicked, this, [this, handler] {
            const Qt::KeyboardModifiers m = keyboardState();
            (editing_.*handler)(m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier));
        });
    };
    wordButton(PushButtBloquerPlus, &WordListEditing::PushButtBloquerPlus_Pressed);
    wordButton(PushButtBloquerMoins, &WordListEditing::PushButtBloquerMoins_Pressed);
    wordButton(PushButtPasserPlus, &WordListEditing::PushButtPasserPlus_Pressed);
    wordButton(PushButtPasserMoins, &WordListEditing::PushButtPasserMoins_Pressed);

    // Options.
    connect(CheckBoxVerifDest, &QCheckBox::toggled, this,
            [this](bool on) { options_.CheckBoxVerifDest_ValueChanged(on); });
    connect(CheckBoxAutoRel, &QCheckBox::toggled, this, [this](bool on) {
        options_.CheckBoxAutoRel_ValueChanged(on);
        if (Fncts::AinitProg)
            updateEnabling();
    });
    connect(EdFieldAutoRelDelai, &QLineEdit::textChanged, this,
            [this](const QString &text) { options_.EdFieldAutoRelDelai_TextChanged(text); });
    connect(EditFieldLapp, &QLineEdit::textChanged, this, [this] { options_.EditFieldLapp_TextChanged(); });
    connect(EditFieldNbLignCharg, &QLineEdit::textChanged, this,
            [this](const QString &text) { options_.EditFieldNbLignCharg_TextChanged(text); });
    connect(CheckBoxAutoPurg, &QCheckBox::toggled, this, [this](bool on) { options_.CheckBoxAutoPurg_ValueChanged(on); });
    connect(CheckBoxRelApPurge, &QCheckBox::toggled, this,
            [this](bool on) { options_.CheckBoxRelApPurge_ValueChanged(on); });
    connect(CheckBoxLappApPurge, &QCheckBox::toggled, this,
            [this](bool on) { options_.CheckBoxLappApPurge_ValueChanged(on); });
    connect(PushButtSelLapp, &QPushButton::clicked, this, [this] { PushButtSelLapp_Pressed(); });

    // The toggles' states are saved with the preferences.
    connect(SegButtDetails, &QToolButton::toggled, this, [this](bool on) { model_.SegButtDetails = on; });
    connect(SegButtConnect, &QToolButton::toggled, this, [this](bool on) { model_.SegButtConnect = on; });
    connect(SegButtCpteMess, &QToolButton::toggled, this, [this](bool on) { model_.SegButtCpteMess = on; });

    connect(PushButtTest, &QPushButton::clicked, this,
            [this] { AffMasqHelpTag(QStringLiteral("PushButtRelever"), QStringLiteral("ce texte helptag")); });
}

void WinMain::setTabOrders()
{
    for (auto &order : tabOrder_) {
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (size_t i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1].second, order[i].second);
    }
}

// ---- Geometry -------------------------------------------------------------------------

void WinMain::place(QWidget *control, int page, const QRect &rect, Anchors anchors, int tab)
{
    placed_.push_back({control, page, rect, kLaidOutSize, anchors});
    if (tab >= 0 && (page == kPageMessages || page == kPageFiltres))
        tabOrder_[page].emplace_back(tab, control);
}

const WinMain::Placed *WinMain::placed(const QWidget *control) const
{
    for (const Placed &p : placed_) {
        if (p.control == control)
            return &p;
    }
    return nullptr;
}

int WinMain::pageOf(const QWidget *control) const
{
    const Placed *p = placed(control);
    return p ? p->page : -1;
}

QSize WinMain::contentSize() const
{
    return content_->size();
}

void WinMain::setContentSize(const QSize &size)
{
    // The window's own parts around the content (its menu bar) take room
    // of their own: a window not shown yet places them now, so that they
    // are counted.
    if (layout())
        layout()->activate();
    const QSize extra = this->size() - content_->size();
    resize(size + (extra.isValid() ? extra : QSize()));
    content_->resize(size);
    // A hidden window hears of its new size only when shown: it is laid
    // out now.
    relayout();
    Event_Resized();
}

QRect WinMain::windowRect(const QWidget *control) const
{
    const Placed *p = placed(control);
    return p ? anchoredRect(p->rect, p->reference, p->anchors, contentSize()) : QRect();
}

QWidget *WinMain::parentFor(int page) const
{
    return page < 0 ? content_ : TabPanelMessFiltr->page(page);
}

void WinMain::applyPlace(const Placed &p)
{
    if (!p.control)
        return;
    QRect r = anchoredRect(p.rect, p.reference, p.anchors, contentSize());
    if (p.page >= 0)
        r.translate(-windowRect(TabPanelMessFiltr).topLeft());
    p.control->setGeometry(r.x(), r.y(), std::max(r.width(), 0), std::max(r.height(), 0));
}

void WinMain::setWindowRect(QWidget *control, const QRect &rect)
{
    for (Placed &p : placed_) {
        if (p.control == control) {
            p.rect = rect;
            p.reference = contentSize();
            applyPlace(p);
            return;
        }
    }
}

void WinMain::relayout()
{
    for (const Placed &p : placed_)
        applyPlace(p);
    TabPanelMessFiltr->layoutPages();
}

void WinMain::SeparFenetres(int y)
{
    y = clampSplitter(y, contentSize().height());
    QRect sep = windowRect(StaticTextSep);
    const int d = y - sep.top();
    sep.moveTop(y);
    setWindowRect(StaticTextSep, sep);
    QRect list = windowRect(ListBoxMessages);
    list.setHeight(list.height() + d);
    setWindowRect(ListBoxMessages, list);
    QRect pane = windowRect(TxtAreaSource);
    pane.setTop(pane.top() + d); // the pane's bottom stays
    setWindowRect(TxtAreaSource, pane);
    const QRect dot = windowRect(BevButtTouchEsp).translated(0, d);
    setWindowRect(BevButtTouchEsp, dot);
    QRect canvas = windowRect(CanvPtitRond);
    canvas.moveTop(dot.top());
    setWindowRect(CanvPtitRond, canvas);
    model_.StaticTextSep = y;
}

void WinMain::AffMasqFiltCtrl(bool show)
{
    for (const Placed &p : placed_) {
        if (p.page == kPageFiltres && p.control && p.control != StTextCtrlFiltInv)
            p.control->setVisible(show);
    }
    StTextCtrlFiltInv->setVisible(!show);
}

void WinMain::Event_Resized()
{
    if (resizing_)
        return;
    resizing_ = true;
    bool small = isSmallWindow(contentSize());
    if (small && keyboardState().testFlag(Qt::ControlModifier)) {
        small = false;
        setContentSize(kFiltresFullSize);
        relayout();
    }
    const bool noticeShown = !StTextCtrlFiltInv->isHidden();
    if (small != noticeShown)
        AffMasqFiltCtrl(noticeShown);
    const int limit = contentSize().height() - kSplitterBottomGap;
    if (limit < windowRect(StaticTextSep).top()) {
        SeparFenetres(limit);
        TabPanelMessFiltr->update();
    }
    keepPlace();
    if (Fncts::AinitProg && hooks.followMainWindow)
        hooks.followMainWindow();
    resizing_ = false;
}

// ---- State shown ----------------------------------------------------------------------

void WinMain::updateEnabling()
{
    const JobState jobs = hooks.jobState();
    const Enabling e = mainwindow::EnableMenuBoutons(
        {Fncts::DrapMenu, jobs.fetchRunning, jobs.purgeRunning, model_.NbTousMess, model_.NbSpam, model_.CheckBoxAutoRel});
    PushButtRelever->setEnabled(e.fetchButton);
    LabPopArwRelever->setEnabled(e.fetchMenuArrow);
    LabPopArwRelever->setVisible(e.fetchMenuArrow);
    PushButtPurger->setEnabled(e.purgeButton);
    for (QWidget *w : {static_cast<QWidget *>(BevButtTouchEsp), static_cast<QWidget *>(PushButtTouchV),
                       static_cast<QWidget *>(PushButtTouchB), static_cast<QWidget *>(PushButtTouchFg),
                       static_cast<QWidget *>(PushButtTouchFd)})
        w->setEnabled(e.markerButtons);
    PushButtRepOutApp->setEnabled(replyAvailable_ && e.replyOutside);
    PushButtRepInApp->setEnabled(replyAvailable_ && e.replyInside);
    for (QWidget *w : {PushButtVerifListe, PushButtBloquerInc, PushButtTtBloquer, PushButtTtPasser})
        w->setEnabled(e.wholeListButtons);
    const QList<QWidget *> fields{PushButtSelLapp,     TxtAreaSource,      EditFieldNbLignCharg, CheckBoxVerifDest,
                                  EditFieldBloquer,    EditFieldPasser,    PushButtBloquerMoins, PushButtBloquerPlus,
                                  PushButtPasserMoins, PushButtPasserPlus, CheckBoxLappApPurge,  CheckBoxRelApPurge,
                                  CheckBoxAutoRel,     EdFieldAutoRelDelai};
    for (QWidget *w : fields)
        w->setEnabled(e.fieldsAndOptions);
    CheckBoxAutoPurg->setEnabled(e.autoPurge);
}

void WinMain::showModel()
{
    {
        const QSignalBlocker b1(CheckBoxVerifDest), b2(CheckBoxAutoRel), b3(CheckBoxAutoPurg), b4(CheckBoxRelApPurge),
            b5(CheckBoxLappApPurge), b6(EditFieldNbLignCharg), b7(EdFieldAutoRelDelai), b8(SegButtDetails),
            b9(SegButtConnect), b10(SegButtCpteMess), b11(PopupTailleTextEdField), b12(PopupTailleTextListes);
        CheckBoxVerifDest->setChecked(model_.CheckBoxVerifDest);
        CheckBoxAutoRel->setChecked(model_.CheckBoxAutoRel);
        CheckBoxAutoPurg->setChecked(model_.CheckBoxAutoPurg);
        CheckBoxRelApPurge->setChecked(model_.CheckBoxRelApPurge);
        CheckBoxLappApPurge->setChecked(model_.CheckBoxLappApPurge);
        EditFieldNbLignCharg->setText(model_.EditFieldNbLignCharg);
        EdFieldAutoRelDelai->setText(model_.EdFieldAutoRelDelai);
        SegButtDetails->setChecked(model_.SegButtDetails);
        SegButtConnect->setChecked(model_.SegButtConnect);
        SegButtCpteMess->setChecked(model_.SegButtCpteMess);
        PopupTailleTextEdField->setCurrentIndex(model_.PopupTailleTextEdField);
        PopupTailleTextListes->setCurrentIndex(model_.PopupTailleTextListes);
    }
    PopupTailleTextEdField_SelectionChanged(PopupTailleTextEdField->currentIndex());
    PopupTailleTextListes_SelectionChanged(PopupTailleTextListes->currentIndex());
    ListBoxMessages->setColumnWidths(model_.LargColonnes);
    SeparFenetres(model_.StaticTextSep);
    TabPanelMessFiltr->setCurrentIndex(model_.TabPanelMessFiltr);
}

void WinMain::setReplyActionsAvailable(bool available)
{
    replyAvailable_ = available;
    if (!available) {
        PushButtRepOutApp->setEnabled(false);
        PushButtRepInApp->setEnabled(false);
    }
}

bool WinMain::sortAscending(int column) const
{
    return column >= 0 && column < MsgCol::Count ? columnAscending_[size_t(column)] : true;
}

void WinMain::setSortIndicator(int column, bool ascending)
{
    if (column < 0 || column >= MsgCol::Count)
        return;
    sortColumn_ = column;
    columnAscending_[size_t(column)] = ascending;
    ListBoxMessages->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void WinMain::sortMessageList(int column, bool ascending)
{
    setSortIndicator(column, ascending);
    sortMessageList();
}

void WinMain::AffMasqHelpTag(const QString &controlName, const QString &text)
{
    // One memo for the window class, for the whole run.
    static QStringList memo;
    memo = Fncts::CmAffMasqHelpTag(this, memo, controlName, text);
}

// ---- Handlers --------------------------------------------------------------------------

bool WinMain::ListBoxMessages_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const ListKey key = listKeyOf(qtKey);
    if (key.kind == ListKeyKind::Modifier)
        return false;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (key.kind == ListKeyKind::Up || key.kind == ListKeyKind::Down) {
        if (!Fncts::DrapMenu) {
            Fncts::BeepNbT(1);
            return false;
        }
        if (ctrl || model_.NbTousMess < 1)
            return false;
        MessageList &list = model_.ListBoxMessages;
        const int row = SelLignListe([&list](int r) { return list.selected(r); },
                                     key.kind == ListKeyKind::Up ? -1 : 1, model_.NbTousMess - 1, false);
        // The row the key leads to is selected here, so that the message
        // shown and the selection agree.
        for (int r = 0; r <= list.LastIndex(); ++r)
            list.setSelected(r, r == row);
        syncSelectionToView();
        const QModelIndex at = list.index(row, MsgCol::No);
        ListBoxMessages->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        ListBoxMessages->scrollTo(at);
        classifier_.ClicMessage(row, modifiers.testFlag(Qt::AltModifier), ctrl);
        syncSelectionToView();
        return true;
    }
    classifier_.ListBoxMessages_KeyDown(key.mark, shift, ctrl);
    syncSelectionToView();
    // The marking keys have no meaning of the list's own (type-ahead,
    // moving between columns): they stop here.
    return key.kind == ListKeyKind::Marking && !ctrl;
}

void WinMain::ListBoxMessages_CellPressed(int row, bool contextual, Qt::KeyboardModifiers modifiers)
{
    if (DrapEventEnCours)
        return;
    DrapEventEnCours = true;
    if (Fncts::DrapMenu) {
        const bool alt = modifiers.testFlag(Qt::AltModifier);
        const bool alternate = modifiers.testFlag(Qt::ControlModifier) || contextual;
        classifier_.ClicMessage(row, alt, alternate);
    } else {
        Fncts::BeepNbT(1);
    }
    DrapEventEnCours = false;
}

void WinMain::ListBoxMessages_DoublePressed(int row)
{
    classifier_.ListBoxMessages_DoubleClick(row);
    syncSelectionToView();
}

void WinMain::ListBoxMessages_HeaderPressed(int column)
{
    if (column < 0 || column >= MsgCol::Count)
        return;
    // A click on the sort column turns its direction; another column sorts
    // in its own direction.
    const bool ascending = column == sortColumn_ ? !sortAscending(column) : sortAscending(column);
    sortMessageList(column, ascending);
}

void WinMain::PopupTailleTextEdField_SelectionChanged(int row)
{
    const int size = fontSizeOfRow(PopupTailleTextEdField->itemText(row));
    if (size <= 0)
        return;
    model_.PopupTailleTextEdField = row;
    const int previous = fontSize(TxtAreaSource);
    QScrollBar *bar = TxtAreaSource->verticalScrollBar();
    const int position = bar->value();
    setFontSize(TxtAreaSource, size);
    setFontSize(EditFieldBloquer, size);
    setFontSize(EditFieldPasser, size);
    // The pane's new height is known once its text is laid out again.
    TxtAreaSource->document()->setDefaultFont(TxtAreaSource->font());
    TxtAreaSource->document()->documentLayout()->documentSize();
    bar->setValue(scaledScroll(position, size, previous));
    if (SegButtAffLog->isChecked() && hooks.historyTextSize)
        hooks.historyTextSize(size, previous);
}

void WinMain::PopupTailleTextListes_SelectionChanged(int row)
{
    const int size = fontSizeOfRow(PopupTailleTextListes->itemText(row));
    if (size <= 0)
        return;
    model_.PopupTailleTextListes = row;
    const int previous = fontSize(ListBoxMessages);
    const QList<QAbstractItemView *> lists{ListBoxMessages, ListBoxMotsBloquer, ListBoxMotsPasser};
    QList<int> positions;
    for (QAbstractItemView *v : lists) {
        positions << v->verticalScrollBar()->value();
        setFontSize(v, size);
    }
    ListBoxMessages->fontChanged();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        lists[i]->doItemsLayout();
        lists[i]->verticalScrollBar()->setValue(scaledScroll(positions[i], size, previous));
    }
}

int WinMain::sourcePositionAt(const QPoint &point) const
{
    const QTextCursor at = TxtAreaSource->cursorForPosition(point);
    const int boundary = at.position();
    // The point lies on the character after the nearest boundary when it is
    // right of it, else on the one before.
    return point.x() >= TxtAreaSource->cursorRect(at).x() ? boundary + 1 : boundary;
}

void WinMain::TxtAreaSource_FollowLink()
{
    SuivreLien(TxtAreaSource->toPlainText(), sourcePositionAt(QPoint(ClicX, ClicY)));
}

void WinMain::PushButtSelLapp_Pressed()
{
    const QString applications = applicationsFolderPath();
    const platform::FileItem start = applications.isEmpty() ? platform::FileItem() : platform::FileItem(applications);
    const platform::FileItem chosen =
        Fncts::MyDialogLoad(start, Localisation::Txt_SelectApplic(), FileTypes::QueApp().filter(), nullptr);
    const QString shown = options_.mailAppChosen(chosen, applications);
    if (shown.isNull())
        return;
    EditFieldLapp->setText(shown);
    CheckBoxLappApPurge->setChecked(true);
}

// ---- Events ------------------------------------------------------------------------------

bool WinMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == content_ && type == QEvent::Resize) {
        relayout();
        Event_Resized();
        return false;
    }
    if (watched == ListBoxMessages && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return ListBoxMessages_KeyDown(key->key(), key->modifiers());
    }
    if (watched == ListBoxMessages->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const int row = ListBoxMessages->indexAt(mouse->position().toPoint()).row();
            if (row >= 0)
                ListBoxMessages_CellPressed(row, mouse->button() == Qt::RightButton, mouse->modifiers());
        } else if (type == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            ListBoxMessages_DoublePressed(ListBoxMessages->indexAt(mouse->position().toPoint()).row());
            return true;
        }
        return false;
    }
    if (watched == TxtAreaSource->viewport() && type == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        ClicX = at.x();
        ClicY = at.y();
        return false;
    }
    if (watched == StaticTextSep) {
        switch (type) {
        case QEvent::Enter:
            StaticTextSep->setCursor(Qt::SplitVCursor);
            break;
        case QEvent::Leave:
            StaticTextSep->setCursor(Qt::ArrowCursor);
            break;
        case QEvent::MouseButtonPress:
            SepOrgY = int(static_cast<QMouseEvent *>(event)->position().y());
            return true;
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() != Qt::NoButton)
                SeparFenetres(windowRect(StaticTextSep).top() + int(mouse->position().y()) - SepOrgY);
            return true;
        }
        case QEvent::MouseButtonRelease:
            TabPanelMessFiltr->update();
            return true;
        default:
            break;
        }
        return false;
    }
    if (watched == BevButtTouchEsp && type == QEvent::Leave) {
        RefreshPtitRond();
        return false;
    }
    for (WordListId id : {WordListId::Bloquer, WordListId::Passer}) {
        QListView *view = wordListView(id);
        const bool bloquer = id == WordListId::Bloquer;
        if (watched == view && type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (listKeyOf(key->key()).kind == ListKeyKind::Modifier)
                return false;
            const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
            return bloquer ? editing_.ListBoxMotsBloquer_KeyDown(key->key(), ctrl)
                           : editing_.ListBoxMotsPasser_KeyDown(key->key(), ctrl);
        }
        if (watched == view->viewport() && type == QEvent::MouseButtonPress) {
            const int row = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row();
            if (row >= 0)
                return bloquer ? editing_.ListBoxMotsBloquer_CellPressed(row) : editing_.ListBoxMotsPasser_CellPressed(row);
            return false;
        }
        if (watched == wordField(id) && type == QEvent::FocusIn) {
            if (bloquer)
                editing_.EditFieldBloquer_FocusReceived();
            else
                editing_.EditFieldPasser_FocusReceived();
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Selection ----------------------------------------------------------------------------

void WinMain::syncSelectionToView()
{
    const MessageList &list = model_.ListBoxMessages;
    QItemSelection selection;
    for (int r = 0; r <= list.LastIndex(); ++r) {
        if (list.selected(r))
            selection.select(list.index(r, 0), list.index(r, MsgCol::Count - 1));
    }
    syncingSelection_ = true;
    ListBoxMessages->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    syncingSelection_ = false;
}

void WinMain::syncSelectionFromView()
{
    if (syncingSelection_)
        return;
    MessageList &list = model_.ListBoxMessages;
    const QItemSelectionModel *view = ListBoxMessages->selectionModel();
    syncingSelection_ = true;
    for (int r = 0; r <= list.LastIndex(); ++r)
        list.setSelected(r, view->isRowSelected(r, {}));
    syncingSelection_ = false;
}

// ---- classify::MainPort -------------------------------------------------------------------

void WinMain::setSourcePane(const classify::PaneContent &content)
{
    TxtAreaSource->setPlainText(content.text);
    const int length = int(content.text.size());
    for (const classify::HighlightRun &run : classify::flattenRuns(content.runs, length)) {
        QTextCursor c(TxtAreaSource->document());
        c.setPosition(run.start);
        c.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(QColor::fromRgb(run.colour));
        if (run.bold)
            f.setFontWeight(QFont::Bold);
        c.mergeCharFormat(f);
    }
    QTextCursor caret(TxtAreaSource->document());
    caret.setPosition(std::clamp(content.caret, 0, length));
    TxtAreaSource->setTextCursor(caret);
    TxtAreaSource->verticalScrollBar()->setValue(0);
}

void WinMain::RefreshPtitRond()
{
    CanvPtitRond->update();
    TimerPtitRond->start();
}

void WinMain::sortMessageList()
{
    if (sortColumn_ < 0)
        return;
    sortMessages(model_.ListBoxMessages, sortColumn_, sortAscending(sortColumn_), Fncts::DrapMenu);
}

void WinMain::setPurgeButtonEnabled(bool)
{
    // The purge button follows the state like every other control.
    updateEnabling();
}

void WinMain::ResetListe(bool all)
{
    if (hooks.ResetListe)
        hooks.ResetListe(all);
}

void WinMain::setNbSpamText(const QString &text)
{
    if (hooks.setNbSpamText)
        hooks.setNbSpamText(text);
}

void WinMain::setNbSpamHelpTag(const QString &text)
{
    if (hooks.setNbSpamHelpTag)
        hooks.setNbSpamHelpTag(text);
}

void WinMain::reportDotState(int state)
{
    platform::internalError(QStringLiteral("Error ! Please contact the authors.\nCoulPtitRond Which Color? PtitRond = ")
                            + QString::number(state));
}

// ---- WordListPort ------------------------------------------------------------------------------

QListView *WinMain::wordListView(WordListId list) const
{
    return list == WordListId::Bloquer ? ListBoxMotsBloquer : ListBoxMotsPasser;
}

QLineEdit *WinMain::wordField(WordListId list) const
{
    return list == WordListId::Bloquer ? EditFieldBloquer : EditFieldPasser;
}

QString WinMain::fieldText(WordListId list) const
{
    return wordField(list)->text();
}

void WinMain::setFieldText(WordListId list, const QString &text)
{
    wordField(list)->setText(text);
}

void WinMain::scrollRowToTop(WordListId list, int row)
{
    QListView *view = wordListView(list);
    view->scrollTo(view->model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

void WinMain::scrollToEnd(WordListId list)
{
    wordListView(list)->scrollToBottom();
}

QString WinMain::sourceSelectedText() const
{
    QString text = TxtAreaSource->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void WinMain::clearSourceSelection()
{
    QTextCursor c = TxtAreaSource->textCursor();
    c.clearSelection();
    TxtAreaSource->setTextCursor(c);
}

void WinMain::JouerSon(const QString &name)
{
    if (hooks.JouerSon)
        hooks.JouerSon(name);
}

void WinMain::VerifierMessages()
{
    classifier_.VerifierMessages();
    syncSelectionToView();
}

// ---- store::PrefsWindows ---------------------------------------------------------------------

void WinMain::CtrlFenetrOuv()
{
    Fncts::CtrlFenetrOuv({this});
}

QSize WinMain::mainScreenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

void WinMain::placeMainWindow(const QRect &rect)
{
    move(rect.topLeft());
    setContentSize(rect.size());
}

void WinMain::restoreMainWindow()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void WinMain::setDetailsPlace(int left, int top)
{
    if (hooks.setDetailsPlace)
        hooks.setDetailsPlace(left, top);
}

void WinMain::setSocketPlace(int left, int top)
{
    if (hooks.setSocketPlace)
        hooks.setSocketPlace(left, top);
}

void WinMain::DetailsRePosFenetr(bool below)
{
    if (hooks.DetailsRePosFenetr)
        hooks.DetailsRePosFenetr(below);
}

void WinMain::SocketRePosFenetr(bool below)
{
    if (hooks.SocketRePosFenetr)
        hooks.SocketRePosFenetr(below);
}

void WinMain::applySoundVolume(int volume)
{
    if (hooks.applySoundVolume)
        hooks.applySoundVolume(volume);
}

void WinMain::AffCpteMess(bool global)
{
    if (hooks.AffCpteMess)
        hooks.AffCpteMess(global);
}

} // namespace mainwindow
