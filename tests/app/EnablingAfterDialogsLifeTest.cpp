// A dialog or a modal window holds the interface while it is open, and the
// controls keep the state they had; once the user has closed it with the
// mouse, the main window's controls and the counter window's fetch button
// follow the state again by themselves, without another click.
#include "RunningApp.h"
#include "app/UpdateCheck.h"
#include "mainwindow/ui/WinMain.h"
#include "toolkit/DialogPort.h"
#include "toolkit/ui/DialogGuard.h"
#include "toolkit/ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <gmock/gmock.h>

namespace {

using enginetest::waitFor;

class EnablingAfterDialogs : public apptest::RunningApp {
protected:
    ~EnablingAfterDialogs() override
    {
        dialogs::setRunner(std::move(previousRunner_));
        Fncts::setDialogBoxHandler(std::move(previousBoxes_));
    }

    // The program's real message box; every dialog is answered by a click on
    // its default button, as the user gives it.
    void answerByClicks()
    {
        previousBoxes_ = Fncts::setDialogBoxHandler({});
        dialogs::installDialogBoxPort();
        previousRunner_ = dialogs::setRunner([this](QDialog &dialog) {
            dialog.show();
            QApplication::processEvents();
            ++shown_;
            // While it is open nothing has changed under it.
            EXPECT_TRUE(interfaceShownFree()) << "while the dialog is open";
            QPushButton *button = nullptr;
            for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
                if (b->isDefault())
                    button = b;
            }
            ASSERT_NE(button, nullptr);
            click(button);
            EXPECT_FALSE(dialog.isVisible());
        });
    }

    static void click(QWidget *button)
    {
        const QPointF at = QRectF(button->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(button, &event);
        }
    }

    // What a user sees of a free interface: the fetch button and its menu
    // arrow, the source pane, and the counter window's fetch button.
    bool interfaceShownFree() const
    {
        mainwindow::WinMain &win = app_->controller().window();
        const counters::CounterWindow *counter = app_->counterWindows().window();
        return win.control<QPushButton>("PushButtRelever")->isEnabled()
            && win.control<QLabel>("LabPopArwRelever")->isVisibleTo(&win)
            && win.control<QTextEdit>("TxtAreaSource")->isEnabled() && counter && counter->PushButtRel->isEnabled();
    }

    int shown_ = 0;

private:
    dialogs::Runner previousRunner_;
    Fncts::DialogBoxHandler previousBoxes_;
};

TEST_F(EnablingAfterDialogs, ControlsFollowTheStateOnceTheDialogHasClosed)
{
    writePreferences();
    start();
    ASSERT_TRUE(started());
    app_->AffCpteMess(false, false, true, false);
    ASSERT_TRUE(waitFor([this] { return interfaceShownFree(); }));
    answerByClicks();

    struct Case {
        const char *name;
        std::function<void(App &)> open;
    };
    const Case cases[] = {
        {"the About window", [](App &app) { app.showAbout(); }},
        {"the help box", [](App &app) { app.menuBar()._AideAide_Action(); }},
        {"the update check's answer, shown while it holds the interface itself",
         [](App &) {
             Fncts::AlertVerAjour = true;
             Fncts::TexteVerMaJ = QStringLiteral("no version file here");
             Fncts::VrfVerMaJ(QStringLiteral("3.2.9"), QStringLiteral("up to date"), QStringLiteral("new"),
                              QStringLiteral("impossible"), QStringLiteral("Ok"), QStringLiteral("History"),
                              QStringLiteral("Web"), QStringLiteral("Close"));
         }},
        {"a message box",
         [](App &) {
             Fncts::DialogBoxRequest box;
             box.message = QStringLiteral("Impossible de trouver l'application.");
             box.actionCaption = QStringLiteral("Ok");
             Fncts::AskDialogBox(box);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = shown_;
        c.open(*app_);
        EXPECT_GT(shown_, before);
        EXPECT_TRUE(Fncts::DrapMenu);
        EXPECT_TRUE(waitFor([this] { return interfaceShownFree(); }, 2000));
    }
}

} // namespace
