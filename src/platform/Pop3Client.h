#pragma once
// The POP3 client the mailbox session talks to: settings given before each
// connection, requests each answered later by an event, and a few immediate
// operations. Pop3SocketClient is the real one; tests of the session use a
// fake built on the same base.
//
// Events are Qt signals and always come from the event loop, never from
// inside a call to the client: a request that fails at once still answers
// with a ServerError delivered later. Events posted by a client that has been
// destroyed are dropped.
//
// What callers can rely on:
//  - one command is on the wire at a time; requests made meanwhile wait in
//    order and are sent one after the other;
//  - every negative answer of the server, and every failure of the
//    connection other than its orderly end, comes as ServerError; the end
//    is orderly only once QUIT was asked for: a server that closes a
//    logged-in connection before (its own time-out, a reset) fails it;
//  - Disconnected comes exactly once for each connection that raised
//    ConnectionEstablished, whatever ended it (QUIT, the server, a failure,
//    Disconnect() or Close()); a connection that never got that far raises
//    ServerError only.
//
// Error codes of ServerError:
//  - a negative answer of the server: a positive code naming the command
//    (pop3error::GreetingRejected ... QuitRejected); the text is the reply
//    after "-ERR ", each byte read as its ISO Latin-1 character;
//  - a socket or TLS failure (refused, lost, host not found, certificate
//    not trusted, host name not matching...): pop3error::socketErrorCode()
//    of the socket's error; the text is the socket's own error string;
//  - our own checks: the negative codes below, with a short English text;
//  - silence while an answer is awaited, or an answer that trickles in more
//    slowly than the progress rule allows: pop3error::Timeout with the text
//    "Timeout Error".
#include "platform/MailMessage.h"
#include "platform/Scheduler.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

namespace pop3error {
// Negative answers of the server, by command.
constexpr qint64 GreetingRejected = 1;
constexpr qint64 UserRejected = 2;
constexpr qint64 PassRejected = 3;
constexpr qint64 ApopRejected = 4;
constexpr qint64 StatRejected = 5;
constexpr qint64 TopRejected = 6;
constexpr qint64 DeleRejected = 7;
constexpr qint64 QuitRejected = 8;
// A negative answer to "UIDL n" (a message the server no longer has, or a
// server without UIDL). A negative answer to the whole list is no error:
// UIDL is optional (RFC 1939), so it comes as UniqueIdList(false, {}).
constexpr qint64 UidlRejected = 9;

// Settings that cannot be used: no server name, a port outside 1..65535, a
// TLS type other than 1, 3, 4 or 5.
constexpr qint64 InvalidSettings = -23001;
// The user name or the password holds CR, LF or NUL: nothing is sent, no
// connection is made.
constexpr qint64 UnsafeCredentials = -23002;
// A request the connection cannot take now (not connected, not logged in
// yet, QUIT already asked for, Connect() while a connection exists), or a
// message number below 1 or a negative line count.
constexpr qint64 NotReady = -23003;
// TLS was asked for and the connection is not encrypted: no login is sent.
constexpr qint64 NotEncrypted = -23004;
// APOP was asked for and the greeting holds no timestamp: no login is sent
// (never a fall-back to USER and PASS).
constexpr qint64 NoApopTimestamp = -23005;
// An answer longer than the client's size limit; the connection is dropped.
constexpr qint64 AnswerTooLong = -23006;
// An answer that is not POP3 (no "+OK" or "-ERR", a STAT reply without a
// count, a UIDL answer that is not "number id" lines with numbers and ids
// each used once, bytes that nobody asked for); the text is the line
// received. The
// connection is dropped, since later answers could no longer be told apart.
constexpr qint64 BadAnswer = -23007;
// No byte from the server for the silence time-out while an answer was
// awaited, or an answer trickling in below the progress rule; the
// connection is dropped.
constexpr qint64 Timeout = -23016;
// Socket failures: SocketBase minus QAbstractSocket::SocketError
// (refused -23100, closed by the server -23101, host not found -23102, TLS
// handshake failed -23113...).
constexpr qint64 SocketBase = -23100;

constexpr qint64 socketErrorCode(QAbstractSocket::SocketError e)
{
    return SocketBase - static_cast<qint64>(e);
}

inline constexpr char timeoutText[] = "Timeout Error";
} // namespace pop3error

class Pop3Client : public QObject {
    Q_OBJECT
public:
    explicit Pop3Client(QObject *parent = nullptr);
    ~Pop3Client() override;

    // Account settings, read by Connect().
    QString Address;
    int Port = 110;
    // Both are sent as UTF-8.
    QString Username;
    QString Password;
    // APOP login instead of USER and PASS.
    bool IsEncryptPassword = false;
    // TLS from the first byte (implicit TLS), with the server's certificate
    // checked against the system's authorities (and extraCaCertificates)
    // and against Address as typed.
    bool SSLEnabled = false;
    // 1: Qt's secure default; 3, 4, 5: TLS 1.0, 1.1, 1.2 or later. The
    // OpenSSL security level still applies and is never lowered, so an old
    // version may be refused all the same.
    int SSLConnectionType = 1;

