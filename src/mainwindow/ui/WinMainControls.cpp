// The main window's controls as laid out, and their geometry: each control
// keeps its distances to the edges it is anchored to, the splitter moves the
// list, the pane and the dot together, and a small window trades the
// "Filtres" page's controls for a notice.
#include "mainwindow/MainState.h"
#include "mainwindow/ui/MessageListView.h"
#include "mainwindow/ui/SmallControls.h"
#include "mainwindow/ui/TabPanel.h"
#include "mainwindow/ui/WinMain.h"
#include "mainwindow/ui/WinMainWidgets.h"
#include "platform/InternalError.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace mainwindow {

using namespace widgets;

// Builds every control and registers it with place(), which records its laid-out rect for the 800
// x 660 layout, its page (-1 means the window's content itself) and, for page controls, a tab
// number. Nothing is positioned here: relayout() later turns each record into a geometry for the
// current size, and setTabOrders() turns the tab numbers into a focus chain, so both must run
// after this.
void WinMain::createControls()
{
    // The tab panel and its two pages.
    TabPanelMessFiltr = named(new TabPanel(content_), "TabPanelMessFiltr");
    setFontSize(TabPanelMessFiltr->tabBar(), 12);
    TabPanelMessFiltr->addPage(Localisation::Panel_Messages());
    TabPanelMessFiltr->addPage(Localisation::Panel_Filtres());
    // The Messages page is the one shown first; the dot canvas below draws only while this index
    // is current.
    TabPanelMessFiltr->setCurrentIndex(kPageMessages);
    // The tab panel is placed relative to the window's content. Its laid-out top-left (9, 4) is
    // also the offset that applyPlace subtracts from every page control's window rect.
    place(TabPanelMessFiltr, -1, {9, 4, 782, 620}, kLTRB);
    QWidget *messages = TabPanelMessFiltr->page(kPageMessages);
    QWidget *filtres = TabPanelMessFiltr->page(kPageFiltres);
    const QString touchTip = Localisation::BevBtn_Touch_HT();

    // The "Messages" page: the list, the source pane and their splitter.
    StaticTextSep = makeLabel(messages, "StaticTextSep", QStringLiteral("•"), Qt::AlignHCenter);
    setTextColour(StaticTextSep, QColor(0x777777));
    // Tab numbers only rank controls within their own page and may skip values. On the Messages
    // page the focus runs: list 0, pane 1, splitter 2, V 4, B 5, ← 6, → 7, @ 8, the two size
    // popups 9 and 10, ✎ 13.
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
    ListBoxMessages->setModel(&state_.wm.ListBoxMessages);
    // The list's own selection model gives way to the model's, where the
    // logic selects rows too.
    QItemSelectionModel *made = ListBoxMessages->selectionModel();
    // setSelectionModel does not delete the model it replaces, so the view's original one is
    // deleted by hand once the shared one is installed. The list and the logic then select through
    // one object.
    ListBoxMessages->setSelectionModel(state_.wm.ListBoxMessages.selectionModel());
    delete made;
    // The laid-out widths come from DefLargeColListMessages, which keeps these defaults even after
    // the preferences change the list's widths.
    ListBoxMessages->setColumnWidths(DefLargeColListMessages);
    // The list's bottom edge (40 + 215 = 255) and the pane's top (266) frame the splitter label at
    // 249..268. SeparFenetres moves all three by one common offset, so these gaps are kept.
    place(ListBoxMessages, kPageMessages, {22, 40, 756, 215}, kLTR, 0);

    TxtAreaSource = named(new QTextEdit(messages), "TxtAreaSource");
    TxtAreaSource->setReadOnly(true);
    TxtAreaSource->setAcceptRichText(false);
    TxtAreaSource->setTabChangesFocus(true);
    TxtAreaSource->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtAreaSource->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TxtAreaSource->setLineWrapMode(QTextEdit::WidgetWidth);
    TxtAreaSource->setContextMenuPolicy(Qt::CustomContextMenu);
    laidout::setBlackOnWhite(TxtAreaSource);
    {
        QPalette p = TxtAreaSource->palette();
        // The selection is not shown while the pane has no focus.
        p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
        TxtAreaSource->setPalette(p);
    }
    setFontSize(TxtAreaSource, 11);
    place(TxtAreaSource, kPageMessages, {22, 266, 756, 326}, kLTRB, 1);

    // The "Filtres" page: the two word lists and the options.
    ListBoxMotsPasser = makeWordList(filtres, "ListBoxMotsPasser", state_.wordLists.ListBoxMotsPasser());
    // The Passer list is placed before the Bloquer list, but its tab number 18 puts it after
    // Bloquer's 13 in the Filtres focus order.
    place(ListBoxMotsPasser, kPageFiltres, {255, 60, 212, 520}, kLTB, 18);
    ListBoxMotsBloquer = makeWordList(filtres, "ListBoxMotsBloquer", state_.wordLists.ListBoxMotsBloquer());
    place(ListBoxMotsBloquer, kPageFiltres, {29, 60, 212, 520}, kLTB, 13);

    auto *StaticTextWordBlock = makeLabel(filtres, "StaticTextWordBlock", Localisation::StText_WordBlock(), Qt::AlignLeft);
    setFontSize(StaticTextWordBlock, 11);
    place(StaticTextWordBlock, kPageFiltres, {32, 39, 205, 18}, kLT);
    auto *StaticTextWordPass = makeLabel(filtres, "StaticTextWordPass", Localisation::StText_WordPass(), Qt::AlignLeft);
    setFontSize(StaticTextWordPass, 11);
    place(StaticTextWordPass, kPageFiltres, {258, 39, 205, 18}, kLT);

    EditFieldBloquer = makeField(filtres, "EditFieldBloquer", QString());
    setFontSize(EditFieldBloquer, 11);
    // On the Filtres page, equal tab numbers keep their registration order, because setTabOrders
    // sorts stably. Tab 1 therefore goes to EditFieldPasser before PushButtVerifListe, and tab 2
    // to EditFieldNbLignCharg before PushButtBloquerInc.
    place(EditFieldBloquer, kPageFiltres, {29, 590, 154, 22}, kLB, 0);
    EditFieldPasser = makeField(filtres, "EditFieldPasser", QString());
    setFontSize(EditFieldPasser, 11);
    place(EditFieldPasser, kPageFiltres, {255, 590, 154, 22}, kLB, 1);

    auto *StTextChargLes = makeLabel(filtres, "StTextChargLes", Localisation::StText_ChargLes(), Qt::AlignRight);
    place(StTextChargLes, kPageFiltres, {580, 55, 132, 20}, kTR);
    auto *StTextPremLignes = makeLabel(filtres, "StTextPremLignes", Localisation::StText_PremLignes(), Qt::AlignRight);
    place(StTextPremLignes, kPageFiltres, {580, 77, 190, 20}, kTR);

    EditFieldNbLignCharg = makeField(filtres, "EditFieldNbLignCharg", QStringLiteral("200"));
    // The validator allows zero to six digits, so the field can be empty but can never hold a sign
    // or a letter. The caller must handle an empty text.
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
    // Same rule as the line count, with at most three digits (0 to 999, or empty).
    EdFieldAutoRelDelai->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), EdFieldAutoRelDelai));
    place(EdFieldAutoRelDelai, kPageFiltres, {681, 557, 41, 22}, kRB, 3);
    auto *StTextAutoRelB = makeLabel(filtres, "StTextAutoRelB", Localisation::StText_Mn(), Qt::AlignLeft);
    place(StTextAutoRelB, kPageFiltres, {725, 558, 45, 20}, kRB);
    CheckBoxAutoPurg = makeCheckBox(filtres, "CheckBoxAutoPurg", Localisation::ChBoxAutoPurg(), false, Localisation::ChBoxAutoPurg_HT());
    place(CheckBoxAutoPurg, kPageFiltres, {580, 580, 190, 20}, kRB, 10);
    auto *StTextAutoRelA = makeLabel(filtres, "StTextAutoRelA", Localisation::StText_PeriodRelAuto(), Qt::AlignRight);
    place(StTextAutoRelA, kPageFiltres, {580, 558, 98, 20}, kRB);
    CheckBoxRelApPurge = makeCheckBox(filtres, "CheckBoxRelApPurge", Localisation::ChBoxRelApPurge(), false, Localisation::ChBoxRelApPurge_HT());
    place(CheckBoxRelApPurge, kPageFiltres, {580, 422, 188, 20}, kTR, 5);

    // The marker buttons under the source pane.
    PushButtTouchFd = makeButton(messages, "PushButtTouchFd", QStringLiteral("→"), touchTip);
    place(PushButtTouchFd, kPageMessages, {694, 597, 26, 20}, kRB, 7);
    PushButtTouchFg = makeButton(messages, "PushButtTouchFg", QStringLiteral("←"), touchTip);
    place(PushButtTouchFg, kPageMessages, {665, 597, 26, 20}, kRB, 6);
    PushButtTouchV = makeButton(messages, "PushButtTouchV", QStringLiteral("V"), touchTip);
    place(PushButtTouchV, kPageMessages, {607, 597, 26, 20}, kRB, 4);
    PushButtTouchB = makeButton(messages, "PushButtTouchB", QStringLiteral("B"), touchTip);
    place(PushButtTouchB, kPageMessages, {636, 597, 26, 20}, kRB, 5);

    // The mail application opened after a purge.
    CheckBoxLappApPurge = makeCheckBox(filtres, "CheckBoxLappApPurge", Localisation::ChBoxLappApPurge(), false);
    place(CheckBoxLappApPurge, kPageFiltres, {580, 320, 190, 20}, kTR, 22);
    PushButtSelLapp = makeButton(filtres, "PushButtSelLapp", Localisation::Btn_SelectApp());
    place(PushButtSelLapp, kPageFiltres, {580, 344, 190, 22}, kTR, 23);
    EditFieldLapp = makeField(filtres, "EditFieldLapp", Localisation::Txt_Attente());
    EditFieldLapp->setReadOnly(true);
    EditFieldLapp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Tab 4 here ties with PushButtTtBloquer. Since that button was registered first, it comes
    // before this field in the focus chain.
    place(EditFieldLapp, kPageFiltres, {580, 372, 190, 22}, kTR, 4);

    // The reply button, the small-window notice, the word-list buttons and
    // the status dot.
    PushButtRepInApp = makeButton(messages, "PushButtRepInApp", QStringLiteral("✎"), Localisation::BevBtn_RepInApp_HT());
    place(PushButtRepInApp, kPageMessages, {752, 597, 26, 20}, kRB, 13);
    // Disabled until the reply actions are wired (setReplyActionsAvailable).
    PushButtRepOutApp->setEnabled(false);
    PushButtRepInApp->setEnabled(false);

    StTextCtrlFiltInv = makeLabel(filtres, "StTextCtrlFiltInv", Localisation::StText_CtrlFiltInv(), Qt::AlignHCenter);
    StTextCtrlFiltInv->setAlignment(Qt::AlignCenter);
    StTextCtrlFiltInv->setWordWrap(true);
    // The notice starts hidden. Event_Resized switches it on, and the page's other controls off,
    // when the window is small.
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
    // The button and the canvas share one rect. The canvas is created later, so it lies above the
    // button among the page's children. SeparFenetres also keeps the two on one top edge.
    place(BevButtTouchEsp, kPageMessages, {12, 268, 10, 10}, kLT);
    CanvPtitRond = named(
        new DotCanvas([this] { return state_.wm.PtitRond; },
                      [this] { return TabPanelMessFiltr->currentIndex() == kPageMessages; }, messages),
        "CanvPtitRond");
    // For a dot state the canvas has no colour for, the value is reported through
    // platform::reportToAuthors.
    CanvPtitRond->badState = [](int state) {
        platform::reportToAuthors(QStringLiteral("CoulPtitRond Which Color? PtitRond = ") + QString::number(state));
    };
    place(CanvPtitRond, kPageMessages, {12, 268, 10, 10}, kLT);

    // The bottom bar.
    PushButtRelever = makeButton(content_, "PushButtRelever", Localisation::Btn_Relever(), Localisation::Btn_Relever_HT());
    // The bottom-bar controls are placed with page -1 and no tab number, so setTabOrders does not
    // chain them.
    place(PushButtRelever, -1, {635, 632, 90, 20}, kRB);
    PushButtPurger = makeButton(content_, "PushButtPurger", Localisation::Btn_Purger(), Localisation::Btn_Purger_HT());
    PushButtPurger->setEnabled(false);
    place(PushButtPurger, -1, {538, 632, 85, 20}, kRB);
    Infos = makeLabel(content_, "Infos", Localisation::Txt_Deconnecte(), Qt::AlignLeft);
    place(Infos, -1, {76, 632, 425, 20}, kLRB);
    ProgWheelCpte = named(new ProgressWheel(content_), "ProgWheelCpte");
    ProgWheelCpte->setVisible(false);
    place(ProgWheelCpte, -1, {510, 634, 16, 16}, kRB);
    TimerPtitRond = makeTimer(this, "TimerPtitRond", 1, true);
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

