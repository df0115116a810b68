#pragma once
// A Dovecot POP3 server for tests, in a temporary folder with its own
// configuration (never the system's): plain POP3 and POP3 over TLS on two
// free ports of 127.0.0.1, users with plain passwords (so that APOP works),
// one Maildir per user. Works as root (mail files then belong to "nobody")
// and as an ordinary user (every service then runs as that user).
//
//     testsupport::Dovecot dovecot;
//     dovecot.addUser("bob", "secret");
//     dovecot.addMessage("bob", bytes);
//     ASSERT_TRUE(dovecot.start()) << dovecot.error();
//
// The destructor stops the server and removes the folder.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class Dovecot {
public:
    Dovecot();
    ~Dovecot();
    Dovecot(const Dovecot &) = delete;
    Dovecot &operator=(const Dovecot &) = delete;

    // Whether the server program is installed.
    static bool available();
    static QString programPath();

    // Before start().
    void addUser(const QString &name, const QString &password);
    // A message waiting for user (before or after start()); false when it
    // could not be written.
    bool addMessage(const QString &user, const QByteArray &bytes);

    // Starts the server and waits until both ports accept connections.
    bool start();
    // Stops the server and waits for every one of its processes.
    void stop();

    quint16 port() const { return port_; }
    quint16 tlsPort() const { return tlsPort_; }
    // Why start() failed.
    const QString &error() const { return error_; }
    // The server's log so far.
    QString log() const;
    // Messages in the user's Maildir now.
    int messageCount(const QString &user) const;

private:
    struct User {
        QString name;
        QString password;
    };
    bool writeConfig();
    bool makeMaildir(const QString &user);
    QString maildir(const QString &user) const;
    bool waitForPorts(int timeoutMs);

    QTemporaryDir dir_;
    QList<User> users_;
    QProcess process_;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
    uint mailUid_ = 0;
    uint mailGid_ = 0;
    int seq_ = 0;
    QString error_;
};

} // namespace testsupport
