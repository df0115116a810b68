#pragma once
// The SMTP client the reply composer sends with: settings given before each
// session, a queue of messages, SendMail() to send them all in one session,
// and events that tell how each one ended. SmtpSocketClient is the real one;
// tests of the composer use a fake built on the same base.
//
// The contract (what the composer relies on):
//  - for every message the session takes from the queue, exactly one
//    MessageSent or ServerError, all of them before one MailSent;
//  - a transport or TLS failure (and every refusal of our own below) gives
//    one Error, and nothing after it: no MessageSent, ServerError or
//    MailSent for the messages not yet done;
//  - after Purge() or Close(), no further event of that session;
//  - events are queued, never emitted inside a call to the client, and come
//    one at a time: the next is delivered only once the handler of the
//    previous one has returned, and the client does not advance its
//    dialogue with the server while a handler is running (the composer's
//    handlers open message boxes, which run nested event loops).
//
// Error codes:
//  - ServerError: the server's reply code (a refused recipient gives 550,
//    a refused login 535...), with the reply's text; our own refusal of one
//    message (smtperror::InvalidMessage) with a short English text;
//  - Error: the negative codes below, with a short English text, or
//    smtperror::socketErrorCode() of a socket or TLS failure with the
//    socket's own text. All of them fit in 16 bits.
//
// Security: the server's certificate is always checked (TLS from the start,
// or after STARTTLS) against the host name as typed; in STARTTLS mode a
// server that does not offer it, or refuses it, is an Error and nothing is
// sent in clear; the password never goes in clear (AUTH PLAIN and LOGIN
// need TLS or a server on the loopback address; CRAM-MD5 does not send it).
#include "platform/EmailMessage.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <deque>
#include <functional>

namespace platform {

namespace smtperror {
// Settings that cannot be used: no server name, a port outside 1..65535, a
// TLS type other than 1, 3, 4 or 5, a connection mode other than 0 or 1.
constexpr qint64 InvalidSettings = -24001;
// The user name or the password holds CR, LF or NUL: no connection is made.
constexpr qint64 UnsafeCredentials = -24002;
// TLS was asked for and the connection is not encrypted.
constexpr qint64 NotEncrypted = -24004;
// STARTTLS was asked for and the server does not offer it, or refused it.
constexpr qint64 StartTlsUnavailable = -24005;
// The only login methods offered (PLAIN, LOGIN) would send the password in
// clear over an unencrypted connection to another machine.
constexpr qint64 ClearPasswordRefused = -24006;
// A login was asked for and the server offers no method we know.
constexpr qint64 NoLoginMethod = -24007;
// A reply longer than the client's limits; the connection is dropped.
constexpr qint64 ReplyTooLong = -24008;
// Bytes that are not an SMTP reply, or a reply nobody asked for; the text
// is the line received. The connection is dropped.
constexpr qint64 BadReply = -24009;
// No byte from the server for the silence time-out while a reply was
// awaited; the connection is dropped.
constexpr qint64 Timeout = -24016;
// One message refused before it was sent (ServerError, not Error): an
// address that cannot stand in a command, no recipient, or a message that
// could not be composed.
constexpr qint64 InvalidMessage = -24020;
// Socket failures: SocketBase minus QAbstractSocket::SocketError.
constexpr qint64 SocketBase = -24100;

constexpr qint64 socketErrorCode(QAbstractSocket::SocketError e)
{
    return SocketBase - static_cast<qint64>(e);
}
} // namespace smtperror

class SmtpClient : public QObject {
    Q_OBJECT
public:
    explicit SmtpClient(QObject *parent = nullptr);
    ~SmtpClient() override;

    // Session settings, read by SendMail().
    QString Address;
    int Port = 25;
    // Encrypt the session: from the first byte (SMTPConnectionType 1) or
    // after STARTTLS (0).
    bool SSLEnabled = false;
    // 1: the secure default; 3, 4, 5: TLS 1.0, 1.1, 1.2 or later.
    int SSLConnectionType = 3;
    // 0: STARTTLS; 1: TLS from the start.
    int SMTPConnectionType = 0;
    // An empty user name: no login.
    QString Username;
    QString Password;

    // Our own settings.
    // The most bytes one reply may take.
    qint64 replySizeLimit = 64 * 1024;
    // Silence, in ms, after which an awaited reply is given up (0: never).
    int silenceTimeoutMs = 0;
    // Authorities trusted in addition to the system's (tests).
    QList<QSslCertificate> extraCaCertificates;
    // PLAIN and LOGIN may go without TLS to a server on the loopback address
    // (nothing leaves the machine). Tests turn it off to see the refusal.
    bool clearLoginOnLoopback = true;
    // Sees every line of the dialogue (fromServer false: our command), for
    // tests and diagnosis. Logins show only "AUTH <method>" and "***", and
    // the message's own bytes are not shown.
    std::function<void(const QByteArray &line, bool fromServer)> trace;

    // The messages not yet taken by a session, in order. A session takes
    // them one by one, so the queue is empty once it is over.
    const std::deque<EmailMessage> &Messages() const { return messages_; }
    // The queue's last index: its size minus 1 (-1 when empty).
    int MessagesLastIndex() const { return int(messages_.size()) - 1; }
    // A message to send, composed or not (it is composed when its turn
    // comes, if need be).
    void AppendMessage(const EmailMessage &message);
    void RemoveAllMessages();

    // Opens a session with the settings above and sends the queue. While a
    // session is under way it does nothing: that session takes whatever was
    // added to the queue.
    virtual void SendMail() = 0;
    // Forgets what the session holds (bytes read and not yet handled, events
    // not yet delivered) and ends it: no further event of that session.
    virtual void Purge() = 0;
    // Closes the connection; no further event of that session.
    virtual void Close() = 0;
    // A session is under way.
    virtual bool isSending() const = 0;

Q_SIGNALS:
    // The server accepted message.
    void MessageSent(const platform::EmailMessage &message);
    // The server refused message (code and text of its reply).
    void ServerError(qint64 code, const QString &text, const platform::EmailMessage &message);
    // The session failed (see the contract above).
    void Error(qint64 code, const QString &text);
    // Every message of the session has its MessageSent or ServerError.
    void MailSent();
    // The dialogue moved on: a reply came in, or a piece of a message went
    // out. Not an event of the contract: it may come at any time while the
    // session runs, and only serves to time the session out on silence.
    void Progress();

protected:
    // Takes the front of the queue; false when it is empty.
    bool takeMessage(EmailMessage &out);
    // Queues an event: fn emits it. Events are delivered from the event loop
    // in the order they were posted, one at a time (see the contract).
    void postEvent(std::function<void()> fn);
    // Forgets the events not yet delivered.
    void dropEvents();
    // An event's handler is running now.
    bool handlingEvent() const { return delivering_; }
    // Called from the event loop once an event's handler has returned: the
    // client may go on with its dialogue.
    virtual void eventHandled() {}

private:
    void deliverNext();
    void scheduleDelivery();

    std::deque<EmailMessage> messages_;
    std::deque<std::function<void()>> events_;
    bool delivering_ = false;
    bool scheduled_ = false;
};

} // namespace platform
