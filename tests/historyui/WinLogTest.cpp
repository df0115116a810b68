// The history window offscreen, through its driver: its layout, where it
// opens, the size slider and its tooltip, the clear, the export, its keys,
// its close protocol and the main window's toggle, and what purges append.
#include "history/History.h"
#include "history/ui/HistoryWindow.h"
#include "mailtext/AppText.h"
#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

using historyui::WinLog;

const QString kSeparator = QString(89, u'*') + u'\n';

struct FakeHost : historyui::WinLogHost {
    bool job = false;
    bool quitting = false;
    bool okQuit = false;
    int stops = 0;
    int quitTimers = 0;
    int unchecks = 0;
    QString front;
    QRect screen{0, 0, 1440, 900};

    bool jobRunning() const override { return job; }
    void TraitArretUrg() override { ++stops; }
    bool appQuitting() const override { return quitting; }
    bool DrapOkQuit() const override { return okQuit; }
    void startTimerQuit() override { ++quitTimers; }
    void setNomFenetrFront(const QString &name) override { front = name; }
    void uncheckMenuItem() override { ++unchecks; }
    QMenuBar *createMenuBar(QWidget *) override { return nullptr; }
    QRect mainScreenArea() const override { return screen; }
};

class WinLogTest : public testing::Test {
protected:
    WinLogTest()
    {
        app.CreerEncodTab();
        app.CreerEncodPopup();
        savedMenu_ = Fncts::DrapMenu;
        savedHelp_ = Fncts::AffHelpTag;
        Fncts::DrapMenu = true;
        Fncts::AffHelpTag = true;
    }
    ~WinLogTest() override
    {
        driver.reset();
        dialogs::setRunner({});
        Fncts::DrapMenu = savedMenu_;
        Fncts::AffHelpTag = savedHelp_;
    }

    WinLog &open()
    {
        driver->show();
        WinLog *w = driver->window();
        EXPECT_TRUE(w && w->isVisible());
        return *w;
    }
    // Closes the window as its close box does; true when it went.
    bool closeByUser(WinLog &w)
    {
        const bool closed = w.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }
    QString shown(WinLog &w) { return w.control<QPlainTextEdit>("EditFieldLog")->toPlainText(); }
    static void press(QWidget *to, int key, const QString &text = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &down);
    }

    AppText app;
    history::History history;
    AppSettings settings;
    WinMainModel wm;
    MainWindowState mainWindow;
    FakeHost host;
    std::unique_ptr<historyui::HistoryWindow> driver =
        std::make_unique<historyui::HistoryWindow>(history, settings, wm, app, mainWindow, host);

private:
    bool savedMenu_ = false;
    bool savedHelp_ = false;
};

