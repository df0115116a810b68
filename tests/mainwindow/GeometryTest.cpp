/*
 * Checks the pure layout helpers as tables: anchoring a control to the window's edges, the
 * splitter clamp, the small-window test, rescaling a scroll position between two sizes, and
 * reading a font size from a row.
 */
#include "mainwindow/Geometry.h"

#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

TEST(Geometry, AnchoredControlsKeepTheirDistances)
{
    // From the expectations, a right anchor adds the window's extra width to the control's width
    // (50 + 100 = 150 at 900 wide). A right anchor alone moves x instead, and a bottom anchor
    // alone moves y (200 − 100 at 560 high).
    const QRect r(100, 200, 50, 40);
    struct Case {
        Anchors anchors;
        QSize window;
        QRect expected;
    };
    const Case cases[] = {
        {{true, true, false, false}, {900, 760}, {100, 200, 50, 40}},
        {{true, true, true, false}, {900, 760}, {100, 200, 150, 40}},
        {{false, true, true, false}, {900, 760}, {200, 200, 50, 40}},
        {{true, true, true, true}, {900, 760}, {100, 200, 150, 140}},
        {{true, false, false, true}, {700, 560}, {100, 100, 50, 40}},
        {{false, false, false, false}, {500, 300}, {100, 200, 50, 40}},
        // Too small a window: the size goes below 0 and comes back.
        {{true, true, true, true}, {500, 300}, {100, 200, -250, -320}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(anchoredRect(r, kLaidOutSize, c.anchors, c.window), c.expected)
            << c.window.width() << "x" << c.window.height();
}

TEST(Geometry, SplitterBoundsSmallStateAndScrollScaling)
{
    struct Split {
        int y, height, expected;
    };
    // The expected values keep y between 100 and height − 160: 501 in 660 gives 500, 249 in 300
    // gives 140, and −5 gives 100.
    for (const Split &c : {Split{50, 660, 100}, Split{100, 660, 100}, Split{300, 660, 300}, Split{500, 660, 500},
                           Split{501, 660, 500}, Split{249, 300, 140}, Split{-5, 300, 100}})
        EXPECT_EQ(clampSplitter(c.y, c.height), c.expected) << c.y << " in " << c.height;

    struct Small {
        QSize window;
        bool small;
    };
    // A window is small when its width is under 700 or its height is under 600; 700x600 itself is
    // not small.
    for (const Small &c : {Small{{699, 800}, true}, Small{{800, 599}, true}, Small{{700, 600}, false},
                           Small{{500, 300}, true}, Small{{800, 660}, false}})
        EXPECT_EQ(isSmallWindow(c.window), c.small) << c.window.width() << "x" << c.window.height();

    struct Scroll {
        int position, size, previous, expected;
    };
    // The position is scaled by size over previous and truncated: 110 × 16 / 11 = 160, while 7 ×
    // 16 / 11 = 10.18 gives 10.
    for (const Scroll &c : {Scroll{110, 16, 11, 160}, Scroll{160, 11, 16, 110}, Scroll{7, 16, 11, 10},
                            Scroll{33, 11, 11, 33}, Scroll{0, 19, 9, 0}})
        EXPECT_EQ(scaledScroll(c.position, c.size, c.previous), c.expected) << c.position;

    EXPECT_EQ(fontSizeOfRow(QStringLiteral("16")), 16);
    EXPECT_EQ(fontSizeOfRow(QStringLiteral("x")), 0);
}

} // namespace
