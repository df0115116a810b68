// The main window's own events (close request, keys, activation, moves,
// minimising), handed to the window's life through its hooks.
#include "mainwindow/ui/WinMain.h"

#include "mainwindow/MainState.h"
#include "model/AppSettings.h"
#include "pop3/ui/SatelliteHost.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace mainwindow {

void WinMain::closeEvent(QCloseEvent *event)
{
    // Any hook may be unset. With no CancelClosing hook, the close is always accepted.
    if (hooks.CancelClosing && hooks.CancelClosing())
        event->ignore();
    else
        event->accept();
}

void WinMain::keyPressEvent(QKeyEvent *event)
{
    // The event is accepted only when the hook reports that it used the key. Otherwise the base
    // class handles it.
    if (hooks.KeyDown && hooks.KeyDown(pop3ui::keyText(event)))
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

void WinMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Activated fires when the window becomes active, never when it loses activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (hooks.Activated)
            hooks.Activated();
    } else if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        if (hooks.Minimized)
            hooks.Minimized();
    }
}

void WinMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    keepPlace();
    if (hooks.Moved)
        hooks.Moved();
}

void WinMain::keepPlace()
{
    // While minimised, the stored place is left alone, so the last normal geometry stays saved.
    if (windowState() & Qt::WindowMinimized)
        return;
    state_.settings.WinMainC = QRect(geometry().topLeft(), contentSize());
}

} // namespace mainwindow
