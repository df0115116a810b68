// The launch-password window: tries, the erasing after the third wrong one,
// its keys and closes, and its place.
#include "app/ui/WinPassword.h"

#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/VirtualClock.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An accented letter and a space make the comparisons cover non-ASCII text.
const QString kPassword = QStringLiteral("Sésame 42");
const QRect kMainWindow(100, 50, 800, 660);
// A screen without panels, where the windows' content may lie.
const QRect kScreen(0, 0, 1920, 1080);

// Two accounts with distinct POP and SMTP passwords, so an erasure shows on every field, and a
// fresh call gives the untouched values to compare with.
AccountTable twoAccounts()
{
    AccountTable accounts(2);
    for (int i = 0; i < accounts.size(); ++i) {
        accounts[i].UserPassIn = QStringLiteral("pop%1").arg(i);
        accounts[i].UserPassOut = QStringLiteral("smtp%1").arg(i);
    }
    return accounts;
}

// Sends only a key press, with no release. Return and Escape act on the press alone in these
// tests.
void press(QWidget *target, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

class LaunchPassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDrapMenu_ = Fncts::DrapMenu;
        Fncts::DrapMenu = false; // as during start-up
    }
    void TearDown() override { Fncts::DrapMenu = savedDrapMenu_; }

    testsupport::ScopedVirtualClock clock_;

private:
    bool savedDrapMenu_ = false;
};

TEST_F(LaunchPassword, TriesAndTheirOutcome)
{
    // After a wrong try, the box shows this text followed by the number of the next try, 2 or 3.
    // The third wrong try shows no box; it ends the window.
    const QString tryText = Localisation::Txt_AppPassWpasBon();
    struct Case {
        const char *name;
        QStringList typed;        // each typed, then Ok
        QString appPassW;         // afterwards
        bool erased;              // account passwords erased
        QStringList messages;     // boxes shown
    } const cases[] = {
        {"right at once", {kPassword}, u'\t' + kPassword, false, {}},
        {"right at the second try", {QStringLiteral("x"), kPassword}, u'\t' + kPassword, false, {tryText + u'2'}},
        {"right at the third try", {QStringLiteral("x"), QStringLiteral("y"), kPassword}, u'\t' + kPassword, false,
         {tryText + u'2', tryText + u'3'}},
        {"three wrong tries erase the passwords",
         {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}, QStringLiteral("\t"), true,
         {tryText + u'2', tryText + u'3'}},
        {"letter case matters",
         {kPassword.toUpper(), kPassword.toLower(), QStringLiteral("sésame 42")}, QStringLiteral("\t"), true,
         {tryText + u'2', tryText + u'3'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DialogCapture dialogs;
        testsupport::BeepCounter beeps;
        // Holds the expected password on entry. A right try rewrites it as a tab followed by the
        // password, while three wrong tries leave a lone tab.
        QString appPassW = kPassword;
        AccountTable accounts = twoAccounts();
        WinPassword window(appPassW, accounts, kMainWindow, kScreen);
        window.show();
        EXPECT_FALSE(Fncts::DrapMenu);

        for (const QString &typed : c.typed) {
            ASSERT_TRUE(window.isVisible());
            // Ok is disabled while the field is empty, and after each wrong try the field is empty
            // again.
            EXPECT_FALSE(window.PushButtOk->isEnabled()); // the field is empty
            window.EditFieldAppPassW->setText(typed);
            EXPECT_TRUE(window.PushButtOk->isEnabled());
            press(&window, Qt::Key_Return);
        }

        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(appPassW, c.appPassW);
        QStringList messages;
        for (const Fncts::DialogBoxRequest &r : dialogs.requests) {
            messages.append(r.message);
            EXPECT_EQ(r.actionCaption, Localisation::Btn_Ok());
            EXPECT_EQ(r.iconKind, Fncts::DialogIcon::Caution);
        }
        EXPECT_EQ(messages, c.messages);
        // One beep for each box shown, so a right first try stays silent.
        EXPECT_EQ(beeps.count(), c.messages.size());
        const AccountTable untouched = twoAccounts();
        for (int i = 0; i < accounts.size(); ++i) {
            EXPECT_EQ(accounts[i].UserPassIn, c.erased ? QString() : untouched[i].UserPassIn);
            EXPECT_EQ(accounts[i].UserPassOut, c.erased ? QString() : untouched[i].UserPassOut);
        }
        EXPECT_FALSE(Fncts::DrapMenu); // back to its value at opening
    }
}

TEST_F(LaunchPassword, QuitAndRefusedCloses)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "Quit");
        testsupport::DialogCapture dialogs;
        testsupport::BeepCounter beeps;
        QString appPassW = kPassword;
        AccountTable accounts = twoAccounts();
        // Set true, unlike the fixture's false, so that showing visibly clears it and quitting
        // visibly restores it.
        Fncts::DrapMenu = true;
        WinPassword window(appPassW, accounts, kMainWindow, kScreen);
        window.show();
        EXPECT_FALSE(Fncts::DrapMenu);

        // Return with an empty field does nothing; a close from the system
        // is refused with one beep.
        press(&window, Qt::Key_Return);
        window.close();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(beeps.count(), 1);

        window.EditFieldAppPassW->setText(QStringLiteral("typed"));
        if (byEscape)
            press(&window, Qt::Key_Escape);
        else
            window.PushButtQuit->click();
        EXPECT_FALSE(window.isVisible());
        // Quitting, by the button or by Escape, keeps the stored password and the accounts as they
        // were, even with text typed, and shows no box.
        EXPECT_EQ(appPassW, kPassword);
        EXPECT_EQ(accounts[1].UserPassIn, QStringLiteral("pop1"));
        EXPECT_TRUE(dialogs.requests.isEmpty());
        EXPECT_TRUE(Fncts::DrapMenu);
    }
}

