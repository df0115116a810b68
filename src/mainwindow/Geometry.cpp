/*
 * Window geometry apart from the widgets: anchoredRect moves or stretches a control by the
 * window's size difference from the reference; the rest clamp the splitter, test the window size,
 * read font sizes and rescale scrolling.
 */
#include "mainwindow/Geometry.h"

#include "mainwindow/ListSort.h"

#include <cmath>

namespace mainwindow {

QRect anchoredRect(const QRect &rect, const QSize &reference, Anchors anchors, const QSize &window)
{
    const int dw = window.width() - reference.width();
    const int dh = window.height() - reference.height();
    int x = rect.x();
    int w = rect.width();
    // Example: dw is 100 (800 to 900 wide): anchored left and right, a width of 200 becomes 300;
    // anchored right alone, x 50 becomes 150.
    if (anchors.left && anchors.right)
        w += dw;
    else if (anchors.right)
        x += dw;
    int y = rect.y();
    int h = rect.height();
    if (anchors.top && anchors.bottom)
        h += dh;
    else if (anchors.bottom)
        y += dh;
    return {x, y, w, h};
}

int clampSplitter(int y, int windowHeight)
{
    if (y < kSplitterMin)
        return kSplitterMin;
    return std::min(y, windowHeight - kSplitterBottomGap);
}

bool isSmallWindow(const QSize &window)
{
    return window.width() < kFiltresFullSize.width() || window.height() < kFiltresFullSize.height();
}

int fontSizeOfRow(const QString &row)
{
    const qint64 n = leadingNumber(row);
    return n < 0 || n > 1000 ? 0 : int(n);
}

int scaledScroll(int position, int size, int previous)
{
    if (previous <= 0)
        return position;
    // Example: position 300 going from 10 to 12 points gives 360.
    return int(std::lround(double(position) * size / previous));
}

} // namespace mainwindow