// Each page's list of (tab number, control) pairs is sorted by number, and consecutive controls
// are chained with QWidget::setTabOrder. A page with zero or one entry makes no call.
void WinMain::setTabOrders()
{
    for (auto &order : tabOrder_) {
        // Stable sorting keeps duplicates in registration order. For example, Filtres tabs 1 and 1
        // stay EditFieldPasser then PushButtVerifListe.
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (size_t i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1].second, order[i].second);
    }
}

// ---- Geometry -------------------------------------------------------------------------

void WinMain::place(QWidget *control, int page, const QRect &rect, Anchors anchors, int tab)
{
    // The reference is always kLaidOutSize at registration, so rect is read as a position in the
    // laid-out window. setWindowRect later replaces both the rect and its reference.
    placed_.push_back({control, page, rect, kLaidOutSize, anchors});
    // Window-level controls (page -1) and controls without a tab number (tab < 0) are kept out of
    // the focus lists.
    if (tab >= 0 && (page == kPageMessages || page == kPageFiltres))
        tabOrder_[page].emplace_back(tab, control);
}

const WinMain::Placed *WinMain::placed(const QWidget *control) const
{
    // This is a linear search over every registered control. If a control were registered twice,
    // the first record would win here and in setWindowRect.
    for (const Placed &p : placed_) {
        if (p.control == control)
            return &p;
    }
    return nullptr;
}

