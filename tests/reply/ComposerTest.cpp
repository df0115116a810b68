// The composer's logic over a fake window and a fake SMTP client, in
// virtual time.
#include "reply/Composer.h"

#include "app/FakeDesktop.h"
#include "reply/ComposerFakes.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "support/QtPrinters.h"
#include "support/VirtualScheduler.h"
#include "toolkit/Fncts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::FileItem;
using replytest::Ctl;
using replytest::FakePorts;
using replytest::FakeSmtpClient;
using replytest::FakeView;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class ComposerTest : public testing::Test {
protected:
    ComposerTest()
    {
        ParamCpte home;
        home.UserCpte = QStringLiteral("Home");
        home.UserEmail = QStringLiteral("Ann <ann@x.org>");
        home.SignaturEm = QStringLiteral("--\nAnn");
        home.ServerSMTP = QStringLiteral("smtp.x.org");
        home.PortOut = 587;
        home.SSLTypeOut = 5;
        home.ModeSMTP = 0;
        home.SecureSLout = true;
        home.AuthentifOut = true;
        home.UserNameOut = QStringLiteral("ann");
        home.UserPassOut = QStringLiteral("pw");
        ParamCpte work;
        work.UserCpte = QStringLiteral("Work");
        work.UserEmail = QStringLiteral("work@x.org");
        work.SignaturEm = QStringLiteral("--\r\nWork");
        work.ServerSMTP = QStringLiteral("mail.work.org");
        accounts = {home, work};
        Fncts::DrapMenu = true;
    }
    ~ComposerTest() override { Fncts::DrapMenu = false; }

    // A composer opened with a reply from the first account.
    void open()
    {
        composer = std::make_unique<reply::Composer>(view, ports, accounts, settings, state, [this] {
            auto c = std::make_unique<FakeSmtpClient>();
            client = c.get();
            return c;
        });
        view.composer = composer.get();
        composer->Event_Opening();
        composer->selectAccount(0);
        view.setText(Ctl::EditFieldDestEmail, QStringLiteral("bob@x.org"));
        view.setText(Ctl::EditFieldObjet, QStringLiteral("Hi"));
        view.setText(Ctl::TxtAreaMessage, QStringLiteral("Hello\n--\nAnn"));
    }

    void send()
    {
        composer->PushButtonSend_Pressed();
        ASSERT_TRUE(composer->DrapEnvMail);
        ASSERT_EQ(client->sent.size(), 1);
    }

    // The controls of the editing state, Cancel reading caption.
    void expectEditing(const QString &caption = QStringLiteral("Annuler"))
    {
        EXPECT_FALSE(composer->DrapEnvMail);
        EXPECT_TRUE(view.fieldsEnabled());
        EXPECT_TRUE(view.isEnabled(Ctl::PushButtonCancel));
        EXPECT_EQ(view.cancelCaption, caption);
        EXPECT_FALSE(view.progress);
        EXPECT_THAT(composer->TabDestEmlErr, IsEmpty());
        EXPECT_THAT(composer->TabDestNomErr, IsEmpty());
    }

    FileItem makeFile(const QString &name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
        return FileItem(dir.filePath(name));
    }

    testsupport::ScopedVirtualScheduler time;
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs;
    testsupport::ErrorCapture errors;
    apptest::FakeDesktop desktop;
    QTemporaryDir dir;
    AccountTable accounts;
    AppSettings settings;
    reply::ReplyState state;
    FakeView view;
    FakePorts ports;
    FakeSmtpClient *client = nullptr;
    std::unique_ptr<reply::Composer> composer;
};

} // namespace

TEST(ComposerPlace, StoredPlaceOrCentred)
{
    // A 1920 x 1080 screen with a 28-pixel panel at the top and a 40-pixel
    // one at the bottom.
    const QRect screen(0, 28, 1920, 1012);
    const struct {
        QRect stored;
        bool usable;
    } cases[] = {
        {{-1, -1, 500, 540}, false}, {{10, 27, 590, 500}, false}, {{10, 28, 590, 500}, true},
        {{10, 28, 449, 500}, false}, {{10, 28, 450, 500}, true},  {{10, 28, 590, 359}, false},
        {{10, 28, 590, 360}, true},  {{1330, 28, 590, 500}, true}, {{1331, 28, 590, 500}, false},
        {{10, 540, 590, 500}, true}, {{10, 541, 590, 500}, false}, {{-600, 28, 590, 500}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.x() << "," << c.stored.y() << " " << c.stored.width() << "x"
                                        << c.stored.height());
        EXPECT_EQ(reply::Composer::storedPlaceIfUsable(c.stored, screen).has_value(), c.usable);
    }
    EXPECT_EQ(reply::Composer::centredPlace(screen), QRect(665, 150, 590, 500));
    // Centred on an area that does not start at the screen's origin.
    EXPECT_EQ(reply::Composer::centredPlace(QRect(100, 30, 1000, 800)), QRect(305, 150, 590, 500));
    // On a screen smaller than the window its top-left corner stays on it.
    EXPECT_EQ(reply::Composer::centredPlace(QRect(0, 0, 500, 400)), QRect(0, 0, 590, 500));
}

