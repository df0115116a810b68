/*
 * Implements the shared satellite window. Placement goes through pop3ui::RePosFenetr with the
 * window's memo and edge. Each placement the window makes itself raises placing_ and records
 * placed_, so that moveEvent can tell it apart from a user's drag. A user's drag stores the new
 * offset, or snaps to the default place when the alternate key is held. The first expose, once the
 * frame is known, runs the placement again. Keys, close requests and activation go to the subclass
 * handlers and to SatelliteActivated.
 */
#include "pop3/ui/SatelliteWindow.h"

#include "pop3/ui/SatelliteHost.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Controls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QWindow>

namespace pop3ui {

SatelliteWindow::SatelliteWindow(PlaceMemo &memo, SatelliteHost &host, DefaultEdge edge)
    : QWidget(host.mainWindow(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), host_(host),
      memo_(memo), edge_(edge)
{
    // Above the main window, also when shown before it.
    controls::floatAbove(this);
    // The session window is closed at the end of every session, maybe while
    // the main window is hidden: that must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void SatelliteWindow::RePosFenetr(bool follow, bool defaultPlace)
{
    placing_ = true;
    // The guard clears placing_ on every exit from the call, so later user moves are never ignored
    // for good.
    auto end = qScopeGuard([this] { placing_ = false; });
    pop3ui::RePosFenetr(this, memo_, host_.mainWindowGeometry(), edge_, follow, defaultPlace);
    // This is recorded after the move, so a move event for this same point that arrives later is
    // recognised as the window's own.
    placed_ = geometry().topLeft();
}

QLabel *SatelliteWindow::addBlockLabels()
{
    QLabel *label = Fncts::AddBlockLabels(this);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    label->setPalette(p);
    return label;
}

void SatelliteWindow::setPlace(int left, int top)
{
    placing_ = true;
    auto end = qScopeGuard([this] { placing_ = false; });
    setGeometry(QRect(QPoint(left, top), size()));
    placed_ = geometry().topLeft();
}

QString SatelliteWindow::placeText() const
{
    const QRect r = geometry();
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

void SatelliteWindow::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClosing())
        event->ignore();
    else
        event->accept();
}

void SatelliteWindow::keyPressEvent(QKeyEvent *event)
{
    if (Event_KeyDown(keyText(event)))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void SatelliteWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moves during start-up and during the quit change nothing.
    if (!Fncts::AinitProg || placing_ || geometry().topLeft() == placed_)
        return;
    // Reaching here means the user moved the window: with the alternate key held it goes back to
    // its default place, otherwise its new offset is stored.
    RePosFenetr(false, host_.altKeyDown());
}

void SatelliteWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!framed_ && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool SatelliteWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && !framed_ && windowHandle()->isExposed()) {
        framed_ = true;
        windowHandle()->removeEventFilter(this);
        // Only when the frame adds to the geometry can the earlier placement have let it stick
        // out, so only then is the window placed again as it stands.
        if (frameGeometry() != geometry())
            RePosFenetr(false, false);
    }
    return QWidget::eventFilter(watched, event);
}

void SatelliteWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SatelliteActivated(this, host_);
}

} // namespace pop3ui
