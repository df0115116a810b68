// The preferences window's options without the window: what the opening
// loads, what Ok applies (and when it applies nothing), and the closing's
// counter window, data-folder move and save.
#include "FakePrefsHost.h"
#include "accounts/FieldCleaning.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"

#include <gmock/gmock.h>

namespace {

using namespace prefswindow;
using prefstest::FakePrefsHost;

// The block's view does not matter here: the options never show through it.
struct QuietView : accounts::AccountView {
    void showField(accounts::Field, const QString &) override {}
    void showBox(accounts::Box, bool) override {}
    void enableTypeField(bool) override {}
    void showPopupRows(const QStringList &) override {}
    void showPopupRow(int) override {}
    void focusCanvas() override {}
    QString askAccountName(const QString &, const QString &) override { return {}; }
    std::optional<QStringList> askAccountOrder(const QStringList &) override { return std::nullopt; }
    void editSmtp(accounts::SmtpCopy &, const QString &, const QString &) override {}
    Qt::KeyboardModifiers keyboardState() const override { return {}; }
};

// Each test starts with one account, "A" with user "a", open in the block. TearDown gives the
// three Fncts globals these tests change fixed values again.
class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.wm.accounts = {prefstest::account(QStringLiteral("A"), QStringLiteral("a"))};
        block.open();
    }
    void TearDown() override
    {
        Fncts::AffHelpTag = true;
        Fncts::DossierPref = platform::FileItem();
        Fncts::DrapMenu = false;
    }

    FakePrefsHost host;
    QuietView view;
    // `block` keeps references to host.wm.accounts and to `view`, so it is declared after both.
    accounts::AccountBlock block{host.wm.accounts, view};
};

TEST(SortDirection, TheButtonSwapsItsTwoCaptions)
{
    EXPECT_EQ(sortDirCaption(true), QStringLiteral("∧"));
    EXPECT_EQ(sortDirCaption(false), QStringLiteral("∨"));
    EXPECT_EQ(PushButtLBsortDir_Pressed(QStringLiteral("∧")), QStringLiteral("∨"));
    EXPECT_EQ(PushButtLBsortDir_Pressed(QStringLiteral("∨")), QStringLiteral("∧"));
    // An unknown caption comes back unchanged and is reported once as a program error.
    testsupport::ErrorCapture errors;
    EXPECT_EQ(PushButtLBsortDir_Pressed(QStringLiteral("?")), QStringLiteral("?"));
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_THAT(errors.texts[0].toStdString(), testing::HasSubstr("PushButtLBsortDir = ?"));
}

TEST_F(Options, OkAppliesWhatTheOpeningLoadedChanged)
{
    host.app.MotsGras = true;
    host.app.AppPassW = QStringLiteral("launch");
    host.app.WinCptMessGlobal = true;
    host.wm.LBmessSortCol = 4;
    host.wm.LBmessSortDirAsc = false;
    Fncts::AffHelpTag = true;
    // A .lnk child of the program folder, which loadOptions counts as the portable place.
    Fncts::DossierPref = host.program.child(QStringLiteral("QuillamorantPrefs.lnk"));

    OptionControls c = loadOptions(host);
    EXPECT_TRUE(c.MotsGras);
    EXPECT_EQ(c.AppPassW, QStringLiteral("launch"));
    EXPECT_TRUE(c.MessCpteG);
    EXPECT_EQ(c.TriCol, 4);
    EXPECT_EQ(c.LBsortDir, QStringLiteral("∨"));
    EXPECT_TRUE(c.AffHlpTg);
    EXPECT_EQ(c.Volume, 60);
    EXPECT_TRUE(c.MobPref) << "the portable link counts as the portable place";

    c.MotsGras = false;
    c.QueSiNouvMess = true;
    c.TriCol = 2;
    c.LBsortDir = QStringLiteral("∧");
    c.AffHlpTg = false;
    c.Volume = 15;
    c.AutoUpdt = true;
    // No answers are queued: with no account field edited, Ok must ask nothing.
    testsupport::DialogCapture dialogs;
    EXPECT_TRUE(PushButtonOk_Pressed(block, c, host));

    EXPECT_FALSE(host.app.MotsGras);
    EXPECT_TRUE(host.app.QueSiNouvMess);
    EXPECT_TRUE(host.app.AutoCheckUpdt);
    EXPECT_EQ(host.wm.LBmessSortCol, 2);
    EXPECT_TRUE(host.wm.LBmessSortDirAsc);
    EXPECT_FALSE(Fncts::AffHelpTag);
    // The tooltip refresh and the new volume are the only host calls, and they come in this order.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("tooltips"), QStringLiteral("volume 15")}));
    EXPECT_FALSE(block.DrapCptesChgt) << "the launch password did not change";
    EXPECT_TRUE(dialogs.requests.isEmpty());
}

