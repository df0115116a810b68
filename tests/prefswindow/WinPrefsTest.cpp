// The preferences window offscreen: its layout and place, its tab order,
// its keys (Esc does nothing, Return is Ok), and the account pop-up, whose
// selection handler runs once per choice of the user and never for the
// program's own refills.
#include "FakePrefsHost.h"
#include "prefswindow/ui/WinPrefs.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/FieldLook.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gmock/gmock.h>

namespace {

using prefstest::FakePrefsHost;

// A screen without panels, where the windows' content may lie.
const QRect kScreen(0, 0, 1920, 1080);

// Sends a key press and then its release to target. text is the character a line edit inserts; the
// default empty text sends the key alone, as Esc and Return need.
void press(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

class PrefsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three accounts, A, B and C, with user names a, b and c. The pop-up and the account tests
        // rely on their order.
        host.wm.accounts = {prefstest::account(QStringLiteral("A"), QStringLiteral("a")),
                            prefstest::account(QStringLiteral("B"), QStringLiteral("b")),
                            prefstest::account(QStringLiteral("C"), QStringLiteral("c"))};
        // DrapMenu starts true so the tests can see the window clear it while open and set it
        // again when Ok closes it.
        Fncts::DrapMenu = true;
    }
    void TearDown() override
    {
        // Clears any runner a test installed and puts DrapMenu back, so no state carries over to
        // the next test.
        dialogs::setRunner({});
        Fncts::DrapMenu = false;
    }
    template <class W>
    W *control(WinPrefs &win, const char *name)
    {
        // Looks the control up by object name through WinPrefs::control. A missing name records a
        // non-fatal failure and returns null.
        W *w = win.control<W>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    FakePrefsHost host;
};

TEST_F(PrefsWindow, LayoutAndPlace)
{
    WinPrefs win(host, kScreen);
    EXPECT_EQ(win.size(), QSize(560, 632));
    // The window is 560 wide, so centring it on a main window at x 100 and 800 wide gives 100 +
    // (800 − 560) / 2 = 220.
    EXPECT_EQ(win.pos(), QPoint(220, 110)) << "centred on the main window, 30 below its top";
    EXPECT_FALSE(win.windowFlags() & Qt::WindowCloseButtonHint);

    int shown = 0;
    // Only direct children visible within the window are counted. Each must lie inside the
    // window's rectangle, and there must be at least 40 of them.
    for (QWidget *w : win.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(&win))
            continue;
        ++shown;
        EXPECT_TRUE(win.rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_GE(shown, 40);

    const std::pair<const char *, QRect> places[] = {
        {"PushButtAdd", {20, 40, 26, 20}},          {"PopupMenuCompte", {148, 40, 333, 20}},
        {"PushButtReord", {514, 40, 26, 20}},       {"EditFieldUserEmail", {148, 80, 392, 22}},
        {"EditFieldUserPassIn", {146, 144, 329, 22}}, {"CheckBoxPassCrypt", {506, 145, 34, 20}},
        {"EditFieldPortIn", {148, 208, 70, 22}},    {"EditFieldSSLTypeIn", {500, 208, 40, 22}},
        {"PushButtWsmtp", {422, 242, 118, 20}},     {"EditFieldAppPassW", {320, 387, 220, 22}},
        {"PopupMenuTriCol", {320, 483, 190, 20}},   {"SliderVol", {400, 517, 140, 23}},
        {"CheckBoxMobPref", {20, 592, 224, 20}},    {"PushButtonOk", {460, 592, 80, 20}},
        {"CanvFocus", {530, 0, 30, 20}},
    };
    for (const auto &[name, rect] : places) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control<QWidget>(win, name)->geometry(), rect);
    }
    // At opening, PushButtIntKey is disabled and the badge box is hidden. Ok is the default
    // button, which is what lets Return act as Ok. Both password fields are masked.
    EXPECT_FALSE(control<QWidget>(win, "PushButtIntKey")->isEnabled());
    EXPECT_FALSE(control<QWidget>(win, "CheckBoxBadgeIcon")->isVisibleTo(&win));
    EXPECT_TRUE(control<QPushButton>(win, "PushButtonOk")->isDefault());
    EXPECT_EQ(control<QLineEdit>(win, "EditFieldUserPassIn")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(win, "EditFieldAppPassW")->echoMode(), QLineEdit::Password);
    // The port field has no input mask. The digits-only rule checked in
    // TypingIsCleanedWhereTheUserTypes is applied some other way.
    EXPECT_TRUE(control<QLineEdit>(win, "EditFieldPortIn")->inputMask().isEmpty());

