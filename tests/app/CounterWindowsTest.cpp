// The counter windows and their driver: showing, closing and swapping the
// two kinds, the row requests, the bounce, the place at opening, the close
// protocol with the toggle, resizing, buttons and keys.
#include "app/ui/CounterWindows.h"

#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "pop3/EngineState.h"
#include "pop3ui/FakeHost.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "support/VirtualScheduler.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using counters::CounterWindow;

// Stands in for the program around the counter windows. It keeps the toggle state that the driver
// reads and sets, logs button actions as text so that a test can compare both their content and
// their order, and lets a test choose the screen area and whether Ctrl counts as held.
class FakeCounterHost final : public counters::CounterHost {
public:
    bool counterToggle() const override { return toggle; }
    void setCounterToggle(bool on) override { toggle = on; }
    void BevBtnRelAct(int tag, bool automatic) override
    {
        // The bool is formatted as a number, so a manual fetch of row 0 is logged as "BevBtnRelAct
        // 0 0".
        calls.append(QStringLiteral("BevBtnRelAct %1 %2").arg(tag).arg(automatic));
    }
    void showMainWindow() override { calls.append(QStringLiteral("showMainWindow")); }
    QRect mainScreenArea() const override { return screen; }
    bool ctrlKeyDown() const override { return ctrl; }

    bool toggle = false;
    bool ctrl = false;
    // The default is a full 1280×800 screen; PlaceAtOpening replaces it with an area below a
    // 24-pixel panel.
    QRect screen{0, 0, 1280, 800};
    QStringList calls;
};

// Each test starts with three accounts and a driver built over the fixture's model, settings,
// engine state, views and hosts. Several tests build a fresh driver for each case while reusing
// these same objects.
class CounterWindowsDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // DrapMenu is a global flag. It is forced to true so the interface counts as free when a
        // window opens, and TearDown restores it so later tests see the earlier value.
        savedDrapMenu_ = Fncts::DrapMenu;
        Fncts::DrapMenu = true;
        wm.accounts.resize(3);
        // The three counts cover the three displays: -1 is an unknown count and shows a blank, 0
        // shows "0", and 12 is an ordinary number.
        const int counts[] = {-1, 0, 12};
        for (int i = 0; i < 3; ++i) {
            wm.accounts[i].UserCpte = QStringLiteral("account %1").arg(i);
            wm.accounts[i].NbMessage = counts[i];
        }
        driver = std::make_unique<counters::CounterWindows>(wm, settings, st, views, sat, host);
    }
    void TearDown() override
    {
        // The driver is destroyed first, and then deferred deletions are flushed. This way any
        // widget deletion posted during teardown runs inside this test rather than in the next
        // one.
        driver.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Fncts::DrapMenu = savedDrapMenu_;
    }

    // Opens the window of that kind as the toggle does, and lets its rows
    // arrive.
    CounterWindow *open(bool global)
    {
        // The current toggle state is passed as FenOuverte, which matches a real toggle press;
        // AffFenetr is true and RafrLignes is false. The rows are filled on a later scheduler
        // tick, which is why the code advances the virtual clock by 1 before it returns the
        // window.
        driver->AffCpteMess(global, host.toggle, true, false);
        time.scheduler.advance(1);
        return driver->window(global);
    }

    // Reads column c of every top-level row. Column 0 holds the counts and column 1 holds the
    // account names.
    static QStringList column(const CounterWindow *w, int c)
    {
        QStringList out;
        for (int i = 0; i < w->ListBoxCpteMess->topLevelItemCount(); ++i)
            out.append(w->ListBoxCpteMess->topLevelItem(i)->text(c));
        return out;
    }

    static void resizeTo(QWidget *w, int width, int height)
    {
        w->resize(width, height);
        // Processing events lets the resize reach the window's handlers before the test reads any
        // geometry.
        QApplication::processEvents();
    }

    // Time moves only when the test advances it, so both the row fill and the 250 ms bounce steps
    // happen exactly at advance() calls.
    testsupport::ScopedVirtualScheduler time;
    WinMainModel wm;
    AppSettings settings;
    engine::EngineState st;
    ViewStates views;
    testsupport::FakeSatelliteHost sat;
    FakeCounterHost host;
    std::unique_ptr<counters::CounterWindows> driver;

