// The About window: its texts, links, closes, tooltips and logo.
#include "app/ui/WinInfos.h"

#include "app/UpdateCheck.h"
#include "FakeDesktop.h"
#include "support/BeepCounter.h"
#include "support/VirtualClock.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/WindowPlaces.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The addresses every window here is built with. The Web and Email labels must show the first two
// exactly, and the link tests expect the web address and the vendor site to be what the Web label
// and the logo open.
const WinInfos::Addresses kAddresses{QStringLiteral("https://maker.test/quill"), QStringLiteral("team+about@maker.test"),
                                     QStringLiteral("https://vendor.test/")};

// Sends a left-button mouse event straight to control at a point in its own coordinates. A press
// reports the left button held, while a release reports no buttons held, as after a real release.
void mouse(QWidget *control, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &event);
}

// Puts Fncts::DrapMenu and Fncts::AffHelpTag back after each test, since tests here set them, and
// runs every test under a ScopedVirtualClock.
class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the test body, so TearDown restores both program-wide flags even when an
        // expectation fails midway.
        saved_ = {Fncts::DrapMenu, Fncts::AffHelpTag};
    }
    void TearDown() override
    {
        Fncts::DrapMenu = saved_.first;
        Fncts::AffHelpTag = saved_.second;
    }

    testsupport::ScopedVirtualClock clock_;

private:
    std::pair<bool, bool> saved_;
};

TEST_F(AboutWindow, ShowsTheProgramAndItsBuild)
{
    WinInfos window(kAddresses);
    EXPECT_EQ(window.windowTitle(), Localisation::Menu_AppleApropos());
    EXPECT_EQ(window.size(), QSize(430, 480));
    EXPECT_EQ(window.StaticTextVersion->text(), QStringLiteral("v.3.2.9"));
    EXPECT_EQ(window.StTextCopRight->text(), AppBuild::LongVersion() + Localisation::Infos_StTextCopRight());
    EXPECT_TRUE(window.TexteInfo->toPlainText().startsWith(Localisation::Infos_Texte()));
    EXPECT_EQ(window.StaticTextNomProg->text(), QStringLiteral("Quillamorant"));
    EXPECT_EQ(window.Web2->text(), kAddresses.web);
    EXPECT_EQ(window.Email2->text(), kAddresses.email);
    // Every label must use plain text, so no address, version or name can be read as rich text.
    for (const QLabel *label : window.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    // The compile type and the build stamp are joined with non-breaking spaces (U+00A0) inside the
    // date and time.
    EXPECT_EQ(WinInfos::buildText(), Fncts::TypeCompil() + QStringLiteral(" - 2024-04-19\u00A017:20\u00A0CET"));
    EXPECT_EQ(WinInfos::mailSubject(),
              QStringLiteral("A propos de Quillamorant v.3.2.9 ") + Fncts::TypeCompil()
                  + QStringLiteral(" - 2024-04-19\u00A017:20\u00A0CET"));
    // Closed with FermeFentr because a plain close() is refused, as OnlyOkCloses shows.
    window.FermeFentr();
}

TEST_F(AboutWindow, LinksOpenOnAReleaseOverThem)
{
    // The subject is percent-encoded as UTF-8, so each non-breaking space becomes %C2%A0 and the
    // colon %3A, as the two checks below show.
    const QString subject = QString::fromLatin1(QUrl::toPercentEncoding(WinInfos::mailSubject()));
    // The plus and at signs of the address are percent-encoded too, as %2B and %40.
    const QString mail = QStringLiteral("mailto:team%2Babout%40maker.test?Subject=") + subject;
    EXPECT_TRUE(subject.contains(QStringLiteral("A%20propos%20de%20Quillamorant%20v.3.2.9%20")));
    EXPECT_TRUE(subject.endsWith(QStringLiteral("2024-04-19%C2%A017%3A20%C2%A0CET")));

    WinInfos window(kAddresses);
    window.show();
    // Each link pairs its control, the press flag the window keeps for it, and the address its
    // click must open.
    struct Link {
        QWidget *control;
        bool *flag;
        QString opens;
    } const links[] = {
        {window.Web2, &window.OnWeb2, kAddresses.web},
        {window.Email2, &window.OnEmail2, mail},
        {window.CanvDevLogo, &window.OnDevLogo, kAddresses.vendorSite},
    };
    for (const Link &link : links) {
        const int w = link.control->width();
        const int h = link.control->height();
        // A link opens only after a press on the control, and only on a release within 0..width
        // and 0..height inclusive. For a control 100 wide, a release at x = 100 opens the link,
        // while x = 101 or x = -1 does not.
        const struct {
            bool pressed;
            QPointF release;
            bool opens;
        } releases[] = {
            {true, {1, 1}, true},
            {true, QPointF(w, h), true}, // the right and bottom edges belong to it
            {true, {-1, 0}, false},
            {true, {0, -1}, false},
            {true, QPointF(w + 1, h / 2), false},
            {false, {1, 1}, false}, // no press began on it
        };
        for (const auto &r : releases) {
            SCOPED_TRACE(link.control->objectName().toStdString() + " released at "
                         + std::to_string(r.release.x()) + "," + std::to_string(r.release.y()));
            // A new desktop for each case, so desktop.opened holds only what this one release
            // opened.
            apptest::FakeDesktop desktop;
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), link.control->mapToGlobal(QPointF(1, 1)));
            QApplication::sendEvent(link.control, &enter);
            EXPECT_EQ(link.control->cursor().shape(), Qt::PointingHandCursor);
            if (r.pressed) {
                mouse(link.control, QEvent::MouseButtonPress, {1, 1});
                // The press sets the control's flag, and the release must clear it whether or not
                // the link opens.
                EXPECT_TRUE(*link.flag);
            }
            mouse(link.control, QEvent::MouseButtonRelease, r.release);
            EXPECT_FALSE(*link.flag);
            EXPECT_EQ(desktop.opened, r.opens ? QStringList{link.opens} : QStringList());
            if (r.pressed) { // the arrow until the pointer leaves and comes back
                EXPECT_EQ(link.control->cursor().shape(), Qt::ArrowCursor);
            }
            // Leaving always restores the arrow, so every case starts from the same cursor.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link.control, &leave);
            EXPECT_EQ(link.control->cursor().shape(), Qt::ArrowCursor);
        }
    }
    window.FermeFentr();
}