TEST_F(ComposerTest, OpeningAndClosing)
{
    settings.EmCcMoi = true;
    open();
    // First use: centred, and the place stored at once.
    EXPECT_EQ(view.place, QRect(665, 150, 590, 500));
    EXPECT_EQ(settings.WinMessC, QRect(665, 150, 590, 500));
    EXPECT_FALSE(Fncts::DrapMenu);
    EXPECT_TRUE(view.copy);
    EXPECT_THAT(view.accounts, ElementsAre("Home", "Work"));
    EXPECT_EQ(composer->TimerTimeOut.period(), 10000);
    EXPECT_FALSE(composer->TimerTimeOut.running());
    EXPECT_FALSE(composer->TimerClose.running());

    // Closing from outside is refused with a beep while the composer is open.
    EXPECT_TRUE(composer->Event_CancelClosing());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(Fncts::DrapMenu);

    // Cancel closes it one tick later, every control disabled meanwhile; a
    // minimised window stores its restored place.
    view.copy = false;
    view.place = QRect(100, 120, 600, 510);
    view.minimized = true;
    composer->PushButtonCancel_Pressed();
    EXPECT_FALSE(view.fieldsEnabled());
    EXPECT_FALSE(view.isEnabled(Ctl::PushButtonCancel));
    time.scheduler.advance(99);
    EXPECT_FALSE(view.closed);
    time.scheduler.advance(1);
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(settings.WinMessC, QRect(100, 120, 600, 510));
    EXPECT_FALSE(settings.EmCcMoi);
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_THAT(client->calls, IsEmpty());
}

TEST_F(ComposerTest, FieldsCleanedAsTyped)
{
    open();
    view.setText(Ctl::EditFieldDestEmCc, QStringLiteral("carl@x.org,\t\"dan\"@x.org"));
    composer->EditFieldDest_TextChanged(Ctl::EditFieldDestEmCc);
    EXPECT_EQ(view.text(Ctl::EditFieldDestEmCc), QStringLiteral("carl@x.org,dan@x.org"));
    EXPECT_EQ(beeps.count(), 1);
    composer->EditFieldDest_TextChanged(Ctl::EditFieldDestEmCc);
    EXPECT_EQ(beeps.count(), 1);

    view.setText(Ctl::EditFieldObjet, QString(56, u'"'));
    composer->EditFieldObjet_TextChanged();
    EXPECT_EQ(view.text(Ctl::EditFieldObjet), QString(55, u'"'));
    EXPECT_EQ(beeps.count(), 2);
}

TEST_F(ComposerTest, RefusedFieldsSendNothing)
{
    open();
    view.setText(Ctl::EditFieldDestEmail, QStringLiteral("Bob <bob@x.org"));
    view.setText(Ctl::EditFieldDestEmBcc, QStringLiteral("dan@x.org  eve@x.org"));
    composer->PushButtonSend_Pressed();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].message, QString::fromUtf8("L'adresse email “À : #” n'est pas valide."));
    EXPECT_EQ(dialogs.requests[0].actionCaption, QStringLiteral("Ok"));
    EXPECT_EQ(dialogs.requests[0].iconKind, Fncts::DialogIcon::Information);
    EXPECT_EQ(beeps.count(), 1);
    // The fields are left in their normal form.
    EXPECT_EQ(view.text(Ctl::EditFieldDestEmBcc), QStringLiteral("dan@x.org , eve@x.org"));
    expectEditing();
    EXPECT_THAT(client->calls, IsEmpty());

    view.setText(Ctl::EditFieldDestEmail, QStringLiteral("bob@x.org"));
    view.setText(Ctl::EditFieldObjet, QString());
    composer->PushButtonSend_Pressed();
    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(dialogs.requests[1].message, QStringLiteral("Il n'y a pas d'objet."));
    EXPECT_THAT(client->calls, IsEmpty());
}

