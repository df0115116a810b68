#include "app/SingleInstance.h"

#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unistd.h>

namespace {

// The one request, and its answer once it was taken.
const QByteArray kRequest = QByteArrayLiteral("reopen\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// Anything longer than this without a line end is no request of ours.
constexpr qint64 kMaxRequest = 64;
// A peer that says nothing is dropped after this.
constexpr int kPeerTimeoutMs = 2000;
// Each try to reach the running copy, and the pause between tries.
constexpr int kTryMs = 1000;
constexpr int kRetryMs = 100;
// Enough of the hash to tell folders apart, short enough for a socket path.
constexpr int kHashChars = 16;

QString canonicalFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void warn(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The name of the executable file that process pid runs ("self": this
// one), as the system shows it; empty when it cannot be read (another
// user's process, or none). A file replaced since the process started it
// (an update) is still its program: the mark the system adds is taken off.
QByteArray executableNameOf(const QByteArray &pid)
{
    const QByteArray link = "/proc/" + pid + "/exe";
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return {};
    target.truncate(n);
    const QByteArrayView replaced(" (deleted)");
    if (target.endsWith(replaced))
        target.chop(replaced.size());
    return target.mid(target.lastIndexOf('/') + 1);
}

// The kernel keeps the first 15 bytes of a process's name.
constexpr qsizetype kShortNameBytes = 15;

// Whether no copy of the program holds lock, though QLockFile takes it for
// held: it is empty or unreadable (its copy was killed while it wrote it),
// or the process it names runs another program (the number has gone to
// another process since). A copy of the program need not run this very
// executable file: another build or version installed elsewhere writes the
// same files, and its lock must stand. So the process runs this program
// when its executable file bears the name of ours (as the same file does,
// whatever name it was started under: a link of another name); where its
// executable cannot be read (another user's process), when the system's
// short process name, readable for any process, is ours. A lock of another
// machine cannot be told.
bool heldByNoCopy(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    if (!lock.getLockInfo(&pid, &host, nullptr))
        return true;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (pid <= 0)
        return true;
    const QByteArray ours = executableNameOf("self");
    if (ours.isEmpty())
        return false; // nothing to know a copy by
    const QByteArray theirs = executableNameOf(QByteArray::number(pid));
    if (!theirs.isEmpty())
        return theirs != ours;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return true; // no such process
    return comm.readAll().trimmed() != ours.left(kShortNameBytes);
}

// The user's word on a data folder that cannot be written: one beep and a
// box that names it.
void reportUnwritable(const QString &folder)
{
    const QString text = Localisation::Txt_DossPrefNonModifiable();
    Fncts::BeepNbT(1);
    Fncts::AskDialogBox({Fncts::FracTexte(text, 1) + folder + Fncts::FracTexte(text, 2), QString(),
                         Localisation::Btn_Ok(), QString(), QString(), Fncts::DialogIcon::Caution});
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock, so that a copy that finds the lock
    // free never meets a server of this one.
    delete server_;
    server_ = nullptr;
    lock_.reset();
}

QString SingleInstance::serverName(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(canonicalFolder(folder).toUtf8(), QCryptographicHash::Sha256)
                                .toHex()
                                .left(kHashChars);
    const QString name = QStringLiteral("quillamorant-") + QString::fromLatin1(hash);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : runtime + u'/' + name;
}

SingleInstance::Claim SingleInstance::claim(const QString &folder, int waitMs)
{
    const QString dir = canonicalFolder(folder);
    auto lock = std::make_unique<QLockFile>(dir + u'/' + QString::fromUtf16(kLockFileName));
    // Held as long as this copy runs: only a lock whose process is gone is
    // stale.
    lock->setStaleLockTime(0);
    const QString name = serverName(dir);
    const QDeadlineTimer deadline(std::max(0, waitMs));
    for (;;) {
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            listen(name);
            return outcome_ = Claim::First;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            // No lock can be made in this folder, nor anything else written
            // there: run as if alone, and tell the user.
            warn(QStringLiteral("Quillamorant: cannot lock the data folder ") + dir
                 + QStringLiteral("; another copy of the program could run on it."));
            reportUnwritable(dir);
            return outcome_ = Claim::First;
        }
        const int left = int(std::min<qint64>(deadline.remainingTime(), kTryMs));
        if (askToReopen(name, std::max(left, 1)))
            return outcome_ = Claim::Told;
        if (deadline.hasExpired()) {
            // A copy that holds the lock answers at once: after all this
            // time without an answer, a lock that no copy holds is stale.
            if (heldByNoCopy(*lock) && lock->removeStaleLockFile() && lock->tryLock(0)) {
                lock_ = std::move(lock);
                listen(name);
                return outcome_ = Claim::First;
            }
            break;
        }
        // The running copy may be between its lock and its socket, or may
        // just have ended: try both again.
        QThread::msleep(kRetryMs);
    }
    warn(QStringLiteral("Quillamorant: another copy of the program runs on the data folder ") + dir
         + QStringLiteral(" and does not answer."));
    return outcome_ = Claim::Unreachable;
}

void SingleInstance::listen(const QString &name)
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // This copy holds the lock: a socket of that name was left by a copy
    // that crashed.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        warn(QStringLiteral("Quillamorant: a later launch will not reach this copy: ") + server_->errorString());
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] { answer(); });
}

void SingleInstance::answer()
{
    while (QLocalSocket *peer = server_->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QTimer::singleShot(kPeerTimeoutMs, peer, [peer] { peer->abort(); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            if (!peer->canReadLine()) {
                if (peer->bytesAvailable() > kMaxRequest)
                    peer->abort();
                return;
            }
            const QByteArray line = peer->readLine(kMaxRequest + 1);
            if (line != kRequest) {
                peer->abort();
                return;
            }
            peer->write(kAnswer);
            peer->disconnectFromServer();
            Q_EMIT reopenRequested();
        });
    }
}

bool SingleInstance::askToReopen(const QString &name, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() <= kMaxRequest && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        reply += socket.readAll();
    }
    return reply == kAnswer;
}