TEST_F(WinLogTest, LayoutAtItsSizeAndAtItsMinimum)
{
    settings.WinLogC = QRect(100, 100, 770, 500);
    WinLog &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Messages supprimés"));
    EXPECT_EQ(w.place(), QRect(100, 100, 770, 500));
    struct Row {
        const char *name;
        QRect laidOut;
        QRect smallest; // at 770 x 400
    };
    const Row rows[] = {
        {"EditFieldLog", {20, 14, 730, 439}, {20, 14, 730, 339}},
        {"BoutonFermer", {650, 465, 100, 20}, {650, 365, 100, 20}},
        {"BoutonEnreg", {488, 465, 150, 20}, {488, 365, 150, 20}},
        {"BoutonEffacer", {376, 465, 100, 20}, {376, 365, 100, 20}},
        // Lowered by 2 by the opening's placement, as every slider.
        {"SliderHistMaxTaille", {20, 467, 118, 23}, {20, 367, 118, 23}},
        {"PopupEncodSrc", {164, 465, 200, 20}, {164, 365, 200, 20}},
        {"CanvFocus", {754, 0, 16, 20}, {754, 0, 16, 20}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(w.control(r.name)->geometry(), r.laidOut) << r.name;
    // Smaller than its minimum it cannot be made.
    w.setPlace(QRect(100, 100, 700, 300));
    EXPECT_EQ(w.contentSize(), QSize(770, 400));
    for (const Row &r : rows)
        EXPECT_EQ(w.control(r.name)->geometry(), r.smallest) << r.name;

    auto *text = w.control<QPlainTextEdit>("EditFieldLog");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(w.control<QPushButton>("BoutonFermer")->isDefault());
}

// The stored place is used only when it is large enough and wholly in the
// first screen's available area, here below a 24-pixel panel.
TEST_F(WinLogTest, StoredPlaceKeptOnlyWhenWholeOnScreen)
{
    host.screen = QRect(0, 24, 1000, 676);
    const QRect byDefault(20, 60, 770, 400);
    struct Case {
        const char *name;
        QRect stored;
        bool used;
    };
    const Case cases[] = {
        {"nothing stored", {-1, -1, 0, 0}, false},
        {"left of the screen", {-1, 60, 770, 400}, false},
        {"top under the panel", {20, 23, 770, 400}, false},
        {"top at the panel", {20, 24, 770, 400}, true},
        {"769 wide", {20, 60, 769, 400}, false},
        {"399 high", {20, 60, 770, 399}, false},
        {"right edge one past the screen", {231, 60, 770, 400}, false},
        {"right edge at the screen's", {230, 60, 770, 400}, true},
        {"lower edge one past the screen", {20, 301, 770, 400}, false},
        {"lower edge at the screen's", {20, 300, 770, 400}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.WinLogC = c.stored;
        WinLog &w = open();
        const QRect expected = c.used ? c.stored : byDefault;
        EXPECT_EQ(settings.WinLogC, expected);
        EXPECT_EQ(w.place(), expected);
        ASSERT_TRUE(closeByUser(w));
        // The close stores where the window was.
        EXPECT_EQ(settings.WinLogC, expected);
    }
}

TEST_F(WinLogTest, SliderSetsTheLimitAndItsTooltip)
{
    testsupport::ErrorCapture errors;
    const QString help = QStringLiteral(" ko (\u2248 caract\u00e8res)\rTaille maximum de l'historique");
    // A limit the slider cannot show exactly is kept as it is.
    settings.HistMaxTaille = 250;
    WinLog &w = open();
    auto *slider = w.control<QSlider>("SliderHistMaxTaille");
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 99);
    EXPECT_EQ(slider->value(), 2);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("     250") + help);
    EXPECT_EQ(settings.HistMaxTaille, 250);
    ASSERT_TRUE(closeByUser(w));
    EXPECT_EQ(settings.HistMaxTaille, 250);
    EXPECT_THAT(errors.texts, testing::IsEmpty());

    WinLog &again = open();
    slider = again.control<QSlider>("SliderHistMaxTaille");
    slider->setValue(15);
    EXPECT_EQ(settings.HistMaxTaille, 1500);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("    1 500") + help);
    // Something else changed the limit after the slider moved: reported.
    settings.HistMaxTaille = 250;
    ASSERT_TRUE(closeByUser(again));
    EXPECT_THAT(errors.texts, testing::ElementsAre(QStringLiteral("Error ! Please contact the authors.\nWinLog.Close\n"
                                                                  "HistMaxTaille = 250\nSliderHistMaxTaille = 15")));
    EXPECT_EQ(settings.HistMaxTaille, 250);

    // Tooltips switched off: none after the opening, the slider's recorded
    // text given back once they are on again.
    Fncts::AffHelpTag = false;
    WinLog &quiet = open();
    slider = quiet.control<QSlider>("SliderHistMaxTaille");
    EXPECT_TRUE(slider->toolTip().isEmpty());
    slider->setValue(99);
    EXPECT_EQ(settings.HistMaxTaille, 9900);
    EXPECT_TRUE(slider->toolTip().isEmpty());
    Fncts::AffHelpTag = true;
    quiet.AffMasqHelpTag(QString(), QString());
    EXPECT_EQ(slider->toolTip(), QStringLiteral("    9 900") + help);
}

