#pragma once
// Where the program puts its windows on the screen.
//
// A place is a window's content rectangle: its left, top, width and height
// without the frame and title bar that the window manager adds around it.
// The screen is the first display's available area: what the desktop's
// panels and docks leave free. A window is never put under a panel, and a
// window that the user moved right up to the top of that area, or
// maximised, keeps its place from one run to the next.
#include <QRect>
#include <QSize>

#include <optional>

namespace Fncts {

// A stored place from its four numbers. Places are kept as 16-bit values;
// a number out of that range is no place at all, so that no sum of them
// can overflow.
std::optional<QRect> storedPlace(qint64 left, qint64 top, qint64 width, qint64 height);

// Whether a stored place can be used as it stands: at least minimum in
// size and wholly inside area. Any rectangle is tested without overflow.
bool placeFits(const QRect &place, const QSize &minimum, const QRect &area);

// stored when it can be used as it stands (placeFits()), else fallback
// kept inside area.
QRect storedOrDefault(const QRect &stored, const QSize &minimum, const QRect &area, const QRect &fallback);

// place moved by the least distance that puts it inside area. A place
// larger than area keeps its left (or top) edge on the area's, so that the
// window's title bar stays within reach. An empty area (no display) moves
// nothing.
QRect keptInside(const QRect &place, const QRect &area);

// The first display's available area (empty when there is no display).
QRect mainScreenArea();

} // namespace Fncts
