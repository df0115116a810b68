// A later launch of the program asks the running one to reopen: the
// program is activated when it was not the active one, then the reopen
// handler shows or hides the main window after its settings, and the
// window, when shown, comes to the front. A request during start-up is
// carried out once start-up has ended.
#include "RunningApp.h"
#include "mainwindow/ui/WinMain.h"
#include "support/VirtualClock.h"

#include <gmock/gmock.h>

namespace {

class ReopenLife : public apptest::RunningApp {};

TEST_F(ReopenLife, ShowsOrHidesTheMainWindowAfterItsSettings)
{
    writePreferences();
    start();
    ASSERT_TRUE(started());
    testsupport::ScopedVirtualClock clock;
    mainwindow::MainController &c = app_->controller();
    mainwindow::WinMain &win = c.window();
    struct Case {
        const char *name;
        bool visible;
        bool front;
        qint64 ticksSinceActivation;
        bool autoActiv;
        bool hideOption;
        bool autoHide;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"hidden, shown on reopen", false, true, 11, true, false, false, true},
        {"hidden, the option to show it is off", false, true, 11, false, false, false, false},
        {"hidden, just activated", false, true, 10, true, false, false, false},
        {"hidden, not the active program: its activation shows it", false, false, 0, true, false, false, true},
        {"visible, brought to the front", true, true, 11, true, false, false, true},
        {"visible, only one hide option", true, true, 11, true, true, false, true},
        {"visible, both hide options", true, true, 11, true, true, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        win.setVisible(k.visible);
        app_->settings.WMvisible = k.visible;
        app_->settings.AutoActivWin = k.autoActiv;
        app_->settings.PasQuitQdClose = k.hideOption;
        app_->settings.AutoHideWin = k.autoHide;
        c.life().AppIsFront = k.front;
        c.life().DerAppTicks = clock.clock.ticks() - k.ticksSinceActivation;

        app_->reopenRequest();

        EXPECT_EQ(win.isVisible(), k.visibleAfter);
        if (k.visible && !k.visibleAfter) {
            EXPECT_FALSE(app_->settings.WMvisible);
        }
    }
    // Another request of the platform changes nothing.
    win.hide();
    app_->settings.AutoActivWin = true;
    c.life().DerAppTicks = clock.clock.ticks() - 100;
    EXPECT_FALSE(app_->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("oapp")));
    EXPECT_FALSE(win.isVisible());
    EXPECT_FALSE(app_->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp")));
    EXPECT_TRUE(win.isVisible());
}

TEST_F(ReopenLife, ARequestDuringStartUpWaitsForItsEnd)
{
    writePreferences({}, false);
    start();
    ASSERT_FALSE(Fncts::AinitProg);
    app_->controller().life().AppIsFront = true;

    app_->reopenRequest();
    EXPECT_FALSE(app_->controller().window().isVisible());
    ASSERT_TRUE(started());

    EXPECT_TRUE(enginetest::waitFor([this] { return app_->controller().window().isVisible(); }, 5000));
}

} // namespace