TEST_F(ComposerTest, AcceptedSendClosesTheComposer)
{
    open();
    view.copy = true;
    send();
    FakeSmtpClient &c = *client;
    EXPECT_EQ(c.Address, QStringLiteral("smtp.x.org"));
    EXPECT_EQ(c.Port, 587);
    EXPECT_EQ(c.SSLConnectionType, 5);
    EXPECT_EQ(c.SMTPConnectionType, 0);
    EXPECT_TRUE(c.SSLEnabled);
    EXPECT_EQ(c.Username, QStringLiteral("ann"));
    EXPECT_EQ(c.Password, QStringLiteral("pw"));
    EXPECT_THAT(c.calls, ElementsAre("SendMail"));
    const platform::EmailMessage m = c.sent[0];
    EXPECT_EQ(m.ToAddress(), QStringLiteral("bob@x.org"));
    EXPECT_EQ(m.CCAddress(), QStringLiteral("ann@x.org"));
    EXPECT_EQ(m.BodyPlainText(), QStringLiteral("Hello\n--\nAnn\n"));
    EXPECT_TRUE(m.isComposed());
    // The body field ends with a line end now, as the message does.
    EXPECT_EQ(view.text(Ctl::TxtAreaMessage), QStringLiteral("Hello\n--\nAnn\n"));

    EXPECT_FALSE(view.fieldsEnabled());
    EXPECT_FALSE(view.isEnabled(Ctl::PushButtAddPJ));
    EXPECT_FALSE(view.isEnabled(Ctl::PushButtSuppPJ));
    EXPECT_TRUE(view.isEnabled(Ctl::PushButtonCancel));
    EXPECT_EQ(view.cancelCaption, QString::fromUtf8("Arrêter"));
    EXPECT_TRUE(view.progress);
    EXPECT_TRUE(composer->TimerTimeOut.running());
    EXPECT_THAT(composer->TabDestEmlErr, ElementsAre("bob@x.org\tann@x.org\t"));

    c.messageSent(m);
    c.mailSent();
    time.scheduler.runPending();
    EXPECT_THAT(ports.sounds, ElementsAre("Mail_Sent_t wait"));
    EXPECT_FALSE(view.isEnabled(Ctl::PushButtonCancel));
    EXPECT_FALSE(composer->DrapEnvMail);
    EXPECT_FALSE(composer->TimerTimeOut.running());
    EXPECT_FALSE(view.progress);
    EXPECT_THAT(c.calls, ElementsAre("SendMail", "Purge", "Close"));
    // Two ticks of the close timer.
    time.scheduler.advance(100);
    EXPECT_FALSE(view.closed);
    time.scheduler.advance(100);
    EXPECT_TRUE(view.closed);
    EXPECT_TRUE(settings.EmCcMoi);
    EXPECT_THAT(dialogs.requests, IsEmpty());
    EXPECT_THAT(errors.texts, IsEmpty());
}

TEST_F(ComposerTest, RefusedMessageBackToEditing)
{
    open();
    send();
    client->serverError(550, QStringLiteral("5.1.1 <bob@x.org>: unknown"), client->sent[0]);
    client->mailSent();
    time.scheduler.runPending();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].message, QStringLiteral("Erreur WM_SocketSMTP"));
    EXPECT_EQ(dialogs.requests[0].explanation, QString::fromUtf8("Err-Id n° 550 - 5.1.1 <bob@x.org>: unknown"));
    EXPECT_EQ(dialogs.requests[0].iconKind, Fncts::DialogIcon::Caution);
    EXPECT_EQ(beeps.count(), 1);
    expectEditing();
    EXPECT_THAT(ports.sounds, IsEmpty());
    EXPECT_FALSE(composer->TimerTimeOut.running());
    EXPECT_EQ(view.text(Ctl::EditFieldDestEmail), QStringLiteral("bob@x.org"));
    EXPECT_FALSE(view.closed);

    // An accepted message whose key is not recorded changes nothing.
    composer->TabDestEmlErr = {QStringLiteral("a\t\t")};
    composer->TabDestNomErr = {QString()};
    composer->WM_SocketSMTP_MessageSent(client->sent[0]);
    EXPECT_EQ(composer->TabDestEmlErr.size(), 1);
}

