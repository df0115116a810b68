// SIGTERM to the running program, in this process and through the real
// signal bridge: whatever holds the program (the first-use About window and
// its warning, the launch password, a question, a file dialog, a pop-up
// menu, a job that will not stop), every dialog ends as cancelled, a job
// gets its own stop once, and the program quits through the close gate with
// the gate's saves, or without them where start-up had not finished.
#include "RunningApp.h"
#include "app/ui/WinInfos.h"
#include "app/ui/WinPassword.h"
#include "mainwindow/ui/WinMain.h"
#include "platform/TerminationSignal.h"
#include "pop3/ui/WinDetails.h"
#include "reply/ui/WinMessage.h"
#include "support/ErrorCapture.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/FileDialogs.h"
#include "toolkit/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gmock/gmock.h>

#include <csignal>
#include <optional>

namespace {

using enginetest::waitFor;

// Runs action once, from whichever event loop runs (a dialog's nested one
// too), as soon as ready() holds.
class OnceWhen {
public:
    OnceWhen(std::function<bool()> ready, std::function<void()> action)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, &timer_,
                         [this, ready = std::move(ready), action = std::move(action)] {
                             if (done || !ready())
                                 return;
                             done = true;
                             timer_.stop();
                             action();
                         });
        timer_.start();
    }
    bool done = false;

private:
    QTimer timer_;
};

// Notes every window of type Window that is shown, however briefly: a
// dialog opened while the program is ending may close again before a
// polling timer could see it.
template <class Window>
class ShownWatch : public QObject {
public:
    ShownWatch() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Window *>(watched))
            shown = true;
        return false;
    }
    bool shown = false;
};

