/*
 * Runs a private Dovecot POP3 server for tests out of a temporary folder. The constructor picks
 * the owner of the mail files, and addUser and addMessage fill one Maildir per user. start() then
 * writes the users file and dovecot.conf from that state, launches the program on two freshly
 * picked ports and polls until both accept connections. Users must be added before start(),
 * because the users file is written only there; messages may come at any time, since the server
 * reads the Maildir itself. stop() and the destructor end the process, and the QTemporaryDir
 * removes the folder.
 */
#include "support/Dovecot.h"

#include "support/TestCertificates.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

namespace {

// True only when the file opened and every byte was written; a short write counts as failure, and
// an existing file is truncated first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Two distinct free ports of 127.0.0.1 (held together while they are
// chosen, released before the server binds them).
bool pickPorts(quint16 &a, quint16 &b)
{
    // Port 0 lets the system choose; while s1 still listens, s2 cannot be given the same port.
    QTcpServer s1;
    QTcpServer s2;
    if (!s1.listen(QHostAddress(QHostAddress::LocalHost), 0) || !s2.listen(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    a = s1.serverPort();
    b = s2.serverPort();
    return true;
}

// Empty when the id has no passwd entry.
QByteArray userName(uid_t uid)
{
    const passwd *pw = getpwuid(uid);
    return pw ? QByteArray(pw->pw_name) : QByteArray();
}

QByteArray groupName(gid_t gid)
{
    const group *gr = getgrgid(gid);
    return gr ? QByteArray(gr->gr_name) : QByteArray();
}

// rwxr-xr-x: others may enter and read the folder but not write in it, which services running
// under another user need.
constexpr QFileDevice::Permissions kOpenFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::ExeOther;

} // namespace

QString Dovecot::programPath()
{
    return QStringLiteral("/usr/sbin/dovecot");
}

bool Dovecot::available()
{
    return QFileInfo(programPath()).isExecutable();
}

Dovecot::Dovecot()
{
    // Root may not hand mail to uid 0: the mail files then belong to nobody.
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        // A fixed id serves when the system has no such entry.
        mailUid_ = nobody ? nobody->pw_uid : 65534;
        mailGid_ = nobody ? nobody->pw_gid : 65534;
    } else {
        // Without root no chown happens, so the files stay with the current effective user and
        // group, which writeConfig also puts in the users file.
        mailUid_ = geteuid();
        mailGid_ = getegid();
    }
    // Services that drop their privileges must reach the files.
    QFile::setPermissions(dir_.path(), kOpenFolder);
}

Dovecot::~Dovecot()
{
    stop();
}

void Dovecot::addUser(const QString &name, const QString &password)
{
    // Only recorded here; the entry reaches the server when start() writes the users file.
    users_.append({name, password});
    makeMaildir(name);
}

QString Dovecot::maildir(const QString &user) const
{
    // The same path the users file and mail_location name, e.g. bob gives <tmp>/mail/bob.
    return dir_.filePath(QStringLiteral("mail/") + user);
}

bool Dovecot::makeMaildir(const QString &user)
{
    const QString root = maildir(user);
    // The empty entry creates the Maildir root itself; mkpath also creates mail/ for the first
    // user.
    for (const char *sub : {"", "/cur", "/new", "/tmp"}) {
        const QString path = root + QLatin1String(sub);
        if (!QDir().mkpath(path))
            return false;
        // As root, each folder is handed to the mail owner so that the server, running as that
        // user, can move and delete messages.
        if (geteuid() == 0 && ::chown(QFile::encodeName(path).constData(), mailUid_, mailGid_) != 0)
            return false;
    }
    // mkpath gives mail/ default permissions, so it is opened like the top folder.
    QFile::setPermissions(dir_.filePath(QStringLiteral("mail")), kOpenFolder);
    return true;
}

// The counter seq_ keeps names within one process apart inside the same second: the third message
// is <seconds>.M3P<pid>.quilltest.
bool Dovecot::addMessage(const QString &user, const QByteArray &bytes)
{
    // Maildir names only need to be unique within the folder.
    const QString name = QStringLiteral("%1.M%2P%3.quilltest")
                             .arg(QDateTime::currentSecsSinceEpoch())
                             .arg(++seq_)
                             .arg(getpid());
    // Written under tmp/ and then renamed into new/, so the server never lists a half-written
    // message in new/.
    const QString tmp = maildir(user) + QStringLiteral("/tmp/") + name;
    const QString dest = maildir(user) + QStringLiteral("/new/") + name;
    if (!writeFile(tmp, bytes))
        return false;
    // Root writes the file as root, so it is handed to the mail owner before it appears in new/.
    if (geteuid() == 0 && ::chown(QFile::encodeName(tmp).constData(), mailUid_, mailGid_) != 0)
        return false;
    return QFile::rename(tmp, dest);
}

int Dovecot::messageCount(const QString &user) const
{
    // A message counts wherever the server has moved it between new/ and cur/; files still in tmp/
    // do not.
    int n = 0;
    for (const char *sub : {"/cur", "/new"})
        n += int(QDir(maildir(user) + QLatin1String(sub)).entryList(QDir::Files).size());
    return n;
}

QString Dovecot::log() const
{
    // Empty when the server has not written the log yet or it cannot be read; log_path in
    // writeConfig points here.
    QFile f(dir_.filePath(QStringLiteral("dovecot.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Builds the users file and dovecot.conf from users_, the mail owner and the two ports, so it must
// run after pickPorts.
bool Dovecot::writeConfig()
{
    const TestCertificates &certs = TestCertificates::shared();
    if (!certs.error().isEmpty()) {
        error_ = QStringLiteral("certificates: ") + certs.error();
        return false;
    }
    QByteArray users;
    for (const User &u : users_) {
        // One passwd-file line per user, e.g. bob:{PLAIN}secret:1000:1000::<tmp>/mail/bob::; the
        // plain scheme keeps the password readable, which APOP needs.
        users += u.name.toUtf8() + ":{PLAIN}" + u.password.toUtf8() + ':' + QByteArray::number(mailUid_) + ':'
                 + QByteArray::number(mailGid_) + "::" + QFile::encodeName(maildir(u.name)) + "::\n";
    }
    const QByteArray d = QFile::encodeName(dir_.path());
    QByteArray conf;
    conf += "base_dir = " + d + "/run\n";
    conf += "state_dir = " + d + "/state\n";
    conf += "log_path = " + d + "/dovecot.log\n";
    // Tied to the port, so each started server gets its own instance name.
    conf += "instance_name = quilltest-" + QByteArray::number(port_) + "\n";
    conf += "protocols = pop3\n"
            "listen = 127.0.0.1\n"
            "ssl = yes\n";
    conf += "ssl_cert = <" + QFile::encodeName(certs.server().certificatePath) + "\n";
    conf += "ssl_key = <" + QFile::encodeName(certs.server().keyPath) + "\n";
    // Logins in clear over the plain port are allowed, and a failed login is answered without
    // delay.
    conf += "disable_plaintext_auth = no\n"
            "auth_mechanisms = plain apop\n"
            "auth_failure_delay = 0\n"
            "first_valid_uid = 1\n"
            "first_valid_gid = 1\n";
    conf += "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " + d + "/users\n}\n";
    conf += "userdb {\n  driver = passwd-file\n  args = username_format=%u " + d + "/users\n}\n";
    conf += "mail_location = maildir:" + d + "/mail/%u\n";
    // Each UIDL id is the message uid and the folder's uidvalidity, as eight hexadecimal digits
    // each.
    conf += "pop3_uidl_format = %08Xu%08Xv\n";
    // The service block is left open: its closing brace comes after the branch below, which may
    // first add a chroot line inside it.
    conf += "service pop3-login {\n"
            "  inet_listener pop3 {\n    port = " + QByteArray::number(port_) + "\n  }\n"
            "  inet_listener pop3s {\n    port = " + QByteArray::number(tlsPort_) + "\n    ssl = yes\n  }\n";
    // Failed logins must not slow down the next ones from the same address.
    QByteArray anvil = "  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n";
    if (geteuid() != 0) {
        // Without root every service runs as the current user, and nothing
        // can be chrooted.
        conf += "  chroot =\n}\n";
        // The anvil service gets the same empty chroot.
        anvil += "  chroot =\n";
        conf += "default_login_user = " + userName(geteuid()) + "\n";
        conf += "default_internal_user = " + userName(geteuid()) + "\n";
        conf += "default_internal_group = " + groupName(getegid()) + "\n";
    } else {
        // As root, the login service keeps its default chroot.
        conf += "}\n";
    }
    conf += "service anvil {\n" + anvil + "}\n";
    // The run and state folders must exist before the server starts; the chain stops at the first
    // failure.
    return QDir().mkpath(dir_.filePath(QStringLiteral("run"))) && QDir().mkpath(dir_.filePath(QStringLiteral("state")))
           && writeFile(dir_.filePath(QStringLiteral("users")), users)
           && writeFile(dir_.filePath(QStringLiteral("dovecot.conf")), conf);
}

bool Dovecot::start()
{
    // Cleared first, so a successful call leaves it empty.
    error_.clear();
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // A port taken between its choice and the server's bind makes the
    // server exit at once: try again with others.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!pickPorts(port_, tlsPort_)) {
            error_ = QStringLiteral("no free port");
            return false;
        }
        if (!writeConfig())
            return false;
        // Merged channels, so readAll below returns both stdout and stderr for the error text.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // -F keeps the master in the foreground, so QProcess tracks it and terminate() reaches it.
        process_.start(programPath(),
                       {QStringLiteral("-F"), QStringLiteral("-c"), dir_.filePath(QStringLiteral("dovecot.conf"))});
        if (!process_.waitForStarted(5000)) {
            error_ = QStringLiteral("cannot run ") + programPath() + QStringLiteral(": ") + process_.errorString();
            return false;
        }
        // On failure, the output and the log go into error_ and the next attempt picks new ports.
        if (waitForPorts(5000))
            return true;
        error_ = QStringLiteral("dovecot did not start: ") + QString::fromLocal8Bit(process_.readAll()) + log();
        // The same QProcess must be stopped before it is started again.
        stop();
    }
    return false;
}

bool Dovecot::waitForPorts(int timeoutMs)
{
    // One deadline covers both ports; each probe tries for 200 ms, 10 ms apart, and a process that
    // has exited ends the wait at once with false.
    const QDeadlineTimer deadline(timeoutMs);
    for (const quint16 p : {port_, tlsPort_}) {
        for (;;) {
            if (process_.state() != QProcess::Running)
                return false;
            QTcpSocket probe;
            probe.connectToHost(QHostAddress(QHostAddress::LocalHost), p);
            if (probe.waitForConnected(200)) {
                // Only the connect matters; abort drops the probe without waiting for any data.
                probe.abort();
                break;
            }
            if (deadline.hasExpired())
                return false;
            QThread::msleep(10);
        }
    }
    return true;
}

void Dovecot::stop()
{
    // Returns at once when nothing runs, so the destructor may call it after an explicit stop().
    if (process_.state() == QProcess::NotRunning)
        return;
    // The master stops every process it started before it exits.
    process_.terminate();
    // SIGTERM gets 10 s; only after that is the master killed, with 5 s more to finish.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

} // namespace testsupport
