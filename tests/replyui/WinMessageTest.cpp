// The composer's window over its logic, offscreen: its layout at the
// design and smallest sizes, the focus order, the keys, the close gate,
// the fields' handlers, the attachment list's gestures and a send.
#include "reply/ui/WinMessage.h"

#include "app/FakeDesktop.h"
#include "reply/ComposerFakes.h"
#include "support/Aiosmtpd.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/FieldLook.h"
#include "support/QtPrinters.h"
#include "support/VirtualScheduler.h"
#include "support/WidgetBounds.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::FileItem;
using reply::WinMessage;
using replytest::FakePorts;
using replytest::FakeSmtpClient;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class WinMessageTest : public testing::Test {
protected:
    WinMessageTest()
    {
        ParamCpte home;
        home.UserCpte = QStringLiteral("Home");
        home.UserEmail = QStringLiteral("ann@x.org");
        home.SignaturEm = QStringLiteral("--\nAnn");
        ParamCpte work;
        work.UserCpte = QStringLiteral("Work");
        work.UserEmail = QStringLiteral("work@x.org");
        work.SignaturEm = QStringLiteral("--\nWork");
        accounts = {home, work};
        Fncts::DrapMenu = true;
    }
    ~WinMessageTest() override
    {
        win.reset();
        Fncts::DrapMenu = false;
    }

    // The window made, and filled as the reply action fills it.
    void open(const reply::ReplyEntry &entry = {QString(), QStringLiteral("bob@x.org"), QString(), QString(),
                                                QStringLiteral("Re: Hi"), QStringLiteral("\n--\nAnn")})
    {
        win = std::make_unique<WinMessage>(ports, accounts, settings, state, [this] {
            auto c = std::make_unique<FakeSmtpClient>();
            client = c.get();
            return c;
        });
        win->composer().selectAccount(0);
        state.queue.append(entry);
        win->composer().UpdtMeFenetr();
    }

    // Shown and active, as the user sees it.
    void showActive()
    {
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }

    template <class W = QWidget> W *control(const char *name) const
    {
        W *w = win->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The window at size, once the window system has applied it.
    void resizeTo(const QSize &size)
    {
        win->resize(size);
        const QDeadlineTimer deadline(2000);
        while (win->size() != size && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(win->size(), size);
    }

    FileItem makeFile(const QString &name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
        return FileItem(dir.filePath(name));
    }

    QStringList hiddenColumn() const
    {
        QStringList out;
        auto *list = control<QTreeWidget>("ListboxPJ");
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            out << list->topLevelItem(r)->text(1);
        return out;
    }

    testsupport::ScopedVirtualScheduler time;
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs;
    apptest::FakeDesktop desktop;
    QTemporaryDir dir;
    AccountTable accounts;
    AppSettings settings;
    reply::ReplyState state;
    FakePorts ports;
    FakeSmtpClient *client = nullptr;
    std::unique_ptr<WinMessage> win;
};

} // namespace

TEST_F(WinMessageTest, LayoutAtDesignAndSmallestSizes)
{
    open();
    showActive();
    struct Place {
        const char *name;
        QRect design;   // 590 x 500
        QRect smallest; // 450 x 360
    };
    // The busy bar stands 3 pixels below its laid-out top, as every
    // progress bar of the program.
    const Place places[] = {
        {"TxtAreaMessage", {19, 153, 550, 240}, {19, 153, 410, 100}},
        {"PushButtonCancel", {378, 460, 90, 20}, {238, 320, 90, 20}},
        {"PushButtonSend", {480, 460, 90, 20}, {340, 320, 90, 20}},
        {"StaticTextDestinat", {20, 37, 80, 20}, {20, 37, 80, 20}},
        {"EditFieldDestEmail", {102, 36, 468, 22}, {102, 36, 328, 22}},
        {"StaticTextObj", {20, 121, 80, 20}, {20, 121, 80, 20}},
        {"EditFieldObjet", {102, 120, 468, 22}, {102, 120, 328, 22}},
        {"ProgBarSend", {20, 463, 346, 16}, {20, 323, 206, 16}},
        {"StaticTextDestCc", {20, 65, 80, 20}, {20, 65, 80, 20}},
        {"EditFieldDestEmCc", {102, 64, 468, 22}, {102, 64, 328, 22}},
        {"StaticTextExped", {20, 9, 80, 20}, {20, 9, 80, 20}},
        {"PopupMenuCompte", {104, 9, 340, 20}, {104, 9, 200, 20}},
        {"CheckBoxExpCc", {510, 9, 60, 20}, {370, 9, 60, 20}},
        {"StaticTextDestBcc", {20, 93, 80, 20}, {20, 93, 80, 20}},
        {"EditFieldDestEmBcc", {102, 92, 468, 22}, {102, 92, 328, 22}},
        {"StaticTextPJ", {20, 404, 25, 20}, {20, 264, 25, 20}},
        {"PushButtSuppPJ", {45, 428, 26, 20}, {45, 288, 26, 20}},
        {"PushButtAddPJ", {45, 404, 26, 20}, {45, 264, 26, 20}},
        {"ListboxPJ", {77, 404, 492, 44}, {77, 264, 352, 44}},
        {"CanvDrag", {20, 428, 20, 20}, {20, 428, 20, 20}},
    };
    EXPECT_EQ(win->size(), QSize(590, 500));
    for (const Place &p : places)
        EXPECT_EQ(control(p.name)->geometry(), p.design) << p.name;
    // Nothing shown lies outside the window, not even in part.
    EXPECT_EQ(testsupport::controlsOutside(win.get()), QStringList());

    resizeTo({450, 360});
    EXPECT_EQ(win->minimumSize(), QSize(450, 360));
    for (const Place &p : places)
        EXPECT_EQ(control(p.name)->geometry(), p.smallest) << p.name;
    EXPECT_EQ(testsupport::controlsOutside(win.get()), QStringList());
    // No two visible controls overlap at the smallest size.
    for (const Place &a : places) {
        for (const Place &b : places) {
            const QWidget *wa = control(a.name), *wb = control(b.name);
            if (wa != wb && wa->isVisible() && wb->isVisible()) {
                EXPECT_FALSE(wa->geometry().intersects(wb->geometry())) << a.name << " / " << b.name;
            }
        }
    }

    // Back to the design size: every control where it was laid out.
    resizeTo({590, 500});
    for (const Place &p : places)
        EXPECT_EQ(control(p.name)->geometry(), p.design) << p.name;
}

TEST_F(WinMessageTest, OpeningShowsTheSettingsAndTheAccounts)
{
    settings.EmCcMoi = true;
    win = std::make_unique<WinMessage>(ports, accounts, settings, state,
                                       [] { return std::make_unique<FakeSmtpClient>(); });
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Envoyer Message"));
    // No close box; minimise and maximise.
    EXPECT_FALSE(win->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(win->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(win->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    auto *popup = control<QComboBox>("PopupMenuCompte");
    ASSERT_EQ(popup->count(), 2);
    EXPECT_EQ(popup->itemText(0), QStringLiteral("Home"));
    EXPECT_EQ(popup->itemText(1), QStringLiteral("Work"));
    EXPECT_EQ(popup->currentIndex(), -1);
    EXPECT_TRUE(control<QCheckBox>("CheckBoxExpCc")->isChecked());
    EXPECT_EQ(control<QCheckBox>("CheckBoxExpCc")->text(), QStringLiteral("Cc : "));
    EXPECT_EQ(control<QPushButton>("PushButtonCancel")->text(), QStringLiteral("Annuler"));
    EXPECT_TRUE(control("ProgBarSend")->isHidden());
    EXPECT_TRUE(control("CanvDrag")->isHidden());
    EXPECT_FALSE(control("CanvDrag")->isEnabled());
    // No attachment: the add button enabled, the remove button not.
    EXPECT_TRUE(control("PushButtAddPJ")->isEnabled());
    EXPECT_FALSE(control("PushButtSuppPJ")->isEnabled());
    EXPECT_FALSE(Fncts::DrapMenu);
}

TEST_F(WinMessageTest, TooltipsFollowTheSwitch)
{
    const bool saved = Fncts::AffHelpTag;
    Fncts::AffHelpTag = false;
    open();
    EXPECT_EQ(control("ListboxPJ")->toolTip(), QString());
    // A later composer with tooltips on shows the list's tooltip again.
    Fncts::AffHelpTag = true;
    open();
    EXPECT_EQ(control("ListboxPJ")->toolTip(),
              QStringLiteral("Alt/Super clic pour afficher l'élément dans le Finder, double-clic pour l'ouvrir"));
    Fncts::AffHelpTag = saved;
}

TEST_F(WinMessageTest, TabGoesThroughTheControlsInTheirOrder)
{
    state.WmessPJ = {makeFile(QStringLiteral("a.txt"))};
    open();
    showActive();
    EXPECT_EQ(QApplication::focusWidget(), control("EditFieldDestEmail"));
    QStringList order;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_THAT(order, ElementsAre("EditFieldDestEmCc", "EditFieldDestEmBcc", "EditFieldObjet", "TxtAreaMessage",
                                   "PopupMenuCompte", "CheckBoxExpCc", "PushButtonCancel", "PushButtonSend",
                                   "PushButtSuppPJ", "PushButtAddPJ", "ListboxPJ", "EditFieldDestEmail"));
    // Tab in the body moved the focus on: the body holds no tab.
    EXPECT_FALSE(control<QTextEdit>("TxtAreaMessage")->toPlainText().contains(u'\t'));
}

TEST_F(WinMessageTest, OnlyTheComposerClosesItself)
{
    settings.WinMessC = QRect(-1, -1, 500, 540);
    open();
    showActive();
    // The system's close is refused with one beep.
    EXPECT_FALSE(win->QDialog::close());
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(Fncts::DrapMenu);

    // Esc presses Cancel: every control disabled, the window gone a tick
    // later with its place and the copy-to-sender box stored.
    control<QCheckBox>("CheckBoxExpCc")->setChecked(true);
    QTest::keyClick(control("EditFieldObjet"), Qt::Key_Escape);
    for (const char *name : {"EditFieldDestEmail", "TxtAreaMessage", "PopupMenuCompte", "PushButtonSend",
                             "PushButtonCancel", "PushButtAddPJ"})
        EXPECT_FALSE(control(name)->isEnabled()) << name;
    // A second Esc while it closes changes nothing.
    QTest::keyClick(win.get(), Qt::Key_Escape);
    const QRect place = win->geometry();
    time.scheduler.advance(100);
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(settings.WinMessC, place);
    EXPECT_TRUE(settings.EmCcMoi);
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(WinMessageTest, ReturnSendsButInTheBody)
{
    open({QString(), QStringLiteral("bob"), QString(), QString(), QStringLiteral("Re: Hi"), QString()});
    showActive();
    QTest::keyClick(control<QLineEdit>("EditFieldObjet"), Qt::Key_Return);
    // Send was pressed: the field check refused the To field.
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].message, QString::fromUtf8("L'adresse email “À : bob” n'est pas valide."));

    auto *body = control<QTextEdit>("TxtAreaMessage");
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("ab"));
    QTest::keyClick(body, Qt::Key_Return);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("ab\n"));
    EXPECT_EQ(dialogs.requests.size(), 1);
}

TEST_F(WinMessageTest, FieldsCleanedAsTypedNotAsFilled)
{
    // Filled from the queue: no cleaning, no beep.
    open({QString(), QStringLiteral("a\tb"), QString(), QString(), QStringLiteral("S"), QStringLiteral("\n--\nAnn")});
    auto *to = control<QLineEdit>("EditFieldDestEmail");
    EXPECT_EQ(to->text(), QStringLiteral("a\tb"));
    EXPECT_EQ(beeps.count(), 0);

    // Typed: the double quote goes, with a beep, and the caret stays after
    // what was typed.
    to->clear();
    QTest::keyClicks(to, QStringLiteral("bo\"b"));
    EXPECT_EQ(to->text(), QStringLiteral("bob"));
    EXPECT_EQ(to->cursorPosition(), 3);
    EXPECT_EQ(beeps.count(), 1);

    // A double quote stays in the subject; the 56th character does not.
    auto *subject = control<QLineEdit>("EditFieldObjet");
    subject->setText(QString(55, u'"'));
    EXPECT_EQ(beeps.count(), 1);
    QTest::keyClick(subject, Qt::Key_A);
    EXPECT_EQ(subject->text(), QString(55, u'"'));
    EXPECT_EQ(beeps.count(), 2);
}

TEST_F(WinMessageTest, ChoosingTheSenderSwapsTheSignature)
{
    open();
    auto *popup = control<QComboBox>("PopupMenuCompte");
    auto *body = control<QTextEdit>("TxtAreaMessage");
    EXPECT_EQ(popup->currentIndex(), 0);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("\n--\nAnn"));
    body->setPlainText(QStringLiteral("Hello\n--\nAnn"));
    popup->setCurrentIndex(1);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Hello\n--\nWork"));
    EXPECT_EQ(body->textCursor().position(), 0);
    EXPECT_EQ(win->composer().TampIndex, 1);
    popup->setCurrentIndex(0);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Hello\n--\nAnn"));
}

