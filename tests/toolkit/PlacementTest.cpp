/*
 * Tests helpers that shift controls inside a window, restack and check the program's top-level
 * windows, and move focus, all on real widgets. Window order is read through
 * controls::applicationWindows and filtered by ours to the test's own widgets, so other windows do
 * not disturb the checks. settle pumps the event queue so shows, raises and focus changes take
 * effect before anything is read. Reported errors are read from ErrorCapture.
 */
#include "toolkit/ui/Placement.h"

#include "support/ErrorCapture.h"
#include "toolkit/ui/Controls.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The child belongs to parent and is freed with it. Its x is fixed at 10 and its size at 80×20, so
// tests only need to check y, and that x stays 10.
template <typename W>
W *at(QWidget *parent, int top)
{
    auto *w = new W(parent);
    w->setGeometry(10, top, 80, 20);
    return w;
}

// Our own windows among the program's windows, front to back.
QList<QWidget *> ours(const QList<QWidget *> &mine)
{
    QList<QWidget *> out;
    // Filtering keeps applicationWindows' front-to-back order, so the result can be compared with
    // an expected order.
    for (QWidget *w : controls::applicationWindows()) {
        if (mine.contains(w))
            out.append(w);
    }
    return out;
}

void settle()
{
    // Runs the event loop three times in a row so pending show and raise events are handled before
    // order or focus is read.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

TEST(PlacementTest, SlidersAndProgressBarsMoveDownOnEveryCall)
{
    QWidget window;
    auto *group = at<QGroupBox>(&window, 150);
    group->resize(200, 100);
    // Each call moves sliders down 2 and progress bars down 3, including a slider inside a group
    // box: a slider at 100 goes to 102, then 104. Every other control, and the group itself, keeps
    // its y.
    struct {
        QWidget *control;
        int afterOne, afterTwo;
    } cases[] = {
        {at<QSlider>(&window, 100), 102, 104},
        {at<QProgressBar>(&window, 50), 53, 56},
        {at<QSlider>(group, 30), 32, 34},
        {at<QLabel>(&window, 10), 10, 10},
        {at<QLineEdit>(&window, 20), 20, 20},
        {at<QTextEdit>(&window, 30), 30, 30},
        {at<QPlainTextEdit>(&window, 40), 40, 40},
        {at<QSpinBox>(&window, 60), 60, 60},
        {at<QPushButton>(&window, 70), 70, 70},
        {at<QListWidget>(&window, 80), 80, 80},
        {group, 150, 150},
    };
    Fncts::DecPosCtrl(&window);
    for (const auto &c : cases)
        EXPECT_EQ(c.control->y(), c.afterOne) << c.control->metaObject()->className();
    Fncts::DecPosCtrl(&window);
    for (const auto &c : cases) {
        EXPECT_EQ(c.control->y(), c.afterTwo) << c.control->metaObject()->className();
        EXPECT_EQ(c.control->x(), 10);
    }
}

TEST(PlacementTest, BringingAllToTheFrontKeepsTheirOrderAndLeavesHiddenOnesHidden)
{
    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    auto hidden = std::make_unique<QWidget>();
    // Shown once and then hidden, so it is listed among the windows but not visible; the last one
    // shown (b) is in front.
    hidden->show();
    hidden->hide();
    a->show();
    b->show();
    settle();
    const QList<QWidget *> mine = {a.get(), b.get(), hidden.get()};
    ASSERT_EQ(ours(mine), (QList<QWidget *>{b.get(), a.get(), hidden.get()}));
    // The stacking is kept as it was and the hidden window is not shown. After showToFront(a), the
    // same call keeps a in front.
    Fncts::TteFenPplan();
    settle();
    EXPECT_EQ(ours(mine), (QList<QWidget *>{b.get(), a.get(), hidden.get()}));
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    controls::showToFront(a.get());
    Fncts::TteFenPplan();
    EXPECT_EQ(ours(mine), (QList<QWidget *>{a.get(), b.get(), hidden.get()}));
}

TEST(PlacementTest, WindowsOpenTooEarlyAreReportedFrontToBack)
{
    testsupport::ErrorCapture errors;
    auto main = std::make_unique<QWidget>();
    main->setWindowTitle("Quillamorant");
    main->show();
    // With only an allowed window open nothing is reported. The later call lists the extra
    // windows, titles quoted, front to back, so the last one shown comes first.
    Fncts::CtrlFenetrOuv({main.get()});
    EXPECT_TRUE(errors.texts.isEmpty());

    auto about = std::make_unique<QWidget>();
    about->setWindowTitle("À propos");
    about->show();
    auto details = std::make_unique<QWidget>();
    details->setWindowTitle("Détails");
    details->show();
    settle();
    Fncts::CtrlFenetrOuv({main.get()});
    EXPECT_EQ(errors.texts,
              QStringList{"Error ! Please contact the authors, PrefsCharger, Windows launched before read AffHelpTag !"
                          "\n • 'Détails'\n • 'À propos'"});

    // An allowed window that is not open is not reported either.
    errors.texts.clear();
    // Never shown, so listing it among the allowed windows changes nothing.
    const QWidget notOpen;
    Fncts::CtrlFenetrOuv({main.get(), about.get(), details.get(), &notOpen});
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST(PlacementTest, FocusLeavesSegmentedButtonsOnly)
{
    QWidget window;
    auto *field = at<QLineEdit>(&window, 10);
    auto *segment = at<QPushButton>(&window, 40);
    // The property alone marks the button as segmented.
    segment->setProperty(controls::SegmentedProperty, true);
    controls::showToFront(&window);
    settle();

    segment->setFocus();
    ASSERT_EQ(window.focusWidget(), segment);
    // Focus leaves a segmented button for the window itself, the window also takes focus when no
    // control has it, and an ordinary field keeps it.
    Fncts::WrkArrSegButBugF(&window);
    EXPECT_EQ(window.focusWidget(), &window);
    EXPECT_FALSE(segment->hasFocus());

    // No control has the focus: the window takes it as well.
    window.clearFocus();
    Fncts::WrkArrSegButBugF(&window);
    EXPECT_EQ(window.focusWidget(), &window);

    field->setFocus();
    Fncts::WrkArrSegButBugF(&window);
    EXPECT_EQ(window.focusWidget(), field);
}

TEST(PlacementTest, BringingTheApplicationForwardIsAProgramError)
{
    testsupport::ErrorCapture errors;
    // The call only reports a program error, with the text shown.
    Fncts::AppliAuPplan();
    EXPECT_EQ(errors.texts, QStringList{"Error ! Please contact the authors.\nAppliAuPplan is only for TargetMacOS !"});
}

} // namespace