TEST_F(ComposerTest, SocketErrorEndsTheSendAfterItsReport)
{
    open();
    send();
    client->error(70000, QStringLiteral("Connection refused"));
    time.scheduler.runPending();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].explanation, QString::fromUtf8("Err-Ex n° 4464 - Connection refused"));
    EXPECT_EQ(composer->TimerTimeOut.period(), 100);
    time.scheduler.advance(100);
    EXPECT_THAT(ports.sounds, ElementsAre("ErreurDG wait"));
    EXPECT_THAT(client->calls, ElementsAre("SendMail", "Purge", "Close"));
    // Cancel reads "Annuler" again: the send is over and Cancel closes.
    expectEditing();
    EXPECT_FALSE(composer->TimerTimeOut.running());
    EXPECT_EQ(composer->TimerTimeOut.period(), 10000);

    // The next attempt is given the whole time-out again.
    composer->PushButtonSend_Pressed();
    EXPECT_EQ(composer->TimerTimeOut.period(), 10000);
    EXPECT_TRUE(composer->TimerTimeOut.running());
}

TEST_F(ComposerTest, AnErrorDoesNotShortenTheNextSendsTimeOut)
{
    // The session reports a socket error, then ends before the short delay
    // that follows the error has run out: the send ends as refused, and
    // the time-out is switched off with its period still short.
    open();
    send();
    client->error(5, QStringLiteral("Broken pipe"));
    client->mailSent();
    time.scheduler.runPending();
    expectEditing();
    ASSERT_FALSE(composer->TimerTimeOut.running());

    // The next attempt has the whole time-out for a server that is slow to
    // answer, not the 100 ms left over from the error.
    client->sent.clear();
    client->calls.clear();
    dialogs.requests.clear();
    send();
    EXPECT_EQ(composer->TimerTimeOut.period(), 10000);
    time.scheduler.advance(9999);
    EXPECT_THAT(ports.sounds, IsEmpty());
    EXPECT_TRUE(composer->DrapEnvMail);
    time.scheduler.advance(1);
    EXPECT_THAT(ports.sounds, ElementsAre("ErreurDG wait"));
    expectEditing();
    EXPECT_THAT(dialogs.requests, IsEmpty());
}

TEST_F(ComposerTest, TimeOutCountsSilenceOnly)
{
    open();
    send();
    time.scheduler.advance(6000);
    client->progress();
    time.scheduler.advance(6000);
    EXPECT_THAT(ports.sounds, IsEmpty());
    time.scheduler.advance(4000);
    EXPECT_THAT(ports.sounds, ElementsAre("ErreurDG wait"));
    EXPECT_THAT(dialogs.requests, IsEmpty());
    EXPECT_EQ(beeps.count(), 0);
    expectEditing();
    EXPECT_THAT(client->calls, ElementsAre("SendMail", "Purge", "Close"));
}

TEST_F(ComposerTest, CancelStopsASend)
{
    open();
    // The message is still queued when Cancel is pressed.
    client->takeOnSend = false;
    composer->PushButtonSend_Pressed();
    ASSERT_EQ(client->MessagesLastIndex(), 0);
    composer->PushButtonCancel_Pressed();
    EXPECT_EQ(client->MessagesLastIndex(), -1);
    EXPECT_THAT(client->calls, ElementsAre("SendMail", "Purge", "Close"));
    EXPECT_THAT(ports.sounds, ElementsAre("Zoum wait"));
    expectEditing();
    EXPECT_FALSE(composer->TimerTimeOut.running());

    // What the stopped session still says is not reported.
    composer->WM_SocketSMTP_ServerError(550, QStringLiteral("late"), platform::EmailMessage());
    composer->WM_SocketSMTP_MailSent();
    EXPECT_THAT(dialogs.requests, IsEmpty());
    EXPECT_FALSE(composer->TimerClose.running());

    // A second Cancel closes the composer.
    composer->PushButtonCancel_Pressed();
    time.scheduler.advance(100);
    EXPECT_TRUE(view.closed);
}

