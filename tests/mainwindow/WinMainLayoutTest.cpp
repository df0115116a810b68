/*
 * Checks the main window's geometry and states without driving its logic. At laid-out and minimum
 * sizes every named control must stay inside the content and clear of the others, and anchored
 * rectangles must match a table. The filters page gives way to a notice when the window is too
 * small. A fresh window must open with the right defaults. Further tests cover how toggles are
 * drawn, enabling by DrapMenu and running jobs, showing the model without firing option callbacks,
 * and where the dot is painted.
 */
#include "mainwindow/WinMainFixture.h"

#include "mainwindow/ui/SmallControls.h"
#include "support/FieldLook.h"
#include "support/WidgetBounds.h"
#include "texts/Localisation.h"
#include "toolkit/Resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// Every control with a face, by its name.
const QStringList kControls = {
    "TabPanelMessFiltr", "StaticTextSep", "PushButtRepOutApp", "PopupTailleTextEdField", "PopupTailleTextListes",
    "ListBoxMessages", "TxtAreaSource", "ListBoxMotsPasser", "ListBoxMotsBloquer", "StaticTextWordBlock",
    "StaticTextWordPass", "EditFieldBloquer", "EditFieldPasser", "StTextChargLes", "StTextPremLignes",
    "EditFieldNbLignCharg", "CheckBoxVerifDest", "PushButtBloquerInc", "PushButtTtPasser", "PushButtTtBloquer",
    "PushButtVerifListe", "CheckBoxAutoRel", "EdFieldAutoRelDelai", "StTextAutoRelB", "CheckBoxAutoPurg",
    "StTextAutoRelA", "CheckBoxRelApPurge", "PushButtTouchFd", "PushButtTouchFg", "PushButtTouchV", "PushButtTouchB",
    "CheckBoxLappApPurge", "PushButtSelLapp", "EditFieldLapp", "PushButtRepInApp", "StTextCtrlFiltInv",
    "StTextPourTest", "PushButtPasserPlus", "PushButtPasserMoins", "PushButtBloquerPlus", "PushButtBloquerMoins",
    "BevButtTouchEsp", "CanvPtitRond", "PushButtRelever", "PushButtPurger", "Infos", "ProgWheelCpte", "PushButtTest",
    "SegButtDetails", "SegButtCpteMess", "SegButtAffLog", "SegButtConnect", "LabPopArwRelever"};

// Pairs the layout lays over one another.
bool overlapAllowed(const QString &a, const QString &b)
{
    // Pairs are stored as "a|b" strings, and both orders are looked up, so one entry covers either
    // order.
    static const QSet<QString> pairs = {
        "StaticTextSep|ListBoxMessages", "StaticTextSep|TxtAreaSource",   "StaticTextSep|BevButtTouchEsp",
        "StaticTextSep|CanvPtitRond",    "CanvPtitRond|BevButtTouchEsp", "LabPopArwRelever|PushButtRelever"};
    return pairs.contains(a + "|" + b) || pairs.contains(b + "|" + a);
}

class WinMainLayoutTest : public ::testing::Test, public mainwindowtest::WinMainFixture {
protected:
    // Looks a control up by object name and returns nullptr if none exists, which the first test
    // asserts against.
    QWidget *control(const QString &name) const { return win.findChild<QWidget *>(name); }
};

// The sizes run laid-out, minimum, then laid-out again, so a layout that fails to recover after
// shrinking is caught. Each visible, non-empty control other than the tab panel, which contains
// the rest, must fit in the content rect. It must also overlap no earlier one unless the pair is
// allowed.
TEST_F(WinMainLayoutTest, ControlsStayInsideAndApartAtLaidOutAndMinimumSizes)
{
    for (const QString &name : kControls)
        ASSERT_NE(control(name), nullptr) << name.toStdString();
    for (QSize size : {kLaidOutSize, kMinimumSize, kLaidOutSize}) {
        win.setContentSize(size);
        QApplication::processEvents();
        // The window must accept the minimum size exactly, or the checks below would run at
        // another size.
        ASSERT_EQ(win.contentSize(), size);
        for (int page : {WinMain::kPageMessages, WinMain::kPageFiltres}) {
            win.control<TabPanel>("TabPanelMessFiltr")->setCurrentIndex(page);
            QApplication::processEvents();
            const std::string where =
                std::to_string(size.width()) + "x" + std::to_string(size.height()) + " page " + std::to_string(page);
            QList<std::pair<QString, QRect>> shown;
            for (const QString &name : kControls) {
                QWidget *w = control(name);
                const QRect r = shownRect(w);
                // Hidden or zero-sized controls draw nothing, and the tab panel contains every
                // other control, so all of these are left out.
                if (!w->isVisible() || r.isEmpty() || name == "TabPanelMessFiltr")
                    continue;
                EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(r)) << name.toStdString() << " at " << where;
                for (const auto &[other, otherRect] : std::as_const(shown)) {
                    EXPECT_TRUE(!r.intersects(otherRect) || overlapAllowed(name, other))
                        << name.toStdString() << " over " << other.toStdString() << " at " << where;
                }
                shown.append({name, r});
            }
            // Nor any part Qt makes of them (tab bar, scroll bars, headers).
            EXPECT_EQ(testsupport::controlsOutside(&win), QStringList()) << where;
            // Each page shows its own controls only.
            for (const auto &[name, r] : std::as_const(shown)) {
                // A negative page means the control sits outside the tab pages and may show on
                // both.
                const int on = win.pageOf(control(name));
                EXPECT_TRUE(on < 0 || on == page) << name.toStdString() << " at " << where;
            }
        }
    }
}

