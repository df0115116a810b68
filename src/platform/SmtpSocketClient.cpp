/*
 * Runs one SMTP session over a QSslSocket as a step machine. Each command goes out through send(),
 * which records in step_ the reply it awaits. process() gathers the socket's bytes in inbox_,
 * feeds them to the reply reader and passes each complete reply to handleReply(), which picks the
 * next command: greeting, EHLO or HELO, STARTTLS with a fresh EHLO when asked, login, then MAIL,
 * RCPT and DATA per message through nextMessage(), and QUIT through finish(). Results go out only
 * through postEvent(). While a handler runs, reading, writing and the silence timer hold still,
 * and eventHandled() resumes them.
 */
#include "platform/SmtpSocketClient.h"

#include "platform/Pop3Protocol.h"
#include "platform/TlsSetup.h"

#include <QSslSocket>

namespace platform {

namespace {

// The message goes out in pieces of this size, the next one once the
// socket holds less than the high-water mark.
constexpr qsizetype kDataChunk = 64 * 1024;
// Each pass of writeData() adds a chunk only while the socket's plain and encrypted backlog
// together stay under this, so pending output stays near this bound whatever the message size.
constexpr qint64 kHighWater = 256 * 1024;
// Caps what the socket buffers from the server; past it the socket stops reading until process()
// drains it.
constexpr qint64 kReadBuffer = 256 * 1024;

bool positive(int code)
{
    // Only 2xx counts as success; intermediate codes such as 334 or 354 are checked by value where
    // they are expected.
    return code >= 200 && code < 300;
}

// The name we greet with: our address as a literal, which every server
// accepts and which says nothing more than the connection already does.
QByteArray helloName(const QHostAddress &local)
{
    bool isV4 = false;
    const quint32 v4 = local.toIPv4Address(&isV4);
    if (isV4)
        return '[' + QHostAddress(v4).toString().toLatin1() + ']';
    if (local.protocol() == QAbstractSocket::IPv6Protocol)
        return "[IPv6:" + local.toString().toLatin1() + ']';
    // Taken when the local address is neither IPv4 nor IPv6, such as a null address.
    return "[127.0.0.1]";
}

} // namespace

SmtpSocketClient::SmtpSocketClient(QObject *parent) : SmtpClient(parent)
{
    // Single-shot: updateSilence() restarts it after each step, so it fires only after a full
    // stretch without activity.
    silence_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, &SmtpSocketClient::onSilence);
}

SmtpSocketClient::~SmtpSocketClient()
{
    if (socket_) {
        // Cut off from the socket before aborting it, so the abort's signals do not reach an
        // object being destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
}

void SmtpSocketClient::SendMail()
{
    // A session is live while a socket exists and finish() has not run; once QUIT is on its way, a
    // new call starts a new session.
    if (socket_ && !finished_)
        return; // the running session takes what was added to the queue
    // Drops the socket of an earlier, finished session before anything is checked.
    endSession();
    if (Address.isEmpty() || Port < 1 || Port > 65535 || !isKnownTlsType(SSLConnectionType)
        || (SMTPConnectionType != 0 && SMTPConnectionType != 1)) {
        // Posted rather than emitted, so the caller sees the refusal only after SendMail() has
        // returned.
        postEvent([this] {
            Q_EMIT Error(smtperror::InvalidSettings, QStringLiteral("Invalid server, port, TLS type or mode"));
        });
        return;
    }
    if (!isSafeCommandText(Username) || !isSafeCommandText(Password)) {
        postEvent([this] {
            Q_EMIT Error(smtperror::UnsafeCredentials, QStringLiteral("User name or password holds a line break or NUL"));
        });
        return;
    }
    // An empty queue ends at once with MailSent, without connecting.
    if (Messages().empty()) {
        postEvent([this] { Q_EMIT MailSent(); });
        return;
    }

    // Every flag of the previous session is reset, so no state of it leaks into this one.
    step_ = Step::None;
    connecting_ = true;
    upgrading_ = false;
    heloTried_ = false;
    loggedIn_ = false;
    finished_ = false;
    errorPending_ = false;
    closedPending_ = false;
    caps_ = {};
    inbox_.clear();
    haveCurrent_ = false;
    streaming_ = false;

    socket_ = new QSslSocket(this);
    // What is not read yet (while an event's handler runs) stays bounded:
    // the socket stops taking bytes from the server.
    socket_->setReadBufferSize(kReadBuffer);
    // All signals go to slots that begin with process() or a guard on socket_, so signals of a
    // dropped socket have no effect.
    connect(socket_, &QSslSocket::readyRead, this, &SmtpSocketClient::process);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &SmtpSocketClient::onSocketError);
    connect(socket_, &QAbstractSocket::disconnected, this, &SmtpSocketClient::onDisconnected);
    connect(socket_, &QAbstractSocket::connected, this, &SmtpSocketClient::onConnected);
    connect(socket_, &QSslSocket::encrypted, this, &SmtpSocketClient::onEncrypted);
    connect(socket_, &QIODevice::bytesWritten, this, &SmtpSocketClient::onBytesWritten);
    // Both signals are connected so that the DATA flow resumes whether plain or encrypted bytes
    // have drained.
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, &SmtpSocketClient::onBytesWritten);
    if (SSLEnabled)
        socket_->setSslConfiguration(tlsConfiguration(SSLConnectionType, extraCaCertificates));
    // The name checked against the certificate is the one the user typed.
    if (SSLEnabled && SMTPConnectionType == 1)
        socket_->connectToHostEncrypted(Address, static_cast<quint16>(Port));
    else
        socket_->connectToHost(Address, static_cast<quint16>(Port));
    // connecting_ is true here, so the silence timer also bounds the connection and the TLS
    // handshake.
    updateSilence();
}

