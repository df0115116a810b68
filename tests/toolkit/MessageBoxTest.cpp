/*
 * Tests Fncts::MyDialogBox by replacing the dialog runner with a lambda that reads the QMessageBox
 * it is handed, records it in Seen and clicks a button by caption, so most tests need no real
 * event loop. The last two tests instead answer the box from zero-delay timers inside its real
 * modal loop. MyDialogBox changes the globals Fncts::DrapMenu and Fncts::DrapDiagBox, so the
 * fixture saves them in SetUp and restores them in TearDown. Error reports are read from
 * ErrorCapture.
 */
#include "toolkit/ui/MessageBox.h"

#include "support/ErrorCapture.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// What the runner saw of the box while it was up.
struct Seen {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList captions;
    // The defaults differ from what the tests expect (title "unset", hasParent and drapMenu true),
    // so a check passes only if the runner really wrote the field.
    QString title = QStringLiteral("unset");
    bool modal = false;
    bool hasParent = true;
    bool drapDiagBox = false;
    bool drapMenu = true;
};

// Exact text match on the caption as the box holds it, which may be escaped (a "&" is stored
// doubled), so callers must look it up in that form; null when no button matches.
QAbstractButton *buttonCaptioned(QMessageBox &box, const QString &caption)
{
    for (QAbstractButton *b : box.buttons()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests set these globals, and MyDialogBox flips them itself, so they are put back
        // after each test.
        savedMenu_ = Fncts::DrapMenu;
        savedDiag_ = Fncts::DrapDiagBox;
    }
    void TearDown() override
    {
        // The runners installed by the tests capture this or locals, so they must not outlive the
        // test.
        dialogs::setRunner({});
        Fncts::DrapMenu = savedMenu_;
        Fncts::DrapDiagBox = savedDiag_;
    }

    // Answers every box by clicking the button with caption click (none:
    // the box ends without a button) and records what it saw.
    void answerWith(const QString &click)
    {
        // Captures click by value; each call replaces the runner, so inside a loop each case gets
        // its own answer.
        dialogs::setRunner([this, click](QDialog &d) {
            // A reference dynamic_cast throws std::bad_cast if the dialog is not a QMessageBox, so
            // a wrong dialog fails loudly.
            auto &box = dynamic_cast<QMessageBox &>(d);
            seen.text = box.text();
            seen.format = box.textFormat();
            seen.icon = box.icon();
            seen.captions.clear();
            for (QAbstractButton *b : box.buttons())
                seen.captions.append(b->text());
            seen.title = box.windowTitle();
            // Only application modality counts; window modality would record false.
            seen.modal = box.windowModality() == Qt::ApplicationModal;
            seen.hasParent = box.parentWidget() != nullptr;
            // The flags are read while the box is up, which is how the tests see DrapDiagBox set
            // and DrapMenu cleared during display.
            seen.drapDiagBox = Fncts::DrapDiagBox;
            seen.drapMenu = Fncts::DrapMenu;
            // Only a null string ends the box with no button (done(0), answered as 0); an empty
            // but non-null caption would look for a button with empty text.
            if (click.isNull()) {
                box.done(0);
                return;
            }
            QAbstractButton *b = buttonCaptioned(box, click);
            // ASSERT_NE returns from the lambda only: the failure is recorded and the box is left
            // unanswered.
            ASSERT_NE(b, nullptr) << click.toStdString();
            b->click();
        });
    }

    Seen seen;
    testsupport::ErrorCapture errors;

private:
    bool savedMenu_ = false;
    bool savedDiag_ = false;
};

