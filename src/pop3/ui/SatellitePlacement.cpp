#include "pop3/ui/SatellitePlacement.h"

#include "toolkit/ui/Placement.h"

#include <QWidget>

#include <algorithm>

namespace pop3ui {

Placement computePlacement(PlaceMemo &memo, const QRect &main, const QRect &window, const QRect &area,
                           DefaultEdge edge, bool follow, bool defaultPlace)
{
    Placement p;
    int x = 0;
    int y = 0;
    if (follow) {
        x = main.left() + memo.DecalageL;
        // The half-size tests keep the half pixel of an odd size.
        if (double(window.left()) > double(main.left()) + memo.MemWMw / 2.0)
            x += main.width() - memo.MemWMw;
        y = main.top() + memo.DecalageT;
        if (double(window.top()) > double(main.top()) + memo.MemWMh / 2.0)
            y += main.height() - memo.MemWMh;
        p.apply = true;
    } else if (defaultPlace) {
        x = edge == DefaultEdge::Left ? main.left() : main.left() + main.width() - window.width();
        y = main.top() + main.height() + kDefaultGapBelow;
        p.store = true;
        p.apply = true;
    } else {
        x = window.left();
        y = window.top();
        p.store = true;
    }

    // Back onto the screen. Each rule is applied once: a window wider than
    // the area ends left of it, and a top set below the area's top is not
    // compared with the bottom edge.
    const int areaRight = area.left() + area.width();
    const int areaBottom = area.top() + area.height();
    if (x < area.left()) {
        x = area.left();
        p.store = p.apply = true;
    } else if (x + window.width() > areaRight) {
        x = areaRight - window.width();
        p.store = p.apply = true;
    }
    if (y < area.top()) {
        y = std::max(kTopAfterCorrection, area.top());
        p.store = p.apply = true;
    } else if (y + window.height() > areaBottom) {
        y = areaBottom - window.height();
        p.store = p.apply = true;
    }

    if (p.store) {
        memo.DecalageL = x - main.left();
        memo.DecalageT = y - main.top();
        memo.MemWMw = main.width();
        memo.MemWMh = main.height();
    }
    p.place = QPoint(x, y);
    return p;
}

Placement RePosFenetr(QWidget *window, PlaceMemo &memo, const QRect &main, DefaultEdge edge, bool follow,
                      bool defaultPlace)
{
    const Placement p =
        computePlacement(memo, main, window->geometry(), Fncts::contentArea(window), edge, follow, defaultPlace);
    if (p.apply)
        window->setGeometry(QRect(p.place, window->size()));
    return p;
}

} // namespace pop3ui