TEST_F(AboutWindow, OnlyOkCloses)
{
    // Runs once with DrapMenu false, as during start-up, and once with it true. Showing clears it
    // either way, and Ok gives back the value it had at opening.
    for (const bool interfaceFree : {false, true}) {
        SCOPED_TRACE(interfaceFree ? "opened with the interface free" : "opened during start-up");
        testsupport::BeepCounter beeps;
        Fncts::DrapMenu = interfaceFree;
        WinInfos window(kAddresses);
        window.show();
        EXPECT_FALSE(Fncts::DrapMenu);

        // Escape is swallowed: the window stays open and no beep sounds.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &escape);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(beeps.count(), 0);
        window.close(); // the system's close, or the quit
        EXPECT_TRUE(window.isVisible());
        // A refused close beeps exactly once.
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_FALSE(Fncts::DrapMenu);

        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter); // Ok is the default button
        EXPECT_FALSE(window.isVisible());
        // Ok restores DrapMenu to its value before showing and adds no beep.
        EXPECT_EQ(Fncts::DrapMenu, interfaceFree);
        EXPECT_EQ(beeps.count(), 1);
    }
}

TEST_F(AboutWindow, VersionTooltipFollowsTheSwitchAtEveryShowing)
{
    // The order false, true, false makes a window built after a tooltip-on one drop the tooltip
    // again. This shows that the switch is read at each showing.
    for (const bool shown : {false, true, false}) {
        SCOPED_TRACE(shown ? "tooltips on" : "tooltips off");
        Fncts::AffHelpTag = shown;
        WinInfos window(kAddresses);
        EXPECT_EQ(window.StaticTextVersion->toolTip(), shown ? WinInfos::buildText() : QString());
        window.FermeFentr();
    }
}

TEST_F(AboutWindow, LogoFollowsTheDarkMode)
{
    // The application palette is saved and put back at the end, so later tests see the original.
    const QPalette saved = QApplication::palette();
    for (const bool dark : {true, false}) {
        QPalette palette = saved;
        // darkMode judges by the Window colour: 30,30,30 must count as dark and 240,240,240 as
        // light.
        palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
        QApplication::setPalette(palette);
        EXPECT_EQ(WinInfos::darkMode(), dark);
        const QIcon expected = dark ? Resources::Zelq_Logo_Dm() : Resources::Zelq_Logo_Lm();
        ASSERT_FALSE(expected.isNull());
        // Equal cache keys mean devLogoPicture returns an icon sharing the resource icon's data.
        EXPECT_EQ(WinInfos::devLogoPicture().cacheKey(), expected.cacheKey());
    }
    QApplication::setPalette(saved);
}

// The window opens centred over the window in front; at start-up none is
// active yet, and it opens over the main window.
TEST_F(AboutWindow, OpensCentredOverTheWindowInFront)
{
    QWidget main;
    // Shown without taking activation, so in the first case no window is active.
    main.setAttribute(Qt::WA_ShowWithoutActivating);
    main.setGeometry(40, 40, 700, 500);
    QWidget other;
    other.setGeometry(300, 250, 300, 200);
    struct Case {
        const char *name;
        QWidget *active;
        QWidget *over;
    };
    for (const Case &c : {Case{"no window active", nullptr, &main}, Case{"another window active", &other, &other}}) {
        SCOPED_TRACE(c.name);
        main.show();
        if (c.active) {
            c.active->show();
            QApplication::setActiveWindow(c.active);
        }
        ASSERT_EQ(QApplication::activeWindow(), c.active);
        QPoint centre;
        // The runner takes the place of the modal run. It records the dialog's centre at that
        // moment and closes it at once. The previous runner is put back right after.
        const dialogs::Runner previous = dialogs::setRunner([&centre](QDialog &dialog) {
            centre = dialog.geometry().center();
            static_cast<WinInfos &>(dialog).FermeFentr();
        });
        WinInfos::ShowModal(kAddresses, &main);
        dialogs::setRunner(previous);
        // A one-pixel difference is allowed for the rounding of the two centres.
        EXPECT_LE((centre - c.over->geometry().center()).manhattanLength(), 1);
        other.hide();
    }

    // In front near the screen's lower right corner: the window stays whole
    // on the screen.
    const QRect screen = Fncts::mainScreenArea();
    // Placed so that centring over it would push the About window past the right and bottom edges.
    // The placed window must still lie wholly inside the main screen area.
    other.setGeometry(screen.right() - 100, screen.bottom() - 100, 300, 200);
    other.show();
    QApplication::setActiveWindow(&other);
    QRect placed;
    const dialogs::Runner previous = dialogs::setRunner([&placed](QDialog &dialog) {
        placed = dialog.geometry();
        static_cast<WinInfos &>(dialog).FermeFentr();
    });
    WinInfos::ShowModal(kAddresses, &main);
    dialogs::setRunner(previous);
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
}

} // namespace
