// The real executable, run offscreen on temporary data folders: SIGTERM
// ends it within 10 s with its files saved, at first use (the About window
// open), during a fetch from Dovecot and during a purge, without a deletion
// that the history does not record; a SIGKILL after a purge leaves the
// history of that purge on disk; one copy runs per data folder; and a
// start removes what a move of the data folder cut short left.
#include "app/ui/App.h"
#include "app/SingleInstance.h"
#include "mainwindow/LifeTestSupport.h"
#include "support/DovecotSuite.h"
#include "support/Pop3Relay.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

namespace {

using testsupport::Dovecot;

// What SIGTERM must never take longer than.
constexpr qint64 kEndBoundMs = 10000;
// Generous waits for what depends on the machine's load.
constexpr int kStartWaitMs = 30000;

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A user's home for the program: its own data folder, settings and
// runtime folder.
class Home {
public:
    Home() { QDir().mkpath(runtime()); }
    QString root() const { return dir_.path(); }
    QString runtime() const { return dir_.path() + QStringLiteral("/runtime"); }
    QString data() const { return dir_.path() + QStringLiteral("/data/fr.Samvik.Quillamorant Datas"); }
    QString file(const char *name) const { return data() + u'/' + QLatin1String(name); }
    QString lock() const { return data() + u'/' + QString::fromUtf16(SingleInstance::kLockFileName); }

    // A preferences file as the program writes it, with accounts.
    void writePreferences(const QList<ParamCpte> &accounts, bool autoFetch, bool autoPurge, bool mainVisible = true)
    {
        QDir().mkpath(data());
        App writer;
        writer.Event_Opening();
        writer.settings.WMvisible = mainVisible;
        WinMainModel model;
        model.accounts = accounts;
        model.CheckBoxAutoRel = autoFetch;
        model.CheckBoxAutoPurg = autoPurge;
        lifetest::savePreferences(data(), writer.settings, model, writer);
    }

private:
    QTemporaryDir dir_;
};

// One run of the program.
class Program {
public:
    explicit Program(const Home &home) : lock_(home.lock())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.root() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.root() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setWorkingDirectory(home.root());
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    static QString path() { return QCoreApplication::applicationDirPath() + QStringLiteral("/quillamorant"); }

