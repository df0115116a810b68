// The main window's life with its real window, engine and files, in a
// temporary data folder: start-up with and without accounts, the screen
// check, every quit through the one gate, keys, toggles, and the enabling
// brought up to date before any press acts.
#include "mailtext/AppText.h"
#include "jobs/RealEngine.h"
#include "mainwindow/LifeTestSupport.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/Satellites.h"
#include "mainwindow/ui/WinMain.h"
#include "model/AppSettings.h"
#include "pop3/ui/WinDetails.h"
#include "pop3/ui/WinSocket.h"
#include "store/Prefs.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>

namespace {

using mainwindow::MainController;

// Records the shell calls as words. AffCpteMess writes its four flags as digits in the order
// global, open, show, refresh; for example "counter 0010" has only show set.
struct FakeShell : mainwindow::ShellPort {
    QStringList calls;
    void AffCpteMess(bool global, bool open, bool show, bool refresh) override
    {
        calls << QStringLiteral("counter %1%2%3%4").arg(int(global)).arg(int(open)).arg(int(show)).arg(int(refresh));
    }
    void menusChanged() override {}
    void uncheckMainWindowItem() override { calls << QStringLiteral("uncheckMain"); }
    void showAbout() override { calls << QStringLiteral("about"); }
    void showLaunchPassword() override { calls << QStringLiteral("password"); }
    void showPreferences() override { calls << QStringLiteral("prefs"); }
    void sendUpdateRequest() override { calls << QStringLiteral("update"); }
    void closeHistoryWindow() override { calls << QStringLiteral("closeHistory"); }
};

using enginetest::spin;
using enginetest::waitFor;

// Builds the encoding tables once per test, before any controller exists, and starts with both
// global flags cleared, as at launch.
class ControllerLife : public testing::Test {
protected:
    ControllerLife()
    {
        app_.CreerEncodTab();
        app_.CreerEncodPopup();
        app_.CreerTabCodes();
        Fncts::DrapMenu = false;
        Fncts::AinitProg = false;
    }
    QString dataFolder() const { return home_.dataFolder(); }
    QString dataFile(const char *name) const { return home_.dataFile(name); }

    // A preferences file with accounts, as the program writes it.
    void writePreferences(int accounts, bool mainVisible, const QRect &mainPlace = {})
    {
        // The data folder may not exist yet in the temporary home, and the preferences are saved
        // into it.
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        AppSettings settings;
        settings.WMvisible = mainVisible;
        // A default QRect is invalid, so without a place the settings keep their own default main
        // window place.
        if (mainPlace.isValid())
            settings.WinMainC = mainPlace;
        WinMainModel model;
        for (int i = 0; i < accounts; ++i) {
            ParamCpte a;
            a.UserCpte = QStringLiteral("Account %1").arg(i + 1);
            a.ServerPOP = QStringLiteral("127.0.0.1");
            model.accounts.append(a);
        }
        lifetest::savePreferences(dataFolder(), settings, model, app_);
        ASSERT_TRUE(QFile::exists(dataFile("Quillamorant Prefs.txt")));
    }

    // beforeOpening runs once the window exists, before its opening.
    void start(QSize screen = {1920, 1080}, const std::function<void()> &beforeOpening = {})
    {
        // Builds a fresh controller on each call. The screen size is the given one; exitProgram
        // only counts instead of ending the process; sounds play nothing. beforeOpening runs
        // between building and Event_Opening, so a test can change the window before it is placed
        // and shown.
        controller_ = std::make_unique<MainController>(settings_, app_, platform::encodingUtf16(), shell_);
        controller_->screenSize = [screen] { return screen; };
        controller_->exitProgram = [this] { ++exits_; };
        controller_->sounds().player = [](const mainwindow::SoundBox::SoundPtr &, bool) {};
        if (beforeOpening)
            beforeOpening();
        controller_->Event_Opening();
    }
    // Start-up finished, and the window's activation that showing it
    // brings has come.
    bool started()
    {
        // Polls for up to 5000 ms until start-up marks itself over. The spin then lets pending
        // events, such as the activation brought by showing the window, run.
        const bool done = waitFor([] { return Fncts::AinitProg; }, 5000);
        spin(50);
        return done;
    }
    mainwindow::WinMain &win() { return controller_->window(); }

