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

// A lock left empty by a copy killed while it wrote it: QLockFile cannot
// tell whose it is and takes it for held for ever, though no copy answers.
// The next copy takes it over, and so it does a lock that names a running
// process of another program. A lock that names a running copy (here this
// process), which does not answer either, is left to its holder, also when
// that copy was started under another name.
TEST(SingleInstance, ALockThatNoCopyHoldsIsTakenOverAndOnlyThat)
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QByteArray name = comm.readAll().trimmed();
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // What QLockFile records of a process: its executable file's name.
    const QByteArray executableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    QProcess other;
    other.start(QStringLiteral("/usr/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    const QByteArray otherPid = QByteArray::number(other.processId());
    const struct {
        const char *name;
        QByteArray contents;
        const char *processName; // this process's name meanwhile; null: its own
        SingleInstance::Claim claim;
    } cases[] = {
        {"empty", QByteArray(), nullptr, SingleInstance::Claim::First},
        {"a running copy", self + '\n' + name + '\n' + host + '\n', nullptr, SingleInstance::Claim::Unreachable},
        {"a running copy started under another name", self + '\n' + executableName + '\n' + host + '\n',
         "via-a-link", SingleInstance::Claim::Unreachable},
        {"a running process of another program", otherPid + "\nsleep\n" + host + '\n', nullptr,
         SingleInstance::Claim::First},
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
        // Taken over by this process, or left to the copy it named: this
        // process too.
        EXPECT_TRUE(lock.readAll().startsWith(self + '\n'));
    }
    other.kill();
    other.waitForFinished();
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