// Right- and bottom-anchored controls move by the size difference: from laid-out to minimum,
// PushButtTouchV goes from (607, 597) to (307, 237), 300 left and 360 up. Each rect is checked
// twice, through windowRect and by mapping the widget's origin to the central widget, so the two
// must agree.
TEST_F(WinMainLayoutTest, PlacesFollowTheAnchors)
{
    struct Case {
        QSize size;
        const char *name;
        QRect rect;
    };
    const Case cases[] = {
        {kLaidOutSize, "TabPanelMessFiltr", {9, 4, 782, 620}},
        {kLaidOutSize, "ListBoxMessages", {22, 40, 756, 215}},
        {kLaidOutSize, "TxtAreaSource", {22, 266, 756, 326}},
        {kLaidOutSize, "PushButtTouchV", {607, 597, 26, 20}},
        {kLaidOutSize, "CanvPtitRond", {12, 268, 10, 10}},
        {kLaidOutSize, "ListBoxMotsBloquer", {29, 60, 212, 520}},
        {kLaidOutSize, "CheckBoxAutoPurg", {580, 580, 190, 20}},
        {kLaidOutSize, "PushButtRelever", {635, 632, 90, 20}},
        {kLaidOutSize, "LabPopArwRelever", {716, 641, 8, 12}},
        {kMinimumSize, "TabPanelMessFiltr", {9, 4, 482, 260}},
        {kMinimumSize, "Infos", {76, 272, 125, 20}},
        {kMinimumSize, "ProgWheelCpte", {210, 274, 16, 16}},
        {kMinimumSize, "PushButtPurger", {238, 272, 85, 20}},
        {kMinimumSize, "PushButtRelever", {335, 272, 90, 20}},
        {kMinimumSize, "LabPopArwRelever", {416, 281, 8, 12}},
        {kMinimumSize, "SegButtAffLog", {429, 271, 24, 24}},
        {kMinimumSize, "SegButtConnect", {458, 271, 24, 24}},
        {kMinimumSize, "SegButtDetails", {15, 271, 24, 24}},
        {kMinimumSize, "SegButtCpteMess", {44, 271, 24, 24}},
        // The splitter comes up to the window's height less 160, with the
        // list, the pane and the dot.
        {kMinimumSize, "StaticTextSep", {20, 140, 460, 20}},
        {kMinimumSize, "ListBoxMessages", {22, 40, 456, 106}},
        {kMinimumSize, "TxtAreaSource", {22, 157, 456, 75}},
        {kMinimumSize, "BevButtTouchEsp", {12, 159, 10, 10}},
        {kMinimumSize, "CanvPtitRond", {12, 159, 10, 10}},
        {kMinimumSize, "PushButtTouchV", {307, 237, 26, 20}},
        {kMinimumSize, "PopupTailleTextListes", {88, 236, 60, 20}},
        {kMinimumSize, "StTextCtrlFiltInv", {120, 80, 260, 200}},
    };
    for (const Case &c : cases) {
        win.setContentSize(c.size);
        QApplication::processEvents();
        QWidget *w = control(QString::fromLatin1(c.name));
        EXPECT_EQ(win.windowRect(w), c.rect) << c.name;
        EXPECT_EQ(QRect(w->mapTo(win.centralWidget(), QPoint(0, 0)), w->size()), c.rect) << c.name;
    }
}

