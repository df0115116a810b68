#pragma once
// The SMTP settings sheet of the account the preferences window shows: it
// edits the window's working copy of the account's outgoing-mail settings
// (server, port, TLS and its type, connection mode, authentication with its
// user name and password, reply signature) and writes all of it back when
// Fermer closes it; there is no cancel. Every change of a field is cleaned
// at once, with one beep when the cleaning changed it. Nothing is checked,
// tested or saved here. Only Fermer closes it.
#include "accounts/SmtpCopy.h"
#include "toolkit/ui/MovableModalDialog.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class WinSMTP : public MovableModalDialog {
    Q_OBJECT
public:
    // copy: the working copy, written back by Fermer; userNameIn and
    // userPassIn: the preferences window's POP3 fields, which "§" copies;
    // tooltips: the state of the preferences window's tooltip box.
    WinSMTP(accounts::SmtpCopy &copy, const QString &userNameIn, const QString &userPassIn, bool tooltips,
            QWidget *parent);

    // Shows a sheet modally over parent; returns once Fermer closed it.
    static void Edit(accounts::SmtpCopy &copy, const QString &userNameIn, const QString &userPassIn, bool tooltips,
                     QWidget *parent);

    void PushButtonFermer_Pressed();
    void PushButtIntKey_Pressed();
    void CheckBoxAuthentif_ValueChanged();
    void TextAreaSignat_TextChanged();
    QString signatureText() const;
    // The tooltip switch of the sheet's controls, with the memo kept for
    // every sheet of the run.
    void AffMasqHelpTag(const QString &key, const QString &text);

protected:
    // Esc does nothing: only Fermer closes the sheet.
    void reject() override {}

private:
    void CreateControls();

    accounts::SmtpCopy &copy_;
    QString userNameIn_;
    QString userPassIn_;

    QLabel *StaticTextMonSMTP = nullptr;
    QLineEdit *EditFieldSMTPserver = nullptr;
    QLabel *StaticTextMonPort = nullptr;
    QLineEdit *EditFieldPortOut = nullptr;
    QCheckBox *CheckBoxSSLout = nullptr;
    QLineEdit *EditFieldSSLTypeOut = nullptr;
    QLineEdit *EditFieldSMTPMode = nullptr;
    QCheckBox *CheckBoxAuthentif = nullptr;
    QLabel *StaticTextMonIDem = nullptr;
    QLineEdit *EditFieldUserNameOut = nullptr;
    QLabel *StaticTextMonPasse = nullptr;
    QLineEdit *EditFieldUserPassOut = nullptr;
    QPushButton *PushButtIntKey = nullptr;
    QLabel *StaticTextSignat = nullptr;
    QPlainTextEdit *TextAreaSignat = nullptr;
    QPushButton *PushButtonFermer = nullptr;
};