private:
    bool savedDrapMenu_ = false;
};

// Both kinds share one layout. Only the object name, the hidden label's text and the stay-on-top
// flag differ, and the final call in each case checks that closing removes the window and clears
// the toggle.
TEST_F(CounterWindowsDriver, TwoKindsOneLayout)
{
    struct Case {
        bool global;
        const char *name;
        const char *label;
        bool onTop;
    } const cases[] = {
        {true, "WinCpteMessG", "Global Floating", true},
        {false, "WinCpteMessN", "Normal Floating", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CounterWindow *w = open(c.global);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QLatin1String(c.name));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Quillamorant"));
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(w->minimumSize(), QSize(50, 50));
        EXPECT_EQ(w->size(), QSize(210, 160));
        EXPECT_EQ(w->Label1->text(), QLatin1String(c.label));
        EXPECT_FALSE(w->Label1->isVisible());
        EXPECT_EQ(w->PushButtRel->text(), Localisation::Btn_Relever());
        EXPECT_EQ(w->PushButtShow->text(), Localisation::Btn_Afficher());
        EXPECT_EQ(w->ListBoxCpteMess->geometry(), QRect(11, 11, 188, 126));
        EXPECT_EQ(w->PushButtRel->geometry(), QRect(11, 141, 56, 16));
        EXPECT_EQ(w->PushButtShow->geometry(), QRect(143, 141, 56, 16));
        // A count unknown shows a blank, 0 shows "0".
        EXPECT_EQ(column(w, 0), (QStringList{QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("12")}));
        EXPECT_EQ(column(w, 1), (QStringList{QStringLiteral("account 0"), QStringLiteral("account 1"),
                                             QStringLiteral("account 2")}));
        // The mask drops the vertical alignment bits so that only the right alignment of the count
        // column is compared.
        EXPECT_EQ(w->ListBoxCpteMess->topLevelItem(0)->textAlignment(0) & Qt::AlignHorizontal_Mask,
                  int(Qt::AlignRight));
        EXPECT_TRUE(host.toggle);
        // Passing FenOuverte true with AffFenetr false is the close request; the interface is free
        // here, so it is accepted at once.
        driver->AffCpteMess(c.global, true, false, false);
        EXPECT_EQ(driver->window(c.global), nullptr);
        EXPECT_FALSE(host.toggle);
    }
}

// A click on a row selects it as it did, but the list takes no focus and
// draws no current cell: the blank count of the clicked row is one even
// colour, without the frame that made it look like an input box.
TEST_F(CounterWindowsDriver, ClickedRowShowsNoCurrentCell)
{
    // A real press and release are sent to the viewport at the centre of row 0's count cell. That
    // cell shows the blank for the count of -1, so any focus frame would be the only thing drawn
    // in it.
    CounterWindow *w = open(false);
    ASSERT_NE(w, nullptr);
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    QTreeWidget *list = w->ListBoxCpteMess;
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    ASSERT_TRUE(cell.isValid());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(cell.center()), list->viewport()->mapToGlobal(QPointF(cell.center())),
                          Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
    ASSERT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_FALSE(list->hasFocus());
    // The cell is grabbed and every pixel is compared with the top-left one. Any differing pixel,
    // such as a frame or text, makes the count non-zero.
    const QImage shot = list->viewport()->grab(cell).toImage();
    const QRgb first = shot.pixel(0, 0);
    int other = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            other += shot.pixel(x, y) != first;
    EXPECT_EQ(other, 0);
}

