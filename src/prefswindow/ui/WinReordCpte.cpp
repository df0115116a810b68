/*
 * Builds the reorder sheet: one list row for each name, in the order given, which the user drags
 * to new places. Ok copies the rows into order; Annuler and Esc reset it. Ask builds the sheet,
 * runs it modally and returns order once it has closed, so std::nullopt reaches the caller unless
 * Ok was pressed.
 */
#include "prefswindow/ui/WinReordCpte.h"

#include "prefswindow/ui/PrefsWidgets.h"
#include "texts/Localisation.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Placement.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace prefswindowui;

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 283;

} // namespace

// parent is used here only for placing the sheet over it.
WinReordCpte::WinReordCpte(const QStringList &names, QWidget *parent)
{
    setObjectName(QStringLiteral("WinReordCpte"));
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeight);

    PushButtonOk = button(this, "PushButtonOk", {197, 243, 80, 20}, 0, Localisation::Btn_Ok());
    PushButtonOk->setDefault(true);
    PushButtonAnnul = button(this, "PushButtonAnnul", {90, 243, 95, 20}, 0, Localisation::Btn_Annuler());
    StaticTextGlissCptes =
        label(this, "StaticTextGlissCptes", {20, 14, 260, 14}, 11, Localisation::StText_GlissCptes(), Qt::AlignLeft);

    ListBoxUserCpte = new QListWidget(this);
    ListBoxUserCpte->setObjectName(QStringLiteral("ListBoxUserCpte"));
    ListBoxUserCpte->setGeometry(20, 40, 260, 191);
    ListBoxUserCpte->setFont(systemFont(11));
    ListBoxUserCpte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListBoxUserCpte->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxUserCpte->setSelectionMode(QAbstractItemView::SingleSelection);
    // InternalMove makes a drag move the row within this list.
    ListBoxUserCpte->setDragDropMode(QAbstractItemView::InternalMove);
    ListBoxUserCpte->setDefaultDropAction(Qt::MoveAction);
    ListBoxUserCpte->setDropIndicatorShown(false);
    ListBoxUserCpte->setAttribute(Qt::WA_MacShowFocusRect, false);
    ListBoxUserCpte->setTextElideMode(Qt::ElideRight);
    Fncts::AddBlockLabels(this);
    blocklabels::installActivationCheck(this);
    setTabOrder(PushButtonOk, PushButtonAnnul);
    setTabOrder(PushButtonAnnul, ListBoxUserCpte);

    connect(PushButtonOk, &QPushButton::clicked, this, [this] { PushButtonOk_Pressed(); });
    connect(PushButtonAnnul, &QPushButton::clicked, this, [this] { PushButtonAnnul_Pressed(); });

    // Opening: every name exactly as stored, none selected.
    Fncts::DecPosCtrl(this);
    Fncts::placeCentredOver(this, parent);
    holdInterface();
    for (const QString &name : names) {
        auto *row = new QListWidgetItem(name, ListBoxUserCpte);
        // Without ItemIsDropEnabled no row accepts drops, so a dragged row lands between rows and
        // never onto one.
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    }
}

std::optional<QStringList> WinReordCpte::Ask(const QStringList &names, QWidget *parent)
{
    WinReordCpte sheet(names, parent);
    runModal(sheet);
    // Still std::nullopt unless PushButtonOk_Pressed ran.
    return sheet.order;
}

QStringList WinReordCpte::rows() const
{
    QStringList out;
    out.reserve(ListBoxUserCpte->count());
    for (int i = 0; i < ListBoxUserCpte->count(); ++i)
        out.append(ListBoxUserCpte->item(i)->text());
    return out;
}

void WinReordCpte::PushButtonOk_Pressed()
{
    // The order is read at Ok, after any drags.
    order = rows();
    closeByButton();
}

void WinReordCpte::PushButtonAnnul_Pressed()
{
    order.reset();
    closeByButton();
}

void WinReordCpte::reject()
{
    // Esc runs the same path as Annuler, so order ends up empty.
    PushButtonAnnul_Pressed();
}