TEST_F(WinMessageTest, AttachmentRowsAndGestures)
{
    const FileItem a = makeFile(QStringLiteral("a.txt"));
    const FileItem b = makeFile(QStringLiteral("b.pdf"));
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // The folder is dropped without a word when the window opens.
    state.WmessPJ = {a, FileItem(dir.filePath(QStringLiteral("folder"))), b};
    open();
    showActive();
    auto *list = control<QTreeWidget>("ListboxPJ");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("a.txt"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("b.pdf"));
    EXPECT_THAT(hiddenColumn(), ElementsAre("00", "01"));
    EXPECT_TRUE(list->isColumnHidden(1));
    EXPECT_THAT(dialogs.requests, IsEmpty());
    EXPECT_EQ(beeps.count(), 0);

    // Alt-click (or Super-click) shows the file in the file manager and
    // selects nothing; a plain click selects; a double-click opens the
    // selected row's file.
    QWidget *rows = list->viewport();
    const QPoint first = list->visualItemRect(list->topLevelItem(0)).center();
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    QTest::mouseClick(rows, Qt::LeftButton, Qt::AltModifier, second);
    QTest::mouseClick(rows, Qt::LeftButton, Qt::MetaModifier, first);
    EXPECT_THAT(desktop.shown,
                ElementsAre(QString::fromLatin1(b.url().toEncoded()), QString::fromLatin1(a.url().toEncoded())));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_TRUE(list->topLevelItem(1)->isSelected());
    QTest::mouseDClick(rows, Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_THAT(desktop.opened, ElementsAre(QString::fromLatin1(b.url().toEncoded())));

    // The remove button takes the selected row out.
    QTest::mouseClick(control<QPushButton>("PushButtSuppPJ"), Qt::LeftButton);
    EXPECT_THAT(ports.sounds, ElementsAre("Whit"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("a.txt"));
    EXPECT_EQ(state.WmessPJ, QList<FileItem>{a});
}

TEST_F(WinMessageTest, DropOnTheListWithItsHighlight)
{
    open();
    showActive();
    auto *list = control<QTreeWidget>("ListboxPJ");
    QWidget *canvas = control("CanvDrag");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const FileItem c = makeFile(QStringLiteral("c.png"));
    QMimeData data;
    data.setUrls({c.url(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("folder")))});
    const QPoint at = list->viewport()->rect().center();

    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_EQ(canvas->geometry(), list->geometry());

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(list->viewport(), &leave);
    EXPECT_FALSE(canvas->isVisible());
    EXPECT_EQ(canvas->geometry(), QRect(20, 428, 20, 20));

    QCoreApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    EXPECT_FALSE(canvas->isVisible());
    // The file is attached; the folder is refused with one beep and one
    // message for the whole drop.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("c.png"));
    EXPECT_EQ(beeps.count(), 1);
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].message, QString::fromUtf8("Seuls les fichiers sont acceptés comme pièces jointes."));
}

