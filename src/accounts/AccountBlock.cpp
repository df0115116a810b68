/*
 * Edits one account at a time from a shared account table: a pop-up lists the account names, and
 * the fields and boxes mirror the shown account, whose index TampIndex holds. Before the pop-up
 * moves to another account, the edits are compared with the stored account, and the user is asked
 * whether to keep them. While the code itself moves the pop-up, TampIndex is set to -1 so that the
 * selection handler skips that check. loadAccount fills the fields, every field change passes
 * through a cleaner, and editedAccount reads the fields back into a ParamCpte. The add, delete,
 * rename and reorder buttons change the table and set DrapCptesChgt and DrapPassChgt, and
 * ReorderCpte moves accounts to match a list of names.
 */
#include "accounts/AccountBlock.h"

#include "accounts/FieldCleaning.h"
#include "platform/InternalError.h"
#include "store/AppChecks.h"
#include "texts/Localisation.h"
#include "toolkit/AddressChecks.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <algorithm>

namespace accounts {

namespace {

// The type the block uses at construction and whenever the secure box is unticked.
const QString kDefaultTlsType = QString::number(store::VrifSockType(-1, true));

// With exact false, "Mail.Host" and "mail.host" are the same text.
bool sameText(const QString &a, const QString &b, bool exact)
{
    return a.compare(b, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// The eighteen values of an account that the block edits, and how each is
// compared. User names, passwords and the signature count letter case:
// "Secret" and "secret" are two passwords. Hosts and addresses do not.
struct TextValue {
    QString ParamCpte::*field;
    bool exact;
    // A difference in a credential value sets DrapPassChgt once the edit is saved.
    bool credential;
};
const TextValue kTexts[] = {
    {&ParamCpte::UserNameIn, true, true},   {&ParamCpte::ServerPOP, false, true},
    {&ParamCpte::UserPassIn, true, true},   {&ParamCpte::UserNameOut, true, true},
    {&ParamCpte::ServerSMTP, false, true},  {&ParamCpte::UserPassOut, true, true},
    {&ParamCpte::UserEmail, false, false},  {&ParamCpte::SignaturEm, true, false},
};
// Numbers and booleans have no letter case and are compared exactly.
int ParamCpte::*const kNumbers[] = {&ParamCpte::PortIn, &ParamCpte::PortOut, &ParamCpte::SSLTypeIn,
                                    &ParamCpte::SSLTypeOut, &ParamCpte::ModeSMTP};
bool ParamCpte::*const kBooleans[] = {&ParamCpte::SecureSLin, &ParamCpte::PassCrypt, &ParamCpte::Include,
                                      &ParamCpte::SecureSLout, &ParamCpte::AuthentifOut};

// any: some value differs; credential: at least one of the differing values is a credential text.
struct Difference {
    bool any = false;
    bool credential = false;
};

// Every table is walked and a flag, once set, stays set. Example: ServerPOP going from "Mail.x" to
// "mail.x" alone gives no difference, while UserPassIn going from "Secret" to "secret" gives both
// any and credential.
Difference differenceOf(const ParamCpte &edited, const ParamCpte &stored)
{
    Difference d;
    for (const TextValue &t : kTexts) {
        if (!sameText(edited.*t.field, stored.*t.field, t.exact)) {
            d.any = true;
            d.credential = d.credential || t.credential;
        }
    }
    for (int ParamCpte::*n : kNumbers)
        d.any = d.any || edited.*n != stored.*n;
    for (bool ParamCpte::*b : kBooleans)
        d.any = d.any || edited.*b != stored.*b;
    return d;
}

// The program's question: one of its message boxes, without explanation.
int ask(const QString &message, const QString &action, const QString &cancel = {}, const QString &alternate = {})
{
    // Returns the box's answer number: the callers read 1 as the action button and 2 as the cancel
    // button.
    return Fncts::AskDialogBox({message, QString(), action, cancel, alternate, Fncts::DialogIcon::Information});
}

// A localised text with the account's name at its value mark.
QString withName(const QString &text, const QString &name)
{
    return Fncts::FracTexte(text, 1) + name + Fncts::FracTexte(text, 2);
}

QStringList namesOf(const AccountTable &accounts)
{
    QStringList names;
    names.reserve(accounts.size());
    for (const ParamCpte &a : accounts)
        names.append(a.UserCpte);
    return names;
}

} // namespace

// Port and type hold usable text before any account is loaded; the other fields start empty.
AccountBlock::AccountBlock(AccountTable &accounts, AccountView &view) : accounts_(accounts), view_(view)
{
    fields_[size_t(Field::PortIn)] = QStringLiteral("110");
    fields_[size_t(Field::SSLTypeIn)] = kDefaultTlsType;
}

void AccountBlock::open()
{
    // -1 lets setPopupRow run the selection handler without a check or a load. Row 0 is loaded
    // directly, then the flags start clear for this opening.
    TampIndex = -1;
    refillPopup();
    setPopupRow(0);
    loadAccount(0);
    DrapCptesChgt = false;
    DrapPassChgt = false;
    // From here on, the first account is the shown one and later selections are checked against
    // it.
    TampIndex = 0;
}

// ---- Fields -------------------------------------------------------------------------

void AccountBlock::setField(Field f, const QString &text)
{
    QString &shown = fields_[size_t(f)];
    // An unchanged text neither reaches the view nor is cleaned again.
    if (shown == text)
        return;
    shown = text;
    // The text is shown first; if the cleaner then changes it, cleanField beeps and shows the
    // cleaned text instead.
    view_.showField(f, text);
    cleanField(f);
}

// The user's typing is already on screen, so it is only stored and cleaned.
void AccountBlock::fieldEdited(Field f, const QString &text)
{
    fields_[size_t(f)] = text;
    cleanField(f);
}

void AccountBlock::cleanField(Field f)
{
    QString &text = fields_[size_t(f)];
    QString cleaned;
    switch (f) {
    case Field::UserEmail:
        cleaned = cleanAddresses(text);
        break;
    case Field::UserNameIn:
    case Field::UserPassIn:
    case Field::ServerPOP:
        cleaned = cleanCredential(text);
        break;
    case Field::PortIn:
        cleaned = cleanPort(text, 110);
        break;
    case Field::SSLTypeIn:
        cleaned = cleanTlsType(text);
        break;
    }
    // An unchanged text ends here. A change beeps once and writes the cleaned text both into the
    // block and to the view.
    if (cleaned == text)
        return;
    Fncts::BeepNbT(1);
    text = cleaned;
    view_.showField(f, cleaned);
}

void AccountBlock::setBox(Box b, bool on)
{
    // Like setField, this updates the view only on a real change; boxToggled does the same without
    // touching the view.
    if (boxes_[size_t(b)] == on)
        return;
    boxes_[size_t(b)] = on;
    view_.showBox(b, on);
    if (b == Box::SecureSLin)
        CheckBoxSSLin_ValueChanged();
}

void AccountBlock::boxToggled(Box b, bool on)
{
    if (boxes_[size_t(b)] == on)
        return;
    boxes_[size_t(b)] = on;
    if (b == Box::SecureSLin)
        CheckBoxSSLin_ValueChanged();
}

void AccountBlock::CheckBoxSSLin_ValueChanged()
{
    // Unticking the box resets the type through setField, which also shows the reset type.
    typeEnabled_ = box(Box::SecureSLin);
    view_.enableTypeField(typeEnabled_);
    if (!typeEnabled_)
        setField(Field::SSLTypeIn, kDefaultTlsType);
}

void AccountBlock::loadAccount(int i)
{
    // For an invalid index, the fields keep what they show.
    if (!valid(i))
        return;
    const ParamCpte &a = accounts_.at(i);
    setField(Field::UserEmail, a.UserEmail);
    setField(Field::UserNameIn, a.UserNameIn);
    setField(Field::UserPassIn, a.UserPassIn);
    setBox(Box::PassCrypt, a.PassCrypt);
    setField(Field::ServerPOP, a.ServerPOP);
    setField(Field::PortIn, QString::number(a.PortIn));
    // The box before the type: unticking it writes the default type, which
    // the stored one then replaces.
    setBox(Box::SecureSLin, a.SecureSLin);
    setField(Field::SSLTypeIn, QString::number(a.SSLTypeIn));
    setBox(Box::Include, a.Include);
    // The SMTP side lives in this copy until editedAccount writes it back.
    smtp = SmtpCopy::of(a);
}

// ---- The pop-up -----------------------------------------------------------------------

void AccountBlock::refillPopup()
{
    // After a refill, no row is selected until setPopupRow is called.
    rows_ = namesOf(accounts_);
    row_ = -1;
    view_.showPopupRows(rows_);
}

void AccountBlock::setPopupRow(int row)
{
    row_ = row;
    view_.showPopupRow(row);
    // The selection handler runs exactly as it does for a user's choice; popupChosen skips showing
    // the row because the view already shows it.
    PopupMenuCompte_SelectionChanged();
}

void AccountBlock::popupChosen(int row)
{
    row_ = row;
    PopupMenuCompte_SelectionChanged();
}

void AccountBlock::PopupMenuCompte_SelectionChanged()
{
    // A refusal puts the pop-up back with TampIndex at -1, so this handler does not ask again.
    // Example: account 2 is shown and the user picks 4, then cancels: the pop-up returns to 2 and
    // the edits stay.
    if (TampIndex != -1) {
        if (!DiagSiModif(TampIndex)) {
            // Back on the shown account, which keeps the user's edits.
            const int shown = TampIndex;
            TampIndex = -1;
            setPopupRow(shown);
            TampIndex = shown;
        } else if (valid(row_)) {
            TampIndex = row_;
            loadAccount(row_);
        }
    }
    view_.focusCanvas();
}

bool AccountBlock::CanvFocus_KeyDown(Qt::Key key)
{
    // Up and Down move through setPopupRow and are therefore checked like a click; the row stays
    // within 0 to rows_.size() - 1, and Down does nothing while no row is selected.
    if (key == Qt::Key_Up && row_ > 0)
        setPopupRow(row_ - 1);
    else if (key == Qt::Key_Down && row_ >= 0 && row_ < rows_.size() - 1)
        setPopupRow(row_ + 1);
    return false;
}

// ---- Checks ----------------------------------------------------------------------------

bool AccountBlock::shownAccountCheck() const
{
    // A mismatch is reported but does not refuse the action; only the validity of both indexes
    // decides.
    if (TampIndex != row_) {
        platform::reportToAuthors(QStringLiteral("Should be ="),
                                  QStringLiteral("TampIndex = %1\nPopupMenuCompte.SelectedRowIndex = %2")
                                      .arg(TampIndex)
                                      .arg(row_));
    }
    return valid(TampIndex) && valid(row_);
}

bool AccountBlock::VerifCpteExiste(int index, const QString &name) const
{
    // index leaves the account's own entry out, and -1 compares against all entries. Letter case
    // is ignored, so "Work" matches "work".
    for (int j = 0; j < accounts_.size(); ++j) {
        if (j != index && sameText(accounts_.at(j).UserCpte, name, false))
            return true;
    }
    return false;
}

bool AccountBlock::VerifUserExiste(int index, const QString &user, const QString &server) const
{
    for (int j = 0; j < accounts_.size(); ++j) {
        const ParamCpte &a = accounts_.at(j);
        if (j != index && sameText(a.UserNameIn, user, false) && sameText(a.ServerPOP, server, false))
            return true;
    }
    return false;
}

ParamCpte AccountBlock::editedAccount(int index) const
{
    // Values the block does not show, such as UserCpte, come from the stored account, or from the
    // defaults when the index is invalid.
    ParamCpte a = valid(index) ? accounts_.at(index) : ParamCpte();
    a.UserNameIn = field(Field::UserNameIn);
    a.ServerPOP = field(Field::ServerPOP);
    a.UserPassIn = field(Field::UserPassIn);
    a.UserEmail = storedAddresses(field(Field::UserEmail));
    a.PortIn = fieldNumber(field(Field::PortIn));
    a.SecureSLin = box(Box::SecureSLin);
    a.SSLTypeIn = fieldNumber(field(Field::SSLTypeIn));
    a.PassCrypt = box(Box::PassCrypt);
    a.Include = box(Box::Include);
    smtp.storeInto(a);
    return a;
}

bool AccountBlock::DiagSiModif(int index)
{
    // true lets the caller leave the shown account.
    if (!valid(index))
        return true;
    const ParamCpte edited = editedAccount(index);
    const Difference diff = differenceOf(edited, accounts_.at(index));
    // No difference means there is nothing to ask.
    if (!diff.any)
        return true;
    Fncts::BeepNbT(1);

    QString addresses = edited.UserEmail;
    // "a@x b@y" becomes "a@x, b@y" for the address check.
    addresses.replace(u' ', QStringLiteral(", "));
    const bool validFields = Fncts::ValidEmails(addresses, 0) && !edited.UserNameIn.isEmpty()
        && !edited.UserPassIn.isEmpty() && !edited.ServerPOP.isEmpty();
    if (!validFields)
        return ask(Localisation::Txt_EmailChamps_pas_valides(), Localisation::Btn_NePasEnreg(),
                   Localisation::Btn_Annuler()) == 1;

    const QString name = accounts_.at(index).UserCpte;
    // A user and server pair that another account already uses is never saved; only cancel, answer
    // 2, stays on the account.
    if (VerifUserExiste(index, edited.UserNameIn, edited.ServerPOP))
        return ask(withName(Localisation::Txt_Params_changes_Annul_modif(), name), Localisation::Btn_NePasEnreg(),
                   Localisation::Btn_Annuler()) != 2;

    const int answer = ask(withName(Localisation::Txt_Params_changes_Enreg_modif(), name), Localisation::Btn_Enreg(),
                           Localisation::Btn_Annuler(), Localisation::Btn_NePasEnreg());
    // Cancel keeps the account shown; the third answer leaves without storing anything.
    if (answer == 2)
        return false;
    if (answer == 1) {
        DrapCptesChgt = true;
        if (diff.credential)
            DrapPassChgt = true;
        accounts_[index] = edited;
    }
    return true;
}

// ---- The account buttons -----------------------------------------------------------------

void AccountBlock::PushButtAdd_Pressed()
{
    if (!shownAccountCheck())
        return;
    if (accounts_.size() >= kMaxAccounts) {
        Fncts::BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("WinPref, 1000 Accounts max!"));
        return;
    }
    const Qt::KeyboardModifiers keys = view_.keyboardState();
    // Ctrl or Alt copies the shown values instead of starting from the defaults.
    const bool duplicate = keys.testFlag(Qt::ControlModifier) || Fncts::AltKey(keys);
    // Pending edits are settled first, and a cancel stops the add.
    if (!DiagSiModif(row_))
        return;

    // The first free number from the count of accounts plus one.
    const QString stem = Localisation::Txt_Nouv_Cpte();
    // Example: with 3 accounts, the proposed name tries the number 4, then 5 if stem + "4" exists
    // (letter case ignored), and so on.
    qsizetype n = accounts_.size();
    do
        ++n;
    while (VerifCpteExiste(-1, stem + QString::number(n)));
    const QString name = view_.askAccountName(stem + QString::number(n), Localisation::Btn_Creer_Cpte());
    if (name.isEmpty())
        return;
    if (VerifCpteExiste(-1, name)) {
        Fncts::BeepNbT(1);
        ask(Localisation::Txt_Cpte_existe_Pas_cree(), Localisation::Btn_Ok());
        return;
    }
    DrapCptesChgt = true;
    DrapPassChgt = true;
    TampIndex = -1;

    // A plain account from the defaults, or the block's values as they
    // stand; its user name made unique on its server by a number.
    ParamCpte a = duplicate ? editedAccount(-1) : ParamCpte();
    if (duplicate) {
        a.UserEmail = field(Field::UserEmail);
        a.NbMessage = -1;
    }
    // c is the first number from 1 such that the user name plus c is free on the server. Example:
    // "bob" with "bob1" taken gives "bob2". The number is also appended to the addresses.
    int c = 0;
    do
        ++c;
    while (VerifUserExiste(-1, a.UserNameIn + QString::number(c), a.ServerPOP));
    a.UserCpte = name;
    a.UserEmail += QString::number(c);
    a.UserNameIn += QString::number(c);
    accounts_.append(a);

    const int index = int(accounts_.size()) - 1;
    rows_.append(name);
    view_.showPopupRows(rows_);
    setField(Field::UserEmail, a.UserEmail);
    setField(Field::UserNameIn, a.UserNameIn);
    // A duplicate already shows its other values; a plain account loads all of its defaults.
    if (!duplicate)
        loadAccount(index);
    // With TampIndex at -1 this selection runs no check, and the new account then becomes the
    // shown one.
    setPopupRow(index);
    TampIndex = index;
}

void AccountBlock::PushButtSupp_Pressed()
{
    if (!shownAccountCheck())
        return;
    Fncts::BeepNbT(1);
    if (ask(withName(Localisation::Txt_Etes_vous_sur_supprimer_cpte(), rows_.at(row_)), Localisation::Btn_Supp(),
            Localisation::Btn_Annuler())
        != 1)
        return;
    DrapCptesChgt = true;
    DrapPassChgt = true;
    const int old = TampIndex;
    const int index = row_;
    TampIndex = -1;
    // The table never becomes empty.
    if (accounts_.size() == 1) {
        // The only account is reset to the defaults, not removed.
        ParamCpte reset;
        reset.NbMessage = accounts_.at(index).NbMessage;
        accounts_[index] = reset;
    } else {
        accounts_.removeAt(index);
    }
    refillPopup();
    // Example: deleting account 3 shows account 2, and deleting account 0 shows the new account 0.
    const int shown = std::max(old - 1, 0);
    setPopupRow(shown);
    loadAccount(shown);
    TampIndex = shown;
}

void AccountBlock::PushButtRenom_Pressed()
{
    if (!shownAccountCheck())
        return;
    const int row = row_;
    const QString name = view_.askAccountName(rows_.at(row), Localisation::Btn_Renomm_Cpte());
    if (name.isEmpty())
        return;
    // The account itself is left out of the check, so changing only the case, "work" to "Work", is
    // allowed.
    if (VerifCpteExiste(row, name)) {
        Fncts::BeepNbT(1);
        ask(Localisation::Txt_Cpte_existe_Pas_renomme(), Localisation::Btn_Ok());
        return;
    }
    accounts_[TampIndex].UserCpte = name;
    const int saved = TampIndex;
    TampIndex = -1;
    refillPopup();
    setPopupRow(saved);
    TampIndex = saved;
}

void AccountBlock::PushButtReord_Pressed()
{
    if (!shownAccountCheck())
        return;
    const QString shownName = rows_.at(row_);
    const std::optional<QStringList> order = view_.askAccountOrder(namesOf(accounts_));
    // A refused dialog, or an order that moves nothing, changes neither the table nor the flags.
    if (!order || !ReorderCpte(accounts_, *order))
        return;
    TampIndex = -1;
    refillPopup();
    int shown = 0;
    // The last row whose name matches, letter case ignored, or row 0 when none matches.
    for (int k = 0; k < rows_.size(); ++k) {
        if (sameText(rows_.at(k), shownName, false))
            shown = k;
    }
    // The shown account keeps its identity at its new row: the selection
    // handler checks its edits against it there.
    TampIndex = shown;
    setPopupRow(shown);
    DrapCptesChgt = true;
    DrapPassChgt = true;
}

void AccountBlock::PushButtWsmtp_Pressed()
{
    view_.editSmtp(smtp, field(Field::UserNameIn), field(Field::UserPassIn));
    // The copy reaches the table only through editedAccount, when the account's edits are saved.
    smtp.WsmtpSignatur = storedSignature(smtp.WsmtpSignatur);
}

bool ReorderCpte(AccountTable &accounts, const QStringList &rows)
{
    // A count mismatch is reported, but the reorder still runs over the shorter length.
    if (rows.size() != accounts.size())
        platform::reportToAuthors(QStringLiteral("ReorderCpte Pas bon nb de Cpte dans liste."));
    bool moved = false;
    const qsizetype last = std::min(rows.size(), accounts.size());
    // Each position takes its name's account from further down. Example: A,B,C with rows C,A,B
    // moves C from 2 to 0, giving C,A,B, after which positions 1 and 2 already match.
    for (qsizetype j = 0; j < last; ++j) {
        const QString &name = rows.at(j);
        if (sameText(name, accounts.at(j).UserCpte, false))
            continue;
        moved = true;
        qsizetype i = j + 1;
        while (i < accounts.size() && !sameText(accounts.at(i).UserCpte, name, false))
            ++i;
        // A name not found after j is reported, and the position keeps its account.
        if (i == accounts.size()) {
            platform::reportToAuthors(QStringLiteral("ReorderCpte jNbre > Nbre de Cpte."));
            continue;
        }
        accounts.move(i, j);
    }
    // true when any position held another name, even if its account was not found.
    return moved;
}

} // namespace accounts