void SmtpSocketClient::Purge()
{
    // Events already posted are forgotten as well, so no result of this session reaches the
    // handlers.
    dropEvents();
    endSession();
}

void SmtpSocketClient::Close()
{
    dropEvents();
    endSession();
}

void SmtpSocketClient::eventHandled()
{
    if (!socket_)
        return;
    // Catches up on what arrived while the handler ran: buffered replies, a pending error or a
    // close, then the next chunk of a payload.
    process();
    if (socket_ && streaming_)
        writeData();
    updateSilence();
}

// ---- Socket signals -----------------------------------------------------------------------

void SmtpSocketClient::onConnected()
{
    // With TLS from the start the session begins once the handshake is done.
    if (SSLEnabled && SMTPConnectionType == 1)
        return;
    // In plain and STARTTLS modes the greeting follows the TCP connection directly.
    awaitGreeting();
}

void SmtpSocketClient::awaitGreeting()
{
    // step_ becomes Greeting, so the silence timer still counts while connecting_ is cleared.
    connecting_ = false;
    step_ = Step::Greeting;
    reader_.start(replySizeLimit);
    updateSilence();
    process();
}

void SmtpSocketClient::onEncrypted()
{
    // upgrading_ tells the handshake after STARTTLS from the one at the start, which is followed
    // by the server's greeting.
    if (upgrading_) {
        // A fresh start over TLS: what the server said before counts no more.
        upgrading_ = false;
        caps_ = {};
        // The server does not greet again after STARTTLS, so EHLO is sent at once and tried before
        // HELO again.
        heloTried_ = false;
        sendHello();
        return;
    }
    awaitGreeting();
}

void SmtpSocketClient::onSocketError()
{
    // Only flagged: process() first handles the replies that came before the failure, then reports
    // it.
    errorPending_ = true;
    process();
}

void SmtpSocketClient::onDisconnected()
{
    closedPending_ = true;
    process();
}

void SmtpSocketClient::onBytesWritten()
{
    // No write while a handler runs; eventHandled() resumes the payload.
    if (!socket_ || handlingEvent())
        return;
    if (streaming_)
        writeData();
    updateSilence();
}

void SmtpSocketClient::onSilence()
{
    // After finish(), a slow QUIT reply is not an error.
    if (socket_ && !finished_ && !handlingEvent())
        failAndDrop(smtperror::Timeout, QStringLiteral("Timeout Error"));
}

// ---- The dialogue ---------------------------------------------------------------------------

