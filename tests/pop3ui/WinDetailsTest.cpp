/*
 * Drives the details window through the shared DetailsState `shown` it watches, and through the
 * engine state `st` and the fake host it reports to. The tests check the widgets it builds, how a
 * pair of IDs becomes an equal or differ sign, and how the counter tooltip follows the global
 * tooltip switch. They also check how the pause slider, the option checkbox, keys, closing and
 * activation reach the settings and the host. Each test builds a fresh window with make(), and the
 * fixture saves and restores the Fncts globals AinitProg and AffHelpTag around it, so tests do not
 * depend on their order. Values are pushed through `shown` rather than set on the widgets, which
 * checks the window's binding to that state.
 */
#include "pop3/ui/WinDetails.h"

#include "FakeHost.h"
#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "pop3/EnginePorts.h"
#include "pop3/EngineState.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

// The two sign colours the cases below expect: green for IDs that compare equal, red for IDs that
// differ.
const QColor kGreen(0x00, 0xC8, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// Reads the text colour from the sign label's palette, which is where the window puts the
// comparison colour.
QColor signColor(const pop3ui::WinDetails &w)
{
    return w.StaticTextTest->palette().color(QPalette::WindowText);
}

class WinDetailsTest : public ::testing::Test {
protected:
    // Both globals are process-wide, so they are saved here and put back in TearDown; otherwise
    // one test's values would leak into the next.
    void SetUp() override
    {
        savedInit_ = Fncts::AinitProg;
        savedTips_ = Fncts::AffHelpTag;
        // With AinitProg false the option checkbox changes without a question. Tests that want the
        // question set it to true only after make(), so building the window stays silent.
        Fncts::AinitProg = false;
        Fncts::AffHelpTag = false;
    }
    void TearDown() override
    {
        Fncts::AinitProg = savedInit_;
        Fncts::AffHelpTag = savedTips_;
    }

    // The details window as the program makes it.
    std::unique_ptr<pop3ui::WinDetails> make()
    {
        // A new window bound to the fixture's members on each call. Values set on settings, st or
        // shown before the call shape its first state, and later changes reach it through its
        // bindings.
        return std::make_unique<pop3ui::WinDetails>(settings, st, host, shown);
    }

    // The fake host counts stops and quit timers, and records satellites toggled off and fronts.
    // `errors` collects program-error reports for the whole test.
    testsupport::FakeSatelliteHost host;
    engine::EngineState st;
    DetailsState shown;
    AppSettings settings;
    testsupport::ErrorCapture errors;

private:
    // Values of the two globals before the test, given back in TearDown.
    bool savedInit_ = false;
    bool savedTips_ = false;
};

TEST_F(WinDetailsTest, OpensWithItsTextsTheOptionFromTheSettingsAndTheSliderAtItsPlace)
{
    // A non-default pause shows that the slider takes its place from the engine state, not from a
    // default of its own.
    st.ValSlidPause = 42;
    settings.PasSuppSiIdDiff = false;
    auto w = make();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("✓"));
    EXPECT_EQ(w->size(), QSize(292, 134));
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(w->StaticTextFin->text(), QStringLiteral("Attente Relevé"));
    EXPECT_EQ(w->StaticTextNbSpam->text(), QStringLiteral(" spam(s)"));
    EXPECT_EQ(w->StaticTextTest->text(), QStringLiteral("…"));
    EXPECT_EQ(w->CheckBoxPasSupp->text(), Localisation::ChBoxPasSupp());
    EXPECT_FALSE(w->CheckBoxPasSupp->isChecked());
    EXPECT_EQ(w->SliderPause->geometry(), QRect(122, 109, 158, 23));
    EXPECT_EQ(w->SliderPause->value(), 42);
    // 138 is also the ceiling that SliderToMaximum reaches in the slider test.
    EXPECT_EQ(w->SliderPause->maximum(), 138);
    // Whatever reaches the window from servers or the user shows as text.
    for (QLabel *label : w->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    // None of the three fields may accept typing.
    for (QLineEdit *field : {w->EditFieldCpte, w->EditFieldIDenv, w->EditFieldIDrecu})
        EXPECT_TRUE(field->isReadOnly()) << field->objectName().toStdString();
    // Building the window must report no program error.
    EXPECT_TRUE(errors.texts.isEmpty()) << errors.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(WinDetailsTest, NumbersAreShownAsGivenAndTheSignComparesThemAsNumbers)
{
    auto w = make();
    const QColor before(0x12, 0x34, 0x56);
    // When either side is empty, the sign is left alone, which is why the loop resets the text to
    // "?" and the colour to a marker each round. The pair "7"/"07" giving "=" shows that the
    // comparison is numeric, not textual.
    struct {
        const char *sent;
        const char *received;
        const char *sign; // nullptr: the sign keeps its text and colour
        QColor color;
    } cases[] = {
        {"12", "", nullptr, {}},
        {"", "", nullptr, {}},
        {"", "12", nullptr, {}},
        {"12", "12", "=", kGreen},
        {"12", "13", "≠", kRed},
        {"7", "07", "=", kGreen},
        {"100000", "100001", "≠", kRed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sent) + " / " + c.received);
        // The colour and text are reset each round so that a case expecting no change cannot pass
        // on the previous case's result.
        QPalette p = w->StaticTextTest->palette();
        p.setColor(QPalette::WindowText, before);
        w->StaticTextTest->setPalette(p);
        shown.setSignText(QStringLiteral("?"));
        // AffIDs writes only to `shown`; the window must pick up the IDs and the sign through its
        // binding.
        engine::AffIDs(shown, QString::fromUtf8(c.sent), QString::fromUtf8(c.received));
        EXPECT_EQ(w->EditFieldIDenv->text(), QString::fromUtf8(c.sent));
        EXPECT_EQ(w->EditFieldIDrecu->text(), QString::fromUtf8(c.received));
        EXPECT_EQ(w->StaticTextTest->text(), c.sign ? QString::fromUtf8(c.sign) : QStringLiteral("?"));
        EXPECT_EQ(signColor(*w), c.sign ? c.color : before);
    }
}

// Setting only the text afterwards must keep the red from the earlier setSign, even though the
// text now reads equal.
TEST_F(WinDetailsTest, TheEndOfStartUpSignKeepsItsColour)
{
    auto w = make();
    shown.setSign(QStringLiteral("≠"), DetailsState::Sign::Differ);
    shown.setSignText(QStringLiteral("="));
    EXPECT_EQ(w->StaticTextTest->text(), QStringLiteral("="));
    EXPECT_EQ(signColor(*w), kRed);
}

// Markup in the account and server texts must appear literally, both in the line edit and in the
// plain-text label.
TEST_F(WinDetailsTest, AccountAndServerTextsShowAsPlainText)
{
    auto w = make();
    const QString account = QStringLiteral("<b>bureau</b> & co");
    shown.setAccount(account);
    shown.setFin(QStringLiteral("<i>12</i> message(s)"));
    EXPECT_EQ(w->EditFieldCpte->text(), account);
    EXPECT_EQ(w->StaticTextFin->text(), QStringLiteral("<i>12</i> message(s)"));
    EXPECT_EQ(w->StaticTextFin->textFormat(), Qt::PlainText);
}

// While the switch is off, the tip is stored but not shown. After AffMasqHelpTag re-reads the
// switch as on, later tips apply at once, until the switch is turned off and re-read again.
TEST_F(WinDetailsTest, TheCounterTooltipIsKeptWhileTooltipsAreOffAndShownWhenSwitchedOn)
{
    auto w = make();
    const QString tip = QStringLiteral("? : 4\n• : 9");
    shown.setNbSpamText(QStringLiteral("3 spam(s)"));
    shown.setNbSpamHelpTag(tip);
    EXPECT_EQ(w->StaticTextNbSpam->text(), QStringLiteral("3 spam(s)"));
    EXPECT_TRUE(w->StaticTextNbSpam->toolTip().isEmpty());

    // Turning the switch on takes effect through AffMasqHelpTag; its two string arguments are
    // empty here.
    Fncts::AffHelpTag = true;
    w->AffMasqHelpTag(QString(), QString());
    EXPECT_EQ(w->StaticTextNbSpam->toolTip(), tip);
    shown.setNbSpamHelpTag(QStringLiteral("? : 0\n• : 1"));
    EXPECT_EQ(w->StaticTextNbSpam->toolTip(), QStringLiteral("? : 0\n• : 1"));

    Fncts::AffHelpTag = false;
    w->AffMasqHelpTag(QString(), QString());
    EXPECT_TRUE(w->StaticTextNbSpam->toolTip().isEmpty());
    EXPECT_TRUE(errors.texts.isEmpty()) << errors.texts.join(QLatin1Char('|')).toStdString();
}

// A held knob must not write the pause; releasing it writes the value it reached.
TEST_F(WinDetailsTest, TheSliderWritesThePauseOnceItsValueChanges)
{
    auto w = make();
    // A drag changes the value when the knob is let go.
    w->SliderPause->setSliderDown(true);
    w->SliderPause->setSliderPosition(57);
    EXPECT_EQ(st.ValSlidPause, 0) << "no change while the knob is held";
    w->SliderPause->setSliderDown(false);
    EXPECT_EQ(st.ValSlidPause, 57);

    // The steps are cumulative from 57. A single step gives 58 and a page step 78, then
    // SliderToMaximum gives 138. Another page step stays clamped at 138, SliderToMinimum gives 0,
    // and a single step down stays at 0.
    struct {
        QAbstractSlider::SliderAction action;
        int expected;
    } steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, 58},
        {QAbstractSlider::SliderPageStepAdd, 78},
        {QAbstractSlider::SliderToMaximum, 138},
        {QAbstractSlider::SliderPageStepAdd, 138},
        {QAbstractSlider::SliderToMinimum, 0},
        {QAbstractSlider::SliderSingleStepSub, 0},
    };
    for (const auto &s : steps) {
        w->SliderPause->triggerAction(s.action);
        EXPECT_EQ(st.ValSlidPause, s.expected) << s.action;
    }
}

