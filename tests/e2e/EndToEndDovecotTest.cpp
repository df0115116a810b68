// The whole program against a real POP3 server: the application object and
// its main window start on a temporary data folder whose preferences name
// two accounts on a Dovecot of 127.0.0.1; the user fetches, the list shows
// each message with its verdict, the user opens the history window and
// purges, the server keeps exactly the messages not marked spam, the window
// shows one entry per deleted message and the history file holds them at
// once, a word added to a list is in its file at once, and the quit from
// the menu closes the window and saves the preferences (its place among
// them), the word lists and the history of what was deleted. And a new user's first start: the account and
// its password typed into the preferences window, a fetch with them, and
// both still there at the next start.
#include "app/ui/App.h"
#include "history/ui/HistoryWindow.h"
#include "jobs/RealEngine.h"
#include "mainwindow/LifeTestSupport.h"
#include "mainwindow/ui/WinMain.h"
#include "model/MessageList.h"
#include "prefswindow/ui/WinPrefs.h"
#include "support/DialogCapture.h"
#include "support/DovecotSuite.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/DialogGuard.h"

#include <QAction>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>

#include <map>

namespace {

using testsupport::Dovecot;

QByteArray mail(const QByteArray &to, const QByteArray &from, const QByteArray &subject, const QByteArray &body)
{
    return "From: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject
        + "\r\nDate: Mon, 3 Jun 2024 10:00:00 +0200\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body
        + "\r\n";
}

struct Message {
    const char *user;
    const char *subject;
    const char *verdict; // the marker the fetch gives it
};

const Message kMessages[] = {
    {"alice", "Project meeting", "connu"},
    {"alice", "Cheap viagra now", "spam"},
    {"alice", "Holiday photos", "inco"},
    {"bob", "Casino bonus", "spam"},
    {"bob", "Re: the project plan", "connu"},
};

// The new user's mailbox, behind a password that the server requires.
const char kNewUser[] = "carol";
const QString kNewPassword = QStringLiteral("Tr\u00e8s-S3cret \u20ac");
const char *const kNewSubjects[] = {"Welcome aboard", "Your first invoice"};

QByteArray address(const char *user)
{
    return QByteArray(user) + "@example.com";
}

class EndToEnd : public testsupport::DovecotSuite<EndToEnd> {
public:
    static void seed(Dovecot &server)
    {
        for (const char *user : {"alice", "bob"})
            server.addUser(QString::fromLatin1(user), QStringLiteral("pw-") + QString::fromLatin1(user));
        for (const Message &m : kMessages) {
            server.addMessage(QString::fromLatin1(m.user),
                              mail(address(m.user), "Someone <someone@example.org>", m.subject, "Some text."));
        }
        server.addUser(QString::fromLatin1(kNewUser), kNewPassword);
        for (const char *subject : kNewSubjects)
            server.addMessage(QString::fromLatin1(kNewUser), mail(address(kNewUser), "Team <team@example.org>", subject, "Hello."));
    }
};

using enginetest::waitFor;

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The program started as the user starts it, its sessions paced for
// tests and its sounds silent; the quit from the menu sets ended.
struct RunningProgram {
    App app;
    bool ended = false;

