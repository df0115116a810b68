/*
 * Turns stored window places into rectangles usable on the first display's available area.
 * storedPlace rejects any number outside 16 bits, and placeFits tests size and containment with
 * 64-bit sizes. keptInside moves a rectangle into an area one axis at a time. storedOrDefault uses
 * a stored place that fits as it stands, and otherwise the fallback kept inside the area.
 */
#include "toolkit/WindowPlaces.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace Fncts {

std::optional<QRect> storedPlace(qint64 left, qint64 top, qint64 width, qint64 height)
{
    constexpr qint64 lo = std::numeric_limits<qint16>::min();
    constexpr qint64 hi = std::numeric_limits<qint16>::max();
    for (const qint64 n : {left, top, width, height}) {
        if (n < lo || n > hi)
            return std::nullopt;
    }
    return QRect(int(left), int(top), int(width), int(height));
}

bool placeFits(const QRect &place, const QSize &minimum, const QRect &area)
{
    // Edges as stored, sizes from them in 64 bits: a rectangle made of
    // extreme values wraps nowhere.
    const qint64 width = qint64(place.right()) - place.left() + 1;
    const qint64 height = qint64(place.bottom()) - place.top() + 1;
    return width >= minimum.width() && height >= minimum.height() && place.left() >= area.left()
        && place.top() >= area.top() && place.right() <= area.right() && place.bottom() <= area.bottom();
}

QRect keptInside(const QRect &place, const QRect &area)
{
    if (area.isEmpty())
        return place;
    // The far edge first, so that the near edge wins when the window is
    // larger than the area.
    auto axis = [](qint64 start, qint64 length, qint64 areaStart, qint64 areaLength) {
        // Example: start 1900, length 300 in an area from 0, 1920 wide, gives min(1900, 1620) =
        // 1620, and the max leaves 1620. With length 2500 the min gives -580 and the max raises it
        // to 0, the area's near edge.
        start = std::min(start, areaStart + areaLength - length);
        return int(std::max(start, areaStart));
    };
    return QRect(axis(place.x(), place.width(), area.x(), area.width()),
                 axis(place.y(), place.height(), area.y(), area.height()), place.width(), place.height());
}

QRect mainScreenArea()
{
    // primaryScreen is asked only when the application object is a QGuiApplication; otherwise the
    // result is an empty rectangle.
    const QScreen *screen =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->availableGeometry() : QRect();
}

QRect storedOrDefault(const QRect &stored, const QSize &minimum, const QRect &area, const QRect &fallback)
{
    return placeFits(stored, minimum, area) ? stored : keptInside(fallback, area);
}

} // namespace Fncts
