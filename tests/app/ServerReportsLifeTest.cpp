// The server-error report as a user who does not answer at once meets it:
// two accounts whose server refuses the connection, a fetch by hand, and
// each report read for longer than the watchdog before a click on
// "Continuer". One box at a time, one per account; afterwards the
// interface is free and the close box quits.
#include "RunningApp.h"
#include "mainwindow/ui/WinMain.h"
#include "support/FakePop3Server.h"
#include "toolkit/DialogPort.h"
#include "toolkit/ui/DialogGuard.h"
#include "toolkit/ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using enginetest::waitFor;
using testsupport::RefusingPort;

class ServerReports : public apptest::RunningApp {
protected:
    ~ServerReports() override
    {
        dialogs::setRunner(std::move(previousRunner_));
        Fncts::setDialogBoxHandler(std::move(previousBoxes_));
    }

    // The program's real message box, each read for holdMs (the event loop
    // running) and then answered by a click on its default button.
    void readSlowlyAndClick(int holdMs)
    {
        previousBoxes_ = Fncts::setDialogBoxHandler({});
        dialogs::installDialogBoxPort();
        previousRunner_ = dialogs::setRunner([this, holdMs](QDialog &dialog) {
            dialog.show();
            ++open_;
            deepest = std::max(deepest, open_);
            QEventLoop loop;
            QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
            loop.exec();
            for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
                if (b->isDefault()) {
                    texts << b->text();
                    b->click();
                }
            }
            --open_;
        });
    }

    int deepest = 0;
    QStringList texts;

private:
    int open_ = 0;
    dialogs::Runner previousRunner_;
    Fncts::DialogBoxHandler previousBoxes_;
};

TEST_F(ServerReports, AReportReadForLongIsTheOnlyOneAndTheProgramStaysFree)
{
    const RefusingPort nobody;
    ASSERT_NE(nobody.port(), 0);
    QList<ParamCpte> accounts;
    for (const char *name : {"Alice", "Bob"}) {
        ParamCpte a;
        a.UserCpte = QString::fromLatin1(name);
        a.UserEmail = QStringLiteral("me@example.com");
        a.ServerPOP = QStringLiteral("127.0.0.1");
        a.PortIn = nobody.port();
        a.UserNameIn = QStringLiteral("me");
        accounts << a;
    }
    writePreferences(accounts);
    pacing.watchdogTicks = 30; // half a second
    start();
    ASSERT_TRUE(started());
    readSlowlyAndClick(1500);

    app_->controller().engine().BevBtnRelAct(1, false);
    ASSERT_TRUE(waitFor([this] {
        const engine::EngineState &st = app_->controller().engine().state();
        return !st.BtnReleverMessOn && Fncts::DrapMenu;
    }, 30000)) << "the interface never came back";

    EXPECT_EQ(texts, QStringList({"Continuer", "Continuer"}));
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(Fncts::DrapDiagBox);
    mainwindow::WinMain &win = app_->controller().window();
    EXPECT_TRUE(win.control<QPushButton>("PushButtRelever")->isEnabled());
    win.close();
    EXPECT_TRUE(ended(5000)) << "the close box only beeped";
}

} // namespace