// Each row gives the kind open before the call, the four AffCpteMess arguments, the kind open
// afterwards, and whether the new name is visible.
TEST_F(CounterWindowsDriver, ShowCloseAndSwap)
{
    enum { None = -1, Normal = 0, Global = 1 };
    struct Case {
        const char *name;
        int openBefore; // None, Normal or Global, which is the kind in use
        bool FenGlobale, FenOuverte, AffFenetr, RafrLignes;
        int openAfter;
        bool renamedShown; // the rows were rebuilt (or the window is new)
    } const cases[] = {
        {"closed, nothing shown: the kind is recorded", None, true, false, false, true, None, false},
        {"closed, shown", None, false, false, true, false, Normal, true},
        {"closed, shown, the other kind", None, true, false, true, true, Global, true},
        {"open, closed", Normal, false, true, false, false, None, false},
        {"open, closed while the kind changes", Normal, true, true, false, true, None, false},
        {"open, kept, rows rebuilt", Normal, false, true, true, true, Normal, true},
        {"open, kept, no rebuild", Normal, false, true, true, false, Normal, false},
        {"open, kind changed: swapped", Normal, true, true, true, false, Global, true},
        {"global open, kind changed: swapped", Global, false, true, true, true, Normal, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh driver. Account 0 is renamed after the optional opening, so the
        // first row reads "renamed" only when the call rebuilt the rows or created a new window.
        // For example, "open, kept, no rebuild" still shows "account 0".
        driver = std::make_unique<counters::CounterWindows>(wm, settings, st, views, sat, host);
        host.toggle = false;
        settings.WinCptMessGlobal = c.openBefore == Global;
        wm.accounts[0].UserCpte = QStringLiteral("account 0");
        if (c.openBefore != None) {
            ASSERT_NE(open(c.openBefore == Global), nullptr);
        }
        wm.accounts[0].UserCpte = QStringLiteral("renamed");

        driver->AffCpteMess(c.FenGlobale, c.FenOuverte, c.AffFenetr, c.RafrLignes);
        time.scheduler.advance(1);

        // The recorded kind follows FenGlobale even when nothing is shown, as the first row shows.
        EXPECT_EQ(settings.WinCptMessGlobal, c.FenGlobale);
        EXPECT_EQ(driver->window(false) != nullptr, c.openAfter == Normal);
        EXPECT_EQ(driver->window(true) != nullptr, c.openAfter == Global);
        EXPECT_EQ(host.toggle, c.openAfter != None);
        if (c.openAfter != None) {
            ASSERT_NE(driver->window(), nullptr);
            EXPECT_EQ(column(driver->window(), 1).value(0) == QLatin1String("renamed"), c.renamedShown);
        }
        // This flushes the windows closed or swapped in this case before the next case builds its
        // driver.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// RefreshCpteMess(row, count, true) requests are held until the next tick. A single row takes the
// count it was given. Two different rows, row -1, or a row the list lacks instead rebuild every
// row from the model. For example, in "two rows" the requested 9 and 4 are ignored and the rows
// read 5, 6, 7.
TEST_F(CounterWindowsDriver, RowRequests)
{
    struct Request {
        int row, count;
    };
    struct Case {
        const char *name;
        QList<Request> requests;
        QList<int> modelCounts; // the accounts' counts when the rows are written
        QStringList expected;
    } const cases[] = {
        {"one row", {{1, 3}}, {5, 6, 7}, {QStringLiteral(" "), QStringLiteral("3"), QStringLiteral("12")}},
        {"one row twice: the last", {{1, 3}, {1, 4}}, {5, 6, 7},
         {QStringLiteral(" "), QStringLiteral("4"), QStringLiteral("12")}},
        {"an unknown count", {{2, -1}}, {5, 6, 7}, {QStringLiteral(" "), QStringLiteral("0"), QStringLiteral(" ")}},
        {"two rows: every row rebuilt", {{0, 9}, {1, 4}}, {5, 6, 7},
         {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}},
        {"every row, then one row: every row", {{-1, -1}, {1, 4}}, {5, 6, 7},
         {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}},
        {"the list reset", {{0, -1}, {1, -1}, {2, -1}}, {-1, -1, -1},
         {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}},
        {"a row the list lacks: every row", {{3, 8}}, {5, 6, 7, 8},
         {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wm.accounts.resize(3);
        const int initial[] = {-1, 0, 12};
        for (int i = 0; i < 3; ++i)
            wm.accounts[i].NbMessage = initial[i];
        driver = std::make_unique<counters::CounterWindows>(wm, settings, st, views, sat, host);
        host.toggle = false;
        CounterWindow *w = open(false);
        ASSERT_NE(w, nullptr);

        // The model is resized after the window has opened, so the "a row the list lacks" case has
        // a fourth account the window never showed. Its request for row 3 rebuilds all four rows.
        wm.accounts.resize(c.modelCounts.size());
        for (int i = 0; i < c.modelCounts.size(); ++i)
            wm.accounts[i].NbMessage = c.modelCounts[i];
        for (const Request &r : c.requests)
            driver->RefreshCpteMess(r.row, r.count, true);
        EXPECT_TRUE(w->rowsPending());
        time.scheduler.advance(1);
        EXPECT_FALSE(w->rowsPending());
        EXPECT_EQ(column(w, 0), c.expected);
    }
    // A request while no window is open opens none.
    driver->AffCpteMess(false, true, false, false);
    driver->RefreshCpteMess(1, 3, true);
    driver->RefreshCpteMess(2, -1, false);
    EXPECT_EQ(driver->window(), nullptr);
}

// When the third argument is false, RefreshCpteMess drives the bounce: 2 starts it, 1 stops it,
// and any other value reports an error.
TEST_F(CounterWindowsDriver, Bounce)
{
    testsupport::ErrorCapture errors;
    CounterWindow *w = open(true);
    ASSERT_NE(w, nullptr);
    QWidget *rect = w->RectangleBounce;
    // A new window starts with the last step pending.
    EXPECT_EQ(w->bounceMode(), CounterWindow::BounceLastStep);
    // A single 250 ms step ends the pending last step of a new window.
    time.scheduler.advance(250);
    EXPECT_EQ(w->bounceMode(), CounterWindow::BounceOff);
    EXPECT_FALSE(rect->isVisible());

    // Stop without a bounce: nothing.
    driver->RefreshCpteMess(1, -1, false);
    EXPECT_EQ(w->bounceMode(), CounterWindow::BounceOff);

    driver->RefreshCpteMess(2, -1, false);
    EXPECT_EQ(w->bounceMode(), CounterWindow::BounceRepeating);
    EXPECT_EQ(rect->geometry(), w->ListBoxCpteMess->geometry());
    QList<bool> shown;
    // Visibility is recorded after each of seven 250 ms ticks. The repeated start at index 2
    // leaves the pattern unbroken, which is what the expected list checks.
    for (int step = 0; step < 7; ++step) {
        time.scheduler.advance(250);
        shown.append(rect->isVisible());
        if (step == 2)
            driver->RefreshCpteMess(2, -1, false); // a second start changes nothing
    }
    EXPECT_EQ(shown, (QList<bool>{true, false, true, false, false, false, true}));
    EXPECT_EQ(w->bounceStep(), 1);

    // The rectangle follows the list while the window is resized.
    resizeTo(w, 300, 200);
    EXPECT_EQ(rect->geometry(), w->ListBoxCpteMess->geometry());

    // A stop during a repeating bounce does not switch the bounce off. It moves to the last step,
    // and one more tick then hides the rectangle, resets the step to 0 and shrinks it to a 10×28
    // strip at the list's top.
    driver->RefreshCpteMess(1, -1, false);
    EXPECT_EQ(w->bounceMode(), CounterWindow::BounceLastStep);
    driver->RefreshCpteMess(2, -1, false); // a start during the last step: nothing
    EXPECT_EQ(w->bounceMode(), CounterWindow::BounceLastStep);
    time.scheduler.advance(250);
    EXPECT_EQ(w->bounceMode(), CounterWindow::BounceOff);
    EXPECT_FALSE(rect->isVisible());
    EXPECT_EQ(w->bounceStep(), 0);
    EXPECT_EQ(rect->geometry(), QRect(0, w->ListBoxCpteMess->y(), 10, 28));

    EXPECT_TRUE(errors.texts.isEmpty());
    // The value 3 is neither start nor stop, so the error text names the value and the bounce
    // stays off.
    driver->RefreshCpteMess(3, -1, false);
    EXPECT_EQ(errors.texts,
              QStringList{QStringLiteral("Error ! Please contact the authors, RefreshCpteMess\nWrong LigneOuBounc = 3")});
    EXPECT_EQ(w->bounceMode(), CounterWindow::BounceOff);
}

// A stored place is kept only when it lies wholly inside the screen area and is not narrower than
// the 50-pixel minimum; otherwise the default is used. Either way, the result is written back to
// the settings. The default's right edge is 1269, 10 pixels inside the 1280-wide area, and its top
// is 60. For example, a top of 641 with a height of 160 ends on row 800, past the area's last row
// 799.
TEST_F(CounterWindowsDriver, PlaceAtOpening)
{
    // A panel takes the screen's top 24 pixels.
    host.screen = QRect(0, 24, 1280, 776);
    const QRect byDefault(1280 - 220, 60, 210, 160);
    struct Case {
        const char *name;
        QRect stored;
        QRect expected;
    } const cases[] = {
        {"first opening", QRect(-1, -1, 0, 0), byDefault},
        {"inside the screen", QRect(100, 30, 300, 200), QRect(100, 30, 300, 200)},
        {"top at the panel", QRect(100, 24, 300, 200), QRect(100, 24, 300, 200)},
        {"top under the panel", QRect(100, 23, 300, 200), byDefault},
        {"right edge on the screen's", QRect(1000, 100, 280, 160), QRect(1000, 100, 280, 160)},
        {"right edge one past the screen", QRect(1000, 100, 281, 160), byDefault},
        {"bottom edge one past the screen", QRect(100, 641, 210, 160), byDefault},
        {"narrower than the minimum", QRect(100, 100, 49, 160), byDefault},
        {"far out, no overflow", QRect(QPoint(2147483000, 100), QPoint(2147483647, 259)), byDefault},
        {"edges out of order", QRect(QPoint(2147483000, 100), QPoint(-2147483000, 259)), byDefault},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.WinCpteMessC = c.stored;
        driver = std::make_unique<counters::CounterWindows>(wm, settings, st, views, sat, host);
        host.toggle = false;
        CounterWindow *w = open(false);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.expected);
        EXPECT_EQ(settings.WinCpteMessC, c.expected);
    }
}

// A close is accepted when the interface is free, when a fetch or purge is running, or when a
// system quit follows the program's own. Otherwise it is refused: the window stays, the toggle
// comes back on and the stored place is unchanged. A plain refusal beeps, while a system quit that
// comes first starts a quit timer instead of beeping.
TEST_F(CounterWindowsDriver, CloseProtocolAndToggle)
{
    struct Case {
        const char *name;
        bool drapMenu, fetch, purge;
        bool quitting, okQuit;
        bool byToggle; // the toggle pressed off, else the close box
        bool accepted;
        int beeps, quitTimers;
    } const cases[] = {
        {"close box, interface free", true, false, false, false, false, false, true, 0, 0},
        {"close box during a fetch", false, true, false, false, false, false, true, 0, 0},
        {"toggle during a purge", false, false, true, false, false, true, true, 0, 0},
        {"close box, interface held", false, false, false, false, false, false, false, 1, 0},
        {"toggle, interface held: the toggle shows the window again", false, false, false, false, false, true, false,
         1, 0},
        {"system quit before the program's", true, false, false, true, false, false, false, 0, 1},
        {"system quit after the program's", false, false, false, true, true, false, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::BeepCounter beeps;
        driver = std::make_unique<counters::CounterWindows>(wm, settings, st, views, sat, host);
        host.toggle = false;
        // The stored place is reset to the default and the window is then moved to 200,150. An
        // accepted close must therefore store the new place, and a refused one must leave the
        // earlier value.
        settings.WinCpteMessC = QRect(-1, -1, 0, 0);
        CounterWindow *w = open(false);
        ASSERT_NE(w, nullptr);
        w->setGeometry(200, 150, 250, 180);
        QApplication::processEvents();
        const QRect place = w->geometry();
        const QRect before = settings.WinCpteMessC;
        Fncts::DrapMenu = c.drapMenu;
        st.BtnReleverMessOn = c.fetch;
        st.BtnSupprMessOn = c.purge;
        sat.quitting = c.quitting;
        sat.okQuit = c.okQuit;
        sat.quitTimers = 0;

        if (c.byToggle) {
            // The toggle is turned off before the driver is told, as happens when the user presses
            // it off.
            host.toggle = false;
            driver->AffCpteMess(false, true, false, false);
        } else {
            w->close();
        }

        EXPECT_EQ(driver->window() == nullptr, c.accepted);
        EXPECT_EQ(host.toggle, !c.accepted);
        EXPECT_EQ(settings.WinCpteMessC, c.accepted ? place : before);
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_EQ(sat.quitTimers, c.quitTimers);

        // The flags are restored so that the next case opens its window with the interface free.
        Fncts::DrapMenu = true;
        st.BtnReleverMessOn = st.BtnSupprMessOn = false;
        sat.quitting = sat.okQuit = false;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// At a width of 136 or more the buttons stay 56 wide; below that they shrink, to 37 at 100 and 17
// at 60. The Show button's right edge stays aligned with the list, and Rel stays at x 11. When
// Ctrl is held, narrowing below 136 snaps back to 136.
TEST_F(CounterWindowsDriver, Resizing)
{
    struct Case {
        const char *name;
        int width;
        bool ctrl;
        int windowWidth, buttons;
    } const cases[] = {
        {"wide", 210, false, 210, 56},
        {"at the limit", 136, false, 136, 56},
        {"narrow", 100, false, 100, 37},
        {"very narrow", 60, false, 60, 17},
        {"narrow with Ctrl: back to the limit", 100, true, 136, 56},
    };
    CounterWindow *w = open(false);
    ASSERT_NE(w, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.ctrl = c.ctrl;
        resizeTo(w, c.width, 160);
        EXPECT_EQ(w->width(), c.windowWidth);
        EXPECT_EQ(w->PushButtRel->width(), c.buttons);
        EXPECT_EQ(w->PushButtShow->width(), c.buttons);
        EXPECT_EQ(w->PushButtShow->geometry().right(), w->ListBoxCpteMess->geometry().right());
        EXPECT_EQ(w->PushButtRel->x(), 11);
        // Each case starts again from the default width, so the Ctrl case narrows from a wide
        // window.
        resizeTo(w, 210, 160);
    }
}

// Rel reports row 0 as a manual fetch, and Show brings up the main window; both go through the
// host in that order.
TEST_F(CounterWindowsDriver, ButtonsKeysAndEnabling)
{
    CounterWindow *w = open(false);
    ASSERT_NE(w, nullptr);
    w->PushButtRel->click();
    w->PushButtShow->click();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("BevBtnRelAct 0 0"), QStringLiteral("showMainWindow")}));

    // The fetch button follows the interface flag, while the toggle is on.
    driver->setFetchButtonEnabled(false);
    EXPECT_FALSE(w->PushButtRel->isEnabled());
    // While the toggle is off, a request to enable the button leaves it disabled.
    host.toggle = false;
    driver->setFetchButtonEnabled(true);
    EXPECT_FALSE(w->PushButtRel->isEnabled());
    host.toggle = true;
    driver->setFetchButtonEnabled(true);
    EXPECT_TRUE(w->PushButtRel->isEnabled());

    // Esc is always consumed, but it stops a fetch only while one runs, whether it arrives at the
    // window or at the list. Letters are consumed without any effect, and Tab is left unconsumed
    // so focus moves on.
    struct Key {
        const char *name;
        bool toList; // else to the window
        int key;
        QString text;
        bool job;
        bool consumed;
        int stops;
    } const keys[] = {
        {"Esc during a fetch stops it", false, Qt::Key_Escape, QString(QChar(27)), true, true, 1},
        {"Esc in the list during a fetch stops it", true, Qt::Key_Escape, QString(QChar(27)), true, true, 1},
        {"Esc idle", false, Qt::Key_Escape, QString(QChar(27)), false, true, 0},
        {"a letter", false, Qt::Key_A, QStringLiteral("a"), true, true, 0},
        {"Tab goes on", false, Qt::Key_Tab, QString(QChar(9)), true, false, 0},
    };
    for (const Key &k : keys) {
        SCOPED_TRACE(k.name);
        sat.stops = 0;
        st.BtnReleverMessOn = k.job;
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
        // The event is marked unaccepted first, so that isAccepted afterwards shows whether the
        // window took it.
        press.setAccepted(false);
        QApplication::sendEvent(k.toList ? static_cast<QWidget *>(w->ListBoxCpteMess) : w, &press);
        EXPECT_EQ(press.isAccepted(), k.consumed);
        EXPECT_EQ(sat.stops, k.stops);
    }
    st.BtnReleverMessOn = false;

    // A window opened while the interface is held offers no fetch button.
    driver->AffCpteMess(false, true, false, false);
    Fncts::DrapMenu = false;
    st.BtnReleverMessOn = true;
    w = open(false);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->PushButtRel->isEnabled());
    st.BtnReleverMessOn = false;
}

} // namespace
