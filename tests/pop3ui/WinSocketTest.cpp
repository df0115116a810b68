/*
 * Checks the session window held by SessionWindows, which window() hands out until
 * recreateSessionWindow closes it and builds a fresh hidden one. The fresh window goes at the
 * remembered place, pulled back inside the screen when it lies outside. The fixture sets AinitProg
 * to true for each test and restores it afterwards. Other tests cover the canvas drawing the
 * connection picture, showing and toggling tied to st.Connecte, close decisions that depend on
 * ResetSocket and the host's quit flags, and keys: every key is consumed, and Esc stops a running
 * fetch or purge.
 */
#include "pop3/ui/WinSocket.h"

#include "FakeHost.h"
#include "pop3/EngineState.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/Placement.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

class WinSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedInit_ = Fncts::AinitProg;
        Fncts::AinitProg = true;
    }
    void TearDown() override { Fncts::AinitProg = savedInit_; }

    testsupport::FakeSatelliteHost host;
    engine::EngineState st;
    // `windows` takes st and host by reference, so it is declared after them; members are built in
    // declaration order.
    pop3ui::SessionWindows windows{st, host};
    testsupport::ErrorCapture errors;

private:
    bool savedInit_ = false;
};

TEST_F(WinSocketTest, IsMadeHiddenWithItsPictureCanvas)
{
    pop3ui::WinSocket &w = windows.window();
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("\u2706"));
    EXPECT_EQ(w.size(), QSize(64, 64));
    EXPECT_EQ(w.CanvasConnect->geometry(), QRect(7, 9, 50, 50));
    EXPECT_EQ(w.CanvasConnect->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(&windows.window(), &w) << "one instance until it is renewed";
    EXPECT_FALSE(w.testAttribute(Qt::WA_QuitOnClose)) << "its renewal never ends the program";
}

TEST_F(WinSocketTest, TheCanvasDrawsTheConnectionPictureAtItsOwnSizeFromTheCorner)
{
    const QIcon picture = Resources::ImgConnect();
    ASSERT_FALSE(picture.isNull());
    const QSize size = Resources::pictureSize(picture);
    // Both images are converted to one format so that pixels compare as plain ARGB values.
    const QImage expected = picture.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = windows.window().CanvasConnect->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb px = expected.pixel(x, y);
            // Only fully opaque pixels are compared, because translucent ones mix with whatever
            // the canvas paints beneath. The opaque count guards against a blank picture passing.
            if (qAlpha(px) != 255)
                continue;
            ++opaque;
            ASSERT_EQ(drawn.pixel(x, y), px) << x << "," << y;
        }
    }
    EXPECT_GT(opaque, 0) << "the picture has pixels to compare";
}