int WinMain::pageOf(const QWidget *control) const
{
    const Placed *p = placed(control);
    // An unregistered control and a window-level control both give -1.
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
    // If the window is 800 x 684 while the content is 800 x 660, extra is 0 x 24, and a requested
    // 500 x 300 resizes the window to 500 x 324. When extra has a negative side it is dropped, and
    // the window takes the content size as is.
    const QSize extra = this->size() - content_->size();
    resize(size + (extra.isValid() ? extra : QSize()));
    content_->resize(size);
    // A hidden window hears of its new size only when shown: it is laid
    // out now.
    relayout();
    // Event_Resized runs even when this call came from Event_Resized itself. Its resizing_ guard
    // then returns at once.
    Event_Resized();
}

QRect WinMain::windowRect(const QWidget *control) const
{
    const Placed *p = placed(control);
    // Returns the rect as anchored for the current content size; an unregistered control gives an
    // empty QRect.
    return p ? anchoredRect(p->rect, p->reference, p->anchors, contentSize()) : QRect();
}

void WinMain::applyPlace(const Placed &p)
{
    // The QPointer becomes null once its control is destroyed. Such records stay in placed_ and
    // are skipped here.
    if (!p.control)
        return;
    QRect r = anchoredRect(p.rect, p.reference, p.anchors, contentSize());
    // Page controls are children of a page, so their window rect is shifted by the tab panel's
    // current window position. At the laid-out size, the splitter label at (20, 249) lands at (11,
    // 245).
    if (p.page >= 0)
        r.translate(-windowRect(TabPanelMessFiltr).topLeft());
    // A window too small for a control can give it a negative width or height; the widget then
    // gets 0 in that dimension.
    p.control->setGeometry(r.x(), r.y(), std::max(r.width(), 0), std::max(r.height(), 0));
}

