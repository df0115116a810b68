/*
 * Checks computePlacement, which places a satellite window beside the main window within a screen
 * area. It returns the place along with whether to store it and whether to move the window. It
 * keeps in a PlaceMemo the window's offsets from the main window and the main window's size. Pure
 * cases cover default places, a remembered user place, corrections that keep the window in the
 * area, and following the main window. Then WinDetails and WinSocket are placed on the offscreen
 * display through a fake host, by RePosFenetr with (false, true) for the default place and (true,
 * false) to follow.
 */
#include "pop3/ui/SatellitePlacement.h"

#include "FakeHost.h"
#include "model/AppSettings.h"
#include "pop3/EngineState.h"
#include "model/ViewState.h"
#include "pop3/ui/WinDetails.h"
#include "pop3/ui/WinSocket.h"
#include "toolkit/Fncts.h"
#include "toolkit/WindowPlaces.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace pop3ui {

// Comparison and printing of PlaceMemo for EXPECT_EQ and its failure messages; they sit in pop3ui
// so that argument-dependent lookup finds them.
bool operator==(const PlaceMemo &a, const PlaceMemo &b)
{
    return a.DecalageL == b.DecalageL && a.DecalageT == b.DecalageT && a.MemWMw == b.MemWMw && a.MemWMh == b.MemWMh;
}

void PrintTo(const PlaceMemo &m, std::ostream *os)
{
    *os << "{L " << m.DecalageL << ", T " << m.DecalageT << ", w " << m.MemWMw << ", h " << m.MemWMh << "}";
}

} // namespace pop3ui

