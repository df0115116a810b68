// The data folder's lock: a lock that no running copy of the program holds
// never keeps the next copy out of its folder.
#include "app/SingleInstance.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "texts/Localisation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name this process runs under (what the system shows of it) while it
// lives: a copy of the program started through a link of another name.
class ScopedProcessName {
public:
    explicit ScopedProcessName(const char *name)
    {
        ::prctl(PR_GET_NAME, saved_);
        ::prctl(PR_SET_NAME, name);
    }
    ~ScopedProcessName() { ::prctl(PR_SET_NAME, saved_); }

private:
    char saved_[17] = {};
};

// A process that runs until it is dropped, as the holder a lock names.
class Holder {
public:
    Holder(const QString &program, const QStringList &arguments)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(program, arguments);
        started_ = process_.waitForStarted();
    }
    ~Holder()
    {
        process_.kill();
        process_.waitForFinished();
    }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    bool started() const { return started_; }
    QByteArray pid() const { return QByteArray::number(process_.processId()); }
    // Whether it still runs: checked after the claims, since a holder that
    // had ended would have shown nothing.
    bool running() { return !process_.waitForFinished(0); }

private:
    QProcess process_;
    bool started_ = false;
};

// A lock left empty by a copy killed while it wrote it: QLockFile cannot
// tell whose it is and takes it for held for ever, though no copy answers.
// The next copy takes it over, and so it does a lock that names a running
// process of another program. A lock that names a running copy, which does
// not answer either, is left to its holder: this process, also when it was
// started under another name; a copy of the program installed at another
// path (another build or version: another file of the same name); and
// whatever runs under the program's name. Each lock holds what QLockFile
// writes for its holder: the name of the holder's executable file.
TEST(SingleInstance, ALockThatNoCopyHoldsIsTakenOverAndOnlyThat)
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QByteArray name = comm.readAll().trimmed();
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QString executableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QByteArray executableNameBytes = executableName.toUtf8();

    // This test program copied to another folder: it runs no test and then
    // waits for ever to write its report to a pipe that nobody reads.
    QTemporaryDir otherInstall;
    ASSERT_TRUE(otherInstall.isValid());
    const QString copy = otherInstall.filePath(executableName);
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    const QString report = otherInstall.filePath(QStringLiteral("report.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(report).constData(), 0600), 0);
    Holder otherCopy(copy, {QStringLiteral("--gtest_filter=-*"), QStringLiteral("--gtest_output=xml:") + report});
    ASSERT_TRUE(otherCopy.started());
    // Another program under the program's name.
    QTemporaryDir standInFolder;
    ASSERT_TRUE(standInFolder.isValid());
    const QString standIn = standInFolder.filePath(executableName);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/sleep"), standIn));
    Holder namedLikeUs(standIn, {QStringLiteral("60")});
    ASSERT_TRUE(namedLikeUs.started());
    Holder other(QStringLiteral("/usr/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.started());

    const struct {
        const char *name;
        QByteArray contents;
        const char *processName; // this process's name meanwhile; null: its own
        SingleInstance::Claim claim;
        QByteArray holder; // whose the lock is after the claim
    } cases[] = {
        {"empty", QByteArray(), nullptr, SingleInstance::Claim::First, self},
        {"a running copy", self + '\n' + name + '\n' + host + '\n', nullptr, SingleInstance::Claim::Unreachable,
         self},
        {"a running copy started under another name", self + '\n' + executableNameBytes + '\n' + host + '\n',
         "via-a-link", SingleInstance::Claim::Unreachable, self},
        {"a copy installed at another path", otherCopy.pid() + '\n' + executableNameBytes + '\n' + host + '\n',
         nullptr, SingleInstance::Claim::Unreachable, otherCopy.pid()},
        {"another program under the program's name",
         namedLikeUs.pid() + '\n' + executableNameBytes + '\n' + host + '\n', nullptr,
         SingleInstance::Claim::Unreachable, namedLikeUs.pid()},
        {"a running process of another program", other.pid() + "\nsleep\n" + host + '\n', nullptr,
         SingleInstance::Claim::First, self},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile lock(folder.filePath(QString::fromUtf16(SingleInstance::kLockFileName)));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(c.contents);
        lock.close();

        std::optional<ScopedProcessName> renamed;
        if (c.processName)
            renamed.emplace(c.processName);
        SingleInstance instance;
        EXPECT_EQ(instance.claim(folder.path(), 300), c.claim);
        renamed.reset();
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        EXPECT_TRUE(lock.readAll().startsWith(c.holder + '\n'));
    }
    EXPECT_TRUE(otherCopy.running());
    EXPECT_TRUE(namedLikeUs.running());
    EXPECT_TRUE(other.running());
}

// A data folder that cannot be written takes no lock: the program runs all
// the same, and the user is told once, in a box that names the folder.
TEST(SingleInstance, AFolderThatCannotBeWrittenIsToldOnce)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the super-user";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    testsupport::DialogCapture boxes;
    testsupport::BeepCounter beeps;
    SingleInstance instance;
    EXPECT_EQ(instance.claim(folder.path(), 300), SingleInstance::Claim::First);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(boxes.requests.size(), 1);
    const Fncts::DialogBoxRequest &box = boxes.requests.first();
    EXPECT_TRUE(box.message.contains(QFileInfo(folder.path()).canonicalFilePath())) << box.message.toStdString();
    EXPECT_EQ(box.actionCaption, Localisation::Btn_Ok());
    EXPECT_TRUE(box.cancelCaption.isEmpty());
    EXPECT_EQ(box.iconKind, Fncts::DialogIcon::Caution);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromUtf16(SingleInstance::kLockFileName))));
}

} // namespace