TEST_F(LaunchPassword, ThirdWrongTryWithoutAccounts)
{
    testsupport::DialogCapture dialogs;
    testsupport::BeepCounter beeps;
    QString appPassW = kPassword;
    // With no accounts, the third wrong try still ends the window and leaves a lone tab, with
    // nothing to erase.
    AccountTable none;
    WinPassword window(appPassW, none, kMainWindow, kScreen);
    window.show();
    for (int i = 0; i < 3; ++i) {
        window.EditFieldAppPassW->setText(QStringLiteral("wrong"));
        window.PushButtOk->click();
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(appPassW, QStringLiteral("\t"));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(LaunchPassword, ModalShowingEndsWithTheWindow)
{
    QString appPassW = kPassword;
    AccountTable accounts = twoAccounts();
    // Queued at 0 ms, so it runs inside ShowModal's event loop, where the window is the active
    // modal widget. It types the right password and clicks Ok.
    QTimer::singleShot(0, [] {
        auto *window = qobject_cast<WinPassword *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isModal());
        window->EditFieldAppPassW->setText(kPassword);
        window->PushButtOk->click();
    });
    // Should the window not end, this ends the wait and the check below fails.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] {
        if (auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            window->done(QDialog::Rejected);
    });
    // After 5000 ms of the virtual clock's time, the failsafe rejects whatever modal dialog is
    // still open.
    failsafe.start(5000);
    WinPassword::ShowModal(appPassW, accounts, kMainWindow);
    // Still active means ShowModal returned before the failsafe fired, so the window ended by
    // itself.
    EXPECT_TRUE(failsafe.isActive());
    EXPECT_EQ(appPassW, u'\t' + kPassword);
}

TEST(LaunchPasswordPlace, CentredBelowTheMainWindowTop)
{
    // The expected points fit a window 320 wide and 116 high, centred across the main window and
    // 30 below its top: 100 + (800 - 320) / 2 = 340 and 50 + 30 = 80. The point is then kept
    // inside the screen, with the left edge winning when the screen is narrower than the window.
    struct Case {
        QRect main;
        QRect screen;
        QPoint expected;
    } const cases[] = {
        {{100, 50, 800, 660}, kScreen, {340, 80}},
        {{100, 50, 801, 660}, kScreen, {340, 80}},             // half a point dropped
        {{-500, 10, 400, 300}, kScreen, {0, 40}},              // kept at or right of 0
        {{1800, 0, 800, 660}, kScreen, {1600, 30}},            // kept within the screen
        {{-10, 0, 300, 300}, {0, 0, 200, 1080}, {0, 30}},      // a narrow screen: its left edge
        {{100, 1000, 800, 660}, kScreen, {340, 964}},          // kept above the lower edge
        {{100, 0, 800, 660}, {0, 40, 1920, 1040}, {340, 40}},  // and below a panel
    };
    for (const Case &c : cases)
        EXPECT_EQ(WinPassword::placeFor(c.main, c.screen), c.expected);
}

} // namespace