TEST_F(ComposerTest, UnreadableAttachmentStopsTheSendBeforeAnything)
{
    open();
    state.WmessPJ = {makeFile(QStringLiteral("a.txt")), makeFile(QStringLiteral("b.pdf"))};
    composer->UpdtListPJ(false);
    // b.pdf becomes something that cannot be read as a file.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("b.pdf"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("b.pdf")));
    composer->PushButtonSend_Pressed();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].message,
              QString::fromUtf8("La pièce jointe “") + dir.filePath(QStringLiteral("b.pdf"))
                  + QString::fromUtf8("” ne peut pas être lue : le message n'est pas envoyé."));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_THAT(client->calls, IsEmpty());
    EXPECT_EQ(client->MessagesLastIndex(), -1);
    expectEditing();
    EXPECT_EQ(view.text(Ctl::TxtAreaMessage), QStringLiteral("Hello\n--\nAnn"));
}

TEST_F(ComposerTest, LeftoversOfAnEarlierSendAreReported)
{
    open();
    composer->TabDestEmlErr = {QStringLiteral("old")};
    composer->TabDestNomErr = {QString()};
    composer->PushButtonSend_Pressed();
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(errors.texts[0], QStringLiteral("Error ! Please contact the authors, PushButtonSend\nThey should be "
                                              "empty\nTabDestEmlErr.LastIndex = 0\nTabDestNomErr.LastIndex = 0\n"
                                              "WM_SocketSMTP.Messages.LastIndex = -1"));
    EXPECT_THAT(client->calls, ElementsAre("SendMail"));
}

TEST_F(ComposerTest, SenderAccountSwapsTheSignature)
{
    open();
    view.account = 1;
    composer->PopupMenuCompte_SelectionChanged();
    EXPECT_EQ(view.text(Ctl::TxtAreaMessage), QStringLiteral("Hello\n--\nWork"));
    EXPECT_EQ(composer->TampIndex, 1);
    view.account = 1;
    composer->PopupMenuCompte_SelectionChanged();
    EXPECT_EQ(view.text(Ctl::TxtAreaMessage), QStringLiteral("Hello\n--\nWork"));
    // The popup refilled, no row: nothing changes.
    view.account = -1;
    composer->PopupMenuCompte_SelectionChanged();
    EXPECT_EQ(composer->TampIndex, 1);

    // The send goes from the chosen account, without a login.
    view.account = 1;
    composer->PushButtonSend_Pressed();
    EXPECT_EQ(client->Address, QStringLiteral("mail.work.org"));
    EXPECT_EQ(client->Username, QString());
    EXPECT_EQ(client->sent.value(0).envelopeFrom(), QStringLiteral("work@x.org"));
}

TEST_F(ComposerTest, SettingsOfEachAttempt)
{
    open();
    send();
    client->serverError(535, QStringLiteral("bad login"), client->sent[0]);
    client->mailSent();
    time.scheduler.runPending();
    ASSERT_FALSE(composer->DrapEnvMail);

    // Another account, without login, whose TLS type and mode the store
    // would never hold: reported, and the socket keeps what it had.
    accounts[1].SSLTypeOut = 2;
    accounts[1].ModeSMTP = 7;
    view.account = 1;
    composer->PopupMenuCompte_SelectionChanged();
    composer->PushButtonSend_Pressed();
    EXPECT_THAT(errors.texts, ElementsAre("Error ! Please contact the authors, SendMessage\nApp.SSLTypeOut = 2",
                                          "Error ! Please contact the authors, SendMessage\nApp.ModeSMTP = 7"));
    EXPECT_EQ(client->Address, QStringLiteral("mail.work.org"));
    EXPECT_EQ(client->SSLConnectionType, 5);
    EXPECT_EQ(client->SMTPConnectionType, 0);
    EXPECT_FALSE(client->SSLEnabled);
    EXPECT_EQ(client->Username, QString());
    EXPECT_EQ(client->Password, QStringLiteral("pw"));
    EXPECT_EQ(client->sent.size(), 2);
}

