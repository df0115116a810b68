#pragma once
// An aiosmtpd SMTP server for tests (the script smtp_peer.py beside this
// file, run with /usr/bin/python3), on a free port of 127.0.0.1, writing
// what it receives into a temporary folder: plain, STARTTLS or TLS from the
// start with the test certificate, optional logins (PLAIN and LOGIN),
// refused recipients, and a server that drops the connection after a
// message's data. The script reads every message with Python's email
// package; message() gives what it found.
//
//     testsupport::Aiosmtpd smtp({.tls = Aiosmtpd::StartTls});
//     ASSERT_TRUE(smtp.start()) << smtp.error();
//
// The destructor stops the server and removes the folder.
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

namespace testsupport {

class Aiosmtpd {
public:
    enum Tls { Plain, StartTls, Implicit };
    struct Options {
        Tls tls = Plain;
        // Users that may log in; when there is one, a login is required.
        QList<std::pair<QString, QString>> users = {};
        // Login methods not offered ("PLAIN").
        QStringList excludedLogins = {};
        // Recipients refused with 550.
        QStringList refused = {};
        // Closes the connection instead of answering a message's end.
        bool dropAfterData = false;
        // Reads each message with Python's email package.
        bool analysis = true;
    };

    explicit Aiosmtpd(Options options);
    ~Aiosmtpd();
    Aiosmtpd(const Aiosmtpd &) = delete;
    Aiosmtpd &operator=(const Aiosmtpd &) = delete;

    static QString pythonPath() { return QStringLiteral("/usr/bin/python3"); }
    // Whether /usr/bin/python3 has the aiosmtpd module.
    static bool available();

    // Starts the server and waits until it listens.
    bool start();
    void stop();
    quint16 port() const { return port_; }
    const QString &error() const { return error_; }
    // What the server printed so far.
    QString log();

    // What Python's email package reads in a message a test wrote itself,
    // as the server reads each message it receives (the fields of
    // message(), without the envelope). Empty, with error set, when the
    // reader could not run. Needs /usr/bin/python3 only, not aiosmtpd.
    static QJsonObject analyse(QByteArrayView message, QString *error = nullptr);

    // Messages received (their analysis written).
    int messageCount() const;
    // Message n (from 1): "mail_from", "rcpt_tos", "tls", "login" and, with
    // analysis, "headers" ([name, value] pairs), "header_names", "subject",
    // "from", "from_mailboxes" ([display name, address] pairs), "to",
    // "cc", "content_type", "defects" (of every part and every header
    // field), "body", "body_transfer_encoding", "attachments" ([{filename,
    // name (Content-Type's), content_type, transfer_encoding, size,
    // sha256}]).
    QJsonObject message(int n) const;
    // Its bytes as received.
    QByteArray raw(int n) const;
    // CPU seconds the server spent on each finished connection.
    QList<double> sessionCpuSeconds() const;

private:
    Options options_;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
    QString output_;
};

} // namespace testsupport
