#pragma once
// The guard that every dialog of the program (the message box and the two
// file dialogs) holds while it is up.
//
// While a dialog is open the event loop keeps running, so timers and socket
// events are still handled; the flags are what keep those handlers off the
// interface: Fncts::DrapDiagBox is True and Fncts::DrapMenu False. When the
// guard goes out of scope, on every path (an answer, a failure, an
// exception), DrapMenu gets back its value from before the dialog and
// DrapDiagBox becomes False.
//
// DrapDiagBox is a plain flag, not a count: after a dialog opened while
// another was open, it is False although the outer dialog is still up.
//
// A modal window that a window manager minimised all the same (some offer
// every window a minimise button, whatever the window asks for) would leave
// the program blocked with nothing to show: as soon as a window it blocks
// is activated (the user clicks it), it comes back in front and active.
//
// While a dialog or a modal window is open the other windows keep their
// controls as they are. Once it has closed, whoever shows the enabling is
// told (afterDialogs), so that the controls follow the interface flag again
// without waiting for the user's next press.
#include "toolkit/Fncts.h"
#include "toolkit/ui/Controls.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <utility>

namespace dialogs {

// Shows a prepared dialog and waits until it ends. The default runs the
// dialog's own event loop (exec); tests install one that answers for the
// user. The runner reads the answer off the dialog afterwards, so a runner
// that ends nothing leaves the dialog unanswered.
using Runner = std::function<void(QDialog &dialog)>;

inline Runner &runnerSlot()
{
    static Runner runner;
    return runner;
}

// Installs runner (an empty one restores exec); returns the previous one.
inline Runner setRunner(Runner runner)
{
    Runner old = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return old;
}

// Shows dialog application-modal and waits until it ends (through the
// runner when one is installed). The dialog belongs to the program's window
// in front (the one the user was working in): the window manager keeps it
// above that window and minimises and restores the two together. An empty
// title is shown empty.
void runModal(QDialog &dialog);

// What runs once the last of the program's dialogs and modal windows has
// closed, after the code that showed it has returned to the event loop (a
// caller that holds the interface around its dialog has given it back by
// then). Every modal window that hides counts, besides the guard's end and
// the explicit calls below. Nothing runs while another modal window is
// still open: its own close brings the next call. Installs action (empty:
// none); returns the previous one.
std::function<void()> setAfterDialogs(std::function<void()> action);
// A dialog or a modal window has closed: afterDialogs runs from the event
// loop, once for a burst of closes.
void dialogClosed();

class DialogGuard {
public:
    // Holds the flags, then shows parentWindow when one is given. The dialog
    // is never attached to it.
    explicit DialogGuard(QWidget *parentWindow = nullptr)
        : savedDrapMenu_(Fncts::DrapMenu)
    {
        Fncts::DrapDiagBox = true;
        Fncts::DrapMenu = false;
        if (parentWindow)
            controls::showToFront(parentWindow);
    }

    ~DialogGuard()
    {
        Fncts::DrapMenu = savedDrapMenu_;
        Fncts::DrapDiagBox = false;
        dialogClosed();
    }

    DialogGuard(const DialogGuard &) = delete;
    DialogGuard &operator=(const DialogGuard &) = delete;

    // Shows dialog application-modal, without parent, and waits for it.
    void run(QDialog &dialog) { runModal(dialog); }

private:
    bool savedDrapMenu_;
};

} // namespace dialogs
