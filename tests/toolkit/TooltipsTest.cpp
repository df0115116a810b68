/*
 * Checks CmAffMasqHelpTag, which walks a window's named controls, keeps a memo of their tooltip
 * texts, and shows or clears the tooltips according to the shared Fncts::AffHelpTag setting. The
 * memo returned by one call is passed into the next, so it outlives the window. It holds all texts
 * first, then all keys, where a key is the object name with a set member's number appended. A key
 * and text passed with a call replace that control's memo text, and its tooltip when tooltips are
 * on. Mismatches are collected by ErrorCapture.
 */
#include "toolkit/ui/Tooltips.h"

#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/Controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A small window: a button, a field, a slider inside a group box, member 3
// of a check-box set, an unnamed label and a spin box (whose inner field is
// Qt's own).
struct TestWindow {
    // The window owns every control as a Qt child, so deleting the window removes them all.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton *ok = nullptr;
    QLineEdit *user = nullptr;
    QGroupBox *group = nullptr;
    QSlider *size = nullptr;
    QCheckBox *box3 = nullptr;
    QLabel *unnamed = nullptr;
    QSpinBox *spin = nullptr;

    TestWindow()
    {
        ok = named<QPushButton>(window.get(), "PushButtOk", "Valider");
        user = named<QLineEdit>(window.get(), "EditUser", "Nom");
        group = named<QGroupBox>(window.get(), "GroupBox", "");
        size = named<QSlider>(group, "SliderTaille", "Taille");
        box3 = named<QCheckBox>(window.get(), "ChBox", "Trois");
        // As member 3 of the ChBox set, its key becomes "ChBox3".
        controls::setSetMember(box3, "ChBox", 3);
        // With no object name, the label stays out of the memo and keeps its tooltip even when
        // tooltips are off.
        unnamed = new QLabel(window.get());
        unnamed->setToolTip("anonyme");
        spin = named<QSpinBox>(window.get(), "SpinMax", "Maximum");
    }

    template <typename W>
    static W *named(QWidget *parent, const char *name, const char *tip)
    {
        auto *w = new W(parent);
        w->setObjectName(name);
        w->setToolTip(tip);
        return w;
    }

    // Same order as designTips and keys, with the unnamed label left out.
    QStringList tips() const
    {
        return {ok->toolTip(), user->toolTip(), group->toolTip(), size->toolTip(), box3->toolTip(), spin->toolTip()};
    }
};

// The memo is one list of 6 texts followed by 6 keys, so memo.at(3) is the slider's text and
// memo.at(4) the third check box's.
const QStringList designTips = {"Valider", "Nom", "", "Taille", "Trois", "Maximum"};
const QStringList keys = {"PushButtOk", "EditUser", "GroupBox", "SliderTaille", "ChBox3", "SpinMax"};
const QStringList noTips = {"", "", "", "", "", ""};

class TooltipsTest : public ::testing::Test {
protected:
    // AffHelpTag is global, so it is saved and restored to keep one test's setting from leaking
    // into the next.
    void SetUp() override { saved_ = Fncts::AffHelpTag; }
    void TearDown() override { Fncts::AffHelpTag = saved_; }

    void apply(TestWindow &w, const QString &key = {}, const QString &text = {})
    {
        // Each call's result becomes the memo for the next call.
        memo = Fncts::CmAffMasqHelpTag(w.window.get(), memo, key, text);
    }

    QStringList memo;
    testsupport::ErrorCapture errors;

private:
    bool saved_ = false;
};