// The notice replaces the page when the content is under 700 wide or under 600 high; 699x800 and
// 800x599 each show it, and 700x600 does not. With Control held, a too-small size is instead
// raised to 700x600.
TEST_F(WinMainLayoutTest, FiltresPageGivesWayToItsNoticeWhenSmall)
{
    struct Case {
        QSize size;
        Qt::KeyboardModifiers held;
        bool notice;
        QSize after;
    };
    const Case cases[] = {
        {{699, 800}, Qt::NoModifier, true, {699, 800}},
        {{800, 599}, Qt::NoModifier, true, {800, 599}},
        {{700, 600}, Qt::NoModifier, false, {700, 600}},
        {{500, 300}, Qt::NoModifier, true, {500, 300}},
        {{800, 660}, Qt::NoModifier, false, {800, 660}},
        // With Control held the window takes the smallest size that keeps
        // the page whole.
        {{600, 400}, Qt::ControlModifier, false, {700, 600}},
    };
    win.control<TabPanel>("TabPanelMessFiltr")->setCurrentIndex(WinMain::kPageFiltres);
    for (const Case &c : cases) {
        // win.keyboardState is replaced for every case, so the held keys never leak between cases.
        win.keyboardState = [held = c.held] { return held; };
        win.setContentSize(c.size);
        QApplication::processEvents();
        const std::string where = std::to_string(c.size.width()) + "x" + std::to_string(c.size.height());
        EXPECT_EQ(win.contentSize(), c.after) << where;
        EXPECT_EQ(win.control<QLabel>("StTextCtrlFiltInv")->isVisible(), c.notice) << where;
        for (QWidget *w : {static_cast<QWidget *>(win.control<QListView>("ListBoxMotsBloquer")), static_cast<QWidget *>(win.control<QCheckBox>("CheckBoxAutoPurg")),
                           static_cast<QWidget *>(win.control<QPushButton>("PushButtSelLapp"))})
            EXPECT_EQ(w->isVisible(), !c.notice) << w->objectName().toStdString() << " at " << where;
    }
}

