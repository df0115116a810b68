/*
 * Asks for an account name in a modal sheet and returns it. Ask builds the sheet, runs it, and
 * reads TampRepText: Ok sets it to the field's text, while Annuler or a rejection clears it, so an
 * empty result means cancelled. The field is cleaned with accounts::cleanAccountName on every
 * change, and Ok is enabled only while the cleaned text is non-empty.
 */
#include "prefswindow/ui/WinNomCpte.h"

#include "accounts/FieldCleaning.h"
#include "prefswindow/ui/PrefsWidgets.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Placement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace prefswindowui;

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 123;

} // namespace

WinNomCpte::WinNomCpte(const QString &initial, const QString &okCaption, QWidget *parent)
{
    setObjectName(QStringLiteral("WinNomCpte"));
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeight);

    StaticTextSaisirNomCpte = label(this, "StaticTextSaisirNomCpte", {20, 14, 260, 14}, 11,
                                    Localisation::StText_SaisirNomCpte(), Qt::AlignLeft);
    EditFieldUserCpte = field(this, "EditFieldUserCpte", {20, 40, 260, 22}, 12);
    PushButtonAnnul = button(this, "PushButtonAnnul", {20, 83, 95, 20}, 0, Localisation::Btn_Annuler());
    PushButtonOk = button(this, "PushButtonOk", {127, 83, 160, 20}, 0, okCaption);
    PushButtonOk->setDefault(true);
    Fncts::AddBlockLabels(this);
    blocklabels::installActivationCheck(this);
    // Tab runs from Ok to Annuler and back to the name field.
    setTabOrder(PushButtonOk, PushButtonAnnul);
    setTabOrder(PushButtonAnnul, EditFieldUserCpte);

    cleanOnChange(EditFieldUserCpte, accounts::cleanAccountName);
    // Decided on the cleaned name: a pasted TAB alone leaves nothing.
    connect(EditFieldUserCpte, &QLineEdit::textChanged, this, [this](const QString &text) {
        PushButtonOk->setEnabled(!accounts::cleanAccountName(text).isEmpty());
    });
    connect(PushButtonOk, &QPushButton::clicked, this, [this] { PushButtonOk_Pressed(); });
    connect(PushButtonAnnul, &QPushButton::clicked, this, [this] { PushButtonAnnul_Pressed(); });

    // Opening.
    Fncts::DecPosCtrl(this);
    Fncts::placeCentredOver(this, parent);
    holdInterface();
    // Set after the handlers are connected, so the initial name is cleaned and enables or disables
    // Ok before the user types.
    EditFieldUserCpte->setText(initial);
    // Selected so that typing replaces the proposed name.
    EditFieldUserCpte->selectAll();
    EditFieldUserCpte->setFocus();
}

QString WinNomCpte::Ask(const QString &initial, const QString &okCaption, QWidget *parent)
{
    WinNomCpte sheet(initial, okCaption, parent);
    runModal(sheet);
    return sheet.TampRepText;
}

void WinNomCpte::PushButtonOk_Pressed()
{
    // The change handler has already cleaned this text.
    const QString name = EditFieldUserCpte->text();
    if (name.isEmpty()) {
        Fncts::BeepNbT(1);
        // Unless the answer is 2, the sheet stays open with the empty field for another try.
        if (Fncts::AskDialogBox({Localisation::Txt_Vous_avez_entre_aucun_nom(), QString(),
                                 Localisation::Btn_Recommencer(), Localisation::Btn_Annuler(), QString(),
                                 Fncts::DialogIcon::Information})
            == 2)
            PushButtonAnnul_Pressed();
        return;
    }
    TampRepText = name;
    closeByButton();
}

void WinNomCpte::PushButtonAnnul_Pressed()
{
    TampRepText.clear();
    closeByButton();
}

// A rejection takes the Annuler path, so the answer is empty.
void WinNomCpte::reject()
{
    PushButtonAnnul_Pressed();
}
