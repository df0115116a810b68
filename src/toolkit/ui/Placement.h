#pragma once
// Helpers that act on a window as a whole: the placement of its controls on
// opening, bringing every window to the front, the check that no window
// opened too early, and keeping the focus off segmented buttons.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Fncts {

// Moves the window's sliders down by 2 pixels and its progress bars by 3,
// once per call; other controls stay where they are. A control managed by a
// layout is placed again by the layout at its next pass.
void DecPosCtrl(QWidget *window);

// Where the content of a modal window of the given size opens over the
// main window: 30 below the main window's top, centred on it, then kept
// inside area (see keptInside).
QPoint placeFromMainWindow(const QRect &mainWindow, const QSize &size, const QRect &area);

// The area a window's content may take so that the whole window, its frame
// and title bar included, lies inside the first display's available area.
// The frame is the window's own once the window manager has framed it, else
// that of another shown window of the program (the desktop frames them
// alike), else a title bar of the style's usual height.
QRect contentArea(const QWidget *window);

// Puts the window's content (not its frame) at topLeft, moved as little as
// needed to keep the whole window inside the screen's available area.
void placeContent(QWidget *window, const QPoint &topLeft);

// Centres the window's content on over's, kept as placeContent() keeps it
// (no over: the window is left where it is).
void placeCentredOver(QWidget *window, const QWidget *over);

// Puts the window's content where placeFromMainWindow() puts a window of
// its size over mainWindow, inside area (empty: contentArea(window)).
void placeOverMainWindow(QWidget *window, const QRect &mainWindow, const QRect &area);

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