    bool start()
    {
        process_.start(path(), {});
        return process_.waitForStarted(kStartWaitMs);
    }
    // Starts the program and waits until it holds its data folder.
    testing::AssertionResult startsAndHoldsItsFolder()
    {
        if (!start())
            return testing::AssertionFailure() << "cannot run " << path().toStdString();
        if (!waitUntil([this] { return QFile::exists(lock_); }, kStartWaitMs))
            return testing::AssertionFailure() << "it never locked its data folder\n" << output();
        return testing::AssertionSuccess();
    }
    bool running() { return process_.state() == QProcess::Running; }
    // Waits for the end; false when it did not come in time.
    bool finished(int ms = kStartWaitMs) { return process_.waitForFinished(ms); }
    // Sends SIGTERM: the program must end well, and within the bound.
    testing::AssertionResult endsOnSigterm()
    {
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(process_.processId()), SIGTERM);
        if (!process_.waitForFinished(kStartWaitMs))
            return testing::AssertionFailure() << "it did not end\n" << output();
        const qint64 took = clock.elapsed();
        if (took > kEndBoundMs)
            return testing::AssertionFailure() << "it ended after " << took << " ms\n" << output();
        if (!endedWell())
            return testing::AssertionFailure() << "it ended badly (" << process_.exitCode() << ")\n" << output();
        return testing::AssertionSuccess();
    }
    void crash()
    {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(kStartWaitMs);
    }
    bool endedWell() const
    {
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    // What the program wrote, for a failure's report.
    std::string output() { return QString::fromLocal8Bit(process_.readAll()).toStdString(); }

private:
    QString lock_;
    QProcess process_;
};

QByteArray mail(const QByteArray &to, const QByteArray &subject)
{
    return "From: Someone <someone@example.org>\r\nTo: " + to + "\r\nSubject: " + subject
        + "\r\nDate: Mon, 3 Jun 2024 10:00:00 +0200\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nSome text.\r\n";
}

// The fetch's mailbox is long enough to be fetched for many seconds; the
// purge's spam to be checked for many seconds.
constexpr int kFetchMessages = 400;
constexpr int kPurgeSpam = 60;
constexpr int kPurgeHam = 5;
// A short purge, whose end the program does not survive.
constexpr int kKilledSpam = 3;
constexpr int kKilledHam = 2;
// The users whose purge the program does not survive: after it, and while
// the server holds back its answer to QUIT.
constexpr const char *kKilledUsers[] = {"erin", "frank"};

class RealProgram : public testsupport::DovecotSuite<RealProgram> {
public:
    static void seed(Dovecot &server)
    {
        server.addUser(QStringLiteral("carol"), QStringLiteral("pw-carol"));
        server.addUser(QStringLiteral("dave"), QStringLiteral("pw-dave"));
        for (int i = 1; i <= kFetchMessages; ++i)
            server.addMessage(QStringLiteral("carol"), mail("carol@example.com", "Letter " + QByteArray::number(i)));
        for (int i = 1; i <= kPurgeSpam; ++i)
            server.addMessage(QStringLiteral("dave"), mail("dave@example.com", "Casino bonus " + QByteArray::number(i)));
        for (int i = 1; i <= kPurgeHam; ++i)
            server.addMessage(QStringLiteral("dave"), mail("dave@example.com", "Project " + QByteArray::number(i)));
        for (const char *user : kKilledUsers) {
            const QString name = QString::fromLatin1(user);
            const QByteArray address = QByteArray(user) + "@example.com";
            server.addUser(name, QStringLiteral("pw-") + name);
            for (int i = 1; i <= kKilledSpam; ++i)
                server.addMessage(name, mail(address, "Casino bonus " + QByteArray::number(i)));
            for (int i = 1; i <= kKilledHam; ++i)
                server.addMessage(name, mail(address, "Project " + QByteArray::number(i)));
        }
    }

protected:
    ParamCpte account(const char *user) const
    {
        ParamCpte a;
        a.UserCpte = QStringLiteral("Box ") + QLatin1String(user);
        a.UserEmail = QLatin1String(user) + QStringLiteral("@example.com");
        a.ServerPOP = QStringLiteral("127.0.0.1");
        a.PortIn = server_->port();
        a.UserNameIn = QString::fromLatin1(user);
        a.UserPassIn = QStringLiteral("pw-") + QLatin1String(user);
        a.Include = true;
        return a;
    }
    int logins(const char *user) const
    {
        return int(server_->log().count(QStringLiteral("Login: user=<") + QLatin1String(user) + u'>'));
    }
};

// At first use the About window holds the program in its own loop.
TEST(RealProgramEnd, FirstUseWithTheAboutWindowOpen)
{
    ASSERT_TRUE(QFileInfo(Program::path()).isExecutable()) << Program::path().toStdString();
    Home home;
    Program program(home);
    ASSERT_TRUE(program.startsAndHoldsItsFolder());
    // Long enough for the end of start-up to have opened the About window.
    QThread::msleep(1500);
    ASSERT_TRUE(program.running()) << program.output();

    ASSERT_TRUE(program.endsOnSigterm());

    EXPECT_TRUE(QFile::exists(home.file("Quillamorant Prefs.txt")));
    EXPECT_TRUE(QFile::exists(home.file("Dico Block Word.txt")));
    EXPECT_TRUE(QFile::exists(home.file("Dico LetPass Word.txt")));
    EXPECT_TRUE(QFile::exists(home.file("Historic Removed Mess.txt")));
    EXPECT_FALSE(QFile::exists(home.lock())) << "the lock goes with the program";
}

// The fetch is stopped, and the program saves and ends.
TEST_F(RealProgram, SigtermDuringAFetch)
{
    Home home;
    home.writePreferences({account("carol")}, true, false);
    Program program(home);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(waitUntil([this] { return logins("carol") == 1; }, kStartWaitMs)) << program.output();
    // Well into the fetch of the first lines.
    QThread::msleep(1500);
    ASSERT_TRUE(program.running()) << program.output();
    // File times may lag the clock by a tick.
    const QDateTime beforeEnd = QDateTime::currentDateTime().addMSecs(-50);

    ASSERT_TRUE(program.endsOnSigterm());

    EXPECT_GE(QFileInfo(home.file("Quillamorant Prefs.txt")).lastModified(), beforeEnd);
    EXPECT_TRUE(QFile::exists(home.file("Dico Block Word.txt")));
    EXPECT_TRUE(QFile::exists(home.file("Historic Removed Mess.txt")));
    EXPECT_EQ(server_->messageCount(QStringLiteral("carol")), kFetchMessages);
}

// The purge is stopped with its own stop: what the server deleted is
// exactly what the history records.
TEST_F(RealProgram, SigtermDuringAPurge)
{
    Home home;
    home.writePreferences({account("dave")}, true, true);
    ASSERT_TRUE(writeFile(home.file("Dico Block Word.txt"), "casino\n"));
    ASSERT_TRUE(writeFile(home.file("Dico LetPass Word.txt"), "project\n"));
    Program program(home);
    ASSERT_TRUE(program.start());
    // The fetch's session, then the purge's.
    ASSERT_TRUE(waitUntil([this] { return logins("dave") == 2; }, 60000)) << program.output();
    QThread::msleep(700);
    ASSERT_TRUE(program.running()) << program.output();

    ASSERT_TRUE(program.endsOnSigterm());

    const int deleted = kPurgeSpam + kPurgeHam - server_->messageCount(QStringLiteral("dave"));
    const QString history = QString::fromUtf8(readFile(home.file("Historic Removed Mess.txt")));
    EXPECT_EQ(int(history.count(QStringLiteral("Objet : Casino bonus "))), deleted) << history.toStdString();
    EXPECT_EQ(int(history.count(QStringLiteral("Objet : Project "))), 0);
    EXPECT_LT(deleted, kPurgeSpam) << "the stop came while the purge was checking";
    EXPECT_EQ(readFile(home.file("Dico Block Word.txt")), QByteArray("casino\n"));
}

// A crash or a power cut right after a purge: the messages are gone from the
// server, and the history file, the only record of them, holds them all.
TEST_F(RealProgram, SigkillAfterAPurgeKeepsItsHistory)
{
    Home home;
    home.writePreferences({account("erin")}, true, true);
    ASSERT_TRUE(writeFile(home.file("Dico Block Word.txt"), "casino\n"));
    ASSERT_TRUE(writeFile(home.file("Dico LetPass Word.txt"), "project\n"));
    const QString historyFile = home.file("Historic Removed Mess.txt");
    auto recorded = [&historyFile] {
        return int(QString::fromUtf8(readFile(historyFile)).count(QStringLiteral("Objet : Casino bonus ")));
    };
    Program program(home);
    ASSERT_TRUE(program.start());
    // The fetch, then the purge, whose deletions the server commits at its
    // QUIT; the program has recorded them before it sent QUIT.
    ASSERT_TRUE(waitUntil([this] { return server_->messageCount(QStringLiteral("erin")) == kKilledHam; }, 60000))
        << program.output();
    EXPECT_TRUE(waitUntil([&] { return recorded() == kKilledSpam; }, 10000))
        << "the history file holds " << recorded() << " entries\n"
        << program.output();
    ASSERT_TRUE(program.running()) << program.output();

    program.crash();

    EXPECT_FALSE(program.running());
    const QString history = QString::fromUtf8(readFile(historyFile));
    for (int i = 1; i <= kKilledSpam; ++i)
        EXPECT_EQ(int(history.count(QStringLiteral("Objet : Casino bonus %1\n").arg(i))), 1) << history.toStdString();
    EXPECT_EQ(int(history.count(QString(89, u'*') + u'\n')), kKilledSpam);
    EXPECT_EQ(int(history.count(QStringLiteral("Objet : Project "))), 0);
    EXPECT_EQ(server_->messageCount(QStringLiteral("erin")), kKilledHam);
}

// The server has received QUIT, and so deleted the messages, and holds its
// answer back: the history file already holds their entries (written ahead
// of QUIT), and a crash then loses none of them.
TEST_F(RealProgram, SigkillWhileTheServerHoldsQuitsAnswerKeepsTheHistory)
{
    constexpr int holdMs = 4000;
    testsupport::Pop3Relay relay;
    ASSERT_TRUE(relay.start(server_->port()));
    relay.holdQuitAnswersAfterDeletions(holdMs);
    Home home;
    ParamCpte a = account("frank");
    a.PortIn = relay.port();
    home.writePreferences({a}, true, true);
    ASSERT_TRUE(writeFile(home.file("Dico Block Word.txt"), "casino\n"));
    ASSERT_TRUE(writeFile(home.file("Dico LetPass Word.txt"), "project\n"));
    const QString historyFile = home.file("Historic Removed Mess.txt");
    auto history = [&historyFile] { return QString::fromUtf8(readFile(historyFile)); };
    Program program(home);
    ASSERT_TRUE(program.start());
    // The fetch, then the purge, which sends its deletions and QUIT.
    auto quitAfterDeletions = [&relay] {
        const auto commands = relay.commands();
        const std::vector<int> deleting = testsupport::Pop3Relay::connectionsWith(commands, "DELE");
        return std::any_of(commands.begin(), commands.end(), [&deleting](const auto &c) {
            return c.verb == "QUIT" && std::find(deleting.begin(), deleting.end(), c.connection) != deleting.end();
        });
    };
    ASSERT_TRUE(waitUntil(quitAfterDeletions, 60000)) << program.output();
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    const QString atQuit = history();
    for (int i = 1; i <= kKilledSpam; ++i)
        EXPECT_EQ(int(atQuit.count(QStringLiteral("Objet : Casino bonus %1\n").arg(i))), 1) << atQuit.toStdString();
    // The server acts on QUIT at once; its answer is still held.
    ASSERT_TRUE(waitUntil([this] { return server_->messageCount(QStringLiteral("frank")) == kKilledHam; }, holdMs / 2))
        << program.output();
    ASSERT_TRUE(program.running()) << program.output();
    program.crash();
    EXPECT_LT(sinceQuit.elapsed(), holdMs) << "the program was killed before QUIT's answer came";

    const QString after = history();
    for (int i = 1; i <= kKilledSpam; ++i)
        EXPECT_EQ(int(after.count(QStringLiteral("Objet : Casino bonus %1\n").arg(i))), 1) << after.toStdString();
    EXPECT_EQ(int(after.count(QString(89, u'*') + u'\n')), kKilledSpam);
    EXPECT_EQ(int(after.count(QStringLiteral("Objet : Project "))), 0);
}

// A second launch on the same data folder brings the first to the front
// and ends; a copy on another data folder runs beside it; a lock left by a
// crashed copy does not keep the next one out.
TEST(RealProgramInstances, OneCopyPerDataFolder)
{
    ParamCpte a;
    a.UserCpte = QStringLiteral("Account");
    a.ServerPOP = QStringLiteral("127.0.0.1");
    Home first;
    first.writePreferences({a}, false, false, false);
    Home other;
    other.writePreferences({a}, false, false, true);

    const QByteArray prefs = readFile(first.file("Quillamorant Prefs.txt"));

    Program one(first);
    ASSERT_TRUE(one.startsAndHoldsItsFolder());

    Program two(first);
    ASSERT_TRUE(two.start());
    ASSERT_TRUE(two.finished()) << two.output();
    EXPECT_TRUE(two.endedWell()) << two.output();
    EXPECT_TRUE(one.running());
    EXPECT_EQ(readFile(first.file("Quillamorant Prefs.txt")), prefs) << "the second copy wrote nothing";

    Program beside(other);
    ASSERT_TRUE(beside.startsAndHoldsItsFolder());
    QThread::msleep(1000);
    EXPECT_TRUE(beside.running()) << beside.output();

    // The first copy was asked to show its main window (hidden by its
    // preferences): it is visible at its quit.
    ASSERT_TRUE(one.endsOnSigterm());
    EXPECT_THAT(readFile(first.file("Quillamorant Prefs.txt")).toStdString(),
                testing::HasSubstr("Fenetr Main Visibl :@: True"));
    ASSERT_TRUE(beside.endsOnSigterm());

    // A crash leaves its lock behind; the next copy takes it over.
    Program crashing(first);
    ASSERT_TRUE(crashing.startsAndHoldsItsFolder());
    crashing.crash();
    ASSERT_TRUE(QFile::exists(first.lock()));
    Program next(first);
    ASSERT_TRUE(next.start());
    QThread::msleep(1500);
    EXPECT_TRUE(next.running()) << next.output();
    Program later(first);
    ASSERT_TRUE(later.start());
    ASSERT_TRUE(later.finished()) << later.output();
    EXPECT_TRUE(later.endedWell()) << later.output();
    EXPECT_TRUE(next.running());
    ASSERT_TRUE(next.endsOnSigterm());
}

// A start removes the copy that a move of the data folder, cut short,
// left beside it (under a hidden name no start takes), and the new
// preferences that a write cut short left in the data folder; a file of the
// user's with a like name stays.
TEST(RealProgramStart, RemovesWhatAMoveOrAWriteCutShortLeft)
{
    ParamCpte a;
    a.UserCpte = QStringLiteral("Account");
    a.ServerPOP = QStringLiteral("127.0.0.1");
    Home home;
    home.writePreferences({a}, false, false);
    const QString leftover = home.root() + QStringLiteral("/data/.fr.Samvik.Quillamorant Datas.copy-0123abcd");
    ASSERT_TRUE(QDir().mkpath(leftover + QStringLiteral("/QuillamorantSounds")));
    ASSERT_TRUE(writeFile(leftover + QStringLiteral("/Quillamorant Prefs.txt"), "half a copy"));
    const QString written = home.file(".Quillamorant Prefs.txt.0123abcd.new");
    ASSERT_TRUE(writeFile(written, "the preferences, half written"));
    const QString users = home.file(".Quillamorant Prefs.txt.0123abcd.new.txt");
    ASSERT_TRUE(writeFile(users, "the user's"));

    Program program(home);
    ASSERT_TRUE(program.startsAndHoldsItsFolder());
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(leftover) && !QFileInfo::exists(written); }, kStartWaitMs))
        << program.output();
    EXPECT_TRUE(QFileInfo::exists(users));
    ASSERT_TRUE(program.endsOnSigterm());
}

} // namespace
