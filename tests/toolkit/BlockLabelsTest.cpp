/*
 * Tests the blocking labels each window carries: AddBlockLabels() adds a set of two hidden labels,
 * member 0 and a cover as member 1, and CtrlDsFenetrDiag() shows the cover over other visible
 * windows while one window blocks them. TestWindow builds such a window and records each answer of
 * its activation check. CoverTest installs a virtual clock so beep spacing can be driven tick by
 * tick, and its TearDown releases any block. ErrorCapture and BeepCounter collect the reports and
 * beeps that tests compare.
 */
#include "toolkit/ui/BlockLabels.h"

#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/DialogGuard.h"
#include "toolkit/ui/MessageBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Prefix every captured report starts with; expected texts append the routine name and the detail.
const QString head = QStringLiteral("Error !\nPlease contact the authors.\n");

// A small window as every window of the program builds it: a few controls,
// the blocking labels, and the activation check.
struct TestWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel *label0 = nullptr;
    // Each activation appends whether the check let the window act, in order.
    QList<bool> answers;

    explicit TestWindow(const QString &title)
    {
        window->setWindowTitle(title);
        window->resize(300, 200);
        new QLineEdit(window.get());
        // Returns member 0; the cover, member 1, is fetched later through blocklabels::member().
        label0 = Fncts::AddBlockLabels(window.get());
        (new QPushButton("Ok", window.get()))->move(10, 150);
        // The callback captures this, so the window's checks write into this object's answers.
        blocklabels::installActivationCheck(window.get(), [this](bool mayAct) { answers.append(mayAct); });
    }

    QLabel *cover() const { return blocklabels::member(window.get(), 1); }

    void activate()
    {
        // Sending WindowActivate directly runs the check at once, without waiting on the window
        // system.
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &activation);
    }
};

QList<QLabel *> setMembers(const QWidget *window)
{
    QList<QLabel *> out;
    // Members come in the window's control order, so members.at(0) being label0 also checks that
    // order.
    for (QWidget *c : controls::windowControls(window)) {
        if (controls::setName(c) == QLatin1String(blocklabels::SetName))
            out.append(qobject_cast<QLabel *>(c));
    }
    return out;
}

TEST(BlockLabelsTest, OpeningAddsOneHiddenCoverLabel)
{
    testsupport::ErrorCapture errors;
    TestWindow w("Fenêtre");
    const QList<QLabel *> members = setMembers(w.window.get());
    ASSERT_EQ(members.size(), 2);
    QLabel *cover = w.cover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(members.at(0), w.label0);
    EXPECT_EQ(cover->objectName(), "LabBlockUI1");
    EXPECT_EQ(w.label0->objectName(), "LabBlockUI");
    for (QLabel *l : members) {
        EXPECT_TRUE(l->isHidden());
        EXPECT_EQ(l->geometry(), QRect(0, 0, 16, 16));
        EXPECT_EQ(l->text(), " ");
        EXPECT_EQ(l->parentWidget(), w.window.get());
        EXPECT_TRUE(controls::lockedLeft(l) && controls::lockedTop(l));
        EXPECT_FALSE(controls::lockedRight(l) || controls::lockedBottom(l));
    }

    // Member 1 opening finds itself in place.
    Fncts::LabBlockUI_Opening(cover);
    // Opening member 1 when the set already has two members adds nothing and reports nothing.
    EXPECT_EQ(setMembers(w.window.get()).size(), 2);
    EXPECT_TRUE(errors.texts.isEmpty());

    // A third member is a fault of the window.
    blocklabels::newMember(w.label0);
    // After newMember adds a third member, opening reports index 2 as present.
    Fncts::LabBlockUI_Opening(cover);
    EXPECT_EQ(errors.texts, QStringList{head + "LabBlockUI, LabBlockUI(2) is not Nil"});
}