// A separate WinMain over its own state shows the defaults as built, untouched by the fixture's
// window and its opening.
TEST_F(WinMainLayoutTest, InitialStates)
{
    // The window as laid out, before its opening changes anything.
    mainwindowtest::OwnState other;
    mainwindow::WinMain fresh(other.state);
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Quillamorant"));
    EXPECT_EQ(fresh.contentSize(), kLaidOutSize);
    EXPECT_EQ(fresh.centralWidget()->minimumSize(), kMinimumSize);
    EXPECT_EQ(fresh.control<TabPanel>("TabPanelMessFiltr")->currentIndex(), WinMain::kPageMessages);

    struct Case {
        QWidget *w;
        bool enabled;
        bool hidden;
    };
    const Case cases[] = {
        {fresh.control<QPushButton>("PushButtRelever"), true, false},   {fresh.control<QPushButton>("PushButtPurger"), false, false},
        {fresh.control<QLabel>("LabPopArwRelever"), true, false},  {fresh.control<ProgressWheel>("ProgWheelCpte"), true, true},
        {fresh.control<QPushButton>("PushButtTest"), true, true},       {fresh.control<QLabel>("StTextCtrlFiltInv"), true, true},
        {fresh.control<QPushButton>("PushButtRepInApp"), false, false}, {fresh.control<QPushButton>("PushButtRepOutApp"), false, false},
        {fresh.control<QPushButton>("PushButtTouchFd"), true, false},   {fresh.control<QCheckBox>("CheckBoxAutoPurg"), true, false},
        {fresh.control<QTextEdit>("TxtAreaSource"), true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.w->isEnabled(), c.enabled) << c.w->objectName().toStdString();
        // isHidden is used rather than isVisible because the fresh window is never shown; isHidden
        // reflects only an explicit hide.
        EXPECT_EQ(c.w->isHidden(), c.hidden) << c.w->objectName().toStdString();
    }
    EXPECT_FALSE(fresh.control<QTimer>("TimerPtitRond")->isActive());

    // Each toggle starts off, turns on at one click and off at the next, so it is left off
    // afterwards.
    for (QToolButton *t : {fresh.control<QToolButton>("SegButtDetails"), fresh.control<QToolButton>("SegButtCpteMess"), fresh.control<QToolButton>("SegButtAffLog"), fresh.control<QToolButton>("SegButtConnect")}) {
        EXPECT_FALSE(t->isChecked()) << t->objectName().toStdString();
        t->click();
        EXPECT_TRUE(t->isChecked());
        t->click();
        EXPECT_FALSE(t->isChecked());
    }
    EXPECT_EQ(fresh.control<QPushButton>("PushButtRelever")->text(), Localisation::Btn_Relever());
    EXPECT_EQ(fresh.control<QLabel>("Infos")->text(), Localisation::Txt_Deconnecte());
    // The text-size boxes hold 11 and 8 entries. Both start on "11", which the later font checks
    // place at index 2.
    EXPECT_EQ(fresh.control<QComboBox>("PopupTailleTextEdField")->count(), 11);
    EXPECT_EQ(fresh.control<QComboBox>("PopupTailleTextListes")->count(), 8);
    EXPECT_EQ(fresh.control<QComboBox>("PopupTailleTextEdField")->currentText(), QStringLiteral("11"));
    EXPECT_EQ(fresh.control<QComboBox>("PopupTailleTextListes")->currentText(), QStringLiteral("11"));
    EXPECT_EQ(fresh.control<QLineEdit>("EditFieldNbLignCharg")->text(), QStringLiteral("200"));
    EXPECT_EQ(fresh.control<QLineEdit>("EdFieldAutoRelDelai")->text(), QStringLiteral("5"));
    EXPECT_EQ(fresh.control<QLineEdit>("EditFieldLapp")->text(), Localisation::Txt_Attente());
    EXPECT_TRUE(fresh.control<QLineEdit>("EditFieldLapp")->isReadOnly());
    EXPECT_TRUE(fresh.control<QCheckBox>("CheckBoxVerifDest")->isChecked());
    for (QCheckBox *c : {fresh.control<QCheckBox>("CheckBoxAutoRel"), fresh.control<QCheckBox>("CheckBoxAutoPurg"), fresh.control<QCheckBox>("CheckBoxRelApPurge"), fresh.control<QCheckBox>("CheckBoxLappApPurge")})
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_EQ(fresh.control<QListView>("ListBoxMotsBloquer")->model()->rowCount(), 0);
    EXPECT_EQ(fresh.control<QListView>("ListBoxMotsPasser")->model()->rowCount(), 0);

    // The list: 13 titled columns, the first nine with a width.
    QHeaderView *header = fresh.control<MessageListView>("ListBoxMessages")->horizontalHeader();
    ASSERT_EQ(header->count(), 13);
    // The titles come from one tab-separated localised string, one per column in order.
    const QStringList titles = Localisation::Messages_Liste_TitreCol().split(u'\t');
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(other.wm.ListBoxMessages.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles.at(c));
        EXPECT_EQ(fresh.control<MessageListView>("ListBoxMessages")->isColumnHidden(c), c >= 9) << c;
    }
    // Widths as the shown list lays them out.
    const QStringList widths = win.control<MessageListView>("ListBoxMessages")->columnWidths().split(u',');
    EXPECT_EQ(widths.mid(0, 3), (QStringList{"20", "30", "30"}));
    EXPECT_EQ(widths.mid(6), (QStringList{"120", "70", "40", "0", "0", "0", "0"}));
    // Columns 3 to 5 share the rest 1 : 2 : 2.
    const int rest = win.control<MessageListView>("ListBoxMessages")->viewport()->width() - 310;
    EXPECT_NEAR(widths.at(3).toDouble(), rest / 5.0, 1.0);
    EXPECT_NEAR(widths.at(4).toDouble(), 2 * rest / 5.0, 1.0);
    EXPECT_EQ(widths.at(4), widths.at(5));
}

// A toggle that is on is drawn in the selection's colour, unmistakable next
// to one that is off.
TEST_F(WinMainLayoutTest, TogglesShowClearlyWhenOn)
{
    const QColor highlight = win.palette().color(QPalette::Highlight);
    // Gives the fraction of the button's pixels whose red, green and blue differ from the
    // highlight colour by under 30 in total.
    auto share = [&highlight](QToolButton *t) {
        const QImage shot = t->grab().toImage();
        int near = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The comparison's bool adds 1 for each close pixel.
                near += std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
                            + std::abs(c.blue() - highlight.blue())
                        < 30;
            }
        }
        return double(near) / (shot.width() * shot.height());
    };
    for (const char *name : {"SegButtDetails", "SegButtCpteMess", "SegButtAffLog", "SegButtConnect"}) {
        SCOPED_TRACE(name);
        auto *t = win.control<QToolButton>(name);
        t->setChecked(false);
        EXPECT_LT(share(t), 0.05);
        t->setChecked(true);
        EXPECT_GT(share(t), 0.5);
        t->setChecked(false);
    }
}