void SmtpSocketClient::process()
{
    if (!socket_ || handlingEvent())
        return;
    // During the handshake the bytes are dropped, so nothing read before encryption is taken as a
    // reply.
    if (upgrading_) {
        // Until the handshake is done nothing may be read as a reply.
        socket_->readAll();
    } else {
        inbox_ += socket_->readAll();
    }
    while (socket_ && !inbox_.isEmpty()) {
        if (finished_) {
            inbox_.clear();
            break;
        }
        // With step_ None no command awaits a reply, and while the payload streams the server must
        // stay silent until the terminator. Any byte here would pair a later reply with the wrong
        // command.
        if (step_ == Step::None || streaming_) {
            // A reply nobody asked for would shift every later reply onto
            // the wrong command.
            const qsizetype lf = inbox_.indexOf('\n');
            // Shows at most the first line, or its first 200 bytes.
            failAndDrop(smtperror::BadReply, replyText({inbox_.left(lf < 0 ? 200 : qMin<qsizetype>(lf, 200))}));
            return;
        }
        QByteArrayView rest(inbox_);
        const SmtpReplyReader::Progress p = reader_.feed(rest);
        // Removes only what the reader consumed; bytes of the next reply stay in inbox_.
        inbox_.remove(0, inbox_.size() - rest.size());
        if (p == SmtpReplyReader::Progress::NeedMore)
            break;
        if (p == SmtpReplyReader::Progress::TooLong) {
            failAndDrop(smtperror::ReplyTooLong, QStringLiteral("Reply too long"));
            return;
        }
        if (p == SmtpReplyReader::Progress::Bad) {
            failAndDrop(smtperror::BadReply, replyText({reader_.badLine()}));
            return;
        }
        traceReply();
        // step_ is cleared before handleReply() so that its send() sets the next step; a reply
        // arriving with no command pending then fails the None check.
        const Step s = std::exchange(step_, Step::None);
        Q_EMIT Progress();
        handleReply(s);
    }
    if (!socket_)
        return;
    // Reached only once every complete reply already buffered has been handled.
    if (errorPending_ || closedPending_) {
        const bool wasError = errorPending_;
        errorPending_ = closedPending_ = false;
        // After finish(), a close or an error is the expected end of QUIT, not a failure.
        if (finished_) {
            endSession();
            return;
        }
        const QAbstractSocket::SocketError e =
            wasError ? socket_->error() : QAbstractSocket::RemoteHostClosedError;
        failAndDrop(smtperror::socketErrorCode(e),
                    wasError ? socket_->errorString() : QStringLiteral("The remote host closed the connection"));
        return;
    }
    updateSilence();
}