TEST_F(WinSocketTest, RenewalClosesTheWindowAndPutsAFreshHiddenOneAtTheSamePlace)
{
    pop3ui::WinSocket &first = windows.window();
    first.RePosFenetr(false, true);
    windows.showSessionWindow();
    ASSERT_TRUE(first.isVisible());
    first.setGeometry(QRect(QPoint(300, 150), first.size())); // the user's place
    // The memo holds the window's offset from the main window, and the renewal must keep it
    // unchanged.
    const pop3ui::PlaceMemo remembered = windows.memo();
    QPointer<pop3ui::WinSocket> old(&first);

    windows.recreateSessionWindow();

    EXPECT_TRUE(old.isNull()) << "the old window is gone";
    pop3ui::WinSocket &fresh = windows.window();
    EXPECT_TRUE(fresh.isHidden());
    EXPECT_EQ(fresh.geometry().topLeft(), QPoint(300, 150));
    EXPECT_EQ(windows.memo().DecalageL, remembered.DecalageL);
    EXPECT_EQ(windows.memo().DecalageT, remembered.DecalageT);
    // The renewal must leave the flag the close reads as a renewal false, and it must start no
    // quit timer.
    EXPECT_FALSE(st.ResetSocket);
    EXPECT_EQ(host.quitTimers, 0);
    EXPECT_TRUE(errors.texts.isEmpty()) << errors.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(WinSocketTest, RenewalKeepsTheOffsetOfAHiddenWindowAndPullsItBackOnScreen)
{
    // For the 64-pixel-wide window, a place one pixel above the content area comes back at y 60. A
    // place 50 pixels past the right edge comes back with its right side on the edge: right() + 1
    // - 64.
    const QRect screen = Fncts::contentArea(&windows.window());
    struct {
        const char *name;
        QPoint place;
        QPoint expected;
    } cases[] = {
        {"inside the screen", {120, 300}, {120, 300}},
        {"above the top line", {120, screen.top() - 1}, {120, 60}},
        {"past the right edge", {screen.right() + 50, 300}, {screen.right() + 1 - 64, 300}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pop3ui::WinSocket &w = windows.window();
        w.setGeometry(QRect(c.place, w.size()));
        windows.recreateSessionWindow();
        EXPECT_EQ(windows.window().geometry().topLeft(), c.expected);
        // The memo follows the corrected place, as an offset from the fake main window's corner.
        EXPECT_EQ(windows.memo().DecalageL, c.expected.x() - host.main.left());
        EXPECT_EQ(windows.memo().DecalageT, c.expected.y() - host.main.top());
    }
}

TEST_F(WinSocketTest, ShownAtASessionStartAndToggledOnlyWhileConnected)
{
    windows.showSessionWindow();
    EXPECT_TRUE(windows.window().isVisible());

    // The toggle changes visibility only while st.Connecte is true.
    st.Connecte = false;
    windows.toggleChanged(false);
    EXPECT_TRUE(windows.window().isVisible()) << "no session: the toggle changes nothing";
    st.Connecte = true;
    windows.toggleChanged(false);
    EXPECT_TRUE(windows.window().isHidden());
    windows.toggleChanged(true);
    EXPECT_TRUE(windows.window().isVisible());
    windows.window().hide();
}

TEST_F(WinSocketTest, CloseIsAcceptedForTheRenewalAndTheQuitAndOnlyHidesOtherwise)
{
    struct {
        const char *name;
        bool resetSocket;
        bool quitting;
        bool okQuit;
        bool closed;
        int quitTimers;
        bool toggledOff;
    } cases[] = {
        {"renewal outside a quit", true, false, false, true, 0, false},
        {"renewal during a quit", true, true, false, true, 0, false},
        {"quit before the main window's close", false, true, false, false, 1, false},
        {"quit after the main window's close", false, true, true, true, 0, false},
        {"the user's close outside a quit", false, false, false, false, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pop3ui::PlaceMemo memo;
        // A window of its own with a local memo, so closing it leaves the instance held by
        // `windows` alone.
        pop3ui::WinSocket w(memo, st, host);
        w.show();
        st.ResetSocket = c.resetSocket;
        host.quitting = c.quitting;
        host.okQuit = c.okQuit;
        host.quitTimers = 0;
        host.togglesOff.clear();
        errors.texts.clear();
        testsupport::BeepCounter beeps;
        EXPECT_EQ(w.close(), c.closed);
        EXPECT_EQ(host.quitTimers, c.quitTimers);
        EXPECT_EQ(host.togglesOff,
                  c.toggledOff ? QList<pop3ui::Satellite>{pop3ui::Satellite::Session} : QList<pop3ui::Satellite>{});
        EXPECT_EQ(w.isVisible(), !c.closed && !c.toggledOff);
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_TRUE(errors.texts.isEmpty()) << errors.texts.join(QLatin1Char('|')).toStdString();
    }
    // The last cases leave the renewal flag set in the shared st, so it is cleared before
    // teardown.
    st.ResetSocket = false;
}

TEST_F(WinSocketTest, EveryKeyIsConsumedAndEscStopsARunningJob)
{
    pop3ui::WinSocket &w = windows.window();
    struct {
        const char *name;
        int key;
        bool fetch;
        bool purge;
        int stops;
    } cases[] = {
        {"Esc during a fetch", Qt::Key_Escape, true, false, 1},
        {"Esc during a purge", Qt::Key_Escape, false, true, 1},
        {"Esc with no job", Qt::Key_Escape, false, false, 0},
        {"Tab during a fetch", Qt::Key_Tab, true, false, 0},
        {"a letter during a purge", Qt::Key_Q, false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        st.BtnReleverMessOn = c.fetch;
        st.BtnSupprMessOn = c.purge;
        host.stops = 0;
        testsupport::BeepCounter beeps;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // Ignored first, so isAccepted shows that the window itself took the key; even Tab must be
        // taken here.
        press.ignore();
        QApplication::sendEvent(&w, &press);
        EXPECT_TRUE(press.isAccepted());
        EXPECT_EQ(host.stops, c.stops);
        EXPECT_EQ(beeps.count(), 0);
    }
}

} // namespace
