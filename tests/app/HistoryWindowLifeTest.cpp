// The history window in the running program: Window > Journal and the main
// window's toggle open it, the toggle and the Window menu's check mark
// follow it, and the program's own request to close it (the main window
// hidden by a reopen) closes it.
#include "RunningApp.h"
#include "history/ui/HistoryWindow.h"
#include "history/ui/WinLog.h"
#include "mainwindow/ui/WinMain.h"
#include "prefswindow/ui/WinPrefs.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/DialogGuard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class HistoryWindowLife : public apptest::RunningApp {
protected:
    historyui::WinLog *log() { return app_->historyWindow().window(); }
    bool gone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return log() == nullptr;
    }
    // The Window menu as its opening sets it: which window it marks.
    std::pair<bool, bool> marks()
    {
        mainwindow::WinMain &win = app_->controller().window();
        Q_EMIT menus::MenuBar1::menu(win.menuBar(), QStringLiteral("WinMenu"))->aboutToShow();
        return {app_->menuBar().item(menus::Item::WinProgMenu)->isChecked(),
                app_->menuBar().item(menus::Item::WinLogMenu)->isChecked()};
    }
};

TEST_F(HistoryWindowLife, MenuToggleAndCloseRequestReachTheWindow)
{
    writePreferences();
    start();
    ASSERT_TRUE(started());
    mainwindow::MainController &c = app_->controller();
    auto *toggle = c.window().control<QToolButton>("SegButtAffLog");
    ASSERT_TRUE(toggle->isEnabled());
    c.Activated();
    EXPECT_EQ(marks(), std::make_pair(true, false));

    // Window > Journal.
    app_->menuBar().item(menus::Item::WinLogMenu)->trigger();
    ASSERT_NE(log(), nullptr);
    EXPECT_TRUE(log()->isVisible());
    EXPECT_TRUE(c.model().SegButtAffLog);
    EXPECT_TRUE(toggle->isChecked());
    log()->Event_Activated();
    EXPECT_EQ(c.life().NomFenetrFront, QStringLiteral("WinLog"));
    EXPECT_EQ(marks(), std::make_pair(false, true));

    // The program closes it (as when a reopen hides the main window).
    app_->MngFenetr(QStringLiteral("WinLog"), false);
    EXPECT_TRUE(gone());
    EXPECT_FALSE(c.model().SegButtAffLog);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(marks().second, false);

    // The toggle opens and closes it.
    toggle->click();
    ASSERT_NE(log(), nullptr);
    EXPECT_TRUE(log()->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    EXPECT_TRUE(gone());
    EXPECT_FALSE(c.model().SegButtAffLog);
    EXPECT_FALSE(toggle->isChecked());
}

// Switching the tooltips off in the preferences window reaches the history
// window when it is open, as it reaches the main window.
TEST_F(HistoryWindowLife, TheTooltipChoiceOfThePreferencesReachesTheOpenWindow)
{
    const bool savedHelp = Fncts::AffHelpTag;
    Fncts::AffHelpTag = true;
    writePreferences();
    start();
    ASSERT_TRUE(started());
    app_->menuBar().item(menus::Item::WinLogMenu)->trigger();
    ASSERT_NE(log(), nullptr);
    auto *slider = log()->findChild<QSlider *>(QStringLiteral("SliderHistMaxTaille"));
    ASSERT_NE(slider, nullptr);
    ASSERT_FALSE(slider->toolTip().isEmpty());

    bool answered = false;
    const dialogs::Runner kept = dialogs::setRunner([&answered](QDialog &d) {
        if (auto *prefs = qobject_cast<WinPrefs *>(&d)) {
            prefs->control<QCheckBox>("CheckBoxAffHlpTg")->setChecked(false);
            prefs->control<QPushButton>("PushButtonOk")->click();
            answered = true;
        }
    });
    app_->showPreferences();
    dialogs::setRunner(kept);

    EXPECT_TRUE(answered);
    EXPECT_FALSE(Fncts::AffHelpTag);
    EXPECT_TRUE(slider->toolTip().isEmpty());
    Fncts::AffHelpTag = savedHelp;
}

} // namespace
