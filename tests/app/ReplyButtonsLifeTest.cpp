// The main window's two reply buttons in the running program: "@" hands a
// reply to the user's mail application as a mailto: link, "✎" opens the
// composer (a reply to the selected message, or a new message), each with
// Alt for a reply to all; the composer holds the interface while it is open
// and sends to a real SMTP server (aiosmtpd).
#include "RunningApp.h"
#include "app/FakeDesktop.h"
#include "mainwindow/ui/MessageListView.h"
#include "mainwindow/ui/WinMain.h"
#include "reply/ui/WinMessage.h"
#include "support/Aiosmtpd.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gmock/gmock.h>

namespace {

using enginetest::waitFor;
using testing::ElementsAre;
using testing::IsEmpty;

// What the composer showed when it opened.
struct Shown {
    QString to, cc, bcc, subject, body, account;
    bool drapMenu = true;
};

class ReplyButtonsLife : public apptest::RunningApp {
protected:
    ~ReplyButtonsLife() override { dialogs::setRunner({}); }
    // No internal error on any path.
    void TearDown() override { EXPECT_THAT(errors.texts, IsEmpty()); }

    // One account with its outgoing server at port (plain, no login).
    void writeAccount(quint16 port = 25)
    {
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        App writer;
        writer.Event_Opening();
        writer.settings.WMvisible = true;
        WinMainModel model;
        ParamCpte a;
        a.UserCpte = QStringLiteral("Maison");
        a.UserEmail = QStringLiteral("ann@example.org");
        a.SignaturEm = QStringLiteral("-- \nAnn");
        a.ServerPOP = QStringLiteral("127.0.0.1");
        a.ServerSMTP = QStringLiteral("127.0.0.1");
        a.PortOut = port;
        a.SecureSLout = false;
        a.AuthentifOut = false;
        a.SSLTypeOut = 1;
        a.ModeSMTP = 0;
        model.accounts.append(a);
        lifetest::savePreferences(dataFolder(), writer.settings, model, writer);
    }

    void startWithAccount(quint16 port = 25)
    {
        writeAccount(port);
        start();
        ASSERT_TRUE(started());
        win().keyboardState = [this] { return modifiers; };
    }