template <class Window>
bool modalIs()
{
    return qobject_cast<Window *>(QApplication::activeModalWidget()) != nullptr;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EndNowLife : public apptest::RunningApp {
protected:
    EndNowLife()
    {
        QObject::connect(&signal_, &platform::TerminationSignal::received, &signal_, [this] {
            if (app_)
                app_->endNow();
        });
    }
    static void terminate() { ::raise(SIGTERM); }

    platform::TerminationSignal signal_;
};

// The real message box for the program's questions while a test lives.
struct RealDialogBoxes {
    RealDialogBoxes() : previous(Fncts::setDialogBoxHandler({})) { dialogs::installDialogBoxPort(); }
    ~RealDialogBoxes() { Fncts::setDialogBoxHandler(std::move(previous)); }
    Fncts::DialogBoxHandler previous;
};

TEST_F(EndNowLife, FirstUseAboutWindowAndItsWarningEndAndTheQuitSaves)
{
    ASSERT_TRUE(signal_.installed());
    testsupport::ErrorCapture errors;
    RealDialogBoxes boxes;
    start();
    OnceWhen about(modalIs<WinInfos>, terminate);
    ShownWatch<QMessageBox> warning;

    ASSERT_TRUE(ended());

    EXPECT_TRUE(about.done);
    EXPECT_TRUE(warning.shown) << "the purge warning that follows the About window was shown and ended too";
    EXPECT_TRUE(app_->controller().life().DrapOkQuit);
    EXPECT_FALSE(app_->controller().life().endNow) << "nothing held the quit once the dialogs had ended";
    EXPECT_TRUE(QFile::exists(dataFile("Quillamorant Prefs.txt")));
    EXPECT_TRUE(QFile::exists(dataFile("Dico Block Word.txt")));
    EXPECT_TRUE(QFile::exists(dataFile("Dico LetPass Word.txt")));
    EXPECT_TRUE(QFile::exists(dataFile("Historic Removed Mess.txt")));
    EXPECT_THAT(errors.texts, testing::IsEmpty());
}

// Cancelling the launch password is its Quit: start-up has not finished,
// so nothing is written.
TEST_F(EndNowLife, LaunchPasswordEndsAsQuitAndNothingIsWritten)
{
    writePreferences(QStringLiteral("secret"));
    const QByteArray prefs = readFile(dataFile("Quillamorant Prefs.txt"));
    testsupport::ErrorCapture errors;
    start();
    OnceWhen password(modalIs<WinPassword>, terminate);

    ASSERT_TRUE(ended());

    EXPECT_TRUE(password.done);
    EXPECT_FALSE(Fncts::AinitProg);
    EXPECT_EQ(readFile(dataFile("Quillamorant Prefs.txt")), prefs);
    EXPECT_FALSE(QFile::exists(dataFile("Dico Block Word.txt")));
    EXPECT_FALSE(QFile::exists(dataFile("Historic Removed Mess.txt")));
    EXPECT_THAT(errors.texts, testing::IsEmpty());
}

// Whatever the user had open ends as if cancelled; the program then saves
// and quits.
TEST_F(EndNowLife, EveryOpenDialogEndsAsCancelled)
{
    writePreferences();
    RealDialogBoxes boxes;
    struct Case {
        const char *name;
        // Opens the dialog; true when it ended as cancelled.
        std::function<bool(App &)> open;
        std::function<bool()> isOpen;
    };
    const Case cases[] = {
        {"the question before the details window's safety option goes off",
         [](App &app) {
             QCheckBox *box = app.controller().details().CheckBoxPasSupp;
             box->click();
             // Cancel keeps the option on: a purge keeps checking numbers.
             return box->isChecked() && app.settings.PasSuppSiIdDiff;
         },
         modalIs<QMessageBox>},
        {"a file dialog",
         [](App &) {
             return Fncts::MyDialogLoad(platform::FileItem(QDir::tempPath()), QStringLiteral("Open"), QString())
                 .isNull();
         },
         [] { return QApplication::activeModalWidget() != nullptr; }},
        {"a pop-up menu",
         [](App &app) {
             QMenu menu(&app.controller().window());
             menu.addAction(QStringLiteral("Item"));
             return menu.exec(QPoint(10, 10)) == nullptr;
         },
         [] { return QApplication::activePopupWidget() != nullptr; }},
        {"the About window from the menu",
         [](App &app) {
             app.showAbout();
             return true;
         },
         modalIs<WinInfos>},
        {"the reply composer",
         [](App &app) {
             app.controller().window().control<QPushButton>("PushButtRepInApp")->click();
             return Fncts::DrapMenu;
         },
         modalIs<reply::WinMessage>},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ErrorCapture errors;
        QFile::remove(dataFile("Quillamorant Prefs.txt"));
        writePreferences();
        start();
        ASSERT_TRUE(started());
        std::optional<bool> cancelled;
        QTimer::singleShot(0, [this, &c, &cancelled] { cancelled = c.open(*app_); });
        OnceWhen shown(c.isOpen, terminate);

        ASSERT_TRUE(ended());

        EXPECT_TRUE(shown.done);
        ASSERT_TRUE(cancelled.has_value());
        EXPECT_TRUE(*cancelled);
        const QByteArray prefs = readFile(dataFile("Quillamorant Prefs.txt"));
        EXPECT_THAT(prefs.toStdString(), testing::HasSubstr("Pas Supp si ID diff :@: True"));
        EXPECT_THAT(errors.texts, testing::IsEmpty());
    }
}

// A job that does not come to its end (a server that leaves QUIT without
// an answer) gets the job's stop once, and after the grace period the gate
// lets the quit through with its saves.
TEST_F(EndNowLife, AJobThatDoesNotEndIsOverruledAfterTheGrace)
{
    writePreferences();
    testsupport::ErrorCapture errors;
    start();
    ASSERT_TRUE(started());
    app_->controller().history().HistMessSupp = QStringLiteral("an entry\n");
    engine::EngineState &st = app_->controller().engine().state();
    st.BtnSupprMessOn = true;
    Fncts::DrapMenu = false;
    constexpr int kGraceMs = 600;
    QElapsedTimer clock;
    clock.start();

    app_->endNow(kGraceMs);
    ASSERT_TRUE(ended());

    EXPECT_GE(clock.elapsed(), kGraceMs);
    EXPECT_EQ(sounds_, QStringList{QStringLiteral("Zoum")}) << "the job's own stop, once";
    EXPECT_TRUE(Fncts::ArretUrg);
    EXPECT_TRUE(app_->controller().life().endNow);
    EXPECT_TRUE(app_->controller().life().DrapOkQuit);
    EXPECT_EQ(readFile(dataFile("Historic Removed Mess.txt")), QByteArray("an entry\n"));
    EXPECT_TRUE(QFile::exists(dataFile("Dico Block Word.txt")));
    EXPECT_THAT(errors.texts, testing::IsEmpty());
    st.BtnSupprMessOn = false;
}

} // namespace