// The tooltips the first window records serve every later window of the
// same run, and of that run only: another run starts with nothing recorded.
TEST_F(WinLogTest, TooltipMemoBelongsToItsRun)
{
    const QString help = QStringLiteral(" ko (\u2248 caract\u00e8res)\rTaille maximum de l'historique");
    settings.HistMaxTaille = 200;
    WinLog &w = open();
    EXPECT_EQ(w.control<QSlider>("SliderHistMaxTaille")->toolTip(), QStringLiteral("     200") + help);
    ASSERT_TRUE(closeByUser(w));

    AppSettings otherSettings;
    otherSettings.HistMaxTaille = 300;
    historyui::HistoryWindow otherRun(history, otherSettings, wm, app, mainWindow, host);
    otherRun.show();
    ASSERT_NE(otherRun.window(), nullptr);
    EXPECT_EQ(otherRun.window()->control<QSlider>("SliderHistMaxTaille")->toolTip(), QStringLiteral("     300") + help);
    otherRun.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WinLogTest, ClearAsksFirst)
{
    const QString text = QStringLiteral("Objet : Hi\n") + kSeparator;
    history.HistMessSupp = text;
    WinLog &w = open();
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs({2, 1});
    w.control<QPushButton>("BoutonEffacer")->click();
    EXPECT_EQ(history.HistMessSupp, text);
    EXPECT_EQ(shown(w), text);
    w.control<QPushButton>("BoutonEffacer")->click();
    EXPECT_TRUE(history.HistMessSupp.isEmpty());
    EXPECT_TRUE(shown(w).isEmpty());
    EXPECT_EQ(beeps.count(), 2);
    ASSERT_EQ(dialogs.requests.size(), 2);
    const Fncts::DialogBoxRequest &asked = dialogs.requests.at(0);
    EXPECT_EQ(asked.message, QStringLiteral("Êtes vous sûr de vouloir supprimer l'historique ?"));
    EXPECT_EQ(asked.actionCaption, QStringLiteral("Supprimer"));
    EXPECT_EQ(asked.cancelCaption, QStringLiteral("Annuler"));
    EXPECT_EQ(asked.iconKind, Fncts::DialogIcon::Information);
}