    RunningProgram()
    {
        app.Event_Opening();
        mainwindow::MainController::Options options;
        options.pacing = enginetest::fastPacing();
        app.openMainWindow(std::move(options));
        app.controller().exitProgram = [this] { ended = true; };
        app.controller().sounds().player = [](const mainwindow::SoundBox::SoundPtr &, bool) {};
    }
    // No fetch or purge runs and the interface is free.
    bool idle()
    {
        const engine::EngineState &st = app.controller().engine().state();
        return Fncts::DrapMenu && !st.BtnReleverMessOn && !st.BtnSupprMessOn;
    }
};

TEST_F(EndToEnd, FetchPurgeAndQuitSaveEverything)
{
    // ---- A data folder of our own, with two accounts and the word lists ----
    lifetest::TemporaryHome home;
    const QString data = home.dataFolder();
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(writeFile(data + QStringLiteral("/Dico Block Word.txt"), "viagra\ncasino\n"));
    ASSERT_TRUE(writeFile(data + QStringLiteral("/Dico LetPass Word.txt"), "project\n"));
    {
        App writer;
        writer.Event_Opening();
        WinMainModel model;
        for (const char *user : {"alice", "bob"}) {
            ParamCpte a;
            a.UserCpte = QStringLiteral("Box ") + QLatin1String(user);
            a.UserEmail = QString::fromLatin1(address(user));
            a.ServerPOP = QStringLiteral("127.0.0.1");
            a.PortIn = server_->port();
            a.UserNameIn = QString::fromLatin1(user);
            a.UserPassIn = QStringLiteral("pw-") + QLatin1String(user);
            a.Include = true;
            model.accounts.append(a);
        }
        lifetest::savePreferences(data, writer.settings, model, writer);
    }
    const QString prefsFile = data + QStringLiteral("/Quillamorant Prefs.txt");
    ASSERT_TRUE(QFile::exists(prefsFile));
    QFile::remove(data + QStringLiteral("/Historic Removed Mess.txt"));

    testsupport::ErrorCapture errors;
    testsupport::DialogCapture dialogs;
    Fncts::DrapMenu = false;
    Fncts::AinitProg = false;

    // ---- Start ----------------------------------------------------------------
    RunningProgram run;
    App &app = run.app;
    mainwindow::MainController &c = app.controller();
    bool &ended = run.ended;
    mainwindow::WinMain &win = c.window();
    const engine::EngineState &st = c.engine().state();
    auto idle = [&run] { return run.idle(); };
    ASSERT_TRUE(waitFor([] { return Fncts::AinitProg; }));
    ASSERT_TRUE(win.isVisible());
    ASSERT_EQ(c.model().accounts.size(), 2);

    // ---- Fetch: every message with its verdict ---------------------------------
    ASSERT_TRUE(win.control<QPushButton>("PushButtRelever")->isEnabled());
    win.control<QPushButton>("PushButtRelever")->click();
    ASSERT_TRUE(st.BtnReleverMessOn);
    ASSERT_TRUE(waitFor(idle));
    const MessageList &list = c.model().ListBoxMessages;
    std::map<QString, QString> markers;
    for (int r = 0; r < list.rowCount(); ++r)
        markers[list.cell(r, MsgCol::Objet)] = list.cell(r, MsgCol::MarqueMess);
    std::map<QString, QString> expected;
    for (const Message &m : kMessages)
        expected[QString::fromLatin1(m.subject)] = QString::fromLatin1(m.verdict);
    EXPECT_EQ(markers, expected);
    EXPECT_EQ(c.model().NbSpam, 2);
    EXPECT_TRUE(win.control<QPushButton>("PushButtPurger")->isEnabled());

    // ---- The history window, opened by its toggle: empty so far ---------------------
    win.control<QToolButton>("SegButtAffLog")->click();
    historyui::WinLog *log = app.historyWindow().window();
    ASSERT_TRUE(log && log->isVisible());
    auto *logText = log->control<QPlainTextEdit>("EditFieldLog");
    EXPECT_TRUE(logText->toPlainText().isEmpty());

    // ---- Purge: exactly the spam goes, and the window shows each deletion ----------
    win.control<QPushButton>("PushButtPurger")->click();
    ASSERT_TRUE(st.BtnSupprMessOn);
    ASSERT_TRUE(waitFor(idle));
    const QString shown = logText->toPlainText();
    EXPECT_EQ(shown.count(QString(89, u'*') + u'\n'), 2);
    EXPECT_EQ(shown.count(QStringLiteral("Objet : ")), 2);
    EXPECT_THAT(shown.toStdString(), testing::HasSubstr("Objet : Cheap viagra now\n"));
    EXPECT_THAT(shown.toStdString(), testing::HasSubstr("Objet : Casino bonus\n"));
    EXPECT_EQ(shown, c.history().HistMessSupp);
    // On disk as soon as the purge recorded it, long before any quit.
    const QString historyFile = data + QStringLiteral("/Historic Removed Mess.txt");
    EXPECT_EQ(readFile(historyFile), c.history().HistMessSupp);
    const QRect logPlace = log->place();
    EXPECT_EQ(server_->messageCount(QStringLiteral("alice")), 2);
    EXPECT_EQ(server_->messageCount(QStringLiteral("bob")), 1);
    win.control<QPushButton>("PushButtRelever")->click();
    ASSERT_TRUE(waitFor(idle));
    QStringList kept;
    for (int r = 0; r < list.rowCount(); ++r)
        kept << list.cell(r, MsgCol::Objet);
    EXPECT_THAT(kept, testing::UnorderedElementsAre(QStringLiteral("Project meeting"), QStringLiteral("Holiday photos"),
                                                    QStringLiteral("Re: the project plan")));

    // ---- A word added to the block list: on disk at once ----------------------------
    const QString blockFile = data + QStringLiteral("/Dico Block Word.txt");
    win.control<QLineEdit>("EditFieldBloquer")->setText(QStringLiteral("Lottery"));
    win.control<QPushButton>("PushButtBloquerPlus")->click();
    EXPECT_EQ(readFile(blockFile), QStringLiteral("viagra\ncasino\nlottery\n"));
    EXPECT_EQ(readFile(data + QStringLiteral("/Dico LetPass Word.txt")), QStringLiteral("project\n"));

    // ---- Quit from the menu: everything saved, then the end -------------------------
    QAction *quit = app.menuBar().item(QStringLiteral("FichierQuitter"));
    ASSERT_TRUE(quit);
    quit->trigger();
    ASSERT_TRUE(waitFor([&ended] { return ended; }, 5000));
    EXPECT_EQ(app.historyWindow().window(), nullptr);

    const QString prefs = readFile(prefsFile);
    EXPECT_THAT(prefs.toStdString(), testing::HasSubstr("Box alice"));
    EXPECT_THAT(prefs.toStdString(), testing::HasSubstr("Box bob"));
    EXPECT_EQ(readFile(blockFile), QStringLiteral("viagra\ncasino\nlottery\n"));
    EXPECT_EQ(readFile(data + QStringLiteral("/Dico LetPass Word.txt")), QStringLiteral("project\n"));
    const QString history = readFile(historyFile);
    EXPECT_THAT(history.toStdString(), testing::HasSubstr("Objet : Cheap viagra now\n"));
    EXPECT_THAT(history.toStdString(), testing::HasSubstr("Objet : Casino bonus\n"));
    EXPECT_EQ(history.count(QString(89, u'*') + u'\n'), 2);
    EXPECT_THAT(prefs.toStdString(),
                testing::HasSubstr(QStringLiteral("Fenetre WinLog :@: %1,%2,%3,%4")
                                       .arg(logPlace.left())
                                       .arg(logPlace.top())
                                       .arg(logPlace.width())
                                       .arg(logPlace.height())
                                       .toStdString()));
    // No secret is ever written in clear.
    EXPECT_THAT(prefs.toStdString(), testing::Not(testing::HasSubstr("pw-alice")));

    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_THAT(errors.texts, testing::IsEmpty());
    Fncts::DrapMenu = false;
    Fncts::AinitProg = false;
}

// One run of the program from its start to the quit from the menu: the
// modal windows it shows are answered by answer, and during the run the
// user fetches once. The subjects the fetch listed come back.
QStringList runOnce(quint16 popPort, const std::function<void(QDialog &)> &answer)
{
    Fncts::DrapMenu = false;
    Fncts::AinitProg = false;
    dialogs::setRunner(answer);
    QStringList subjects;
    {
        RunningProgram run;
        mainwindow::MainController &c = run.app.controller();
        const engine::EngineState &st = c.engine().state();
        EXPECT_TRUE(waitFor([] { return Fncts::AinitProg; }));
        EXPECT_EQ(c.model().accounts.size(), 1);
        if (c.model().accounts.size() == 1) {
            EXPECT_EQ(c.model().accounts[0].PortIn, popPort);
            EXPECT_EQ(c.model().accounts[0].UserPassIn, kNewPassword);
        }
        c.window().control<QPushButton>("PushButtRelever")->click();
        EXPECT_TRUE(st.BtnReleverMessOn);
        EXPECT_TRUE(waitFor([&run] { return run.idle(); }));
        const MessageList &list = c.model().ListBoxMessages;
        for (int r = 0; r < list.rowCount(); ++r)
            subjects << list.cell(r, MsgCol::Objet);
        run.app.menuBar().item(QStringLiteral("FichierQuitter"))->trigger();
        EXPECT_TRUE(waitFor([&run] { return run.ended; }, 5000));
    }
    dialogs::setRunner({});
    Fncts::DrapMenu = false;
    Fncts::AinitProg = false;
    return subjects;
}

TEST_F(EndToEnd, FirstStartSetsUpTheAccountInThePreferencesWindow)
{
    lifetest::TemporaryHome home;
    const QString port = QString::number(server_->port());
    const QString prefsFile = home.dataFolder() + QStringLiteral("/Quillamorant Prefs.txt");
    QStringList windows;
    // The About window is read and closed; in the preferences window the
    // user types the account and presses Ok.
    auto firstUse = [&windows, &port](QDialog &d) {
        windows << d.objectName();
        if (auto *prefs = qobject_cast<WinPrefs *>(&d)) {
            auto type = [prefs](const char *field, const QString &text) {
                QLineEdit *f = prefs->control<QLineEdit>(field);
                ASSERT_TRUE(f) << field;
                f->setText(text);
            };
            type("EditFieldUserEmail", QString::fromLatin1(address(kNewUser)));
            type("EditFieldUserNameIn", QString::fromLatin1(kNewUser));
            type("EditFieldUserPassIn", kNewPassword);
            type("EditFieldServerPOP", QStringLiteral("127.0.0.1"));
            type("EditFieldPortIn", port);
            prefs->control<QPushButton>("PushButtonOk")->click();
        } else if (auto *modal = qobject_cast<MovableModalDialog *>(&d)) {
            modal->cancelNow();
        }
    };
    testsupport::ErrorCapture errors;
    testsupport::DialogCapture dialogs({1});

    const QStringList first = runOnce(server_->port(), firstUse);

    EXPECT_EQ(windows, (QStringList{QStringLiteral("WinInfos"), QStringLiteral("WinPrefs")}));
    ASSERT_GE(dialogs.requests.size(), 2);
    EXPECT_THAT(dialogs.requests[0].message.toStdString(), testing::HasSubstr("voulez-vous enregistrer"))
        << "the typed account is saved at Ok";
    EXPECT_THAT(first, testing::UnorderedElementsAre(QStringLiteral("Welcome aboard"), QStringLiteral("Your first invoice")));
    const QString prefs = readFile(prefsFile);
    EXPECT_THAT(prefs.toStdString(), testing::HasSubstr("carol@example.com"));
    EXPECT_FALSE(prefs.contains(kNewPassword)) << "the password is stored scrambled";

    // ---- The next start: no first-use window, the account and its password kept ----
    windows.clear();
    const int questions = dialogs.requests.size();
    const QStringList second = runOnce(server_->port(), [&windows](QDialog &d) { windows << d.objectName(); });
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_EQ(dialogs.requests.size(), questions);
    EXPECT_THAT(second, testing::UnorderedElementsAre(QStringLiteral("Welcome aboard"), QStringLiteral("Your first invoice")));
    EXPECT_EQ(server_->messageCount(QString::fromLatin1(kNewUser)), 2);
    EXPECT_THAT(errors.texts, testing::IsEmpty());
}

} // namespace
