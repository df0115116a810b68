/*
 * Builds a throwaway certificate authority and two server identities by running the openssl
 * command in a temporary folder, then loads the PEM files it wrote into Qt types. The constructor
 * makes the folder, opens its permissions and calls make(). make() creates the authority first,
 * because both later signings read ca.crt and ca.key, then has makeServer() write an extension
 * file, request a key pair and sign it. run() is the only path to openssl and stores the failing
 * command's output in error_.
 */
#include "support/TestCertificates.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace testsupport {

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty array; the callers then find no certificate in it and
    // fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as failure, so a partial extension file never reaches openssl.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Shared by both req commands: a new elliptic-curve key on prime256v1, written without a pass
// phrase.
const QStringList kEcKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

const TestCertificates &TestCertificates::shared()
{
    // Freed with the application object, while Qt's TLS backend is still
    // loaded; the temporary folder goes with it.
    static TestCertificates *made = [] {
        auto *c = new TestCertificates;
        // The deleter is registered inside the one-time initializer, so repeated shared() calls
        // add no further routines.
        qAddPostRoutine([] { delete made; made = nullptr; });
        return c;
    }();
    return *made;
}

TestCertificates::TestCertificates() : dir_(std::make_unique<QTemporaryDir>())
{
    if (!dir_->isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // Owner gets full access, group and others read and traverse, so another user can open files
    // inside.
    QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // make() can fail without a failing command, for example when a PEM or extension file cannot
    // be read; error_ is then still empty and gets this generic text.
    if (!make() && error_.isEmpty())
        error_ = QStringLiteral("openssl failed");
}

QString TestCertificates::caPath() const
{
    return dir_->filePath(QStringLiteral("ca.crt"));
}

bool TestCertificates::run(const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(dir_->path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    // Waits up to 30 seconds; a timeout, crash or nonzero exit all fail, and the message carries
    // the subcommand (arguments.value(0), such as "req"), the merged output and QProcess's error
    // string.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QStringLiteral("openssl ") + arguments.value(0) + QStringLiteral(": ")
                 + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

bool TestCertificates::make()
{
    // A self-signed authority valid for two days and marked as able to sign certificates; it must
    // exist before makeServer() signs with ca.key.
    QStringList ca = {QStringLiteral("req"), QStringLiteral("-x509")};
    ca << kEcKey
       << QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                      QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                      QStringLiteral("-subj"), QStringLiteral("/CN=Quillamorant Test CA"),
                      QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                      QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")};
    if (!run(ca))
        return false;
    const QList<QSslCertificate> cas = QSslCertificate::fromData(readAll(caPath()), QSsl::Pem);
    // Exactly one certificate must parse from ca.crt, otherwise nothing else is made.
    if (cas.size() != 1)
        return false;
    caCertificate_ = cas.first();
    // The second identity is made only when the first succeeded.
    return makeServer(QStringLiteral("server"), QStringLiteral("IP:127.0.0.1, DNS:localhost"), server_)
           && makeServer(QStringLiteral("other"), QStringLiteral("DNS:other-host.invalid"), otherHost_);
}

bool TestCertificates::makeServer(const QString &name, const QString &altNames, TestServerIdentity &out)
{
    const QString ext = name + QStringLiteral(".ext");
    // With altNames "DNS:localhost" the file starts "subjectAltName = DNS:localhost"; the other
    // lines make a non-authority server-authentication certificate.
    const QByteArray extText = "subjectAltName = " + altNames.toLatin1()
                               + "\nbasicConstraints = CA:FALSE\n"
                                 "keyUsage = digitalSignature, keyEncipherment\n"
                                 "extendedKeyUsage = serverAuth\n";
    if (!writeAll(dir_->filePath(ext), extText))
        return false;
    QStringList req = {QStringLiteral("req"), QStringLiteral("-new")};
    req << kEcKey
        << QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                       name + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name};
    // The counter persists across calls within the process: on the first make() the server
    // identity gets serial 2 and the other one 3, so the two differ.
    static int serial = 1;
    const QStringList sign = {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                              name + QStringLiteral(".csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                              QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-set_serial"),
                              QString::number(++serial), QStringLiteral("-days"), QStringLiteral("2"),
                              QStringLiteral("-extfile"), ext, QStringLiteral("-out"), name + QStringLiteral(".crt")};
    // The request must run first, since it writes name.key and name.csr, which the signing step
    // reads.
    if (!run(req) || !run(sign))
        return false;
    out.certificatePath = dir_->filePath(name + QStringLiteral(".crt"));
    out.keyPath = dir_->filePath(name + QStringLiteral(".key"));
    const QList<QSslCertificate> certs = QSslCertificate::fromData(readAll(out.certificatePath), QSsl::Pem);
    out.key = QSslKey(readAll(out.keyPath), QSsl::Ec, QSsl::Pem);
    // Both the certificate and the elliptic-curve key must load, or the identity counts as not
    // made.
    if (certs.size() != 1 || out.key.isNull())
        return false;
    out.certificate = certs.first();
    // The key loses owner execute and becomes readable by group and others, matching the folder's
    // permissions.
    QFile::setPermissions(out.keyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther);
    return true;
}

} // namespace testsupport