void SmtpSocketClient::handleReply(Step step)
{
    const int code = reader_.code();
    const QString text = replyText(reader_.lines());
    switch (step) {
    case Step::None:
        return;
    case Step::Greeting:
        if (positive(code))
            sendHello();
        else
            refuseAll(code, text);
        return;
    case Step::Ehlo:
        if (positive(code)) {
            caps_ = parseEhloReply(reader_.lines());
            afterHello();
        } else {
            // heloTried_ is already set, so sendHello() sends HELO this time.
            sendHello(); // HELO, for a server that does not know EHLO
        }
        return;
    case Step::Helo:
        if (positive(code)) {
            // HELO lists no capabilities. A STARTTLS session then fails with StartTlsUnavailable,
            // and a login with NoLoginMethod.
            caps_ = {};
            afterHello();
        } else {
            refuseAll(code, text);
        }
        return;
    case Step::StartTls:
        if (code != 220) {
            failAndDrop(smtperror::StartTlsUnavailable,
                        QStringLiteral("The server refused STARTTLS: ") + QString::number(code) + u' ' + text);
            return;
        }
        // Bytes that came with or after the go-ahead were sent in clear
        // before the handshake: they are dropped, never read as replies.
        inbox_.clear();
        socket_->readAll();
        // From here process() drops everything read until onEncrypted() clears this.
        upgrading_ = true;
        socket_->startClientEncryption();
        updateSilence();
        return;
    case Step::AuthLogin:
        if (code == 334) {
            // For LOGIN, the server prompts with 334 twice: the user name, then the password, both
            // in Base64 and masked in the trace.
            send(Step::AuthLoginUser, Username.toUtf8().toBase64(), "***");
            return;
        }
        break;
    case Step::AuthLoginUser:
        if (code == 334) {
            send(Step::AuthLoginPassword, Password.toUtf8().toBase64(), "***");
            return;
        }
        break;
    case Step::AuthCram:
        if (code == 334) {
            // The challenge is the text of the reply's first line.
            send(Step::AuthCramAnswer, cramMd5Response(Username, Password, reader_.lines().value(0).trimmed()), "***");
            return;
        }
        break;
    case Step::AuthPlain:
    case Step::AuthLoginPassword:
    case Step::AuthCramAnswer:
        // Final login steps share the ending below the switch.
        break;
    case Step::Mail:
        if (!positive(code)) {
            refuseCurrent(code, text);
            // RSET ends the refused transaction; its reply leads to the next message.
            send(Step::Rset, "RSET");
            return;
        }
        recipientIndex_ = 0;
        // nextMessage() sends MAIL only with at least one recipient, so at(0) is valid.
        send(Step::Rcpt, "RCPT TO:<" + recipients_.at(0).toLatin1() + '>');
        return;
    case Step::Rcpt:
        if (!positive(code)) {
            // One refused recipient: the message goes to none of them, so
            // that a corrected attempt does not reach the others twice.
            refuseCurrent(code, text);
            send(Step::Rset, "RSET");
            return;
        }
        // With two recipients: RCPT for index 0 after MAIL, index 1 after the first 2xx, then
        // DATA.
        if (++recipientIndex_ < recipients_.size())
            send(Step::Rcpt, "RCPT TO:<" + recipients_.at(recipientIndex_).toLatin1() + '>');
        else
            send(Step::Data, "DATA");
        return;
    case Step::Data:
        if (code != 354) {
            refuseCurrent(code, text);
            send(Step::Rset, "RSET");
            return;
        }
        startData();
        return;
    case Step::DataEnd:
        if (positive(code)) {
            // Copied before haveCurrent_ is cleared; the event holds its own copy.
            const EmailMessage m = current_;
            haveCurrent_ = false;
            postEvent([this, m] { Q_EMIT MessageSent(m); });
        } else {
            refuseCurrent(code, text);
        }
        // A final reply to DATA closes the transaction either way, so the next MAIL follows
        // without RSET.
        nextMessage();
        return;
    case Step::Rset:
        // A refused RSET leaves the transaction unknown, so the remaining messages are all
        // refused.
        if (positive(code))
            nextMessage();
        else
            refuseAll(code, text);
        return;
    case Step::Quit:
        // MailSent was posted in finish(); the reply to QUIT only closes the connection.
        endSession();
        return;
    }

    // The end of a login.
    if (code == 235) {
        // loggedIn_ keeps afterHello() from logging in a second time.
        loggedIn_ = true;
        nextMessage();
    } else if (code == 334) {
        // A 334 to a final login step means the server asks for more than the method gives.
        failAndDrop(smtperror::BadReply, QStringLiteral("Unexpected login challenge"));
    } else {
        // A refused login, for example 535, gives each queued message a ServerError with that
        // code, then QUIT.
        refuseAll(code, text);
    }
}

void SmtpSocketClient::send(Step awaited, const QByteArray &line, const QByteArray &shown)
{
    // shown stands in for line, so credentials never reach the trace.
    if (trace)
        trace(shown.isEmpty() ? line : shown, false);
    step_ = awaited;
    // The reader is started before the write, so the reply is read from a clean state.
    reader_.start(replySizeLimit);
    socket_->write(line + "\r\n");
    updateSilence();
}

void SmtpSocketClient::traceReply()
{
    if (!trace)
        return;
    // Runs before step_ is cleared, so it still names the awaited step; the 334 challenges of
    // LOGIN and CRAM-MD5 are masked.
    const bool login = step_ == Step::AuthLogin || step_ == Step::AuthLoginUser || step_ == Step::AuthCram;
    const QList<QByteArray> &lines = reader_.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Rebuilds each separator: a hyphen on every line but the last.
        const QByteArray code = QByteArray::number(reader_.code()) + (i + 1 < lines.size() ? '-' : ' ');
        trace(code + (login && reader_.code() == 334 ? QByteArray("***") : lines[i]), true);
    }
}