TEST_F(ComposerTest, AttachmentRows)
{
    const FileItem a = makeFile(QStringLiteral("a.txt"));
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const FileItem folder(dir.filePath(QStringLiteral("folder")));
    const FileItem c = makeFile(QStringLiteral("c.pdf"));
    state.WmessPJ = {a, folder, c, FileItem(dir.filePath(QStringLiteral("missing")))};
    open();
    // The opening drops what is not a file, silently.
    EXPECT_THAT(view.attachmentRows, ElementsAre("a.txt", "c.pdf"));
    EXPECT_EQ(state.WmessPJ, (QList<FileItem>{a, c}));
    EXPECT_THAT(dialogs.requests, IsEmpty());
    EXPECT_TRUE(view.isEnabled(Ctl::PushButtAddPJ));
    EXPECT_TRUE(view.isEnabled(Ctl::PushButtSuppPJ));

    // Add: the dialog starts at the last attachment; the same file twice is
    // fine.
    ports.nextChoice = a;
    composer->PushButtAddPJ_Pressed();
    EXPECT_EQ(ports.dialogStarts.value(0), c);
    EXPECT_THAT(view.attachmentRows, ElementsAre("a.txt", "c.pdf", "a.txt"));

    // Remove: the selected rows go, with "Whit"; nothing selected beeps.
    view.selection = {0, 2};
    composer->PushButtSuppPJ_Pressed();
    EXPECT_THAT(view.attachmentRows, ElementsAre("c.pdf"));
    EXPECT_THAT(ports.sounds, ElementsAre("Whit"));
    composer->PushButtSuppPJ_Pressed();
    EXPECT_EQ(beeps.count(), 1);

    // Drop: a link gives its target; a folder among files is refused once.
    ASSERT_TRUE(QFile::link(a.path(), dir.filePath(QStringLiteral("link"))));
    composer->ListboxPJ_DropObject({FileItem(dir.filePath(QStringLiteral("link"))), folder, a});
    EXPECT_THAT(view.attachmentRows, ElementsAre("c.pdf", "a.txt", "a.txt"));
    EXPECT_EQ(beeps.count(), 2);
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].message, QString::fromUtf8("Seuls les fichiers sont acceptés comme pièces jointes."));

    // Alt-click shows the file, a plain click is the list's; a double-click
    // opens it, or beeps when it is gone.
    EXPECT_FALSE(composer->ListboxPJ_CellPressed(0, false));
    EXPECT_TRUE(composer->ListboxPJ_CellPressed(0, true));
    EXPECT_THAT(desktop.shown, ElementsAre(c.url().toEncoded()));
    view.selection = {1};
    composer->ListboxPJ_DoublePressed();
    EXPECT_THAT(desktop.opened, ElementsAre(a.url().toEncoded()));
    QFile::remove(c.path());
    view.selection = {0};
    composer->ListboxPJ_DoublePressed();
    EXPECT_EQ(beeps.count(), 3);
}

TEST_F(ComposerTest, AttachmentLimit)
{
    const FileItem f = makeFile(QStringLiteral("f.txt"));
    state.WmessPJ = QList<FileItem>(103, f);
    open();
    EXPECT_EQ(view.attachmentRows.size(), 101);
    EXPECT_FALSE(view.isEnabled(Ctl::PushButtAddPJ));
    EXPECT_TRUE(view.isEnabled(Ctl::PushButtSuppPJ));
    composer->UpdtListPJ(true);
    EXPECT_THAT(dialogs.requests, IsEmpty());

    // A drop while the add button is off only beeps.
    composer->ListboxPJ_DropObject({f});
    EXPECT_EQ(state.WmessPJ.size(), 101);
    EXPECT_EQ(beeps.count(), 1);

    state.WmessPJ = QList<FileItem>(100, f);
    composer->UpdtListPJ(false);
    EXPECT_TRUE(view.isEnabled(Ctl::PushButtAddPJ));
    composer->ListboxPJ_DropObject({f, f, f});
    EXPECT_EQ(state.WmessPJ.size(), 101);
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(dialogs.requests.size(), 1);
    EXPECT_FALSE(view.isEnabled(Ctl::PushButtAddPJ));
}

TEST_F(ComposerTest, TimersThatShouldBeOff)
{
    open();
    send();
    // The close timer finds the time-out running.
    composer->TimerClose_Action();
    EXPECT_THAT(errors.texts,
                ElementsAre("Error ! Please contact the authors, TimerClose\nTimerTimeOut should be Off"));
    EXPECT_FALSE(composer->TimerTimeOut.running());
    EXPECT_TRUE(view.closed);

    // The time-out while the close timer runs changes nothing else.
    errors.texts.clear();
    composer->TimerClose.startSingle();
    composer->DrapEnvMail = false;
    composer->TimerTimeOut_Action();
    EXPECT_THAT(errors.texts, ElementsAre("Error ! Please contact the authors, TimerTimeOut.Action launched while "
                                          "TimerClose was On"));
    EXPECT_FALSE(composer->DrapEnvMail);
    EXPECT_THAT(ports.sounds, IsEmpty());
}
