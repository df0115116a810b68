#pragma once
// A scripted line server on 127.0.0.1 for tests (POP3 and SMTP): it plays
// one dialogue with the first client that connects, and records whatever
// did not go as written.
//
// Script steps, one per entry:
//   "S: text"  the server sends text and CR LF
//   "C: text"  the server waits for the client's next line, which must be
//              exactly text (a different line is a problem, and the server
//              then falls silent)
//   "C*: text" the server takes the client's lines up to one that is
//              exactly text (a message's lines up to its final ".")
//   "TLS"      the server starts TLS on the connection (STARTTLS) with the
//              identity of setStartTls() and goes on once it is done
//   "ENDLESS: text" the server sends text again and again, without end,
//              until the client goes
//   "DROP"     the server closes the connection once what it sent is out
//   "RESET"    the server resets the connection at once (TCP RST), what it
//              had not sent yet included
//   "WAIT: ms" the server waits that long before the next step
//   "SILENT"   the server sends nothing more and keeps the connection open
// After the last step the server closes the connection, as after QUIT.
#include "platform/MailMessage.h"
#include "support/TestCertificates.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

class QSslSocket;
class QTcpServer;

namespace platform {
class Pop3Client;
}

namespace testsupport {

// Records a client's events as short texts, and runs the event loop until
// they are in.
class EventLog : public QObject {
    Q_OBJECT
public:
    // Makes calls on the client; an event raised before they return is
    // counted in eventsInsideCalls.
    template <class F>
    void call(F &&f)
    {
        ++inCall_;
        f();
        --inCall_;
    }

    // Runs the event loop until count events are in (false after ms), then
    // for settleMs more so that an event too many would show.
    bool waitForCount(qsizetype count, int ms = 5000, int settleMs = 50);
    // Runs the event loop until an event starting with prefix is in.
    bool waitFor(const QString &prefix, int ms = 5000);
    // Runs the event loop for ms.
    static void spin(int ms);
    // Events one per line, for readable comparisons in tests.
    static std::string lines(const QStringList &events) { return events.join(u'\n').toStdString(); }

    QStringList events;
    int eventsInsideCalls = 0;
    // Called after each event is recorded (through call()).
    std::function<void(const QString &event)> onEvent;

protected:
    void record(const QString &event);

private:
    int inCall_ = 0;
};

// Records the events of a POP3 client as short texts:
//   "ConnectionEstablished plain" / "ConnectionEstablished TLS" (the
//   client's TLS state at that moment), "LoginSuccessful", "MessageCount 2",
//   "TopLinesRetrieved 1", "MessageDeleted 1", "UniqueIdList 1=a 2=b" or
//   "UniqueIdList unsupported", "UniqueIdRetrieved 2 b",
//   "ServerError <code> <text> <number>", "Disconnected".
class Pop3EventLog : public EventLog {
    Q_OBJECT
public:
    explicit Pop3EventLog(platform::Pop3Client *client);

    // The messages of TopLinesRetrieved, in order.
    QList<platform::MailMessage> messages;

    // Sets onEvent to act as the mailbox session does: once the login is in,
    // every request goes out at once ("STAT", "UIDL", "UIDL 2", "TOP 1 5",
    // "DELE 2", "QUIT");
    // a ServerError is answered with QUIT while the client is connected.
    void playSession(const QStringList &requests);

private:
    platform::Pop3Client *client_;
};

// A port of 127.0.0.1 that refuses every connection for as long as this
// object lives: a socket is bound to it but does not listen. The port stays
// taken all along, so no other program can start listening on it meanwhile
// (as it could on a port that was only found free and let go).
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    // 0 when no port could be bound.
    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

class FakePop3Server : public QObject {
    Q_OBJECT
public:
    explicit FakePop3Server(QList<QByteArray> script, QObject *parent = nullptr);
    ~FakePop3Server() override;

    // Sends every byte of the replies on its own, a millisecond apart.
    void setSplitEveryByte(bool on) { split_ = on; }
    // Speaks TLS from the first byte with this certificate.
    void setTls(const TestServerIdentity &identity) { tls_ = identity; }
    // The certificate of the "TLS" step.
    void setStartTls(const TestServerIdentity &identity) { startTls_ = identity; }
    // The time between two bytes sent on their own (1 ms unless set).
    void setByteIntervalMs(int ms) { byteTimer_.setInterval(ms); }
    // With setSplitEveryByte: the bytes sent at each interval (1 unless set).
    void setBytesPerWrite(int n) { bytesPerWrite_ = n; }

    // Listens on a free port of 127.0.0.1.
    bool listen();
    quint16 port() const;

    // Unmet expectations: a client line that differs from the script, script
    // steps never reached, a second connection, a client line that came while
    // a reply was still going out byte by byte.
    QStringList problems() const;
    // Lines the client sent, in order.
    const QList<QByteArray> &received() const { return received_; }
    // Connections accepted (TLS ones count once the handshake is done).
    int connections() const { return connections_; }
    // Every script step has been played.
    bool finished() const { return step_ >= script_.size(); }

private:
    void onNewConnection();
    void onReadyRead();
    void run();
    void send(const QByteArray &bytes);
    void writeNextByte();
    void closeWhenSent();
    void flood();

    QList<QByteArray> script_;
    qsizetype step_ = 0;
    bool split_ = false;
    int bytesPerWrite_ = 1;
    std::optional<TestServerIdentity> tls_;
    std::optional<TestServerIdentity> startTls_;
    bool upgrading_ = false;
    QByteArray endless_;
    QTcpServer *server_ = nullptr;
    QSslSocket *client_ = nullptr;
    QByteArray inBuffer_;
    QList<QByteArray> inbox_;
    QList<QByteArray> received_;
    QByteArray outBuffer_;
    QTimer byteTimer_;
    bool silent_ = false;
    bool closing_ = false;
    bool waiting_ = false;
    int connections_ = 0;
    QStringList problems_;
};

} // namespace testsupport