// What the user types in the body is what the message carries, as another
// mail reader (Python's email package) reads it: the no-break spaces of
// French punctuation stay, and a line break inside a paragraph
// (Shift+Return) is a line end like a new paragraph (Return).
TEST_F(WinMessageTest, TheBodyIsSentAsTyped)
{
    open();
    showActive();
    auto *body = control<QTextEdit>("TxtAreaMessage");
    body->setFocus();
    // One key per character, as a French keyboard types them (keyClicks
    // takes ASCII only).
    const auto type = [body](const char *utf8) {
        for (const QChar c : QString::fromUtf8(utf8))
            QTest::sendKeyEvent(QTest::Click, body, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    type("Bonjour\u00a0! Ça va\u00a0?");
    QTest::keyClick(body, Qt::Key_Return, Qt::ShiftModifier);
    type("Deux\u202fpoints\u00a0:");
    QTest::keyClick(body, Qt::Key_Return);
    type("« fin\u00a0»");
    const QString typed = QString::fromUtf8("Bonjour\u00a0! Ça va\u00a0?\nDeux\u202fpoints\u00a0:\n« fin\u00a0»\n--\nAnn");

    QTest::mouseClick(control<QPushButton>("PushButtonSend"), Qt::LeftButton);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].BodyPlainText(), typed + u'\n');
    QString error;
    const QJsonObject got = testsupport::Aiosmtpd::analyse(client->sent[0].wireBytes(), &error);
    ASSERT_FALSE(got.isEmpty()) << error.toStdString();
    EXPECT_EQ(got["body"].toString(), typed + u'\n');
    EXPECT_TRUE(got["defects"].toArray().isEmpty()) << QJsonDocument(got["defects"].toArray()).toJson().toStdString();
}

