#include "pop3/ui/SatellitePlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pop3ui {

Placement computePlacement(PlaceMemo &memo, const QRect &main, const QRect &window, const QSize &screen,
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
    // the screen ends with a negative left, and a top set to the minimum is
    // not compared with the bottom edge.
    if (x < 0) {
        x = 0;
        p.store = p.apply = true;
    } else if (x + window.width() > screen.width()) {
        x = screen.width() - window.width();
        p.store = p.apply = true;
    }
    if (y < kTopMin) {
        y = kTopAfterCorrection;
        p.store = p.apply = true;
    } else if (y + window.height() > screen.height()) {
        y = screen.height() - window.height();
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

QSize firstScreenSize()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QSize(0, 0) : screens.first()->geometry().size();
}

Placement RePosFenetr(QWidget *window, PlaceMemo &memo, const QRect &main, DefaultEdge edge, bool follow,
                      bool defaultPlace)
{
    const Placement p =
        computePlacement(memo, main, window->geometry(), firstScreenSize(), edge, follow, defaultPlace);
    if (p.apply)
        window->setGeometry(QRect(p.place, window->size()));
    return p;
}

} // namespace pop3ui