    mainwindow::WinMain &win() { return app_->controller().window(); }
    QPushButton *button(const char *name) { return win().control<QPushButton>(name); }
    // A press of a reply button as from the event loop, where the closed
    // composer is deleted once the press has been handled.
    void press(const char *name)
    {
        button(name)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A fetched message from a spammer, its subject trying to add a
    // parameter to the link.
    void addMessage(bool selected)
    {
        WinMainModel &m = app_->controller().model();
        EmailRecord record;
        record.EmailDestA = QStringLiteral("Ann <ann@example.org>");
        record.EmailDestCC = QStringLiteral("carl@example.org");
        m.ListBoxMessages.appendRecord(record);
        const int r = m.ListBoxMessages.addRow();
        m.ListBoxMessages.setCell(r, MsgCol::No, QString::number(r + 1));
        m.ListBoxMessages.setCell(r, MsgCol::Cpte, QStringLiteral("Maison"));
        m.ListBoxMessages.setCell(r, MsgCol::De, QStringLiteral("Bob Spam <bob@spam.example>"));
        m.ListBoxMessages.setCell(r, MsgCol::Objet, QStringLiteral("Win & earn?cc=all@x.org"));
        m.NbTousMess = m.ListBoxMessages.rowCount();
        m.ListBoxMessages.setSelected(r, selected);
        app_->controller().state().updateEnabling();
    }

    // The composer's run: records what it shows, then does act with it
    // (Cancel when none) and waits until it has closed.
    void onComposer(std::function<void(reply::WinMessage &)> act = {})
    {
        dialogs::setRunner([this, act](QDialog &d) {
            auto *w = qobject_cast<reply::WinMessage *>(&d);
            ASSERT_NE(w, nullptr);
            ++composers;
            Shown s;
            s.to = w->findChild<QLineEdit *>(QStringLiteral("EditFieldDestEmail"))->text();
            s.cc = w->findChild<QLineEdit *>(QStringLiteral("EditFieldDestEmCc"))->text();
            s.bcc = w->findChild<QLineEdit *>(QStringLiteral("EditFieldDestEmBcc"))->text();
            s.subject = w->findChild<QLineEdit *>(QStringLiteral("EditFieldObjet"))->text();
            s.body = w->findChild<QTextEdit *>(QStringLiteral("TxtAreaMessage"))->toPlainText();
            s.account = w->findChild<QComboBox *>(QStringLiteral("PopupMenuCompte"))->currentText();
            s.drapMenu = Fncts::DrapMenu;
            shown = s;
            buttonsWhileOpen = button("PushButtRepInApp")->isEnabled()
                               || app_->menuBar().item(menus::Item::Fich_Relever)->isEnabled();
            w->show();
            if (act)
                act(*w);
            else
                w->findChild<QPushButton *>(QStringLiteral("PushButtonCancel"))->click();
            EXPECT_TRUE(waitFor([w] { return !w->isVisible(); }, 15000));
        });
    }

    Qt::KeyboardModifiers modifiers;
    apptest::FakeDesktop desktop;
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
    int composers = 0;
    Shown shown;
    bool buttonsWhileOpen = true;
};

} // namespace

TEST_F(ReplyButtonsLife, MailApplicationLinkFromTheSelectedMessage)
{
    startWithAccount();
    // An empty list: only the composer button can be used.
    EXPECT_FALSE(button("PushButtRepOutApp")->isEnabled());
    EXPECT_TRUE(button("PushButtRepInApp")->isEnabled());

    addMessage(false);
    ASSERT_TRUE(button("PushButtRepOutApp")->isEnabled());
    // No row selected: one beep, no link.
    press("PushButtRepOutApp");
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_THAT(desktop.opened, IsEmpty());

    app_->controller().model().ListBoxMessages.setSelected(0, true);
    const QString link = QStringLiteral("mailto:Bob%20Spam%20%3Cbob%40spam.example%3E"
                                        "?Subject=Re%3A%20Win%20%26%20earn%3Fcc%3Dall%40x.org");
    const QString copies = QStringLiteral("&cc=Ann%20%3Cann%40example.org%3E%20%2C%20carl%40example.org");
    const struct {
        Qt::KeyboardModifiers keys;
        QString opened;
    } cases[] = {
        {Qt::NoModifier, link},
        {Qt::AltModifier, link + copies},
        // Super stands for Alt where the desktop takes Alt with a click.
        {Qt::MetaModifier, link + copies},
        // Ctrl and Alt: still a reply to all (the column widths are the
        // other button's).
        {Qt::ControlModifier | Qt::AltModifier, link + copies},
        {Qt::ControlModifier | Qt::MetaModifier, link + copies},
    };
    for (const auto &c : cases) {
        desktop.opened.clear();
        modifiers = c.keys;
        press("PushButtRepOutApp");
        EXPECT_THAT(desktop.opened, ElementsAre(c.opened)) << int(c.keys);
    }
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(app_->replyState.queue.isEmpty());
}

TEST_F(ReplyButtonsLife, ComposerButtonRepliesOrWritesANewMessage)
{
    startWithAccount();
    onComposer();

    // Not exactly one row: a new message from the first account.
    press("PushButtRepInApp");
    ASSERT_EQ(composers, 1);
    EXPECT_EQ(shown.to, QString());
    EXPECT_EQ(shown.subject, QString());
    EXPECT_EQ(shown.account, QStringLiteral("Maison"));
    EXPECT_EQ(shown.body, QStringLiteral("\n-- \nAnn"));
    // The composer held the interface (the buttons and the menus off), and
    // gave it back when it closed.
    EXPECT_FALSE(shown.drapMenu);
    EXPECT_FALSE(buttonsWhileOpen);
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_TRUE(button("PushButtRepInApp")->isEnabled());
    EXPECT_TRUE(app_->menuBar().item(menus::Item::Fich_Relever)->isEnabled());
    // The closed composer is gone; the next reply makes a new one.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<reply::WinMessage *>(w), nullptr);

    addMessage(true);
    press("PushButtRepInApp");
    ASSERT_EQ(composers, 2);
    EXPECT_EQ(shown.to, QStringLiteral("bob@spam.example"));
    EXPECT_EQ(shown.cc, QString());
    EXPECT_EQ(shown.subject, QStringLiteral("Re: Win & earn?cc=all@x.org"));

    for (const Qt::KeyboardModifiers alternate : {Qt::AltModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(int(alternate));
        modifiers = alternate;
        const int before = composers;
        press("PushButtRepInApp");
        ASSERT_EQ(composers, before + 1);
        EXPECT_EQ(shown.cc, QStringLiteral("ann@example.org , carl@example.org"));
    }
    EXPECT_EQ(shown.bcc, QString());
    EXPECT_TRUE(app_->replyState.queue.isEmpty());
    EXPECT_THAT(desktop.opened, IsEmpty());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(ReplyButtonsLife, CtrlAltOnTheComposerButtonPutsTheColumnsBack)
{
    startWithAccount();
    onComposer();
    auto *list = win().control<mainwindow::MessageListView>("ListBoxMessages");
    const QString laidOut = list->columnWidths();
    list->setColumnWidths(QStringLiteral("60,60,60"));
    ASSERT_NE(list->columnWidths(), laidOut);

    for (const Qt::KeyboardModifiers alternate : {Qt::AltModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(int(alternate));
        list->setColumnWidths(QStringLiteral("60,60,60"));
        modifiers = Qt::ControlModifier | alternate;
        press("PushButtRepInApp");
        EXPECT_EQ(composers, 0);
        EXPECT_EQ(list->columnWidths(), laidOut);
        EXPECT_EQ(app_->controller().model().LargColonnes, win().DefLargeColListMessages);
    }
    EXPECT_EQ(beeps.count(), 0);

    // Ctrl alone opens the composer as without it.
    modifiers = Qt::ControlModifier;
    press("PushButtRepInApp");
    EXPECT_EQ(composers, 1);
}

TEST_F(ReplyButtonsLife, ReplySentToTheServer)
{
    if (!testsupport::Aiosmtpd::available())
        GTEST_SKIP() << "aiosmtpd is not installed";
    testsupport::Aiosmtpd server({});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    startWithAccount(server.port());
    testsupport::DialogCapture boxes;
    addMessage(true);
    onComposer([](reply::WinMessage &w) {
        auto *body = w.findChild<QTextEdit *>(QStringLiteral("TxtAreaMessage"));
        body->setPlainText(QStringLiteral("No, thanks.") + body->toPlainText());
        w.findChild<QPushButton *>(QStringLiteral("PushButtonSend"))->click();
    });

    press("PushButtRepInApp");

    ASSERT_EQ(composers, 1);
    EXPECT_THAT(boxes.requests, IsEmpty());
    ASSERT_EQ(server.messageCount(), 1) << server.log().toStdString();
    const QJsonObject m = server.message(1);
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Re: Win & earn?cc=all@x.org"));
    EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(m.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{QStringLiteral("bob@spam.example")});
    EXPECT_EQ(m.value(QStringLiteral("body")).toString(), QStringLiteral("No, thanks.\n-- \nAnn\n"));
    EXPECT_THAT(sounds_, testing::Contains(QStringLiteral("Mail_Sent_t")));
    EXPECT_TRUE(Fncts::DrapMenu);
    // The composer's place was kept for the next one.
    EXPECT_GE(app_->settings.WinMessC.left(), 0);
}