TEST_F(WinMessageTest, SendShowsItsStateAndCloses)
{
    open();
    showActive();
    const char *const texts[] = {"EditFieldDestEmail", "EditFieldDestEmCc", "EditFieldDestEmBcc", "EditFieldObjet",
                                 "TxtAreaMessage"};
    for (const char *name : texts)
        testsupport::expectFieldLook(control(name));
    QTest::mouseClick(control<QPushButton>("PushButtonSend"), Qt::LeftButton);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_TRUE(control("ProgBarSend")->isVisible());
    for (const char *name : {"PopupMenuCompte", "CheckBoxExpCc", "EditFieldDestEmail", "EditFieldDestEmCc",
                             "EditFieldDestEmBcc", "EditFieldObjet", "TxtAreaMessage", "PushButtonSend",
                             "PushButtAddPJ", "PushButtSuppPJ"})
        EXPECT_FALSE(control(name)->isEnabled()) << name;
    // Nothing to type in while the message goes: the fields look it.
    for (const char *name : texts)
        testsupport::expectFieldLook(control(name));
    auto *cancel = control<QPushButton>("PushButtonCancel");
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(cancel->text(), QString::fromUtf8("Arrêter"));

    client->messageSent(client->sent[0]);
    client->mailSent();
    time.scheduler.runPending();
    EXPECT_THAT(ports.sounds, ElementsAre("Mail_Sent_t wait"));
    EXPECT_FALSE(control("ProgBarSend")->isVisible());
    EXPECT_FALSE(cancel->isEnabled());
    time.scheduler.advance(200);
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_THAT(dialogs.requests, IsEmpty());
}