    // Near a screen's edges: inside the screen's available area, its left
    // and top edges first.
    struct Case {
        QRect main;
        QRect screen;
        QPoint at;
    } const cases[] = {
        {{-300, 10, 600, 400}, kScreen, {0, 40}},
        {{1700, 10, 600, 400}, kScreen, {1360, 40}},
        {{0, 0, 600, 400}, {0, 0, 500, 1080}, {0, 30}},
        // A main window low on the screen: the window's lower edge on the
        // screen's.
        {{100, 600, 800, 600}, kScreen, {220, 448}},
        // A panel at the top, one on the right.
        {{100, 0, 800, 600}, {0, 50, 1870, 1030}, {220, 50}},
        {{1700, 100, 600, 400}, {0, 0, 1870, 1080}, {1310, 130}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WinPrefs::placeFor(c.main, c.screen), c.at);
}

TEST_F(PrefsWindow, OpeningShowsTheFirstAccountAndTheOptions)
{
    // Stored options are set before construction so the window loads them: don't-quit off, sort
    // column 3 and volume 35.
    host.app.PasQuitQdClose = false;
    host.wm.LBmessSortCol = 3;
    host.volume = 35;
    WinPrefs win(host, kScreen);
    QComboBox *popup = control<QComboBox>(win, "PopupMenuCompte");
    EXPECT_EQ(popup->count(), 3);
    EXPECT_EQ(popup->currentIndex(), 0);
    EXPECT_EQ(control<QLineEdit>(win, "EditFieldUserNameIn")->text(), QStringLiteral("a"));
    EXPECT_EQ(control<QLineEdit>(win, "EditFieldUserPassIn")->text(), QStringLiteral("pw-a"));
    // The stored values that equal the layout's first texts are shown too.
    EXPECT_EQ(control<QLineEdit>(win, "EditFieldPortIn")->text(), QStringLiteral("110"));
    EXPECT_EQ(control<QLineEdit>(win, "EditFieldSSLTypeIn")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QComboBox>(win, "PopupMenuTriCol")->currentIndex(), 3);
    EXPECT_EQ(control<QSlider>(win, "SliderVol")->value(), 35);
    // Loading the don't-quit box off is no change: both boxes stay enabled
    // until the user turns it off.
    EXPECT_TRUE(control<QWidget>(win, "CheckBoxAutoActivWin")->isEnabled());
    // Two clicks leave the don't-quit box off again. Because this change comes from the user, it
    // disables both boxes that depend on it.
    control<QCheckBox>(win, "CheckBoxPasQuitQdClose")->click();
    control<QCheckBox>(win, "CheckBoxPasQuitQdClose")->click();
    EXPECT_FALSE(control<QWidget>(win, "CheckBoxAutoActivWin")->isEnabled());
    EXPECT_FALSE(control<QWidget>(win, "CheckBoxAutoHideWin")->isEnabled());
    EXPECT_FALSE(Fncts::DrapMenu) << "the interface is held while the window is open";
}

TEST_F(PrefsWindow, TabOrder)
{
    WinPrefs win(host, kScreen);
    const QStringList expected = {
        "CanvFocus",         "EditFieldUserEmail",     "EditFieldUserNameIn",   "EditFieldUserPassIn",
        "PushButtIntKey",    "CheckBoxPassCrypt",      "EditFieldServerPOP",    "EditFieldPortIn",
        "CheckBoxSSLin",     "EditFieldSSLTypeIn",     "CheckBoxInclude",       "CheckBoxMotsGras",
        "CheckBoxPasQuitQdClose", "CheckBoxAutoActivWin", "CheckBoxAutoHideWin", "EditFieldAppPassW",
        "CheckBoxMessCpteG", "CheckBoxBounceDock",     "CheckBoxQueSiNouvMess", "PopupMenuTriCol",
        "CheckBoxAffHlpTg",  "SliderVol",              "CheckBoxAutoUpdt",      "CheckBoxMobPref",
        "PushButtAdd",       "PushButtSupp",           "PopupMenuCompte",       "PushButtRenom",
        "PushButtReord",     "PushButtonOk",           "PushButtLBsortDir",     "PushButtWsmtp",
        "CheckBoxBadgeIcon",
    };
    QStringList chain;
    QWidget *w = control<QWidget>(win, "CanvFocus");
    // Follows the focus chain from CanvFocus and keeps the direct children that take Tab focus. It
    // stops when a name repeats, which happens once the chain wraps back to CanvFocus, or after
    // 500 steps. Hidden widgets stay in the chain, so CheckBoxBadgeIcon appears in the list.
    for (int i = 0; w && i < 500 && !chain.contains(w->objectName()); ++i, w = w->nextInFocusChain()) {
        if (w->parentWidget() == &win && (w->focusPolicy() & Qt::TabFocus))
            chain << w->objectName();
    }
    EXPECT_EQ(chain, expected);
}

TEST_F(PrefsWindow, EscDoesNothingAndReturnIsOk)
{
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs;
    WinPrefs win(host, kScreen);
    win.show();
    control<QSlider>(win, "SliderVol")->setValue(12);
    // The volume slider's tooltip shows its current value.
    EXPECT_EQ(control<QSlider>(win, "SliderVol")->toolTip(), QStringLiteral("12"));

    press(&win, Qt::Key_Escape);
    EXPECT_TRUE(win.isVisible());
    win.close();
    // Neither Esc nor close() ends the window. Over both there is exactly one beep, and nothing
    // has reached the host yet.
    EXPECT_TRUE(win.isVisible()) << "only Ok closes the window";
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(host.calls.isEmpty());

    // Return in a line edit goes to the default Ok button. The window then closes and sends the
    // host its volume and counters, in that order.
    press(control<QLineEdit>(win, "EditFieldServerPOP"), Qt::Key_Return);
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("volume 12"), QStringLiteral("counters 0 0 0 1")}));
    EXPECT_TRUE(Fncts::DrapMenu) << "given back at the close";
    // Closing with Ok asks no question.
    EXPECT_TRUE(dialogs.requests.isEmpty());
}