TEST_F(TooltipsTest, StoresThenSwitchesOffAndOn)
{
    for (bool on : {false, true}) {
        TestWindow w;
        memo.clear();
        Fncts::AffHelpTag = on;
        // With an empty memo, the call stores the design texts and ignores the key and text given.
        apply(w, "PushButtOk", "ignored while storing");
        EXPECT_EQ(memo, designTips + keys);
        EXPECT_EQ(w.tips(), on ? designTips : noTips);
        EXPECT_EQ(w.unnamed->toolTip(), "anonyme");

        Fncts::AffHelpTag = !on;
        apply(w);
        EXPECT_EQ(w.tips(), on ? noTips : designTips);
        Fncts::AffHelpTag = on;
        apply(w);
        EXPECT_EQ(w.tips(), on ? designTips : noTips);
        EXPECT_EQ(memo, designTips + keys);
    }
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(TooltipsTest, OneControlsTextIsKeptWhileTooltipsAreOff)
{
    TestWindow w;
    Fncts::AffHelpTag = false;
    apply(w);
    // While tooltips are off, the new text goes only into the memo, and turning them on shows it.
    apply(w, "SliderTaille", "Taille max : 20 Mo");
    EXPECT_EQ(w.size->toolTip(), "");
    EXPECT_EQ(memo.at(3), "Taille max : 20 Mo");

    Fncts::AffHelpTag = true;
    apply(w);
    EXPECT_EQ(w.size->toolTip(), "Taille max : 20 Mo");
    apply(w, "SliderTaille", "Taille max : 30 Mo");
    EXPECT_EQ(w.size->toolTip(), "Taille max : 30 Mo");
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(TooltipsTest, KeysOfSetMembersAndUnknownKeys)
{
    TestWindow w;
    Fncts::AffHelpTag = true;
    apply(w);
    const QStringList before = memo;
    // The bare set name, a name found nowhere and the spin box's inner field all leave the memo
    // and the tooltips untouched, with no report.
    for (const QString key : {"ChBox", "Nothing", "qt_spinbox_lineedit"}) {
        apply(w, key, "x");
        EXPECT_EQ(memo, before) << key.toStdString();
        EXPECT_EQ(w.tips(), designTips) << key.toStdString();
    }
    apply(w, "ChBox3", "Troisième");
    EXPECT_EQ(w.box3->toolTip(), "Troisième");
    EXPECT_EQ(memo.at(4), "Troisième");
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(TooltipsTest, ReopenedWindowShowsTheTextsOfTheMemo)
{
    Fncts::AffHelpTag = true;
    {
        TestWindow first;
        apply(first);
        apply(first, "EditUser", "Identifiant");
    }
    TestWindow second;
    second.ok->setToolTip("layout text");
    auto *extra = TestWindow::named<QPushButton>(second.window.get(), "PushButtNew", "Nouveau");
    // The memo from the closed window overrides the new window's own texts, so ok loses "layout
    // text".
    apply(second);
    EXPECT_EQ(second.ok->toolTip(), "Valider");
    EXPECT_EQ(second.user->toolTip(), "Identifiant");
    // Unknown to the memo: keeps its own text while tooltips are on.
    EXPECT_EQ(extra->toolTip(), "Nouveau");

    // PushButtNew exists in the window but not in the memo, so setting its text reports one error
    // and changes nothing.
    apply(second, "PushButtNew", "changed");
    EXPECT_EQ(errors.texts, QStringList{"Error ! Please contact the authors, AffMasqHelpTag :\nPushButtNew\niNbre = -1"});
    EXPECT_EQ(extra->toolTip(), "Nouveau");

    Fncts::AffHelpTag = false;
    // Once tooltips are off, even a control unknown to the memo is cleared.
    apply(second);
    EXPECT_EQ(extra->toolTip(), "");
}

TEST_F(TooltipsTest, ControlStillShowingATipWhileTooltipsAreOffIsReported)
{
    TestWindow w;
    Fncts::AffHelpTag = false;
    apply(w);
    w.ok->setToolTip("stray");
    // While off, the memo takes the new text, but a control still showing a tip keeps it and is
    // reported.
    apply(w, "PushButtOk", "Valider !");
    EXPECT_EQ(memo.at(0), "Valider !");
    EXPECT_EQ(w.ok->toolTip(), "stray");
    EXPECT_EQ(errors.texts,
              QStringList{"Error ! Please contact the authors, AffMasqHelpTag :\nPushButtOk' helptag should be empty '' :\n'stray'"});
}

TEST_F(TooltipsTest, WindowWithoutNamedControlsKeepsAnEmptyMemo)
{
    QWidget window;
    auto *label = new QLabel(&window);
    label->setToolTip("anonyme");
    Fncts::AffHelpTag = false;
    for (int i = 0; i < 2; ++i) {
        // With no named controls the memo stays empty, and passing that empty memo again does not
        // fill it.
        memo = Fncts::CmAffMasqHelpTag(&window, memo, "", "");
        EXPECT_TRUE(memo.isEmpty());
    }
    EXPECT_EQ(label->toolTip(), "anonyme");
}

} // namespace
