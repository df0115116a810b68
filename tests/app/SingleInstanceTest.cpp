// The data folder's lock: a lock that no running copy of the program holds
// never keeps the next copy out of its folder.
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A lock left empty by a copy killed while it wrote it: QLockFile cannot
// tell whose it is and takes it for held for ever, though no copy answers.
// The next copy takes it over. A lock that names a running copy (here this
// process, under its own name), which does not answer either, is left to
// its holder.
TEST(SingleInstance, ALockThatNoCopyHoldsIsTakenOverAndOnlyThat)
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QByteArray name = comm.readAll().trimmed();
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const struct {
        const char *name;
        QByteArray contents;
        SingleInstance::Claim claim;
    } cases[] = {
        {"empty", QByteArray(), SingleInstance::Claim::First},
        {"a running copy", self + '\n' + name + '\n' + host + '\n', SingleInstance::Claim::Unreachable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile lock(folder.filePath(QString::fromUtf16(SingleInstance::kLockFileName)));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(c.contents);
        lock.close();

        SingleInstance instance;
        EXPECT_EQ(instance.claim(folder.path(), 300), c.claim);
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        // Taken over, or left to the copy it named: this process either way.
        EXPECT_TRUE(lock.readAll().startsWith(self + '\n'));
    }
}

} // namespace
