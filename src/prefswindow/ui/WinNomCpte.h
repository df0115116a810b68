#pragma once
// The account-name sheet: asks for the name of an account the preferences
// window is about to create or rename. The field starts with the proposed
// or the current name, selected whole; every change is cleaned (at most 40
// characters, no control character), Ok is enabled while the field is not
// empty, and Ok hands back the name as it stands, blanks included. Annuler
// and Esc hand back the empty text. Whether another account bears the name
// is the opener's business. Only its buttons close it.
#include "toolkit/ui/MovableModalDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class WinNomCpte : public MovableModalDialog {
    Q_OBJECT
public:
    // initial: the field's text; okCaption: Ok's caption ("Créer Compte" or
    // "Renommer Compte"). parent: the window the sheet stands over.
    WinNomCpte(const QString &initial, const QString &okCaption, QWidget *parent);

    // Shows a sheet modally over parent and returns the name typed, or the
    // empty text when the user cancelled.
    static QString Ask(const QString &initial, const QString &okCaption, QWidget *parent);

    // What the sheet hands back once it has closed ("" for a cancel).
    QString TampRepText;

    void PushButtonOk_Pressed();
    void PushButtonAnnul_Pressed();

protected:
    // Esc: Annuler.
    void reject() override;

private:
    QLabel *StaticTextSaisirNomCpte = nullptr;
    QLineEdit *EditFieldUserCpte = nullptr;
    QPushButton *PushButtonAnnul = nullptr;
    QPushButton *PushButtonOk = nullptr;
};
