#pragma once
// The launch-password window: at start-up, when a launch password is set,
// the user must type it before the program goes on.
//
// Its outcome is left in the launch password itself:
// - Ok with the right password: a TAB, then the password;
// - the third wrong password: a TAB alone, and every account's POP3 and SMTP
//   passwords erased in memory (the next save of the preferences stores
//   them so): the program goes on without launch password;
// - Quit: the password unchanged, without TAB: the program must end.
// The password is compared exactly, letter case included. Nothing is saved
// here and no secret is ever logged or shown.
#include "toolkit/ui/MovableModalDialog.h"
#include "model/ParamCpte.h"

#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class WinPassword : public MovableModalDialog {
    Q_OBJECT
public:
    // appPassW and accounts must outlive the window. mainWindow: the main
    // window's place and size, shown or not; area: where the window's
    // content may lie (empty: the screen's available area, less the frame).
    WinPassword(QString &appPassW, AccountTable &accounts, const QRect &mainWindow, const QRect &area = QRect());

    // Creates the window, shows it modally and returns once it has closed.
    static void ShowModal(QString &appPassW, AccountTable &accounts, const QRect &mainWindow);

    // The window's content place for the main window's place: 30 below the
    // main window's top, centred on it, kept inside area.
    static QPoint placeFor(const QRect &mainWindow, const QRect &area);

    // The try in progress: 1, 2 or 3.
    int EssNo = 1;

    void PushButtOk_Pressed();
    void PushButtQuit_Pressed();
    void EditFieldAppPassW_TextChanged();

    QLabel *LabelPass = nullptr;
    QLineEdit *EditFieldAppPassW = nullptr;
    QPushButton *PushButtOk = nullptr;
    QPushButton *PushButtQuit = nullptr;

protected:
    // Esc: the Quit button.
    void reject() override;

private:
    void CreateControls();
    void Event_Opening(const QRect &mainWindow, const QRect &area);

    QString &appPassW_;
    AccountTable &accounts_;
};
