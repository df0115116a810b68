#pragma once
// A small window shown modally that holds the interface while it is open
// and that only its own buttons may close: any other close (the system's
// close command, the application's quit) is refused with one beep.
//
// While it is open Fncts::DrapMenu is False, so nothing that waits for a
// free interface acts; the close puts back the value it had at the opening.
#include <QDialog>

class MovableModalDialog : public QDialog {
    Q_OBJECT
public:
    // Runs dialog application-modal and returns once it has closed (tests
    // may answer through dialogs::setRunner).
    static void runModal(QDialog &dialog);

    // The window waits for one of its buttons: every close is refused.
    bool DrapMovableModal = false;
    // Fncts::DrapMenu when the window opened; put back when it closes.
    bool DrapMenuTemp = false;

    // True refuses the close. A window with more to do on its close
    // extends it, refusing first as this does.
    virtual bool Event_CancelClosing(bool appQuitting);

    // The program must end now: the window closes as its cancelling button
    // would close it (the About window's Ok, the launch password's Quit),
    // leaving its outcome as it stands.
    void cancelNow() { closeByButton(); }

protected:
    MovableModalDialog();
    // The opening's part: holds the interface and refuses closes.
    void holdInterface();
    // Lets the close through (a button of the window) and closes.
    void closeByButton();

    void closeEvent(QCloseEvent *event) override;
};
