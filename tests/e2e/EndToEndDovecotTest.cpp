// The whole program against a real POP3 server: the application object and
// its main window start on a temporary data folder whose preferences name
// two accounts on a Dovecot of 127.0.0.1; the user fetches, the list shows
// each message with its verdict, the user opens the history window and
// purges, the server keeps exactly the messages not marked spam, the window
// shows one entry per deleted message, and the quit from the menu closes it
// and saves the preferences (its place among them), the word lists and the
// history of what was deleted.
#include "app/ui/App.h"
#include "history/ui/HistoryWindow.h"
#include "jobs/RealEngine.h"
#include "mainwindow/LifeTestSupport.h"
#include "mainwindow/ui/WinMain.h"
#include "model/MessageList.h"
#include "support/DialogCapture.h"
#include "support/DovecotSuite.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"

#include <QAction>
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

TEST_F(EndToEnd, FetchPurgeAndQuitSaveEverything)
{
    // ---- A data folder of our own, with two accounts and the word lists ----
    QTemporaryDir home;
    QList<std::pair<const char *, QByteArray>> savedEnv;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        savedEnv.append({name, qgetenv(name)});
        qputenv(name, (home.path() + u'/' + QLatin1String(name)).toUtf8());
    }
    const QString data = home.path() + QStringLiteral("/XDG_DATA_HOME/fr.Samvik.Quillamorant Datas");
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
    App app;
    app.Event_Opening();
    mainwindow::MainController::Options options;
    options.pacing = enginetest::fastPacing();
    app.openMainWindow(std::move(options));
    mainwindow::MainController &c = app.controller();
    bool ended = false;
    c.exitProgram = [&ended] { ended = true; };
    c.sounds().player = [](const mainwindow::SoundBox::SoundPtr &, bool) {};
    mainwindow::WinMain &win = c.window();
    const engine::EngineState &st = c.engine().state();
    auto idle = [&st] { return Fncts::DrapMenu && !st.BtnReleverMessOn && !st.BtnSupprMessOn; };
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

    // ---- Quit from the menu: everything saved, then the end -------------------------
    QAction *quit = app.menuBar().item(QStringLiteral("FichierQuitter"));
    ASSERT_TRUE(quit);
    quit->trigger();
    ASSERT_TRUE(waitFor([&ended] { return ended; }, 5000));
    EXPECT_EQ(app.historyWindow().window(), nullptr);

    const QString prefs = readFile(prefsFile);
    EXPECT_THAT(prefs.toStdString(), testing::HasSubstr("Box alice"));
    EXPECT_THAT(prefs.toStdString(), testing::HasSubstr("Box bob"));
    EXPECT_EQ(readFile(data + QStringLiteral("/Dico Block Word.txt")), QStringLiteral("viagra\ncasino\n"));
    EXPECT_EQ(readFile(data + QStringLiteral("/Dico LetPass Word.txt")), QStringLiteral("project\n"));
    const QString history = readFile(data + QStringLiteral("/Historic Removed Mess.txt"));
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
    for (const auto &[name, value] : savedEnv)
        qputenv(name, value);
    Fncts::DrapMenu = false;
    Fncts::AinitProg = false;
}

} // namespace