void SmtpSocketClient::sendHello()
{
    const QByteArray name = helloName(socket_->localAddress());
    if (heloTried_) {
        send(Step::Helo, "HELO " + name);
        return;
    }
    heloTried_ = true;
    send(Step::Ehlo, "EHLO " + name);
}

void SmtpSocketClient::afterHello()
{
    // TLS was asked for and is not on yet: an error when TLS should have begun with the
    // connection, STARTTLS otherwise.
    if (SSLEnabled && !socket_->isEncrypted()) {
        if (SMTPConnectionType != 0) {
            failAndDrop(smtperror::NotEncrypted, QStringLiteral("Connection not encrypted"));
            return;
        }
        if (!caps_.startTls) {
            failAndDrop(smtperror::StartTlsUnavailable, QStringLiteral("The server does not offer STARTTLS"));
            return;
        }
        send(Step::StartTls, "STARTTLS");
        return;
    }
    if (!Username.isEmpty() && !loggedIn_) {
        startLogin();
        return;
    }
    nextMessage();
}

void SmtpSocketClient::startLogin()
{
    // PLAIN and LOGIN carry the password itself: only over TLS, or to a
    // server on this machine. CRAM-MD5 sends a digest of it.
    const bool shielded =
        socket_->isEncrypted() || (clearLoginOnLoopback && socket_->peerAddress().isLoopback());
    // Order of preference. For a remote server without TLS offering LOGIN and CRAM-MD5, only
    // CRAM-MD5 is tried.
    const QStringList order = shielded ? QStringList{QStringLiteral("PLAIN"), QStringLiteral("LOGIN"),
                                                     QStringLiteral("CRAM-MD5")}
                                       : QStringList{QStringLiteral("CRAM-MD5")};
    for (const QString &m : order) {
        if (!caps_.authMechanisms.contains(m))
            continue;
        if (m == QLatin1String("PLAIN"))
            send(Step::AuthPlain, "AUTH PLAIN " + authPlainResponse(Username, Password), "AUTH PLAIN ***");
        else if (m == QLatin1String("LOGIN"))
            send(Step::AuthLogin, "AUTH LOGIN");
        else
            send(Step::AuthCram, "AUTH CRAM-MD5");
        return;
    }
    // Tells a refusal for want of TLS from a server offering no known method at all.
    if (caps_.authMechanisms.contains(QStringLiteral("PLAIN")) || caps_.authMechanisms.contains(QStringLiteral("LOGIN")))
        failAndDrop(smtperror::ClearPasswordRefused,
                    QStringLiteral("The server would receive the password in clear: the connection is not "
                                   "encrypted. Turn TLS on for this account."));
    else
        failAndDrop(smtperror::NoLoginMethod, QStringLiteral("The server offers no login method this program knows"));
}

void SmtpSocketClient::nextMessage()
{
    // Messages that cannot be sent each get their ServerError and are skipped, until one goes out
    // or the queue is empty.
    while (takeMessage(current_)) {
        haveCurrent_ = true;
        QString failed;
        // Composed at its turn; failed names what could not be read.
        if (!current_.isComposed() && !current_.compose(&failed)) {
            refuseCurrent(smtperror::InvalidMessage, QStringLiteral("Cannot read the file ") + failed);
            continue;
        }
        const QString from = current_.envelopeFrom();
        recipients_ = current_.envelopeRecipients();
        // The first bad address is reported: the sender's, else the first bad recipient.
        QString bad = isSafeMailbox(from) ? QString() : from;
        for (const QString &r : recipients_) {
            if (bad.isEmpty() && !isSafeMailbox(r))
                bad = r;
        }
        if (!bad.isEmpty() || recipients_.isEmpty()) {
            refuseCurrent(smtperror::InvalidMessage,
                          recipients_.isEmpty() ? QStringLiteral("No recipient") : QStringLiteral("Invalid address: ") + bad);
            continue;
        }
        send(Step::Mail, "MAIL FROM:<" + from.toLatin1() + '>');
        return;
    }
    finish();
}