void WinMain::setWindowRect(QWidget *control, const QRect &rect)
{
    for (Placed &p : placed_) {
        if (p.control == control) {
            p.rect = rect;
            // The new rect is stored together with the size it was measured at, so later resizes
            // anchor it from where it was moved rather than from the laid-out position.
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
    // The pages themselves are laid out only after every control has its geometry.
    TabPanelMessFiltr->layoutPages();
}

void WinMain::SeparFenetres(int y)
{
    y = clampSplitter(y, contentSize().height());
    QRect sep = windowRect(StaticTextSep);
    // d is the signed movement of the splitter's top. For example, at the laid-out size with y =
    // 300, d = 300 - 249 = 51.
    const int d = y - sep.top();
    sep.moveTop(y);
    setWindowRect(StaticTextSep, sep);
    QRect list = windowRect(ListBoxMessages);
    // With d = 51, the list's height goes from 215 to 266, so its bottom follows the splitter.
    list.setHeight(list.height() + d);
    setWindowRect(ListBoxMessages, list);
    QRect pane = windowRect(TxtAreaSource);
    // With d = 51, the pane's top goes from 266 to 317 and its height shrinks by the same 51.
    pane.setTop(pane.top() + d); // the pane's bottom stays
    setWindowRect(TxtAreaSource, pane);
    const QRect dot = windowRect(BevButtTouchEsp).translated(0, d);
    setWindowRect(BevButtTouchEsp, dot);
    QRect canvas = windowRect(CanvPtitRond);
    // The canvas takes the button's new top rather than moving by d, so it realigns with the
    // button even if the two had drifted apart.
    canvas.moveTop(dot.top());
    setWindowRect(CanvPtitRond, canvas);
    // The clamped position is recorded in the state, not the requested one.
    state_.wm.StaticTextSep = y;
}

void WinMain::AffMasqFiltCtrl(bool show)
{
    for (const Placed &p : placed_) {
        // This covers every registered Filtres control, labels included, except the notice.
        // Destroyed controls are skipped.
        if (p.page == kPageFiltres && p.control && p.control != StTextCtrlFiltInv)
            p.control->setVisible(show);
    }
    StTextCtrlFiltInv->setVisible(!show);
}

void WinMain::Event_Resized()
{
    // setContentSize calls back into this method; the flag makes that nested call return at once
    // instead of recursing.
    if (resizing_)
        return;
    resizing_ = true;
    bool small = isSmallWindow(contentSize());
    // A small window with Ctrl held is grown to kFiltresFullSize instead. It is then treated as
    // not small, so the Filtres controls come back.
    if (small && keyboardState().testFlag(Qt::ControlModifier)) {
        small = false;
        setContentSize(kFiltresFullSize);
        relayout();
    }
    const bool noticeShown = !StTextCtrlFiltInv->isHidden();
    // This only acts on a mismatch. If the window is small and the notice hidden,
    // AffMasqFiltCtrl(false) hides the controls and shows the notice. If the window is not small
    // and the notice shown, AffMasqFiltCtrl(true) does the reverse.
    if (small != noticeShown)
        AffMasqFiltCtrl(noticeShown);
    // The splitter may sit at most kSplitterBottomGap above the content's bottom. When a shrink
    // leaves its top below that limit, it is pulled up to the limit, and the list and pane follow.
    const int limit = contentSize().height() - kSplitterBottomGap;
    if (limit < windowRect(StaticTextSep).top()) {
        SeparFenetres(limit);
        TabPanelMessFiltr->update();
    }
    // The window's place is recorded after every resize, including the forced Ctrl resize above.
    keepPlace();
    // The satellite windows are told of the change only once Fncts::AinitProg is set.
    if (Fncts::AinitProg)
        state_.views.satellites.mainWindowMoved();
    resizing_ = false;
}

} // namespace mainwindow
