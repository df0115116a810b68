#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace dialogs {

namespace {

// Sees every modal window of the program hide, whoever showed it and
// however (a dialog's own exec, a window of another subsystem).
class ModalHideWatch final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            const auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w->isModal())
                dialogClosed();
        }
        return false;
    }
};

struct AfterDialogs {
    std::function<void()> action;
    bool pending = false;
    QPointer<ModalHideWatch> watch;
};

AfterDialogs &afterDialogs()
{
    static AfterDialogs a;
    return a;
}

} // namespace

std::function<void()> setAfterDialogs(std::function<void()> action)
{
    AfterDialogs &a = afterDialogs();
    std::function<void()> old = std::move(a.action);
    a.action = std::move(action);
    if (a.action && !a.watch && qApp) {
        a.watch = new ModalHideWatch;
        a.watch->setParent(qApp);
        qApp->installEventFilter(a.watch);
    } else if (!a.action && a.watch) {
        delete a.watch.data();
    }
    return old;
}

void dialogClosed()
{
    AfterDialogs &a = afterDialogs();
    if (a.pending || !a.action || !qApp)
        return;
    // From the event loop: the code that showed the dialog may still hold
    // the interface until it returns. A run that comes too early is
    // followed by the next close's.
    a.pending = true;
    QTimer::singleShot(0, qApp, [] {
        AfterDialogs &after = afterDialogs();
        after.pending = false;
        // An outer modal window is still up: the controls stay as they are
        // until it closes too.
        if (QApplication::activeModalWidget() || !after.action)
            return;
        after.action();
    });
}

} // namespace dialogs