void SmtpSocketClient::startData()
{
    // While streaming_ is set, any reply is taken as Bad, until the terminator has been written.
    streaming_ = true;
    dataPos_ = 0;
    // A fresh encoder, so line state from the previous message does not carry over.
    encoder_ = SmtpDataEncoder();
    if (trace)
        trace("<" + QByteArray::number(current_.wireBytes().size()) + " bytes of message>", false);
    writeData();
}

void SmtpSocketClient::writeData()
{
    if (!socket_ || !streaming_ || handlingEvent())
        return;
    const QByteArrayView bytes = current_.wireBytes();
    bool wrote = false;
    // Each pass writes one chunk, or the terminator, which clears streaming_ and ends the loop.
    while (streaming_ && socket_->bytesToWrite() + socket_->encryptedBytesToWrite() < kHighWater) {
        QByteArray piece;
        if (dataPos_ < bytes.size()) {
            // A 150 KiB message goes out as 64, 64 and 22 KiB, then the terminator.
            const qsizetype n = qMin(kDataChunk, bytes.size() - dataPos_);
            encoder_.encode(bytes.sliced(dataPos_, n), piece);
            dataPos_ += n;
        } else {
            encoder_.finish(piece);
            streaming_ = false;
            // The step is set only when the terminator is written, so a reply before it stays
            // unexpected.
            step_ = Step::DataEnd;
            reader_.start(replySizeLimit);
        }
        socket_->write(piece);
        wrote = true;
    }
    if (wrote)
        Q_EMIT Progress();
    updateSilence();
}

void SmtpSocketClient::refuseCurrent(qint64 code, const QString &text)
{
    // haveCurrent_ ensures each message gets at most one result.
    if (!haveCurrent_)
        return;
    haveCurrent_ = false;
    const EmailMessage m = current_;
    postEvent([this, code, text, m] { Q_EMIT ServerError(code, text, m); });
}

void SmtpSocketClient::refuseAll(qint64 code, const QString &text)
{
    refuseCurrent(code, text);
    // Every message left in the queue gets the same code and text.
    while (takeMessage(current_)) {
        haveCurrent_ = true;
        refuseCurrent(code, text);
    }
    finish();
}

void SmtpSocketClient::finish()
{
    // finished_ stops reply handling and the silence timer; only the close remains.
    finished_ = true;
    // MailSent is posted before QUIT goes out, as every message already has its result.
    postEvent([this] { Q_EMIT MailSent(); });
    if (trace)
        trace("QUIT", false);
    step_ = Step::Quit;
    reader_.start(replySizeLimit);
    socket_->write("QUIT\r\n");
    // The socket closes once QUIT has been written.
    socket_->disconnectFromHost();
    updateSilence();
}

void SmtpSocketClient::failAndDrop(qint64 code, const QString &text)
{
    // The results already posted stay: those messages are done. Nothing
    // after the failure is reported.
    endSession();
    // Posted after the teardown; results posted earlier stay ahead of it in the queue.
    postEvent([this, code, text] { Q_EMIT Error(code, text); });
}

void SmtpSocketClient::endSession()
{
    silence_.stop();
    step_ = Step::None;
    streaming_ = false;
    upgrading_ = false;
    connecting_ = false;
    haveCurrent_ = false;
    inbox_.clear();
    if (socket_) {
        // socket_ is cleared first so the guards elsewhere see no session. deleteLater() is used
        // because this may run inside one of the socket's own signals.
        QSslSocket *s = socket_;
        socket_ = nullptr;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

void SmtpSocketClient::updateSilence()
{
    // The timer runs only while a reply, the connection, the handshake or payload drain is
    // awaited, and never during a handler.
    const bool awaiting = socket_ && !finished_ && !handlingEvent()
                          && (connecting_ || upgrading_ || streaming_ || step_ != Step::None);
    if (awaiting && silenceTimeoutMs > 0)
        silence_.start(silenceTimeoutMs);
    else
        silence_.stop();
}

} // namespace platform
