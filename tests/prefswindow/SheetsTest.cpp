// The preferences window's three sheets, shown through the modal runner as
// the window shows them: Esc cancels the name and reorder sheets and does
// nothing in the SMTP sheet; what each hands back.
#include "prefswindow/ui/WinNomCpte.h"
#include "prefswindow/ui/WinReordCpte.h"
#include "prefswindow/ui/WinSMTP.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/FieldLook.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <gmock/gmock.h>

#include <functional>

namespace {

// Sends a single key press with no matching release. sendEvent delivers it synchronously, so the
// sheet has handled the Esc before the call returns and the next check can run.
void pressEsc(QWidget *target)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// Finds a control by object name anywhere under the sheet. When the name is missing, it records a
// non-fatal failure that carries the name and returns null.
template <class W>
W *child(QDialog &d, const char *name)
{
    W *w = d.findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// While it lives, each sheet shown is handed to act.
class SheetRunner {
public:
    // Installs a dialog runner through dialogs::setRunner for the lifetime of this object. Every
    // sheet that runner receives is shown and then handed to act. In these tests, act ends each
    // sheet with a button or Esc.
    explicit SheetRunner(std::function<void(QDialog &)> act)
    {
        dialogs::setRunner([act = std::move(act)](QDialog &d) {
            // The sheet is shown before act runs, so isVisible checks and the key events it sends
            // go to a visible window.
            d.show();
            act(d);
        });
    }
    // Resets the runner to empty. The lambdas in these tests capture loop locals such as caption
    // and c by reference, so a runner left installed after its iteration would point at dead
    // objects.
    ~SheetRunner() { dialogs::setRunner({}); }
};

TEST(NameSheet, AnswersByButtonAndEsc)
{
    struct Case {
        const char *name;
        std::function<void(QDialog &)> act;
        QString answer;
    };
    const Case cases[] = {
        {"Ok with the proposed name", [](QDialog &d) { child<QPushButton>(d, "PushButtonOk")->click(); },
         QStringLiteral("Nouveau Compte 2")},
        {"a typed name, cleaned, blanks kept",
         [](QDialog &d) {
             // The typed name is five characters, " Work", plus a tab, a control character and 50
             // x's. The tab and the control character are removed, the leading blank stays, and
             // the result is cut to 40 characters: 5 + 35 x's.
             child<QLineEdit>(d, "EditFieldUserCpte")->setText(QStringLiteral(" Work\t\x01") + QString(50, u'x'));
             child<QPushButton>(d, "PushButtonOk")->click();
         },
         QStringLiteral(" Work") + QString(35, u'x')},
        {"Annuler", [](QDialog &d) { child<QPushButton>(d, "PushButtonAnnul")->click(); }, QString()},
        {"Esc", [](QDialog &d) { pressEsc(&d); }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString caption;
        // caption records the Ok button's text, which the test expects to be Ask's second
        // argument. The runner is rebuilt for each case.
        SheetRunner runner([&](QDialog &d) {
            caption = child<QPushButton>(d, "PushButtonOk")->text();
            c.act(d);
        });
        // Ok with the name unchanged returns the proposed first argument. Annuler and Esc both
        // return a null QString.
        EXPECT_EQ(WinNomCpte::Ask(QStringLiteral("Nouveau Compte 2"), QStringLiteral("Créer Compte"), nullptr), c.answer);
        EXPECT_EQ(caption, QStringLiteral("Créer Compte"));
    }
}

TEST(NameSheet, AnEmptyNameDisablesOk)
{
    testsupport::BeepCounter beeps;
    SheetRunner runner([](QDialog &d) {
        QLineEdit *field = child<QLineEdit>(d, "EditFieldUserCpte");
        QPushButton *ok = child<QPushButton>(d, "PushButtonOk");
        // Clearing the field disables Ok at once, and typing any text enables it again.
        field->clear();
        EXPECT_FALSE(ok->isEnabled());
        field->setText(QStringLiteral("B"));
        EXPECT_TRUE(ok->isEnabled());
        // The window's own close is refused while it waits.
        d.close();
        // The sheet still shows after close(), so only Ok or Annuler can end it here.
        EXPECT_TRUE(d.isVisible());
        ok->click();
    });
    // The answer is the field's final text, "B", not the proposed "A".
    EXPECT_EQ(WinNomCpte::Ask(QStringLiteral("A"), QStringLiteral("Renommer Compte"), nullptr), QStringLiteral("B"));
    // Exactly one beep is counted over the whole exchange with the sheet.
    EXPECT_EQ(beeps.count(), 1);
}

TEST(NameSheet, OkFollowsTheCleanedName)
{
    struct Case {
        const char *pasted;
        QString shown;
        bool ok;
    };
    // Tabs, CR/LF and the control characters 0x01 and 0x1f are removed from a paste. A paste made
    // only of them leaves the field empty and Ok disabled. A lone space is kept and counts as a
    // name.
    const Case cases[] = {
        {"\t", QString(), false},
        {"\r\n", QString(), false},
        {"\x01\t\x1f", QString(), false},
        {"\tB", QStringLiteral("B"), true},
        {" ", QStringLiteral(" "), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted);
        SheetRunner runner([&c](QDialog &d) {
            QLineEdit *field = child<QLineEdit>(d, "EditFieldUserCpte");
            // A paste over the whole proposed name.
            field->selectAll();
            // insert() replaces the whole selection, as a paste would, so the field holds the
            // cleaned text straight away.
            field->insert(QString::fromLatin1(c.pasted));
            EXPECT_EQ(field->text(), c.shown);
            EXPECT_EQ(child<QPushButton>(d, "PushButtonOk")->isEnabled(), c.ok);
            // Each case ends with Annuler. Ask's answer is ignored because only the field and the
            // button state are checked.
            child<QPushButton>(d, "PushButtonAnnul")->click();
        });
        WinNomCpte::Ask(QStringLiteral("Nouveau Compte 2"), QStringLiteral("Créer Compte"), nullptr);
    }
}

TEST(ReorderSheet, AnswersByButtonAndEsc)
{
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    struct Case {
        const char *name;
        std::function<void(QDialog &)> act;
        std::optional<QStringList> answer;
    };
    const Case cases[] = {
        {"a row moved, Ok",
         [](QDialog &d) {
             QListWidget *rows = child<QListWidget>(d, "ListBoxUserCpte");
             // takeItem(2) removes "C", and inserting it at row 0 gives C, A, B. Ok hands back
             // exactly that row order.
             rows->insertItem(0, rows->takeItem(2));
             child<QPushButton>(d, "PushButtonOk")->click();
         },
         QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}},
        {"Annuler", [](QDialog &d) { child<QPushButton>(d, "PushButtonAnnul")->click(); }, std::nullopt},
        {"Esc after a move",
         [](QDialog &d) {
             QListWidget *rows = child<QListWidget>(d, "ListBoxUserCpte");
             rows->insertItem(0, rows->takeItem(2));
             pressEsc(&d);
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SheetRunner runner(c.act);
        EXPECT_EQ(WinReordCpte::Ask(names, nullptr), c.answer);
    }
}

TEST(SmtpSheet, EscDoesNothingAndFermerWritesTheCopyBack)
{
    accounts::SmtpCopy copy;
    copy.WsmtpServer = QStringLiteral("smtp.example.com");
    copy.WsmtpPort = 587;
    copy.WsmtpUserName = QStringLiteral("old");
    copy.WsmtpSignatur = QStringLiteral("--\nAnn");
    SheetRunner runner([](QDialog &d) {
        // The copy leaves WsmtpAuthentif unset. The box starts unchecked here, so the user-name
        // field starts disabled.
        EXPECT_FALSE(child<QLineEdit>(d, "EditFieldUserNameOut")->isEnabled()) << "no authentication yet";
        child<QLineEdit>(d, "EditFieldSMTPserver")->setText(QStringLiteral("mail.example.net"));
        // 99999 is above the largest TCP port, and after Fermer the copy holds the default of 25.
        child<QLineEdit>(d, "EditFieldPortOut")->setText(QStringLiteral("99999"));
        // Esc does not close the sheet, and it does not drop the edits already made: the server
        // name typed before it is still written back.
        pressEsc(&d);
        EXPECT_TRUE(d.isVisible()) << "Esc leaves the sheet open";
        child<QCheckBox>(d, "CheckBoxAuthentif")->click();
        EXPECT_TRUE(child<QLineEdit>(d, "EditFieldUserNameOut")->isEnabled());
        // "§" copies the preferences window's POP3 user and password.
        child<QPushButton>(d, "PushButtIntKey")->click();
        child<QPushButton>(d, "PushButtonFermer")->click();
    });
    // Edit writes the sheet's values into copy, which it takes by reference. The signature was
    // never touched, so it comes back as it went in.
    WinSMTP::Edit(copy, QStringLiteral("popuser"), QStringLiteral("poppass"), false, nullptr);
    EXPECT_EQ(copy.WsmtpServer, QStringLiteral("mail.example.net"));
    EXPECT_EQ(copy.WsmtpPort, 25) << "a port out of range is the default";
    EXPECT_TRUE(copy.WsmtpAuthentif);
    EXPECT_EQ(copy.WsmtpUserName, QStringLiteral("popuser"));
    EXPECT_EQ(copy.WsmtpUserPass, QStringLiteral("poppass"));
    EXPECT_EQ(copy.WsmtpSignatur, QStringLiteral("--\nAnn"));
}

TEST(SmtpSheet, TheSignatureIsKeptAsTyped)
{
    // French punctuation is preceded by no-break spaces; they must reach the
    // sent messages as typed, with the line ends as LF.
    accounts::SmtpCopy copy;
    SheetRunner runner([](QDialog &d) {
        auto *area = child<QPlainTextEdit>(d, "TextAreaSignat");
        QTextCursor cursor = area->textCursor();
        // U+00A0 is a no-break space and U+202F is a narrow no-break space. insertBlock starts a
        // second paragraph, which must come back as a single LF between the two lines.
        cursor.insertText(QString::fromUtf8("Merci\u00a0!"));
        cursor.insertBlock();
        cursor.insertText(QString::fromUtf8("Ann\u202fB"));
        area->setTextCursor(cursor);
        child<QPushButton>(d, "PushButtonFermer")->click();
    });
    WinSMTP::Edit(copy, QString(), QString(), false, nullptr);
    // Both no-break characters must survive unchanged, and the two blocks must be joined by
    // exactly one "\n".
    EXPECT_EQ(copy.WsmtpSignatur, QString::fromUtf8("Merci\u00a0!\nAnn\u202fB"));
}

TEST(SmtpSheet, UserAndPasswordLookDisabledWhileAuthenticationIsOff)
{
    accounts::SmtpCopy copy;
    copy.WsmtpUserName = QStringLiteral("user");
    copy.WsmtpUserPass = QStringLiteral("pass");
    SheetRunner runner([](QDialog &d) {
        // The line edits are collected once. The same set is then checked with authentication off
        // and again after it is switched on.
        const QList<QLineEdit *> fields = d.findChildren<QLineEdit *>();
        ASSERT_FALSE(child<QLineEdit>(d, "EditFieldUserNameOut")->isEnabled());
        ASSERT_FALSE(child<QLineEdit>(d, "EditFieldUserPassOut")->isEnabled());
        for (const QLineEdit *field : fields)
            testsupport::expectFieldLook(field);
        // Clicking the box turns authentication on, which enables the user and password fields.
        // Every field's look is checked again after that.
        child<QCheckBox>(d, "CheckBoxAuthentif")->click();
        ASSERT_TRUE(child<QLineEdit>(d, "EditFieldUserNameOut")->isEnabled());
        for (const QLineEdit *field : fields)
            testsupport::expectFieldLook(field);
        child<QPushButton>(d, "PushButtonFermer")->click();
    });
    WinSMTP::Edit(copy, QString(), QString(), false, nullptr);
}

} // namespace
