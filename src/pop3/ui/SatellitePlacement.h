#pragma once
// Where the details and session windows stand beside the main window.
//
// Each satellite keeps its offset from the main window's top-left corner and
// the main window's size at the moment the offset was stored. It follows the
// main window when that one moves or is resized: a satellite that stood on
// the right half (by the stored width) keeps its distance to the main
// window's right edge, one on the lower half its distance to the bottom
// edge, the others their distance to the left and top edges. The offset is
// stored when the satellite is placed by default, when the user moves it,
// and whenever the screen rule had to pull it back; following alone never
// rewrites it. Places are the windows' geometries (frame excluded), kept in
// the area where the whole window, frame included, stays inside the
// screen's available area.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace pop3ui {

// The remembered offset of one window class. It lives for the whole run,
// is shared by the instances of that class and is never saved.
struct PlaceMemo {
    int DecalageL = 0; // window left - main left, when stored
    int DecalageT = 0; // window top - main top, when stored
    int MemWMw = 0;    // main width, when stored
    int MemWMh = 0;    // main height, when stored
};

// Which edge of the main window the default place lines up with.
enum class DefaultEdge {
    Left, // left edges aligned (details window)
    Right // right edges aligned (session window)
};

// Vertical distance between the main window's bottom and a satellite's top
// at its default place.
inline constexpr int kDefaultGapBelow = 26;
// A top above the area is put here (or at the area's top when that is
// lower).
inline constexpr int kTopAfterCorrection = 60;

struct Placement {
    QPoint place;       // where the window should stand
    bool store = false; // the offset was (re)stored
    bool apply = false; // the window must be moved there
};

// One placement of a satellite whose geometry is window. follow: follow the
// main window; otherwise defaultPlace puts it at its default place and its
// absence remembers where it stands. Then the place is kept in area (where
// the window's content may lie), which may correct it. Updates memo when
// the result stores.
Placement computePlacement(PlaceMemo &memo, const QRect &main, const QRect &window, const QRect &area,
                           DefaultEdge edge, bool follow, bool defaultPlace);

// RePosFenetr of a satellite: computePlacement in the first display's
// available area, then moves the window when the result says so. Answers
// the placement.
Placement RePosFenetr(QWidget *window, PlaceMemo &memo, const QRect &main, DefaultEdge edge, bool follow,
                      bool defaultPlace);

} // namespace pop3ui
