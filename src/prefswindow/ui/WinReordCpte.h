#pragma once
// The reorder sheet: the account names, one row each in the accounts'
// order, which the user drags into a new order. Ok hands back the rows'
// order; Annuler (or Esc) hands back nothing and changes nothing. Only its
// buttons close it.
#include "toolkit/ui/MovableModalDialog.h"

#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

class WinReordCpte : public MovableModalDialog {
    Q_OBJECT
public:
    WinReordCpte(const QStringList &names, QWidget *parent);

    // Shows a sheet modally over parent; the names in the order the user
    // left them at Ok, none for Annuler.
    static std::optional<QStringList> Ask(const QStringList &names, QWidget *parent);

    // The rows as the list shows them now.
    QStringList rows() const;

    // What the sheet hands back once it has closed.
    std::optional<QStringList> order;

    void PushButtonOk_Pressed();
    void PushButtonAnnul_Pressed();

protected:
    void reject() override;

private:
    QPushButton *PushButtonOk = nullptr;
    QPushButton *PushButtonAnnul = nullptr;
    QLabel *StaticTextGlissCptes = nullptr;
    QListWidget *ListBoxUserCpte = nullptr;
};