TEST_F(Options, TheLaunchPasswordCountsLetterCase)
{
    // Letter case counts: "Pw" to "pw" is a change and raises both the accounts flag and the
    // password flag.
    struct Case {
        const char *name;
        QString before, after;
        bool changed;
    } const cases[] = {
        {"same", QStringLiteral("Pw"), QStringLiteral("Pw"), false},
        {"letter case", QStringLiteral("Pw"), QStringLiteral("pw"), true},
        {"removed", QStringLiteral("Pw"), QString(), true},
        {"set", QString(), QStringLiteral("x"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        block.DrapCptesChgt = block.DrapPassChgt = false;
        host.app.AppPassW = c.before;
        OptionControls o = loadOptions(host);
        o.AppPassW = c.after;
        EXPECT_TRUE(PushButtonOk_Pressed(block, o, host));
        EXPECT_EQ(host.app.AppPassW, c.after);
        EXPECT_EQ(block.DrapCptesChgt, c.changed);
        EXPECT_EQ(block.DrapPassChgt, c.changed);
    }
}

TEST_F(Options, ACancelledAccountQuestionAppliesNothing)
{
    // An edited, unsaved password makes Ok ask. Answer 2 cancels, after which no option, host call
    // or account field changes.
    block.fieldEdited(accounts::Field::UserPassIn, QStringLiteral("typed"));
    OptionControls o = loadOptions(host);
    o.MotsGras = !host.app.MotsGras;
    o.Volume = 5;
    testsupport::DialogCapture dialogs({2});
    EXPECT_FALSE(PushButtonOk_Pressed(block, o, host));
    EXPECT_EQ(dialogs.requests.size(), 1);
    EXPECT_NE(host.app.MotsGras, o.MotsGras);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(host.wm.accounts[0].UserPassIn, QStringLiteral("pw-a"));
}

TEST_F(Options, KeepingTheProgramRunningOffShowsAHiddenMainWindow)
{
    // The fields are the old setting, the new setting, whether the main window is visible, and
    // whether it must be shown. Only switching from true to false while the main window is hidden
    // shows it.
    struct Case {
        bool before, after, visible, shown;
    } const cases[] = {
        {true, false, false, true}, {true, false, true, false}, {true, true, false, false}, {false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << c.after << c.visible);
        host.calls.clear();
        host.app.PasQuitQdClose = c.before;
        host.mainVisible = c.visible;
        OptionControls o = loadOptions(host);
        o.PasQuitQdClose = c.after;
        EXPECT_TRUE(PushButtonOk_Pressed(block, o, host));
        EXPECT_EQ(host.calls.contains(QStringLiteral("showMain")), c.shown);
        EXPECT_EQ(host.app.PasQuitQdClose, c.after);
    }
}

TEST_F(Options, TheClosing)
{
    struct Case {
        const char *name;
        bool accountsChanged, passChanged;
        QString dataFolder; // in the program's folder, "" for the per-user folder
        bool portableBox;
        bool moves;
        bool saves;
        int reports;
    };
    // Each row gives the closing's inputs and the host calls expected after the counter call that
    // every row begins with. A ticked box on the .lnk place moves nothing, because the link
    // already counts as portable.
    const Case cases[] = {
        {"nothing changed", false, false, QString(), false, false, false, 0},
        {"accounts changed: saved", true, false, QString(), false, false, true, 0},
        {"a password flag alone is reported, then saved", false, true, QString(), false, false, true, 1},
        {"the box ticked: moved to the program's folder", false, false, QString(), true, true, false, 0},
        {"the box unticked on the portable folder", false, false, QStringLiteral("QuillamorantPrefs"), false, true,
         false, 0},
        {"the box ticked on the portable link", false, false, QStringLiteral("QuillamorantPrefs.lnk"), true, false,
         false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        host.moved.reset();
        host.wm.SegButtCpteMess = true;
        // An empty dataFolder puts the data folder under appData; otherwise it is a child of the
        // program folder.
        Fncts::DossierPref = c.dataFolder.isEmpty() ? host.appData.child(QStringLiteral("fr.Samvik.Quillamorant Datas"))
                                                    : host.program.child(c.dataFolder);
        block.DrapCptesChgt = c.accountsChanged;
        block.DrapPassChgt = c.passChanged;
        OptionControls o = loadOptions(host);
        o.MobPref = c.portableBox;
        o.MessCpteG = true;
        testsupport::ErrorCapture errors;

        // The true passed as DrapMenuTemp must come back in Fncts::DrapMenu.
        closing(o, block, /*DrapMenuTemp=*/true, host);

        QStringList expected{QStringLiteral("counters 1 1 1 1")};
        if (c.moves)
            expected << QStringLiteral("move");
        if (c.saves)
            expected << QStringLiteral("save");
        EXPECT_EQ(host.calls, expected);
        EXPECT_EQ(errors.texts.size(), c.reports);
        // The saved parameters hold a flag text and the two window places that detailsPlace and
        // socketPlace give.
        EXPECT_EQ(host.app.MemParamSauv, (std::array<QString, 3>{QStringLiteral("True"), QStringLiteral("1,2,3,4"),
                                                                 QStringLiteral("5,6,7,8")}));
        EXPECT_TRUE(Fncts::DrapMenu) << "the interface flag given back";
        if (c.moves) {
            ASSERT_TRUE(host.moved.has_value());
            // A ticked box moves the data to the program's folder, an unticked one to the per-user
            // data folder.
            EXPECT_EQ(host.moved->DossPrefDest, c.portableBox ? host.program : host.appData);
        }
    }
}

} // namespace