TEST(BlockLabelsTest, LabelInsideAGroupBoxIsReportedAndStillGetsItsPair)
{
    testsupport::ErrorCapture errors;
    QWidget window;
    auto *group = new QGroupBox(&window);
    auto *label = new QLabel("UI", group);
    label->setObjectName("LabBlockUI");
    label->setGeometry(0, 0, 16, 16);
    label->hide();
    controls::setSetMember(label, "LabBlockUI", 0);
    // A label whose parent is a group box is reported, yet member 1 is still created and is found
    // on the top window.
    Fncts::LabBlockUI_Opening(label);
    EXPECT_EQ(errors.texts, QStringList{head + "LabBlockUI, LabBlockUI(0).Parent is not Nil"});
    QLabel *cover = blocklabels::member(&window, 1);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->objectName(), "LabBlockUI1");
    EXPECT_EQ(cover->text(), " ");
}

TEST(BlockLabelsTest, EveryActivationMayActWhileNothingBlocks)
{
    testsupport::ErrorCapture errors;
    testsupport::BeepCounter beeps;
    TestWindow a("A");
    TestWindow b("B");
    a.window->show();
    b.window->show();
    a.activate();
    b.activate();
    // Also while a dialog of the program is open.
    dialogs::setRunner([&](QDialog &d) {
        // Activates a while the message box is open, then clicks its first button to close it; the
        // runner stands in for the dialog's own loop.
        a.activate();
        dynamic_cast<QMessageBox &>(d).buttons().first()->click();
    });
    Fncts::MyDialogBox("m", "", "Ok", "", "", Fncts::DialogIcon::Information);
    dialogs::setRunner({});
    // a answered twice, before and during the dialog, and b once; a program dialog alone does not
    // block.
    EXPECT_EQ(a.answers, (QList<bool>{true, true}));
    EXPECT_EQ(b.answers, QList<bool>{true});
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(a.cover()->isHidden());
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST(BlockLabelsTest, UnknownRequestIsReportedAndStillAnswers)
{
    testsupport::ErrorCapture errors;
    // Request 7 matches no case: it is reported with its number and the call still returns true.
    EXPECT_TRUE(Fncts::CmLabBlockUI(7, nullptr));
    EXPECT_EQ(errors.texts, QStringList{head + "CmLabBlockUI, Which case ? TampNbre = 7"});
}

class CoverTest : public ::testing::Test {
protected:
    // Ends any block a test left, so covers and refusals do not carry into the next test.
    void TearDown() override { Fncts::CtrlDsFenetrDiag(nullptr, false); }

    testsupport::ScopedVirtualClock clock;
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
};

TEST_F(CoverTest, ACoveredWindowBeepsAtMostOnceIn12TicksAndBringsTheBlockingWindowForward)
{
    TestWindow dialog("Dialogue");
    TestWindow covered("Principale");
    TestWindow hidden("Cachée");
    dialog.window->show();
    covered.window->show();
    controls::showToFront(covered.window.get());

    // Only visible windows other than the blocker get their cover shown; the hidden window keeps
    // its hidden 16x16 cover.
    ASSERT_TRUE(Fncts::CtrlDsFenetrDiag(dialog.window.get(), true));
    QLabel *cover = covered.cover();
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 300, 200));
    EXPECT_TRUE(dialog.cover()->isHidden());
    EXPECT_TRUE(hidden.cover()->isHidden());
    EXPECT_EQ(hidden.cover()->size(), QSize(16, 16));

    // The cover follows the window's size.
    covered.window->resize(400, 250);
    // The cover follows the resize only once the pending events are processed.
    QApplication::processEvents();
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 400, 250));

    // Each step: ticks since the previous call, whether it beeps.
    const struct {
        qint64 after;
        bool beeps;
    } steps[] = {{13, true}, {5, false}, {12, false}, {13, true}, {0, false}};
    int expectedBeeps = 0;
    // Each gap counts from the previous activation, not the previous beep: after the first beep, 5
    // and then 12 ticks make 17 since it yet stay silent because neither gap exceeds 12, while 13
    // beeps.
    for (const auto &s : steps) {
        clock.clock.advance(s.after);
        controls::showToFront(covered.window.get());
        covered.activate();
        expectedBeeps += s.beeps ? 1 : 0;
        EXPECT_EQ(beeps.count(), expectedBeeps) << s.after;
        // Every refused activation also brings the blocking window to the front of the
        // application's windows.
        EXPECT_EQ(controls::applicationWindows().value(0), dialog.window.get());
        EXPECT_FALSE(covered.answers.last());
    }
    // The blocking window itself may not act either, but is left alone.
    clock.clock.advance(20);
    // The blocker's own activation is refused, but with no beep.
    dialog.activate();
    EXPECT_EQ(beeps.count(), expectedBeeps);
    EXPECT_FALSE(dialog.answers.last());

    // Releasing hides the cover and shrinks it back to 16x16 without right or bottom locks, so a
    // later resize no longer stretches it.
    EXPECT_FALSE(Fncts::CtrlDsFenetrDiag(dialog.window.get(), false));
    EXPECT_TRUE(cover->isHidden());
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 16, 16));
    EXPECT_FALSE(controls::lockedRight(cover) || controls::lockedBottom(cover));
    covered.window->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 16, 16));
    clock.clock.advance(20);
    // Once released, activation is allowed again without a beep.
    covered.activate();
    EXPECT_TRUE(covered.answers.last());
    EXPECT_EQ(beeps.count(), expectedBeeps);
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(CoverTest, NothingIsCoveredForAHiddenOrMissingWindow)
{
    TestWindow other("Autre");
    other.window->show();
    TestWindow hidden("Cachée");
    // Both a null pointer and a hidden window make the call fail and leave other windows
    // uncovered, whose BlockActivation requests still answer true.
    for (QWidget *w : {static_cast<QWidget *>(nullptr), hidden.window.get()}) {
        EXPECT_FALSE(Fncts::CtrlDsFenetrDiag(w, true));
        EXPECT_TRUE(other.cover()->isHidden());
        EXPECT_TRUE(Fncts::CmLabBlockUI(Fncts::BlockActivation, other.window.get()));
    }
}