// Each case sets DrapMenu and the engine's two job flags, then recomputes enabling. The reply
// buttons stay disabled in every case until setReplyActionsAvailable(true).
TEST_F(WinMainLayoutTest, EnablingFollowsTheStateAndReplyButtonsWaitForTheirActions)
{
    addMessage("spam", "spam");
    classifier.CompterMessages(true);
    struct Jobs {
        bool fetchRunning = false;
        bool purgeRunning = false;
    };
    struct Case {
        bool free;
        Jobs jobs;
        bool fetch, purge, markers, fields, autoPurge;
    };
    const Case cases[] = {
        {true, {}, true, true, true, true, false},
        {false, {true, false}, true, false, false, false, false},
        {false, {false, true}, false, true, false, false, false},
        {false, {}, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        Fncts::DrapMenu = c.free;
        engine::EngineState &st = state.engine.state();
        st.BtnReleverMessOn = c.jobs.fetchRunning;
        st.BtnSupprMessOn = c.jobs.purgeRunning;
        state.updateEnabling();
        EXPECT_EQ(win.control<QPushButton>("PushButtRelever")->isEnabled(), c.fetch);
        // The arrow beside the fetch button follows DrapMenu alone, whatever jobs run.
        EXPECT_EQ(win.control<QLabel>("LabPopArwRelever")->isVisible(), c.free);
        EXPECT_EQ(win.control<QPushButton>("PushButtPurger")->isEnabled(), c.purge);
        for (QWidget *w : {static_cast<QWidget *>(win.control<QPushButton>("PushButtTouchV")), static_cast<QWidget *>(win.control<QPushButton>("BevButtTouchEsp")),
                           static_cast<QWidget *>(win.control<QPushButton>("PushButtTtBloquer"))})
            EXPECT_EQ(w->isEnabled(), c.markers) << w->objectName().toStdString();
        for (QWidget *w : {static_cast<QWidget *>(win.control<QTextEdit>("TxtAreaSource")), static_cast<QWidget *>(win.control<QLineEdit>("EditFieldPasser")),
                           static_cast<QWidget *>(win.control<QCheckBox>("CheckBoxAutoRel")), static_cast<QWidget *>(win.control<QPushButton>("PushButtSelLapp"))})
            EXPECT_EQ(w->isEnabled(), c.fields) << w->objectName().toStdString();
        // The fields must keep their look whether enabled or not.
        for (const char *name : {"TxtAreaSource", "EditFieldPasser", "EditFieldBloquer", "EditFieldNbLignCharg"})
            testsupport::expectFieldLook(win.control<QWidget>(name));
        EXPECT_EQ(win.control<QCheckBox>("CheckBoxAutoPurg")->isEnabled(), c.autoPurge);
        EXPECT_FALSE(win.control<QPushButton>("PushButtRepInApp")->isEnabled());
        EXPECT_FALSE(win.control<QPushButton>("PushButtRepOutApp")->isEnabled());
    }
    Fncts::DrapMenu = true;
    state.engine.state().BtnReleverMessOn = false;
    state.engine.state().BtnSupprMessOn = false;
    win.setReplyActionsAvailable(true);
    state.updateEnabling();
    EXPECT_TRUE(win.control<QPushButton>("PushButtRepInApp")->isEnabled());
    EXPECT_TRUE(win.control<QPushButton>("PushButtRepOutApp")->isEnabled());
    // The automatic purge follows the automatic fetch option.
    win.control<QCheckBox>("CheckBoxAutoRel")->setChecked(true);
    EXPECT_TRUE(win.control<QCheckBox>("CheckBoxAutoPurg")->isEnabled());
    win.control<QCheckBox>("CheckBoxAutoPurg")->setChecked(true);
    win.control<QCheckBox>("CheckBoxAutoRel")->setChecked(false);
    EXPECT_FALSE(win.control<QCheckBox>("CheckBoxAutoPurg")->isEnabled());
    EXPECT_TRUE(win.control<QCheckBox>("CheckBoxAutoPurg")->isChecked());
}

// showModel copies model values into the widgets without calling the timer option, even though
// auto-fetch turns on. Text sizes are 9 plus the index: list index 7 gives 16 pixels, field index
// 10 gives 19, and list index 0 gives 9.
TEST_F(WinMainLayoutTest, ShowsTheModelWithoutRunningTheOptions)
{
    int timer = 0;
    state.options.ChgTimerRelAuto = [&timer] { ++timer; };
    wm.CheckBoxAutoRel = true;
    wm.CheckBoxVerifDest = false;
    wm.EdFieldAutoRelDelai = QStringLiteral("17");
    wm.EditFieldNbLignCharg = QStringLiteral("500");
    wm.PopupTailleTextListes = 7;
    wm.PopupTailleTextEdField = 10;
    wm.TabPanelMessFiltr = 1;
    wm.StaticTextSep = 300;
    wm.SegButtDetails = true;
    // The counter stays at zero only if showModel fills the widgets without running the option
    // handlers.
    win.showModel();
    EXPECT_EQ(timer, 0);
    EXPECT_TRUE(win.control<QCheckBox>("CheckBoxAutoRel")->isChecked());
    EXPECT_FALSE(win.control<QCheckBox>("CheckBoxVerifDest")->isChecked());
    EXPECT_EQ(win.control<QLineEdit>("EdFieldAutoRelDelai")->text(), QStringLiteral("17"));
    EXPECT_EQ(win.control<QLineEdit>("EditFieldNbLignCharg")->text(), QStringLiteral("500"));
    EXPECT_EQ(win.control<MessageListView>("ListBoxMessages")->font().pixelSize(), 16);
    EXPECT_EQ(win.control<QListView>("ListBoxMotsPasser")->font().pixelSize(), 16);
    EXPECT_EQ(win.control<QTextEdit>("TxtAreaSource")->font().pixelSize(), 19);
    EXPECT_EQ(win.control<QLineEdit>("EditFieldBloquer")->font().pixelSize(), 19);
    EXPECT_EQ(win.control<TabPanel>("TabPanelMessFiltr")->currentIndex(), 1);
    EXPECT_EQ(win.windowRect(win.control<QLabel>("StaticTextSep")).top(), 300);
    EXPECT_TRUE(win.control<QToolButton>("SegButtDetails")->isChecked());
    // The user's changes reach the model.
    win.control<QToolButton>("SegButtDetails")->click();
    EXPECT_FALSE(wm.SegButtDetails);
    win.control<QComboBox>("PopupTailleTextListes")->setCurrentIndex(0);
    EXPECT_EQ(wm.PopupTailleTextListes, 0);
    EXPECT_EQ(win.control<QListView>("ListBoxMotsBloquer")->font().pixelSize(), 9);
}

// The window as drawn. Under a display, QUILL_SCREENSHOT_DIR=<folder>
// also keeps a picture of each page.
TEST_F(WinMainLayoutTest, ClickedRowShowsItsMessageAndItsDotOnTheMessagesPageOnly)
{
    addMessage("spam", "spam", "Win a prize");
    addMessage("inco", "inco", "Minutes of the meeting");
    addMessage("connu", "connu", "Lunch on Friday?");
    classifier.CompterMessages(true);
    state.updateEnabling();
    selectRows({2});
    win.ListBoxMessages_CellPressed(2, false, {});
    EXPECT_EQ(wm.PtitRond, 2);
    EXPECT_TRUE(win.control<QTextEdit>("TxtAreaSource")->toPlainText().contains(QStringLiteral("Lunch on Friday?")));

    // The reference colour is the centre pixel of the green resource drawn at the canvas's 10x10
    // size.
    const QColor green = Resources::PtitPointVert().pixmap(QSize(10, 10)).toImage().pixelColor(5, 5);
    const QString dir = qEnvironmentVariable("QUILL_SCREENSHOT_DIR");
    for (QSize size : {kLaidOutSize, kMinimumSize}) {
        win.setContentSize(size);
        // The dot moves with the splitter.
        const QPoint dot = shownRect(win.control<DotCanvas>("CanvPtitRond")).topLeft() + QPoint(5, 5);
        for (int page : {WinMain::kPageMessages, WinMain::kPageFiltres}) {
            win.control<TabPanel>("TabPanelMessFiltr")->setCurrentIndex(page);
            QApplication::processEvents();
            const QImage shot = win.centralWidget()->grab().toImage();
            ASSERT_FALSE(shot.isNull());
            EXPECT_EQ(shot.pixelColor(dot) == green, page == WinMain::kPageMessages)
                << "page " << page << " at " << size.width();
            if (!dir.isEmpty())
                win.grab().save(QDir(dir).filePath(QStringLiteral("winmain-%1-page%2.png").arg(size.width()).arg(page)));
        }
    }
}

} // namespace