namespace {

using pop3ui::DefaultEdge;
using pop3ui::PlaceMemo;

// A 1920 x 1080 screen without panels, less a 20-pixel title bar above each
// window's content.
const QRect kArea(0, 20, 1920, 1060);
// kMain spans x 100 to 800 and y 100 to 700. The details default is (100, 726), 26 below the
// bottom. The session's, right-aligned and 64 wide, is (800 - 64, 726) = (736, 726). Subtracting
// kMain's corner gives the stored offsets 0 or 636, and 626.
const QRect kMain(100, 100, 700, 600);
// Stored at the details window's default place under kMain.
const PlaceMemo kStoredLeft{0, 626, 700, 600};
// Stored at the session window's default place under kMain (64 wide).
const PlaceMemo kStoredRight{636, 626, 700, 600};

struct PlaceCase {
    const char *name;
    PlaceMemo before;
    QRect main;
    QRect window;
    DefaultEdge edge;
    bool follow;
    bool defaultPlace;
    QPoint expected;
    bool store;
    bool apply;
    PlaceMemo after;
};

TEST(SatellitePlacementTest, PlacesByModeAndKeepsTheWindowOnTheFirstScreen)
{
    // Worked clamps against kArea, x 0 to 1920 and y 20 to 1080. A default at 500 + 600 + 26 =
    // 1126 would end below 1080, so it rises to 1080 - 134 = 946. A top above 20 becomes 60, and a
    // left of -5 becomes 0. 2500 + 292 passes 1920, giving 1628, and a 64-high window at 1030
    // rises to 1016. A 2000-wide window gets 1920 - 2000 = -80 with no left clamp after. Stored
    // offsets are place minus main corner, for example 1628 - 100 = 1528.
    const PlaceCase cases[] = {
        // Default places: left edges or right edges aligned, 26 below.
        {"details default", {}, kMain, {5, 5, 292, 134}, DefaultEdge::Left, false, true, {100, 726}, true, true,
         kStoredLeft},
        {"session default", {}, kMain, {5, 5, 64, 64}, DefaultEdge::Right, false, true, {736, 726}, true, true,
         kStoredRight},
        {"default below the screen's bottom", {}, {100, 500, 700, 600}, {5, 5, 292, 134}, DefaultEdge::Left, false,
         true, {100, 946}, true, true, {0, 446, 700, 600}},
        // Remembering the current place stores it and moves nothing.
        {"remember", {}, kMain, {300, 400, 292, 134}, DefaultEdge::Left, false, false, {300, 400}, true, false,
         {200, 300, 700, 600}},
        {"top 20 stays", {}, kMain, {300, 20, 292, 134}, DefaultEdge::Left, false, false, {300, 20}, true, false,
         {200, -80, 700, 600}},
        {"top 19 becomes 60", {}, kMain, {300, 19, 292, 134}, DefaultEdge::Left, false, false, {300, 60}, true, true,
         {200, -40, 700, 600}},
        {"top 0 becomes 60", {}, kMain, {300, 0, 292, 134}, DefaultEdge::Left, false, false, {300, 60}, true, true,
         {200, -40, 700, 600}},
        {"negative left becomes 0", {}, kMain, {-5, 300, 292, 134}, DefaultEdge::Left, false, false, {0, 300}, true,
         true, {-100, 200, 700, 600}},
        {"beyond the right edge (second display)", {}, kMain, {2500, 300, 292, 134}, DefaultEdge::Left, false, false,
         {1628, 300}, true, true, {1528, 200, 700, 600}},
        {"beyond the bottom edge", {}, kMain, {300, 1030, 64, 64}, DefaultEdge::Right, false, false, {300, 1016},
         true, true, {200, 916, 700, 600}},
        // Each rule is applied once.
        {"wider than the screen", {}, kMain, {10, 300, 2000, 134}, DefaultEdge::Left, false, false, {-80, 300}, true,
         true, {-180, 200, 700, 600}},
        {"top 60 is not compared with the bottom", {}, kMain, {10, 5, 292, 1100}, DefaultEdge::Left, false, false,
         {10, 60}, true, true, {-90, -40, 700, 600}},
        // Following: the offsets stored last, never rewritten without a correction.
        {"follow a move", kStoredLeft, {150, 130, 700, 600}, {100, 726, 292, 134}, DefaultEdge::Left, true, false,
         {150, 756}, false, true, kStoredLeft},
        {"follow a resize, lower left", kStoredLeft, {100, 100, 900, 500}, {100, 726, 292, 134}, DefaultEdge::Left,
         true, false, {100, 626}, false, true, kStoredLeft},
        {"follow a resize, lower right", kStoredRight, {100, 100, 900, 500}, {736, 726, 64, 64}, DefaultEdge::Right,
         true, false, {936, 626}, false, true, kStoredRight},
        {"follow a resize, upper left", {50, 20, 700, 600}, {100, 100, 900, 700}, {150, 120, 292, 134},
         DefaultEdge::Left, true, false, {150, 120}, false, true, {50, 20, 700, 600}},
        // The half-size tests are strict and keep the half pixel.
        {"left at exactly half the stored width", {350, 20, 700, 600}, {100, 100, 900, 600}, {450, 120, 64, 64},
         DefaultEdge::Right, true, false, {450, 120}, false, true, {350, 20, 700, 600}},
        {"left at half an odd width", {350, 20, 701, 600}, {100, 100, 901, 600}, {450, 120, 64, 64},
         DefaultEdge::Right, true, false, {450, 120}, false, true, {350, 20, 701, 600}},
        {"left past half an odd width", {351, 20, 701, 600}, {100, 100, 901, 600}, {451, 120, 64, 64},
         DefaultEdge::Right, true, false, {651, 120}, false, true, {351, 20, 701, 600}},
        // A correction while following stores the corrected place.
        {"follow off the left edge", kStoredLeft, {-200, 100, 700, 600}, {100, 726, 292, 134}, DefaultEdge::Left,
         true, false, {0, 726}, true, true, {200, 626, 700, 600}},
    };
    // When following, offsets past half the stored main size count from the far edge. A main
    // resized from 700 x 600 to 900 x 500 moves a top offset of 626 (over 300) up by 100, to 626,
    // and a left offset of 636 (over 350) right by 200, to 936. Offsets 0 and 20 stay. With odd
    // width 701 the half is 350.5, so 350 stays and 351 shifts to 651.
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        PlaceMemo memo = c.before;
        const pop3ui::Placement p =
            pop3ui::computePlacement(memo, c.main, c.window, kArea, c.edge, c.follow, c.defaultPlace);
        EXPECT_EQ(p.place, c.expected);
        EXPECT_EQ(p.store, c.store);
        EXPECT_EQ(p.apply, c.apply);
        EXPECT_EQ(memo, c.after);
    }
}