// The export writes the history in the pop-up's encoding to the chosen
// file, which becomes the last export file; a cancelled dialog does nothing.
TEST_F(WinLogTest, ExportInThePopupsEncoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    history.HistMessSupp = QStringLiteral("Objet : caf\u00e9 \u20ac\n") + kSeparator;
    WinLog &w = open();
    auto *popup = w.control<QComboBox>("PopupEncodSrc");
    ASSERT_EQ(popup->count(), app.EncodFich.size());
    const int latin1 = popup->findText(QStringLiteral("ISOLatin1"));
    ASSERT_GE(latin1, 0);
    popup->setCurrentIndex(latin1);

    dialogs::setRunner([](QDialog &d) { d.reject(); });
    w.control<QPushButton>("BoutonEnreg")->click();
    EXPECT_TRUE(settings.FichLog.isNull());
    EXPECT_FALSE(QFile::exists(path));

    QString title;
    dialogs::setRunner([&path, &title](QDialog &d) {
        auto &dialog = dynamic_cast<QFileDialog &>(d);
        title = dialog.windowTitle();
        dialog.selectFile(path);
        static_cast<QDialog &>(dialog).accept();
    });
    w.control<QPushButton>("BoutonEnreg")->click();
    EXPECT_EQ(title, QStringLiteral("Sélectionner le dossier de sauvegarde :"));
    EXPECT_EQ(settings.FichLog, platform::FileItem(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Objet : caf\xe9 ?\n") + kSeparator.toLatin1());
}

TEST_F(WinLogTest, KeysStopAJobAndReachTheDefaultButton)
{
    WinLog &w = open();
    QWidget *focus = w.control("CanvFocus");
    focus->setFocus();
    press(focus, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(host.stops, 0);
    host.job = true;
    press(focus, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(host.stops, 1);
    // A letter is swallowed; Tab, Return and Enter go on.
    EXPECT_TRUE(w.Event_KeyDown(QStringLiteral("a")));
    EXPECT_FALSE(w.Event_KeyDown(QString(QChar(9))));
    EXPECT_FALSE(w.Event_KeyDown(QString(QChar(3))));
    press(focus, Qt::Key_Return, QStringLiteral("\r"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(driver->window(), nullptr);
    EXPECT_FALSE(wm.SegButtAffLog);
}

// The history shows whole, scrolled to its end, also after a purge
// appended to it; its text size follows the main window's choice.
TEST_F(WinLogTest, ShowsTheHistoryAtItsEndAndWhatPurgesAppend)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("Objet : message %1\nline\r\nline\n").arg(i) + kSeparator;
    history.HistMessSupp = text;
    mainWindow.setTextFieldSize(14);
    WinLog &w = open();
    auto *area = w.control<QPlainTextEdit>("EditFieldLog");
    QScrollBar *bar = area->verticalScrollBar();
    EXPECT_EQ(shown(w), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(area->font().pixelSize(), 14);
    mainWindow.setTextFieldSize(16);
    EXPECT_EQ(area->font().pixelSize(), 16);

    bar->setValue(0);
    const QString block = QStringLiteral("Objet : appended\n") + kSeparator;
    history.appendHistMessSupp(block);
    EXPECT_TRUE(shown(w).endsWith(block));
    EXPECT_EQ(bar->value(), bar->maximum());

    // Once the window is gone, appends reach the history alone.
    ASSERT_TRUE(closeByUser(w));
    history.appendHistMessSupp(block);
    EXPECT_TRUE(history.HistMessSupp.endsWith(block + block));
}

TEST_F(WinLogTest, CloseProtocol)
{
    testsupport::BeepCounter beeps;
    WinLog &w = open();
    EXPECT_TRUE(wm.SegButtAffLog);
    auto *popup = w.control<QComboBox>("PopupEncodSrc");
    popup->setCurrentIndex(5);

    // A dialog holds the interface and no job runs: refused with a beep.
    Fncts::DrapMenu = false;
    EXPECT_FALSE(closeByUser(w));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(wm.SegButtAffLog);
    // A job runs: the close goes through, keeping the pop-up's row.
    host.job = true;
    w.setPlace(QRect(40, 80, 800, 450));
    ASSERT_TRUE(closeByUser(w));
    EXPECT_EQ(settings.WinLogC, QRect(40, 80, 800, 450));
    EXPECT_EQ(settings.HistEncIndex, 5);
    EXPECT_FALSE(wm.SegButtAffLog);
    host.job = false;
    Fncts::DrapMenu = true;

    // The application's quit before the main window accepted it: the quit
    // timer decides, no beep.
    WinLog &quitting = open();
    host.quitting = true;
    EXPECT_FALSE(closeByUser(quitting));
    EXPECT_EQ(host.quitTimers, 1);
    EXPECT_EQ(beeps.count(), 1);
    // Once accepted: only the place is stored.
    host.okQuit = true;
    quitting.control<QComboBox>("PopupEncodSrc")->setCurrentIndex(7);
    quitting.showMinimized();
    EXPECT_EQ(host.unchecks, 1);
    ASSERT_TRUE(closeByUser(quitting));
    EXPECT_EQ(settings.HistEncIndex, 5);
    EXPECT_TRUE(wm.SegButtAffLog);
    EXPECT_EQ(settings.WinLogC.size(), QSize(800, 450));
}

// The main window's toggle shows and closes the window, and follows it
// however it is opened or closed.
TEST_F(WinLogTest, ToggleFollowsTheWindow)
{
    QList<bool> toggled;
    QObject::connect(&wm, &WinMainModel::toggleChanged, [&toggled](WinMainModel::Toggle which, bool on) {
        if (which == WinMainModel::Toggle::AffLog)
            toggled << on;
    });
    driver->SegButtAffLog_Pressed(true);
    ASSERT_NE(driver->window(), nullptr);
    driver->window()->Event_Activated();
    EXPECT_EQ(host.front, QStringLiteral("WinLog"));
    // Refused: the toggle shows the window again.
    Fncts::DrapMenu = false;
    wm.SegButtAffLog = false;
    driver->SegButtAffLog_Pressed(false);
    EXPECT_NE(driver->window(), nullptr);
    EXPECT_TRUE(wm.SegButtAffLog);
    Fncts::DrapMenu = true;
    driver->SegButtAffLog_Pressed(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(driver->window(), nullptr);
    EXPECT_THAT(toggled, testing::ElementsAre(true, true, false));
}

} // namespace
