#include "toolkit/ui/DialogGuard.h"

#include "toolkit/ui/WindowTitle.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

// A window that a modal window blocks and that is activated all the same
// (the user clicked it; Qt hands such an activation on only to a modal
// window already on screen) hands it to the modal window, brought back
// first when it was minimised.
class BlockedActivation final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
            return false;
        const auto *activated = static_cast<QWidget *>(watched);
        QWidget *modal = QApplication::activeModalWidget();
        if (!activated->isWindow() || !modal || modal == activated)
            return false;
        // From the event loop: the activation under way is not disturbed.
        QTimer::singleShot(0, modal, [modal] {
            if (QApplication::activeModalWidget() != modal || modal->isActiveWindow())
                return;
            if (modal->isMinimized())
                modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
            controls::showToFront(modal);
        });
        return false;
    }
};

void watchBlockedActivations()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        qApp->installEventFilter(new BlockedActivation(qApp));
}
Q_COREAPP_STARTUP_FUNCTION(watchBlockedActivations)

// The program's window in front that a dialog opened now stands for: a
// tool window stands for the window it floats above.
QWidget *frontWindow(const QWidget *dialog)
{
    for (QWidget *w : controls::applicationWindows()) {
        if (w == dialog || !w->isVisible() || w->isMinimized())
            continue;
        if (w->windowType() == Qt::Tool && w->parentWidget())
            return w->parentWidget()->window();
        return w;
    }
    return nullptr;
}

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

void runModal(QDialog &dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    // The native window exists from here on, with the owner and the title
    // it is mapped with.
    dialog.winId();
    const QWidget *owner = frontWindow(&dialog);
    if (QWindow *window = dialog.windowHandle(); window && owner && owner->windowHandle())
        window->setTransientParent(owner->windowHandle());
    if (dialog.windowTitle().isEmpty())
        controls::showEmptyTitle(&dialog);
    if (const Runner &runner = runnerSlot())
        runner(dialog);
    else
        dialog.exec();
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