// Panels take part of the screen: the windows stay in what they leave free.
TEST(SatellitePlacementTest, KeepsTheWindowOutOfThePanels)
{
    // Panels of 30 pixels at the top, 40 at the bottom and 48 on the left;
    // a 20-pixel title bar above the content.
    const QRect area(48, 50, 1872, 990);
    // The area spans x 48 to 1920 and y 50 to 1040. A default at 300 + 600 + 26 = 926 would end at
    // 1060, so it rises to 1040 - 134 = 906. A top above the area goes to 60, or to the area's top
    // when that is lower, as 110 shows. 3100 + 292 passes the right screen's edge at 3200, giving
    // 2908.
    const struct {
        const char *name;
        QRect area;
        QRect main;
        QRect window;
        bool defaultPlace;
        QPoint expected;
    } cases[] = {
        {"default below the lower panel's top", area, {100, 300, 700, 600}, {5, 5, 292, 134}, true, {100, 906}},
        {"under the top panel", area, {100, 100, 700, 600}, {300, 49, 292, 134}, false, {300, 60}},
        {"just below the top panel", area, {100, 100, 700, 600}, {300, 50, 292, 134}, false, {300, 50}},
        {"under a top panel taller than the usual top", {0, 110, 1920, 970}, {100, 200, 700, 600},
         {300, 80, 292, 134}, false, {300, 110}},
        {"under the left panel", area, {100, 100, 700, 600}, {47, 300, 292, 134}, false, {48, 300}},
        {"on a screen right of the origin", {1920, 20, 1280, 1004}, {2000, 100, 700, 600}, {3100, 300, 292, 134},
         false, {2908, 300}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlaceMemo memo;
        const pop3ui::Placement p =
            pop3ui::computePlacement(memo, c.main, c.window, c.area, DefaultEdge::Left, false, c.defaultPlace);
        EXPECT_EQ(p.place, c.expected);
        // A default place is applied in each case here; otherwise the window is moved only when a
        // correction changed its place.
        EXPECT_EQ(p.apply, c.defaultPlace || c.expected != c.window.topLeft());
    }
}

// The windows themselves, on the offscreen display.
class SatelliteWindowPlacementTest : public ::testing::Test {
protected:
    // AinitProg is a global that a test changes, so it is saved and restored around each test.
    void SetUp() override { saved_ = Fncts::AinitProg; }
    void TearDown() override { Fncts::AinitProg = saved_; }

    // A few event rounds let the window's move events reach its handlers.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    testsupport::FakeSatelliteHost host;
    engine::EngineState st;
    DetailsState shown;
    AppSettings settings;

private:
    bool saved_ = false;
};

TEST_F(SatelliteWindowPlacementTest, BothWindowsFollowAMoveOfTheMainWindowByTheSameDistance)
{
    ASSERT_GE(Fncts::mainScreenArea().height(), 600);
    pop3ui::WinDetails details(settings, st, host, shown);
    pop3ui::PlaceMemo socketMemo;
    pop3ui::WinSocket socket(socketMemo, st, host);
    details.RePosFenetr(false, true);
    socket.RePosFenetr(false, true);
    // The fake host's main window is (40, 40, 400, 300). The details go to 40 + 300 + 26 = 366,
    // and the 64-wide session window right-aligns at 40 + 400 - 64 = 376.
    EXPECT_EQ(details.geometry().topLeft(), QPoint(40, 366));
    EXPECT_EQ(socket.geometry().topLeft(), QPoint(40 + 400 - 64, 366));
    EXPECT_EQ(details.placeText(), QStringLiteral("40,366,292,134"));

    // A move by (25, -10) shifts both windows by the same amount: the details to (65, 356) and the
    // session window to 376 + 25 = 401.
    host.main.translate(25, -10);
    details.RePosFenetr(true, false);
    socket.RePosFenetr(true, false);
    EXPECT_EQ(details.geometry().topLeft(), QPoint(65, 356));
    EXPECT_EQ(socket.geometry().topLeft(), QPoint(401, 356));
    EXPECT_EQ(details.memo().MemWMw, 400) << "following stores nothing";
}

TEST_F(SatelliteWindowPlacementTest, AUserMoveIsRememberedOrSentHomeWithAltButNotBeforeStartUpEnds)
{
    pop3ui::WinDetails details(settings, st, host, shown);
    details.RePosFenetr(false, true);
    details.show();
    settle();
    const pop3ui::PlaceMemo home = details.memo();

    // Before start-up ends (AinitProg false), a move is kept but not stored. Afterwards it is
    // stored as 130 - 40 = 90. With Alt held, the window goes back to its default place (40, 366),
    // offset 0, wherever it was moved.
    struct {
        const char *name;
        bool started;
        bool alt;
        QPoint expectedPlace;
        int expectedDecalageL;
    } cases[] = {
        {"during start-up", false, false, {120, 200}, home.DecalageL},
        {"moved by the user", true, false, {130, 210}, 90},
        {"moved with Alt held", true, true, {40, 366}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fncts::AinitProg = c.started;
        host.alt = c.alt;
        // With Alt the target is some other place, since the window is expected back at its
        // default.
        const QPoint target = c.alt ? QPoint(200, 220) : c.expectedPlace;
        details.setGeometry(QRect(target, details.size()));
        settle();
        EXPECT_EQ(details.geometry().topLeft(), c.expectedPlace);
        EXPECT_EQ(details.memo().DecalageL, c.expectedDecalageL);
    }
}

} // namespace
