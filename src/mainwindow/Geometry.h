#pragma once
// The main window's geometry rules, apart from the widgets: controls keep
// their distances to the window edges they are anchored to, the splitter
// between the message list and the source pane stays within its bounds, the
// "Filtres" page gives way to a notice when the window is too small, and a
// font-size change keeps the scroll position in proportion.
#include <QRect>
#include <QSize>
#include <QString>

namespace mainwindow {

// The size the window is laid out for, and its smallest size.
inline constexpr QSize kLaidOutSize{800, 660};
inline constexpr QSize kMinimumSize{500, 300};

// The edges of the window a control keeps its distance to. Anchored left
// and right it stretches with the window's width; anchored right alone it
// moves with the right edge; anchored to neither it keeps its left. The
// same holds vertically.
struct Anchors {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
};

// Where a control stands in a window of size window, from its place rect in
// a window of size reference. The width or height may come out below 0 in
// a window smaller than the layout allows for: the control is then shown
// with none, and keeps its distances for when the window grows again.
QRect anchoredRect(const QRect &rect, const QSize &reference, Anchors anchors, const QSize &window);

// Splitter bounds: at least 100 from the window's top and, when not below
// 100, at most the window's height less 160.
inline constexpr int kSplitterMin = 100;
inline constexpr int kSplitterBottomGap = 160;
int clampSplitter(int y, int windowHeight);

// The "Filtres" page shows its notice instead of its controls below
// 700 x 600.
inline constexpr QSize kFiltresFullSize{700, 600};
bool isSmallWindow(const QSize &window);

// A font-size row's text read as a whole number of points (0 when it holds
// none).
int fontSizeOfRow(const QString &row);
// A scroll position rescaled for a font going from previous to size points,
// rounded to the nearest whole number.
int scaledScroll(int position, int size, int previous);

} // namespace mainwindow
