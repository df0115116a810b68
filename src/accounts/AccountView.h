#pragma once
// What the account block shows and asks through its window. The block keeps
// every value itself (the fields' texts, the boxes, the pop-up's rows and
// selected row); the view only mirrors them, and reports the user's own
// changes back to the block. Nothing the view is told to show comes back
// to the block as a change. Main thread only.
#include "accounts/SmtpCopy.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

namespace accounts {

// The account block's text fields and check boxes.
enum class Field { UserEmail, UserNameIn, UserPassIn, ServerPOP, PortIn, SSLTypeIn };
inline constexpr int kFieldCount = 6;
enum class Box { PassCrypt, SecureSLin, Include };
inline constexpr int kBoxCount = 3;

class AccountView {
public:
    virtual ~AccountView() = default;

    virtual void showField(Field field, const QString &text) = 0;
    virtual void showBox(Box box, bool on) = 0;
    // The TLS-type field is enabled or not.
    virtual void enableTypeField(bool on) = 0;
    // The pop-up's rows (its selection is then shown by showPopupRow).
    virtual void showPopupRows(const QStringList &rows) = 0;
    // The pop-up's selected row; -1 for none.
    virtual void showPopupRow(int row) = 0;
    // The invisible control that holds the focus for the arrow keys takes it.
    virtual void focusCanvas() = 0;

    // The sheets, each shown modally over the window; each returns once it
    // has closed.
    // The account-name sheet with initial in its field and okCaption on its
    // Ok button: the name typed, or the empty text when the user cancelled.
    virtual QString askAccountName(const QString &initial, const QString &okCaption) = 0;
    // The reorder sheet over names: the rows in the order the user left
    // them at Ok; no value for Annuler.
    virtual std::optional<QStringList> askAccountOrder(const QStringList &names) = 0;
    // The SMTP sheet over the working copies, which it writes back when it
    // closes. userNameIn and userPassIn: the POP3 fields as they stand, for
    // its copy button.
    virtual void editSmtp(SmtpCopy &copy, const QString &userNameIn, const QString &userPassIn) = 0;

    // The modifier keys held now (Add duplicates the shown account with
    // Ctrl or Alt).
    virtual Qt::KeyboardModifiers keyboardState() const = 0;
};

} // namespace accounts