    // Our own settings.
    // The most bytes one answer may take (TOP answers included).
    qint64 answerSizeLimit = 16 * 1024 * 1024;
    // Silence, in ms, after which an awaited answer is given up (0: never).
    // It counts from the request, or from the last byte received, and also
    // covers connecting and the greeting.
    int silenceTimeoutMs = 0;
    // The least an awaited answer must bring in each window of
    // progressWindowMs (0: no such rule) once its bytes have begun to come:
    // a server that trickles its answer a byte now and then keeps the
    // silence time-out from running out, never this rule, while a long
    // answer on a slow link that keeps coming is read whole however long it
    // takes. A window without a byte is left to the silence time-out. The
    // first window opens with the answer's first byte (the greeting's, for
    // the connection), however late it comes.
    int progressWindowMs = 0;
    qint64 progressMinBytes = 0;
    // Authorities trusted in addition to the system's (tests).
    QList<QSslCertificate> extraCaCertificates;

    // Runs at the moment QUIT is about to be written to the connection,
    // every command before it answered, with the numbers of the messages
    // whose DELE the server confirmed on this connection: the server
    // commits those deletions as soon as it receives QUIT, so whatever must
    // be known of them has to be safe before it leaves. When it returns
    // false, QUIT is not written and the connection is dropped instead (its
    // end comes as Disconnected, with no ServerError): a server that never
    // receives QUIT deletes nothing. It is called from inside the client
    // (DisconnectFromServer(), or the reading of the last answer before
    // QUIT): it must neither call the client nor run an event loop.
    std::function<bool(const QList<qint64> &deleted)> beforeQuit;

    // Opens the connection with the settings above; the client logs in by
    // itself once the connection is up.
    virtual void Connect() = 0;
    // STAT.
    virtual void CountMessages() = 0;
    // TOP number lines.
    virtual void RetrieveLines(qint64 number, int lines) = 0;
    // DELE number.
    virtual void RemoveMessageAt(qint64 number) = 0;
    // UIDL: the unique id of every message of the session.
    virtual void RetrieveUniqueIds() = 0;
    // UIDL number: the unique id of one message, as the server numbers it now.
    virtual void RetrieveUniqueId(qint64 number) = 0;
    // QUIT, after the requests already waiting. No effect when there is no
    // connection or QUIT was already asked for.
    virtual void DisconnectFromServer() = 0;
    // Drops the connection at once; requests not yet answered are forgotten.
    virtual void Disconnect() = 0;
    // As Disconnect(); the client may then be given new settings and
    // connected again.
    virtual void Close() = 0;
    // The socket is connected to the server.
    virtual bool IsConnected() const = 0;
    // The connection is secured by TLS.
    virtual bool SSLConnected() const = 0;
    // The server answered QUIT with "+OK" on the last connection.
    virtual bool quitAnswered() const = 0;
    // QUIT was written to the last connection (not only asked for: a QUIT
    // still waiting behind an unanswered command was never sent). A server
    // that receives it commits the connection's deletions whether or not
    // its answer ever comes back, so from then on they must count as made.
    virtual bool quitSent() const = 0;
    // While an event is being delivered: the moment (scheduler's monotonic
    // clock) the answer it reports was whole, before the client read and
    // parsed it and before the event loop came to the event; the moment
    // the delivery began for an event that is no answer. Now at any other
    // time.
    Scheduler::Instant answeredAt() const;

Q_SIGNALS:
    // The connection is up (TLS included when asked for), before the login.
    void ConnectionEstablished();
    void LoginSuccessful();
    void MessageCount(qint64 count);
    // The answer of TOP, matched to the number of the request it answers.
    void TopLinesRetrieved(qint64 number, const platform::MailMessage &message);
    void MessageDeleted(qint64 number);
    // The answer of UIDL. supported is false when the server answered it
    // "-ERR" (ids then empty); otherwise ids maps every listed message number
    // to its unique id.
    void UniqueIdList(bool supported, const QHash<qint64, QByteArray> &ids);
    // The answer of "UIDL number": always for the number asked.
    void UniqueIdRetrieved(qint64 number, const QByteArray &id);
    // number: the message number of the request that failed, 0 when the
    // failure belongs to no message request.
    void ServerError(qint64 code, const QString &text, qint64 number);
    void Disconnected();

protected:
    // Runs fn from the event loop (through the program's scheduler), unless
    // the client is destroyed first. Calls run in the order they were made.
    void later(std::function<void()> fn);
    // later() for the event of an answer that was whole at the moment at.
    void answerLater(Scheduler::Instant at, std::function<void()> fn);
    // Asks beforeQuit, when set, whether QUIT may be written now.
    bool mayWriteQuit(const QList<qint64> &deleted) const;

private:
    void deliver(Scheduler::Instant at, const std::function<void()> &fn);

    std::optional<Scheduler::Instant> delivering_;
};

} // namespace platform