TEST_F(PrefsWindow, TheAccountPopupsHandlerRunsOncePerChoice)
{
    WinPrefs win(host, kScreen);
    win.show();
    QComboBox *popup = control<QComboBox>(win, "PopupMenuCompte");
    QLineEdit *pass = control<QLineEdit>(win, "EditFieldUserPassIn");

    // Each choice with an edit pending asks exactly one question.
    struct Case {
        const char *name;
        int key;
        int answer;
        int shownAfter;
    } const cases[] = {
        {"down, don't save", Qt::Key_Down, 3, 1},
        {"down, cancel", Qt::Key_Down, 2, 1},
        {"up, save", Qt::Key_Up, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each choice starts with an unsaved password edit, which is what makes the pop-up ask its
        // question.
        pass->setText(QStringLiteral("edited"));
        testsupport::DialogCapture dialogs({c.answer});
        press(popup, c.key);
        // Exactly one question per key press, so the selection handler ran once for each choice.
        EXPECT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(win.block().TampIndex, c.shownAfter);
        EXPECT_EQ(popup->currentIndex(), c.shownAfter);
        if (c.answer != 2) {
            EXPECT_EQ(pass->text(), host.wm.accounts[c.shownAfter].UserPassIn);
        } else {
            EXPECT_EQ(pass->text(), QStringLiteral("edited"));
        }
    }
    // The save during "up, save" went to account 1, the account shown when the question was asked,
    // not to row 0, its destination.
    EXPECT_EQ(host.wm.accounts[1].UserPassIn, QStringLiteral("edited")) << "the save went to the shown account";

    // Add: its own question, then the refilled pop-up runs no handler.
    pass->setText(QStringLiteral("edited again"));
    // This runner serves the name sheet that Add opens. It types "Work" and clicks Ok, and the
    // findChild guards let it ignore any sheet without those controls.
    dialogs::setRunner([](QDialog &sheet) {
        if (auto *name = sheet.findChild<QLineEdit *>(QStringLiteral("EditFieldUserCpte")))
            name->setText(QStringLiteral("Work"));
        if (auto *ok = sheet.findChild<QPushButton *>(QStringLiteral("PushButtonOk")))
            ok->click();
    });
    // 3 declines to save "edited again". Account 0 keeps "pw-a", the new account is shown with an
    // empty password, and the refilled pop-up asks no second question.
    testsupport::DialogCapture dialogs({3});
    control<QPushButton>(win, "PushButtAdd")->click();
    EXPECT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(popup->count(), 4);
    EXPECT_EQ(popup->currentIndex(), 3);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Work"));
    EXPECT_EQ(win.block().TampIndex, 3);
    EXPECT_TRUE(pass->text().isEmpty());
    EXPECT_EQ(host.wm.accounts[0].UserPassIn, QStringLiteral("pw-a"));
}

TEST_F(PrefsWindow, TypingIsCleanedWhereTheUserTypes)
{
    WinPrefs win(host, kScreen);
    win.show();
    // Typing needs real keyboard focus. When the platform cannot give it, the test is skipped
    // rather than failed.
    win.activateWindow();
    QApplication::processEvents();
    QLineEdit *email = control<QLineEdit>(win, "EditFieldUserEmail");
    email->setFocus();
    if (!email->hasFocus())
        GTEST_SKIP() << "no keyboard focus on this platform";
    email->setCursorPosition(1);
    // With the cursor after "a", the double quote is refused in the e-mail field: the text and the
    // cursor position stay as they were. The x that follows goes in at position 1, and the cursor
    // moves to 2.
    press(email, Qt::Key_QuoteDbl, QStringLiteral("\""));
    EXPECT_EQ(email->text(), QStringLiteral("a@example.com"));
    EXPECT_EQ(email->cursorPosition(), 1);
    press(email, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(email->text(), QStringLiteral("ax@example.com"));
    EXPECT_EQ(email->cursorPosition(), 2);

    QLineEdit *port = control<QLineEdit>(win, "EditFieldPortIn");
    port->setFocus();
    port->setCursorPosition(3);
    EXPECT_EQ(port->text(), QStringLiteral("110"));
    press(port, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(port->text(), QStringLiteral("110")) << "only digits";
    // The account block's PortIn still reads "110" after the refused letter.
    EXPECT_EQ(win.block().field(accounts::Field::PortIn), QStringLiteral("110"));
}

} // namespace

TEST_F(PrefsWindow, FieldsLookDisabledOnlyWhileDisabled)
{
    WinPrefs win(host, kScreen);
    auto *type = control<QLineEdit>(win, "EditFieldSSLTypeIn");
    // The TLS type field stays disabled until the SSL box is checked.
    ASSERT_FALSE(type->isEnabled()) << "the TLS type waits for the SSL box";
    const QList<QLineEdit *> fields = win.findChildren<QLineEdit *>();
    ASSERT_GE(fields.size(), 7);
    // Every line edit, both enabled and disabled, is checked by testsupport::expectFieldLook. The
    // type field is checked again after the SSL box enables it.
    for (const QLineEdit *field : fields)
        testsupport::expectFieldLook(field);
    control<QCheckBox>(win, "CheckBoxSSLin")->click();
    ASSERT_TRUE(type->isEnabled());
    testsupport::expectFieldLook(type);
}
