#pragma once
// A certificate authority and server certificates made at run time with the
// openssl command (run through QProcess with an argument list), kept in a
// temporary folder for the life of the test binary. Tests trust the
// authority by adding it to their own TLS configuration only.
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

struct TestServerIdentity {
    QString certificatePath;  // PEM
    QString keyPath;          // PEM, no pass phrase
    QSslCertificate certificate;
    QSslKey key;
};

class TestCertificates {
public:
    // Made on first use. error() is empty when everything was made.
    static const TestCertificates &shared();

    const QString &error() const { return error_; }
    const QSslCertificate &caCertificate() const { return caCertificate_; }
    QString caPath() const;
    // Signed by the authority for 127.0.0.1 (IP and DNS name "localhost").
    const TestServerIdentity &server() const { return server_; }
    // Signed by the authority for another host name only.
    const TestServerIdentity &otherHost() const { return otherHost_; }
    // The folder holding the files (readable by other users, for servers
    // that drop their privileges).
    QString folder() const { return dir_->path(); }

private:
    TestCertificates();
    bool make();
    bool run(const QStringList &arguments);
    bool makeServer(const QString &name, const QString &altNames, TestServerIdentity &out);

    std::unique_ptr<QTemporaryDir> dir_;
    QString error_;
    QSslCertificate caCertificate_;
    TestServerIdentity server_;
    TestServerIdentity otherHost_;
};

} // namespace testsupport