TEST_F(CoverTest, WindowsWithoutOrWithTwoCoverLabelsAreReported)
{
    TestWindow dialog("Dialogue");
    dialog.window->show();
    QWidget bare;
    bare.setWindowTitle("Sans");
    bare.show();
    TestWindow twice("Double");
    twice.window->show();
    // An extra set member renamed to the cover's name gives one window two cover labels.
    QLabel *extra = blocklabels::newMember(twice.label0);
    extra->setObjectName("LabBlockUI1");
    // A cover label that lost its locks gets them back, with a report.
    TestWindow unlocked("Libre");
    unlocked.window->show();
    // Changes the cover's locks away from the required left and top, which the block must restore
    // and report.
    controls::setLocks(unlocked.cover(), false, true, false, false);

    ASSERT_TRUE(Fncts::CtrlDsFenetrDiag(dialog.window.get(), true));
    // Both lists are sorted so the comparison ignores the order in which windows are visited.
    QStringList got = errors.texts;
    got.sort();
    QStringList expected = {
        head + "CtrlDsFenetrDiag, there is not 'LabBlockUI' in window 'Sans'",
        head + "CtrlDsFenetrDiag, there is more than one 'LabBlockUI' in window 'Double'",
        head + "CtrlDsFenetrDiag, 'LabBlockUI' should be Lock Left and Lock Top",
    };
    expected.sort();
    EXPECT_EQ(got, expected);
    // The set's member 1 is shown while the extra label stays hidden.
    EXPECT_TRUE(twice.cover()->isVisible());
    EXPECT_TRUE(extra->isHidden());
    EXPECT_TRUE(controls::lockedLeft(unlocked.cover()));
}

} // namespace
