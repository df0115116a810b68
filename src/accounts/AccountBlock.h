#pragma once
// The account block of the preferences window, without the window: the
// shown account's POP3 fields and SMTP working copy, the account pop-up,
// and the editing of the account table (commit or discard of a changed
// account, add, remove, rename, reorder), with the fields cleaned on every
// change.
//
// The block holds the values its controls show and tells its view (the
// window, or a fake in tests) what to show. Every change the program makes
// to a field, a box or the pop-up's row runs that control's handler as the
// user's change does: a field is cleaned, the TLS box sets the type field,
// a row runs the pop-up's selection handler. The user's changes reach the
// block through fieldEdited, boxToggled and popupChosen.
//
// The shown account is TampIndex. It is -1 while a handler refills the
// pop-up or sets its row; the selection handler then only moves the focus.
// Edits stay in the fields and the working copy until DiagSiModif commits
// them, which the selection handler, Add and the window's Ok ask first.
//
// The table never becomes empty and never holds more than kMaxAccounts.
// Names are unique, and so is a POP3 user on a server, letter case
// ignored. Questions go through the dialog port, beeps through Fncts.
// Main thread only.
#include "accounts/AccountView.h"
#include "accounts/SmtpCopy.h"
#include "model/ParamCpte.h"

#include <QString>
#include <QStringList>

#include <array>

namespace accounts {

class AccountBlock {
public:
    // accounts and view must outlive the block. The fields start as the
    // window lays them out: empty, port "110", type "1" and disabled, boxes
    // off.
    AccountBlock(AccountTable &accounts, AccountView &view);

    // The window's opening: the pop-up filled with the names, row 0
    // selected, account 0 loaded, no change recorded, TampIndex 0.
    void open();

    // ---- The shown account ---------------------------------------------------------
    int TampIndex = -1;
    // The accounts changed (the preferences file is saved when the window
    // closes); credentials changed. Only ever set here.
    bool DrapCptesChgt = false;
    bool DrapPassChgt = false;
    // The shown account's SMTP settings as edited.
    SmtpCopy smtp;

    const QString &field(Field f) const { return fields_[size_t(f)]; }
    bool box(Box b) const { return boxes_[size_t(b)]; }
    bool typeFieldEnabled() const { return typeEnabled_; }
    const QStringList &popupRows() const { return rows_; }
    int popupRow() const { return row_; }

    // ---- What the user does --------------------------------------------------------
    // A field's text as the user left it; it is cleaned at once.
    void fieldEdited(Field f, const QString &text);
    void boxToggled(Box b, bool on);
    // A row chosen in the pop-up (also the row already chosen).
    void popupChosen(int row);
    // A key that reached the focus canvas: up and down choose the row above
    // or below, without wrapping. Never marks the key handled.
    bool CanvFocus_KeyDown(Qt::Key key);

    void PushButtAdd_Pressed();
    void PushButtSupp_Pressed();
    void PushButtRenom_Pressed();
    void PushButtReord_Pressed();
    void PushButtWsmtp_Pressed();

    // ---- Checks ----------------------------------------------------------------------
    // Commit or discard of the edits of the account at index: true when the
    // caller may leave it (nothing changed, saved, or not saved), false
    // when the user cancelled. An index that is no account's leaves nothing
    // to commit: true.
    bool DiagSiModif(int index);
    // Another account than index bears name / uses user on server (letter
    // case ignored). index -1 leaves none out.
    bool VerifCpteExiste(int index, const QString &name) const;
    bool VerifUserExiste(int index, const QString &user, const QString &server) const;
    // The shown account and the pop-up's row agree; reports when they do
    // not. Answers whether both name an account, so that the handler may go
    // on.
    bool shownAccountCheck() const;

    // The account the block and the working copy hold, on the stored
    // account at index (name and message count kept).
    ParamCpte editedAccount(int index) const;

private:
    void PopupMenuCompte_SelectionChanged();
    void CheckBoxSSLin_ValueChanged();
    // A change by the program: shown, then handled as a change.
    void setField(Field f, const QString &text);
    void setBox(Box b, bool on);
    void setPopupRow(int row);
    void cleanField(Field f);
    void refillPopup();
    // Writes account i into the block and the working copy.
    void loadAccount(int i);
    bool valid(int i) const { return i >= 0 && i < accounts_.size(); }

    AccountTable &accounts_;
    AccountView &view_;
    std::array<QString, kFieldCount> fields_;
    std::array<bool, kBoxCount> boxes_{};
    bool typeEnabled_ = false;
    QStringList rows_;
    int row_ = -1;
};

// The reorder sheet's Ok: puts the accounts in the order of rows (their
// names), moving whole accounts. True when at least one moved. A row whose
// name is no account's is reported and skipped.
bool ReorderCpte(AccountTable &accounts, const QStringList &rows);

} // namespace accounts