    lifetest::TemporaryHome home_;
    AppText app_;
    AppSettings settings_;
    FakeShell shell_;
    std::unique_ptr<MainController> controller_;
    // Counts exitProgram calls, which stand in for ending the program.
    int exits_ = 0;
};

TEST_F(ControllerLife, FirstUseWithoutPreferences)
{
    testsupport::ErrorCapture errors;
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs({1});

    // The checks before started() run right after Event_Opening returns. They rely on start-up
    // finishing later, in the event loop.
    start();
    // Before the end of start-up: hidden, held, disconnected, empty list.
    EXPECT_FALSE(win().isVisible());
    EXPECT_FALSE(win().control<QPushButton>("PushButtRelever")->isEnabled());
    EXPECT_EQ(win().control<QLabel>("Infos")->text(), QStringLiteral("Déconnecté"));
    ASSERT_TRUE(started());

    EXPECT_TRUE(win().isVisible());
    EXPECT_TRUE(Fncts::DrapMenu);
    // With no preferences file, the model is started with one account.
    EXPECT_EQ(controller_->model().accounts.size(), 1);
    EXPECT_THAT(shell_.calls, testing::Contains(QStringLiteral("about")));
    ASSERT_EQ(dialogs.requests.size(), 1); // the purge warning
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(controller_->details().StaticTextFin->text(), QStringLiteral("Attente Relevé"));
    EXPECT_EQ(controller_->details().StaticTextNbSpam->text(), QStringLiteral("0 spam(s)"));
    // The interface is free with an empty list.
    EXPECT_TRUE(win().control<QPushButton>("PushButtRelever")->isEnabled());
    EXPECT_EQ(win().control<QPushButton>("PushButtRelever")->text(), QStringLiteral("Relever"));
    EXPECT_FALSE(win().control<QPushButton>("PushButtPurger")->isEnabled());
    EXPECT_TRUE(win().control<QLineEdit>("EditFieldNbLignCharg")->isEnabled());
    EXPECT_EQ(controller_->life().NomFenetrFront, QStringLiteral("WinMain"));
    EXPECT_THAT(errors.texts, testing::IsEmpty());
}

TEST_F(ControllerLife, LaterStartKeepsAHiddenWindowHidden)
{
    // Two accounts, and the main window saved as hidden.
    writePreferences(2, false);
    testsupport::ErrorCapture errors;
    testsupport::DialogCapture dialogs;

    start();
    ASSERT_TRUE(started());

    EXPECT_FALSE(win().isVisible());
    EXPECT_EQ(controller_->model().accounts.size(), 2);
    EXPECT_THAT(shell_.calls, testing::Contains(QStringLiteral("uncheckMain")));
    EXPECT_THAT(shell_.calls, testing::Not(testing::Contains(QStringLiteral("about"))));
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_THAT(errors.texts, testing::IsEmpty());
}

TEST_F(ControllerLife, TheScreenMustBeSixtyPixelsLargerThanTheWindow)
{
    struct Case {
        QSize screen;
        bool passes;
    };
    // 560x360 passes, and one pixel less in either width or height fails, which places the limit
    // exactly at those sizes.
    for (const Case &c : {Case{{560, 360}, true}, Case{{559, 360}, false}, Case{{560, 359}, false}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.screen.width()).arg(c.screen.height()).toStdString());
        // Each case starts with no data folder and no controller. The folder's existence
        // afterwards then shows whether start-up got past the screen check.
        QDir(dataFolder()).removeRecursively();
        controller_.reset();
        Fncts::DrapMenu = false;
        Fncts::AinitProg = false;
        exits_ = 0;
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({1, 1});

        start(c.screen);
        if (c.passes) {
            EXPECT_TRUE(started());
            EXPECT_TRUE(QDir(dataFolder()).exists());
            continue;
        }
        ASSERT_TRUE(waitFor([this] { return exits_ == 1; }));
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests.at(0).message,
                  QStringLiteral("Error ! Please contact the authors.\n \nThe screen size is too small."));
        EXPECT_EQ(dialogs.requests.at(0).actionCaption, QStringLiteral("Quitter"));
        EXPECT_EQ(dialogs.requests.at(0).iconKind, Fncts::DialogIcon::Stop);
        EXPECT_EQ(beeps.count(), 1);
        // Not even the data folder was looked for.
        EXPECT_FALSE(QDir(dataFolder()).exists());
        // Time for any start-up work still queued to run; start-up must still not be marked over
        // after the refusal.
        spin(100);
        EXPECT_FALSE(Fncts::AinitProg);
    }
}

