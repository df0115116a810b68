// The program's modal windows among its other windows: each belongs to the
// window in front when it opens, and one that was minimised all the same
// comes back in front as soon as a window it blocks is activated.
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

class ModalWindows : public ::testing::Test {
protected:
    void TearDown() override { dialogs::setRunner({}); }

    // Opens a modal dialog through the program's way of showing it; act
    // gets it shown, and ends it.
    static void runModal(const std::function<void(QDialog &)> &act)
    {
        dialogs::setRunner([&act](QDialog &d) {
            d.show();
            act(d);
            d.done(QDialog::Accepted);
        });
        QDialog dialog;
        dialogs::runModal(dialog);
    }

    static QWindow *ownerOf(const QDialog &d) { return d.windowHandle() ? d.windowHandle()->transientParent() : nullptr; }
};

TEST_F(ModalWindows, EachBelongsToTheWindowInFront)
{
    QWidget main;
    QWidget history;
    QWidget tool(&main, Qt::Tool);
    struct Case {
        const char *name;
        QWidget *front;
        QWidget *owner;
    };
    const Case cases[] = {
        {"the main window", &main, &main},
        {"another window", &history, &history},
        {"a tool window: the window it floats above", &tool, &main},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (QWidget *w : {&main, &history, &tool})
            controls::showToFront(w);
        controls::showToFront(c.front);
        QWindow *owner = nullptr;
        runModal([&owner](QDialog &d) { owner = ownerOf(d); });
        ASSERT_NE(c.owner->windowHandle(), nullptr);
        EXPECT_EQ(owner, c.owner->windowHandle());
    }
    for (QWidget *w : {&tool, &main, &history})
        w->hide();
    bool ran = false;
    QWindow *owner = nullptr;
    runModal([&](QDialog &d) {
        ran = true;
        owner = ownerOf(d);
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(owner, nullptr) << "no window shown: none to belong to";
}

TEST_F(ModalWindows, AMinimisedOneComesBackWhenAWindowItBlocksIsActivated)
{
    QWidget main;
    controls::showToFront(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    bool back = false;
    bool active = false;
    runModal([&](QDialog &d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.setWindowState(d.windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(QTest::qWaitFor([&d] { return d.isMinimized(); }));
        // The user clicks the main window, which the dialog blocks.
        main.activateWindow();
        back = QTest::qWaitFor([&d] { return !d.isMinimized(); });
        active = QTest::qWaitForWindowActive(&d);
    });
    EXPECT_TRUE(back);
    EXPECT_TRUE(active);
}

} // namespace
