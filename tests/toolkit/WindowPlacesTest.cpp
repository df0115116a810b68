/*
 * Tests three window-placement helpers in Fncts through tables of cases, each tagged with
 * SCOPED_TRACE so a failure names its case. storedPlace turns four stored 64-bit numbers into a
 * rectangle or no value. placeFits checks a rectangle against a minimum size and an available
 * area. keptInside moves a rectangle into an area without resizing it.
 */
#include "toolkit/WindowPlaces.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Used to build rectangles whose edges sit at the int limits, as wrapped sums would leave them.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// A 1280 x 900 screen with a 30-pixel panel at the top and a 40-pixel one
// at the bottom.
const QRect kArea(0, 30, 1280, 830);
// With this minimum, a width of 199 or a height of 99 fails.
const QSize kMinimum(200, 100);

// The cases accept -32768 through 32767 and reject 32768, -32769 and the 32-bit extremes.
TEST(WindowPlaces, StoredNumbersOutOfAPlacesRangeAreNoPlace)
{
    const struct {
        qint64 left, top, width, height;
        bool place;
    } cases[] = {
        {10, 20, 560, 600, true},
        {-32768, -32768, 32767, 32767, true},
        {2147483647, 20, 560, 600, false},
        {10, 2147483647, 560, 600, false},
        {10, 20, 2147483647, 600, false},
        {10, 20, 560, -2147483648LL, false},
        {32768, 20, 560, 600, false},
        {10, -32769, 560, 600, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.width << "," << c.height);
        const auto place = Fncts::storedPlace(c.left, c.top, c.width, c.height);
        // ASSERT ends the test on a mismatch, so the dereference below runs only when presence was
        // expected.
        ASSERT_EQ(place.has_value(), c.place);
        if (place) {
            // The int casts are exact because every accepted value fits in an int.
            EXPECT_EQ(*place, QRect(int(c.left), int(c.top), int(c.width), int(c.height)));
        }
    }
}

// QRect's right edge is left + width - 1, so a left of 880 gives a right of 1279, the screen's
// last column, while 881 gives 1280. Likewise a top of 560 gives a bottom of 859, the area's last
// row.
TEST(WindowPlaces, AStoredPlaceFitsWhollyInsideTheAvailableArea)
{
    const struct {
        const char *name;
        QRect place;
        bool fits;
    } cases[] = {
        {"inside", {100, 100, 400, 300}, true},
        {"top edge on the upper panel", {100, 30, 400, 300}, true},
        {"maximised", {0, 30, 1280, 830}, true},
        {"under the upper panel", {100, 29, 400, 300}, false},
        {"under the lower panel", {100, 561, 400, 300}, false},
        {"lower edge on the lower panel", {100, 560, 400, 300}, true},
        {"left of the screen", {-1, 100, 400, 300}, false},
        {"right edge one past the screen", {881, 100, 400, 300}, false},
        {"right edge on the screen's", {880, 100, 400, 300}, true},
        {"narrower than the minimum", {100, 100, 199, 300}, false},
        {"lower than the minimum", {100, 100, 400, 99}, false},
        {"nothing stored", {-1, -1, 0, 0}, false},
        // Edges as a reader's sums would have wrapped them.
        {"left at the largest number", QRect(QPoint(kIntMax, 100), QPoint(kIntMin + 559, 699)), false},
        {"right at the largest number", QRect(QPoint(100, 100), QPoint(kIntMax, 699)), false},
        {"edges far apart", QRect(QPoint(kIntMin, kIntMin), QPoint(kIntMax, kIntMax)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fncts::placeFits(c.place, kMinimum, kArea), c.fits);
    }
}

// Moving off the right edge: 1000 + 400 - 1 = 1399 passes 1279, so the window shifts left by 120
// to 880.
TEST(WindowPlaces, KeptInsideMovesTheLeastAndKeepsTheTitleBarInReach)
{
    const struct {
        const char *name;
        QRect place;
        QRect area;
        QPoint at;
    } cases[] = {
        {"inside: not moved", {100, 100, 400, 300}, kArea, {100, 100}},
        {"under the upper panel", {100, 10, 400, 300}, kArea, {100, 30}},
        {"below the lower panel's top", {100, 700, 400, 300}, kArea, {100, 560}},
        {"left of the screen", {-50, 100, 400, 300}, kArea, {0, 100}},
        {"past the right edge", {1000, 100, 400, 300}, kArea, {880, 100}},
        {"on a screen right of the origin", {1000, 100, 400, 300}, {1280, 0, 1920, 1080}, {1280, 100}},
        {"taller than the area: top on the area's", {100, 100, 400, 900}, kArea, {100, 30}},
        {"wider than the area: left on the area's", {-10, 100, 1400, 300}, kArea, {0, 100}},
        {"no display: not moved", {-50, -50, 400, 300}, QRect(), {-50, -50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect kept = Fncts::keptInside(c.place, c.area);
        EXPECT_EQ(kept.topLeft(), c.at);
        // The size check shows the place is only moved and never resized.
        EXPECT_EQ(kept.size(), c.place.size());
    }
}

} // namespace