// File > Quit, the system's request and a logout all arrive as the
// application's quit: refused while the interface is held, saving and
// ending otherwise, the hide option notwithstanding.
TEST_F(ControllerLife, EveryQuitGoesThroughTheGate)
{
    struct Case {
        const char *name;
        bool jobRunning;
        bool hideOption;
        bool ends;
    };
    const Case cases[] = {
        {"interface free", false, false, true},
        {"interface free, hide option on", false, true, true},
        {"a fetch runs", true, false, false},
        {"a fetch runs, hide option on", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller_.reset();
        QDir(dataFolder()).removeRecursively();
        // Each case starts from its own saved preferences with a visible window and one account.
        writePreferences(1, true);
        Fncts::AinitProg = false;
        exits_ = 0;
        testsupport::ErrorCapture errors;
        start();
        ASSERT_TRUE(started());
        // Gives the history an entry to save.
        controller_->history().HistMessSupp = QStringLiteral("an entry\n");
        // Removed after start-up, so the file can exist afterwards only if the quit saved it.
        QFile::remove(dataFile("Quillamorant Prefs.txt"));
        settings_.PasQuitQdClose = c.hideOption;
        engine::EngineState &st = controller_->engine().state();
        // A running fetch: its button is on and the interface is held.
        if (c.jobRunning) {
            st.BtnReleverMessOn = true;
            Fncts::DrapMenu = false;
        }
        testsupport::BeepCounter beeps;

        controller_->quitApplication();
        // Refused at once, then decided by the quit timer's close.
        EXPECT_EQ(exits_, 0);
        // Lets the quit timer's close arrive at the gate and be decided.
        spin(200);

        EXPECT_EQ(exits_, c.ends ? 1 : 0);
        EXPECT_EQ(controller_->life().DrapOkQuit, c.ends);
        EXPECT_EQ(QFile::exists(dataFile("Quillamorant Prefs.txt")), c.ends);
        EXPECT_EQ(QFile::exists(dataFile("Dico Block Word.txt")), c.ends);
        EXPECT_EQ(QFile::exists(dataFile("Historic Removed Mess.txt")), c.ends);
        EXPECT_EQ(beeps.count(), c.ends ? 0 : 1);
        // A refused quit leaves the window shown; an ended one does not.
        EXPECT_TRUE(win().isVisible() != c.ends);
        EXPECT_THAT(errors.texts, testing::IsEmpty());
        st.BtnReleverMessOn = false;
    }
}

// The saved place and size are the window's content: a menu bar on top of
// it does not eat into it, so the window keeps its size from run to run.
TEST_F(ControllerLife, TheSavedSizeIsTheContentsWithAMenuBar)
{
    // Saved content of 600x400. The menu bar is added before the window opens, so the opening has
    // to account for it.
    writePreferences(1, true, QRect(20, 30, 600, 400));
    start({1920, 1080}, [this] {
        auto *bar = new QMenuBar;
        bar->addMenu(QStringLiteral("Fichier"));
        win().setMenuBar(bar);
    });
    ASSERT_TRUE(started());

    EXPECT_EQ(win().contentSize(), QSize(600, 400));
    EXPECT_EQ(settings_.WinMainC.size(), QSize(600, 400));
    // The window's full height is greater than its 400-pixel content, because the bar sits on top
    // of it.
    EXPECT_GT(win().height(), 400);
}

TEST_F(ControllerLife, HideInsteadOfQuitOnlyHides)
{
    writePreferences(1, true);
    start();
    ASSERT_TRUE(started());
    settings_.PasQuitQdClose = true;

    // close() returns false because the gate refuses the close. With the hide option, it hides the
    // window instead.
    EXPECT_FALSE(win().close());
    spin(50);
    EXPECT_FALSE(win().isVisible());
    EXPECT_FALSE(settings_.WMvisible);
    EXPECT_EQ(exits_, 0);
    EXPECT_FALSE(controller_->life().DrapOkQuit);
    EXPECT_THAT(shell_.calls, testing::Contains(QStringLiteral("uncheckMain")));
}

TEST_F(ControllerLife, KeysOfTheWindow)
{
    writePreferences(1, true);
    start();
    ASSERT_TRUE(started());
    QStringList sounds;
    // Records the base name of each sound played, or an empty string for none.
    controller_->sounds().player = [&sounds](const mainwindow::SoundBox::SoundPtr &s, bool) {
        sounds << (s ? QFileInfo(s->path()).baseName() : QString());
    };
    engine::EngineState &st = controller_->engine().state();
    struct Case {
        const char *name;
        QString key;
        bool job;
        bool consumed;
        bool stops;
    };
    // Esc without a job and a letter are consumed without stopping anything. Tab is never
    // consumed. Only Esc during a fetch raises the emergency stop and plays the Zoum sound.
    const Case cases[] = {
        {"Esc without a job", QString(QChar(27)), false, true, false},
        {"Tab", QString(QChar(9)), false, false, false},
        {"Tab during a fetch", QString(QChar(9)), true, false, false},
        {"a letter", QStringLiteral("a"), false, true, false},
        {"Esc during a fetch", QString(QChar(27)), true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ArretUrg is global and outlives each key, so it is cleared before every case.
        Fncts::ArretUrg = false;
        sounds.clear();
        st.BtnReleverMessOn = c.job;
        EXPECT_EQ(controller_->KeyDown(c.key), c.consumed);
        EXPECT_EQ(Fncts::ArretUrg, c.stops);
        EXPECT_EQ(sounds, c.stops ? QStringList{QStringLiteral("Zoum")} : QStringList());
    }
    st.BtnReleverMessOn = false;
}

TEST_F(ControllerLife, TogglesShowAndCloseTheirWindows)
{
    writePreferences(1, true);
    start();
    ASSERT_TRUE(started());
    // Drops the calls made during start-up, so only the toggles' calls are compared.
    shell_.calls.clear();

    win().control<QToolButton>("SegButtDetails")->click();
    EXPECT_TRUE(controller_->details().isVisible());
    EXPECT_TRUE(controller_->model().SegButtDetails);
    win().control<QToolButton>("SegButtDetails")->click();
    EXPECT_FALSE(controller_->details().isVisible());

    win().control<QToolButton>("SegButtCpteMess")->click();
    win().control<QToolButton>("SegButtCpteMess")->click();
    // The first click passes only the show flag, the second only the open flag.
    EXPECT_EQ(shell_.calls, (QStringList{QStringLiteral("counter 0010"), QStringLiteral("counter 0100")}));
    // The history toggle is the application's to serve (its window is
    // the shell's): it is offered like the others.
    EXPECT_TRUE(win().control<QToolButton>("SegButtAffLog")->isEnabled());
}

// Closing the details or the session window through the window manager,
// outside a quit, does what switching its toggle off does; the program
// goes on, and the toggle shows the window again.
TEST_F(ControllerLife, ClosingASmallWindowSwitchesItsToggleOff)
{
    writePreferences(1, true);
    start();
    ASSERT_TRUE(started());
    testsupport::ErrorCapture errors;
    testsupport::BeepCounter beeps;
    engine::EngineState &st = controller_->engine().state();
    // The session window shows only while a session is connected.
    st.Connecte = true;
    win().control<QToolButton>("SegButtDetails")->click();
    win().control<QToolButton>("SegButtConnect")->click();
    pop3ui::WinDetails &details = controller_->details();
    pop3ui::WinSocket &session = controller_->satellites().socket();
    ASSERT_TRUE(details.isVisible());
    ASSERT_TRUE(session.isVisible());

    // Refused by the window itself; it is hidden instead and the program goes on.
    EXPECT_FALSE(details.close());
    EXPECT_FALSE(session.close());
    // Lets the toggles and the model catch up with the hidden windows.
    spin(100);

    EXPECT_FALSE(details.isVisible());
    EXPECT_FALSE(session.isVisible());
    EXPECT_FALSE(win().control<QToolButton>("SegButtDetails")->isChecked());
    EXPECT_FALSE(win().control<QToolButton>("SegButtConnect")->isChecked());
    EXPECT_FALSE(controller_->model().SegButtDetails);
    EXPECT_FALSE(controller_->model().SegButtConnect);
    EXPECT_EQ(exits_, 0);
    EXPECT_FALSE(controller_->life().DrapOkQuit);
    EXPECT_TRUE(win().isVisible());
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_THAT(errors.texts, testing::IsEmpty());

    win().control<QToolButton>("SegButtDetails")->click();
    EXPECT_TRUE(details.isVisible());
    EXPECT_TRUE(controller_->model().SegButtDetails);
    // Clears the connection mark set above.
    st.Connecte = false;
}

TEST_F(ControllerLife, ActivationMakesTheWindowFrontAndVisibleForTheNextStart)
{
    writePreferences(1, true);
    start();
    ASSERT_TRUE(started());
    // Clears both values, so only Activated can set them again.
    controller_->life().NomFenetrFront.clear();
    settings_.WMvisible = false;

    controller_->Activated();

    EXPECT_EQ(controller_->life().NomFenetrFront, QStringLiteral("WinMain"));
    EXPECT_TRUE(settings_.WMvisible);
}

} // namespace