TEST_F(MessageBoxTest, ComposesOnePlainTextFromMessageAndExplanation)
{
    // Message and explanation join with "\n \n"; an empty side drops the separator, and both empty
    // give a single blank. CR LF and lone CR become LF, so "l1\r\nl2\rl3" shows as "l1\nl2\nl3".
    // Markup stays literal because the format is PlainText.
    const struct {
        QString message, explanation, shown;
    } cases[] = {
        {"A", "B", "A\n \nB"},
        {"", "B", "B"},
        {"A", "", "A"},
        {"", "", " "},
        {"  ", "", "  "},
        {"l1\r\nl2\rl3", "e1\r\ne2", "l1\nl2\nl3\n \ne1\ne2"},
        {"<b>not bold</b> &amp;", "", "<b>not bold</b> &amp;"},
    };
    for (const auto &c : cases) {
        answerWith("Ok");
        // The action button answers 1; the box has an empty title, is application-modal and has no
        // parent.
        EXPECT_EQ(Fncts::MyDialogBox(c.message, c.explanation, "Ok", "", "", Fncts::DialogIcon::Information), 1);
        EXPECT_EQ(seen.text, c.shown) << c.message.toStdString() << "|" << c.explanation.toStdString();
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_TRUE(seen.title.isEmpty());
        EXPECT_TRUE(seen.modal);
        EXPECT_FALSE(seen.hasParent);
    }
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(MessageBoxTest, IconKinds)
{
    // Caution maps to Warning and Stop to Critical; None gives no icon.
    const struct {
        Fncts::DialogIcon kind;
        QMessageBox::Icon icon;
    } cases[] = {
        {Fncts::DialogIcon::Information, QMessageBox::Information}, {Fncts::DialogIcon::Caution, QMessageBox::Warning},
        {Fncts::DialogIcon::Question, QMessageBox::Question},       {Fncts::DialogIcon::Stop, QMessageBox::Critical},
        {Fncts::DialogIcon::None, QMessageBox::NoIcon},
    };
    for (const auto &c : cases) {
        answerWith("Ok");
        Fncts::MyDialogBox("m", "", "Ok", "", "", c.kind);
        EXPECT_EQ(seen.icon, c.icon) << int(c.kind);
    }
}

TEST_F(MessageBoxTest, AnswersAndFlags)
{
    // Action answers 1, cancel 2, alternate 3, and a box ended without a button 0. An empty cancel
    // or alternate caption adds no button.
    const struct {
        QString cancel, alternate, click;
        int result;
        QStringList captions;
    } cases[] = {
        {"Annuler", "FAQ", "Lire", 1, {"Lire", "Annuler", "FAQ"}},
        {"Annuler", "FAQ", "Annuler", 2, {"Lire", "Annuler", "FAQ"}},
        {"Annuler", "FAQ", "FAQ", 3, {"Lire", "Annuler", "FAQ"}},
        {"Annuler", "FAQ", QString(), 0, {"Lire", "Annuler", "FAQ"}},
        {"", "", "Lire", 1, {"Lire"}},
        {"", "", QString(), 0, {"Lire"}},
        {"", "FAQ", "FAQ", 3, {"Lire", "FAQ"}},
        {"Annuler", "", "Annuler", 2, {"Lire", "Annuler"}},
    };
    // With DrapMenu true or false beforehand, the box always sees DrapDiagBox true and DrapMenu
    // false, and afterwards DrapMenu is back to its prior value and DrapDiagBox is false.
    for (bool menuBefore : {true, false}) {
        for (const auto &c : cases) {
            Fncts::DrapMenu = menuBefore;
            Fncts::DrapDiagBox = false;
            answerWith(c.click);
            EXPECT_EQ(Fncts::MyDialogBox("m", "", "Lire", c.cancel, c.alternate, Fncts::DialogIcon::Question), c.result);
            // Both lists are sorted so the check ignores the order in which the box lays out its
            // buttons.
            QStringList sorted = seen.captions;
            sorted.sort();
            QStringList expected = c.captions;
            expected.sort();
            EXPECT_EQ(sorted, expected);
            EXPECT_TRUE(seen.drapDiagBox);
            EXPECT_FALSE(seen.drapMenu);
            EXPECT_EQ(Fncts::DrapMenu, menuBefore);
            EXPECT_FALSE(Fncts::DrapDiagBox);
        }
    }
}

TEST_F(MessageBoxTest, CaptionsAreShownAsTheyStand)
{
    // A single "&" would be taken by Qt as a shortcut mark, so the caption is stored doubled and
    // shows a literal ampersand.
    answerWith("Envoyer && fermer");
    EXPECT_EQ(Fncts::MyDialogBox("m", "", "Envoyer & fermer", "", "", Fncts::DialogIcon::Information), 1);
    EXPECT_EQ(seen.captions, QStringList{"Envoyer && fermer"});
}

TEST_F(MessageBoxTest, EmptyActionCaptionIsReportedAndTheDefaultButtonStillAnswersOne)
{
    // With an empty action caption, the box still has two buttons, the standard Ok and "Annuler".
    // The error is already captured when the runner runs, and Ok still answers 1.
    dialogs::setRunner([this](QDialog &d) {
        auto &box = dynamic_cast<QMessageBox &>(d);
        ASSERT_EQ(box.buttons().size(), 2);
        // Reported before the box is shown.
        EXPECT_EQ(errors.texts.size(), 1);
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(Fncts::MyDialogBox("m", "", "", "Annuler", "", Fncts::DialogIcon::Caution), 1);
    EXPECT_EQ(errors.texts, QStringList{"Error !\nPlease contact the authors.\nMy DialogBox, BtnAct = ''"});
}

TEST_F(MessageBoxTest, FlagsComeBackWhenTheDialogThrows)
{
    Fncts::DrapMenu = true;
    // The runner throws, yet the flags must be back afterwards, so the restore has to happen
    // during unwinding too.
    dialogs::setRunner([](QDialog &) { throw std::runtime_error("dialog failed"); });
    EXPECT_THROW(Fncts::MyDialogBox("m", "", "Ok", "", "", Fncts::DialogIcon::Information), std::runtime_error);
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_FALSE(Fncts::DrapDiagBox);
}

TEST_F(MessageBoxTest, HiddenParentIsShownBeforeTheBoxAndStaysShown)
{
    // A hidden parent is shown before the box runs and stays shown, while the box itself is still
    // created without a parent widget.
    QWidget parent;
    parent.setWindowTitle("parent");
    bool visibleDuring = false;
    dialogs::setRunner([&](QDialog &d) {
        visibleDuring = parent.isVisible();
        EXPECT_EQ(d.parentWidget(), nullptr);
        dynamic_cast<QMessageBox &>(d).buttons().first()->click();
    });
    EXPECT_EQ(Fncts::MyDialogBox("m", "", "Ok", "", "", Fncts::DialogIcon::Information, &parent), 1);
    EXPECT_TRUE(visibleDuring);
    EXPECT_TRUE(parent.isVisible());
}

TEST_F(MessageBoxTest, AnswersTheLogicLayersThroughThePort)
{
    // The current handler is saved and cleared so that AskDialogBox answers through the port
    // installed next. It is restored right after the call, before any expectation can fail.
    const Fncts::DialogBoxHandler previous = Fncts::setDialogBoxHandler({});
    dialogs::installDialogBoxPort();
    answerWith("FAQ");
    // Fields are message, explanation, action, cancel, alternate and icon; clicking the alternate
    // "FAQ" gives 3.
    const int answer = Fncts::AskDialogBox({"Erreur", "Détail", "Lire", "Fermer", "FAQ", Fncts::DialogIcon::Stop});
    Fncts::setDialogBoxHandler(previous);
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(seen.text, "Erreur\n \nDétail");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.captions.size(), 3);
}

// The real event loop of the box, answered from timers, with a second box
// opened while the first is up (as a socket event can do).
TEST_F(MessageBoxTest, NestedBoxesInTheRealEventLoop)
{
    // Set before the outer box so the end of the test can check that it comes back true once both
    // boxes are done.
    Fncts::DrapMenu = true;
    int inner = -1;
    bool outerStillUp = false;
    bool diagAfterInner = true;
    bool menuAfterInner = true;
    bool diagInsideInner = false;
    QTimer::singleShot(0, [&] {
        // The timer fires only once the outer box's modal loop is running, so the active modal
        // widget is that box.
        auto *outer = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(outer, nullptr);
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box, outer);
            diagInsideInner = Fncts::DrapDiagBox;
            buttonCaptioned(*box, "Non")->click();
        });
        // This call blocks in the inner box's own loop, where the nested timer clicks "Non"
        // (cancel, 2). The outer box stays visible, but both flags are already false when the call
        // returns.
        inner = Fncts::MyDialogBox("inner", "", "Oui", "Non", "", Fncts::DialogIcon::Question);
        outerStillUp = outer->isVisible();
        diagAfterInner = Fncts::DrapDiagBox;
        menuAfterInner = Fncts::DrapMenu;
        buttonCaptioned(*outer, "Autre")->click();
    });
    const int outerResult = Fncts::MyDialogBox("outer", "", "Ok", "", "Autre", Fncts::DialogIcon::Information);
    EXPECT_EQ(inner, 2);
    EXPECT_TRUE(diagInsideInner);
    EXPECT_TRUE(outerStillUp);
    // A plain flag, not a count: the inner box cleared it.
    EXPECT_FALSE(diagAfterInner);
    EXPECT_FALSE(menuAfterInner);
    EXPECT_EQ(outerResult, 3);
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_FALSE(Fncts::DrapDiagBox);
}

TEST_F(MessageBoxTest, RejectedInTheRealEventLoopAnswersZero)
{
    // A rejected box answers 0 even though it has a cancel button, and DrapDiagBox is cleared
    // afterwards.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->reject();
    });
    EXPECT_EQ(Fncts::MyDialogBox("m", "", "Ok", "Annuler", "", Fncts::DialogIcon::Information), 0);
    EXPECT_FALSE(Fncts::DrapDiagBox);
}

} // namespace