TEST_F(WinDetailsTest, UncheckingTheOptionAsksAndTheOptionHoldsUntilTheAnswer)
{
    // Answer 2 is the cancel button and 1 the action; 0 stands for any other way the box was
    // closed, and it unchecks too. Cancelling re-checks the box without asking a second time.
    struct {
        const char *name;
        int answer;
        bool checked;
    } cases[] = {
        {"Annuler", 2, true},
        {"Décocher", 1, false},
        {"box closed otherwise", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settings.PasSuppSiIdDiff = true;
        auto w = make();
        // Set after make(), so that only the click, not the construction, can ask.
        Fncts::AinitProg = true;
        QList<Fncts::DialogBoxRequest> asked;
        QList<bool> optionWhileAsked;
        // The handler replaces the dialog for this click only and is given back before any
        // assertion can leave the loop. It records what the option held while the question was
        // open.
        auto previous = Fncts::setDialogBoxHandler([&](const Fncts::DialogBoxRequest &r) {
            asked.append(r);
            optionWhileAsked.append(settings.PasSuppSiIdDiff);
            return c.answer;
        });
        // One beep comes with the question, whatever the answer.
        testsupport::BeepCounter beeps;
        w->CheckBoxPasSupp->click();
        Fncts::setDialogBoxHandler(std::move(previous));

        ASSERT_EQ(asked.size(), 1) << "one question, none for the check made again";
        EXPECT_EQ(asked[0].message, QStringLiteral("Il est recommandé de laisser cette checkbox cochée."));
        EXPECT_TRUE(asked[0].explanation.isEmpty());
        EXPECT_EQ(asked[0].actionCaption, QStringLiteral("Décocher"));
        EXPECT_EQ(asked[0].cancelCaption, QStringLiteral("Annuler"));
        EXPECT_TRUE(asked[0].alternateCaption.isEmpty());
        EXPECT_EQ(asked[0].iconKind, Fncts::DialogIcon::Caution);
        EXPECT_EQ(optionWhileAsked, QList<bool>{true});
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(w->CheckBoxPasSupp->isChecked(), c.checked);
        EXPECT_EQ(settings.PasSuppSiIdDiff, c.checked);
    }
}

TEST_F(WinDetailsTest, CheckingTheOptionOrSettingItAtStartUpAsksNothing)
{
    auto w = make();
    int questions = 0;
    auto previous = Fncts::setDialogBoxHandler([&](const Fncts::DialogBoxRequest &) {
        ++questions;
        return 1;
    });
    testsupport::BeepCounter beeps;

    // AinitProg is still false here, so the saved value is applied without a question or a beep.
    w->setCheckBoxPasSupp(false); // the saved "False", before start-up ends
    EXPECT_FALSE(w->CheckBoxPasSupp->isChecked());
    EXPECT_FALSE(settings.PasSuppSiIdDiff);

    // Checking the box asks nothing even once AinitProg is true.
    Fncts::AinitProg = true;
    w->CheckBoxPasSupp->click();
    EXPECT_TRUE(w->CheckBoxPasSupp->isChecked());
    EXPECT_TRUE(settings.PasSuppSiIdDiff);
    Fncts::setDialogBoxHandler(std::move(previous));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(WinDetailsTest, EscStopsARunningJobAndEveryKeyButTabIsConsumed)
{
    auto w = make();
    // Esc stops the host only while a fetch or a purge runs. Esc and letters are consumed in every
    // case, and Tab never is.
    struct {
        const char *name;
        int key;
        const char *text;
        bool fetch;
        bool purge;
        int stops;
        bool consumed;
    } cases[] = {
        {"Esc during a fetch", Qt::Key_Escape, "\x1b", true, false, 1, true},
        {"Esc during a purge", Qt::Key_Escape, "\x1b", false, true, 1, true},
        {"Esc with no job", Qt::Key_Escape, "\x1b", false, false, 0, true},
        {"a letter during a fetch", Qt::Key_A, "a", true, false, 0, true},
        {"Tab during a purge", Qt::Key_Tab, "\t", false, true, 0, false},
        {"Tab with no job", Qt::Key_Tab, "\t", false, false, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        st.BtnReleverMessOn = c.fetch;
        st.BtnSupprMessOn = c.purge;
        host.stops = 0;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        // keyText turns the event into the form Event_KeyDown takes; its result tells whether the
        // key was consumed.
        EXPECT_EQ(w->Event_KeyDown(pop3ui::keyText(&press)), c.consumed);
        EXPECT_EQ(host.stops, c.stops);
    }

    // Esc given to a control the window holds reaches the window.
    st.BtnSupprMessOn = true;
    host.stops = 0;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->SliderPause, &esc);
    EXPECT_EQ(host.stops, 1);
    EXPECT_TRUE(esc.isAccepted());
}

// A quit reaching the window first is left to the main window's gate; the
// user's close (the window manager's close box) only hides the window and
// switches its toggle off; once the main window has accepted its own
// close, every close goes through. None is reported as a program error.
TEST_F(WinDetailsTest, CloseWaitsForTheQuitOrHidesTheWindowAndSwitchesItsToggleOff)
{
    // Only a quit that comes before the main window's close refuses and starts a quit timer. Only
    // the user's close outside a quit toggles the Details satellite off.
    struct {
        const char *name;
        bool quitting;
        bool okQuit;
        bool closed;
        int quitTimers;
        bool toggledOff;
    } cases[] = {
        {"quit before the main window's close", true, false, false, 1, false},
        {"quit after the main window's close", true, true, true, 0, false},
        {"the user's close outside a quit", false, false, false, 0, true},
        {"a close after the main window's close", false, true, true, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = make();
        // Shown first, so that isVisible can tell whether the close hid the window.
        w->show();
        host.quitting = c.quitting;
        host.okQuit = c.okQuit;
        host.quitTimers = 0;
        host.togglesOff.clear();
        errors.texts.clear();
        testsupport::BeepCounter beeps;
        EXPECT_EQ(w->close(), c.closed);
        EXPECT_EQ(host.quitTimers, c.quitTimers);
        EXPECT_EQ(host.togglesOff,
                  c.toggledOff ? QList<pop3ui::Satellite>{pop3ui::Satellite::Details} : QList<pop3ui::Satellite>{});
        // Hidden when closed or when the user closed it; kept otherwise.
        EXPECT_EQ(w->isVisible(), !c.closed && !c.toggledOff);
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_TRUE(errors.texts.isEmpty()) << errors.texts.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(WinDetailsTest, ClosingWithTheSliderOutOfStepWithThePauseIsReported)
{
    // The close checks that the slider value and ValSlidPause agree. Setting 9 directly leaves the
    // slider at 0, so exactly one report names both values, 0 and 9.
    auto w = make();
    host.quitting = true;
    host.okQuit = true;
    st.ValSlidPause = 9; // written behind the slider's back
    EXPECT_TRUE(w->close());
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(errors.texts[0], QStringLiteral("Error ! Please contact the authors, WinDetails.Close\n"
                                              "SliderPause.Value and App.ValSlidPause should be equal.\n0 ≠ 9"));
}

// The first activation records an empty string as the front. Once okQuit is set, a second
// activation adds nothing, so the size stays 1.
TEST_F(WinDetailsTest, ActivationRecordsASatelliteInFrontExceptDuringTheQuit)
{
    auto w = make();
    pop3ui::SatelliteActivated(w.get(), host);
    EXPECT_EQ(host.fronts, QStringList{QString()});
    host.okQuit = true;
    pop3ui::SatelliteActivated(w.get(), host);
    EXPECT_EQ(host.fronts.size(), 1);
}

} // namespace
