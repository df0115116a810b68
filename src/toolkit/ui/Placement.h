#pragma once
// Helpers that act on a window as a whole: the placement of its controls on
// opening, bringing every window to the front, the check that no window
// opened too early, and keeping the focus off segmented buttons.
#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

namespace Fncts {

// Moves the window's sliders down by 2 pixels and its progress bars by 3,
// once per call; other controls stay where they are. A control managed by a
// layout is placed again by the layout at its next pass.
void DecPosCtrl(QWidget *window);

// Where a modal window of the given width opens over the main window: 30
// below the main window's top, centred on it, its left edge at or right of
// 0 and, with priority, within the first screen's width.
QPoint placeFromMainWindow(const QRect &mainWindow, int width, int screenWidth);
// The first screen's whole width; fallback when there is no screen.
int firstScreenWidth(int fallback);

// Brings every visible window of the program to the front, keeping their
// order; hidden windows stay hidden.
void TteFenPplan();

// Reports, as an internal error, every window that exists but is not in
// allowed, one per line in front-to-back order. Closes nothing.
void CtrlFenetrOuv(const QList<const QWidget *> &allowed);

// When no control of the window has the focus, or a segmented button has
// it, the window itself takes it; any other control is given it again.
void WrkArrSegButBugF(QWidget *window);

// Belongs to another desktop system: every call is a program error.
void AppliAuPplan();

} // namespace Fncts
