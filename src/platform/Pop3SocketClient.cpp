#include "platform/Pop3SocketClient.h"

#include "platform/TlsSetup.h"

#include <QSslSocket>

namespace platform {

namespace {

constexpr qsizetype kShownLineMax = 200;

// A line of the server as it may be shown: the first line only, cut short.
QString shownLine(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            end = i;
            break;
        }
    }
    return QString::fromLatin1(bytes.first(qMin(end, kShownLineMax)));
}

} // namespace

Pop3SocketClient::Pop3SocketClient(QObject *parent) : Pop3Client(parent)
{
    silence_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, &Pop3SocketClient::onSilence);
    connect(&progress_, &QTimer::timeout, this, &Pop3SocketClient::onProgressWindow);
}

Pop3SocketClient::~Pop3SocketClient()
{
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void Pop3SocketClient::Connect()
{
    if (socket_) {
        fail(pop3error::NotReady, QStringLiteral("Already connected"), 0);
        return;
    }
    if (Address.isEmpty() || Port < 1 || Port > 65535 || !isKnownTlsType(SSLConnectionType)) {
        fail(pop3error::InvalidSettings, QStringLiteral("Invalid server, port or TLS type"), 0);
        return;
    }
    if (!isSafeCommandText(Username) || !isSafeCommandText(Password)) {
        fail(pop3error::UnsafeCredentials, QStringLiteral("User name or password holds a line break or NUL"), 0);
        return;
    }

    established_ = false;
    loggedIn_ = false;
    quitAsked_ = false;
    quitAnswered_ = false;
    quitSent_ = false;
    deleted_.clear();
    apopStamp_.clear();
    wire_.reset();
    queue_.clear();

    socket_ = new QSslSocket(this);
    connect(socket_, &QSslSocket::readyRead, this, &Pop3SocketClient::onReadyRead);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &Pop3SocketClient::onSocketError);
    connect(socket_, &QAbstractSocket::disconnected, this, &Pop3SocketClient::onSocketDisconnected);
    if (SSLEnabled) {
        socket_->setSslConfiguration(tlsConfiguration(SSLConnectionType, extraCaCertificates));
        connect(socket_, &QSslSocket::encrypted, this, &Pop3SocketClient::onEstablished);
        // The name checked against the certificate is the one the user typed.
        socket_->connectToHostEncrypted(Address, static_cast<quint16>(Port));
    } else {
        connect(socket_, &QAbstractSocket::connected, this, &Pop3SocketClient::onEstablished);
        socket_->connectToHost(Address, static_cast<quint16>(Port));
    }
    updateSilence();
    startProgress();
}

void Pop3SocketClient::onEstablished()
{
    established_ = true;
    later([this] { Q_EMIT ConnectionEstablished(); });
    wire_ = Command{Kind::Greeting};
    reader_.start(false, answerSizeLimit);
    updateSilence();
    if (socket_->bytesAvailable() > 0)
        onReadyRead();
}

void Pop3SocketClient::CountMessages()
{
    request({Kind::Stat});
}

void Pop3SocketClient::RetrieveLines(qint64 number, int lines)
{
    if (number < 1 || lines < 0) {
        fail(pop3error::NotReady, QStringLiteral("Invalid message number or line count"), number);
        return;
    }
    request({Kind::Top, number, lines});
}

void Pop3SocketClient::RemoveMessageAt(qint64 number)
{
    if (number < 1) {
        fail(pop3error::NotReady, QStringLiteral("Invalid message number"), number);
        return;
    }
    request({Kind::Dele, number});
}

void Pop3SocketClient::RetrieveUniqueIds()
{
    request({Kind::UidlList});
}

void Pop3SocketClient::RetrieveUniqueId(qint64 number)
{
    if (number < 1) {
        fail(pop3error::NotReady, QStringLiteral("Invalid message number"), number);
        return;
    }
    request({Kind::Uidl, number});
}

void Pop3SocketClient::DisconnectFromServer()
{
    if (!socket_ || quitAsked_)
        return;
    quitAsked_ = true;
    queue_.push_back({Kind::Quit});
    pump();
}

void Pop3SocketClient::Disconnect()
{
    endConnection();
}

void Pop3SocketClient::Close()
{
    endConnection();
}

bool Pop3SocketClient::IsConnected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool Pop3SocketClient::SSLConnected() const
{
    return socket_ && socket_->isEncrypted();
}

void Pop3SocketClient::request(Command c)
{
    if (!socket_ || !loggedIn_ || quitAsked_) {
        fail(pop3error::NotReady, QStringLiteral("Not connected"), c.number);
        return;
    }
    queue_.push_back(c);
    pump();
}

void Pop3SocketClient::pump()
{
    if (!socket_ || wire_ || queue_.empty())
        return;
    // Nothing is sent before the greeting is in.
    if (!established_)
        return;
    const Command c = queue_.front();
    queue_.pop_front();
    send(c);
}

void Pop3SocketClient::send(const Command &c)
{
    QByteArray line;
    bool multiLine = false;
    switch (c.kind) {
    case Kind::Greeting:
        return;
    case Kind::User:
        line = "USER " + Username.toUtf8();
        break;
    case Kind::Pass:
        line = "PASS " + Password.toUtf8();
        break;
    case Kind::Apop:
        line = "APOP " + Username.toUtf8() + ' ' + apopDigest(apopStamp_, Password.toUtf8());
        break;
    case Kind::Stat:
        line = "STAT";
        break;
    case Kind::Top:
        line = "TOP " + QByteArray::number(c.number) + ' ' + QByteArray::number(c.lines);
        multiLine = true;
        break;
    case Kind::Dele:
        line = "DELE " + QByteArray::number(c.number);
        break;
    case Kind::UidlList:
        line = "UIDL";
        multiLine = true;
        break;
    case Kind::Uidl:
        line = "UIDL " + QByteArray::number(c.number);
        break;
    case Kind::Quit:
        // What the server commits on receiving QUIT must be safe first;
        // when it cannot be, QUIT never leaves and nothing is committed.
        if (!mayWriteQuit(deleted_)) {
            endConnection();
            return;
        }
        line = "QUIT";
        break;
    }
    line += "\r\n";
    startProgress();
    wire_ = c;
    reader_.start(multiLine, answerSizeLimit);
    socket_->write(line);
    // Out at once, not at the event loop's next pass (after a repaint).
    socket_->flush();
    if (c.kind == Kind::Quit)
        quitSent_ = true;
    updateSilence();
}

void Pop3SocketClient::onReadyRead()
{
    if (!socket_)
        return;
    const QByteArray bytes = socket_->readAll();
    readAt_ = scheduler().monotonicNow();
    // The progress rule's first window opens with the answer's first byte:
    // the wait before it is the silence time-out's.
    if (progressWindowMs > 0 && !progress_.isActive() && !bytes.isEmpty()) {
        windowBytes_ = 0;
        progress_.start(progressWindowMs);
    }
    windowBytes_ += bytes.size();
    QByteArrayView rest(bytes);
    while (!rest.isEmpty()) {
        if (!wire_) {
            // The server may only answer what was asked; anything else would
            // shift every later answer onto the wrong request.
            failAndDrop(pop3error::BadAnswer, shownLine(rest));
            return;
        }
        switch (reader_.feed(rest)) {
        case Pop3AnswerReader::Progress::NeedMore:
            break;
        case Pop3AnswerReader::Progress::TooLong:
            failAndDrop(pop3error::AnswerTooLong, QStringLiteral("Answer too long"));
            return;
        case Pop3AnswerReader::Progress::Done: {
            const Command c = *wire_;
            wire_.reset();
            if (reader_.status() == Pop3AnswerReader::Status::Bad) {
                wire_ = c; // the failure belongs to this command
                failAndDrop(pop3error::BadAnswer, shownLine(reader_.statusLine()));
                return;
            }
            handleAnswer(c);
            if (!socket_)
                return;
            pump();
            // QUIT kept back ends the connection.
            if (!socket_)
                return;
            break;
        }
        }
    }
    updateSilence();
}

void Pop3SocketClient::handleAnswer(const Command &c)
{
    const bool ok = reader_.status() == Pop3AnswerReader::Status::Ok;
    const QString errText = ok ? QString() : QString::fromLatin1(reader_.statusText());
    switch (c.kind) {
    case Kind::Greeting:
        if (ok)
            handleGreeting();
        else
            fail(pop3error::GreetingRejected, errText, 0);
        return;
    case Kind::User:
        if (!ok)
            fail(pop3error::UserRejected, errText, 0);
        else if (!quitAsked_)
            queue_.push_front({Kind::Pass});
        return;
    case Kind::Pass:
    case Kind::Apop:
        if (ok) {
            loggedIn_ = true;
            later([this] { Q_EMIT LoginSuccessful(); });
        } else {
            fail(c.kind == Kind::Pass ? pop3error::PassRejected : pop3error::ApopRejected, errText, 0);
        }
        return;
    case Kind::Stat:
        if (!ok) {
            fail(pop3error::StatRejected, errText, 0);
        } else if (const auto n = parseStatCount(reader_.statusText())) {
            later([this, count = *n] { Q_EMIT MessageCount(count); });
        } else {
            wire_ = c;
            failAndDrop(pop3error::BadAnswer, shownLine(reader_.statusLine()));
        }
        return;
    case Kind::Top:
        if (ok) {
            answerLater(readAt_, [this, number = c.number, message = MailMessage::parse(reader_.data())] {
                Q_EMIT TopLinesRetrieved(number, message);
            });
        } else {
            fail(pop3error::TopRejected, errText, c.number);
        }
        return;
    case Kind::Dele:
        if (ok) {
            deleted_.append(c.number);
            answerLater(readAt_, [this, number = c.number] { Q_EMIT MessageDeleted(number); });
        } else {
            fail(pop3error::DeleRejected, errText, c.number);
        }
        return;
    case Kind::UidlList:
        if (!ok) {
            later([this] { Q_EMIT UniqueIdList(false, {}); });
            return;
        }
        {
            QByteArray bad;
            if (auto ids = parseUniqueIdList(reader_.data(), &bad)) {
                later([this, ids = std::move(*ids)] { Q_EMIT UniqueIdList(true, ids); });
            } else {
                wire_ = c;
                failAndDrop(pop3error::BadAnswer, shownLine(bad));
            }
        }
        return;
    case Kind::Uidl:
        if (!ok) {
            fail(pop3error::UidlRejected, errText, c.number);
        } else if (const auto entry = parseUniqueIdLine(reader_.statusText()); entry && entry->first == c.number) {
            answerLater(readAt_,
                        [this, number = c.number, id = entry->second] { Q_EMIT UniqueIdRetrieved(number, id); });
        } else {
            // An id for another number than the one asked would be compared
            // with the wrong record.
            wire_ = c;
            failAndDrop(pop3error::BadAnswer, shownLine(reader_.statusLine()));
        }
        return;
    case Kind::Quit:
        if (ok)
            quitAnswered_ = true;
        else
            fail(pop3error::QuitRejected, errText, 0);
        // The server closes after QUIT; we close our side as well, and the
        // socket's disconnection ends the connection.
        queue_.clear();
        socket_->disconnectFromHost();
        return;
    }
}

void Pop3SocketClient::handleGreeting()
{
    // A QUIT asked for before the greeting: no login at all.
    if (quitAsked_)
        return;
    if (SSLEnabled && !socket_->isEncrypted()) {
        fail(pop3error::NotEncrypted, QStringLiteral("Connection not encrypted"), 0);
        return;
    }
    if (IsEncryptPassword) {
        apopStamp_ = apopTimestamp(reader_.statusLine());
        if (apopStamp_.isEmpty()) {
            fail(pop3error::NoApopTimestamp, QStringLiteral("APOP: no timestamp in the greeting"), 0);
            return;
        }
        queue_.push_front({Kind::Apop});
    } else {
        queue_.push_front({Kind::User});
    }
}

bool Pop3SocketClient::readLastBytes()
{
    if (!socket_)
        return false;
    // Bytes that came before the failure or the close are answers all the
    // same; one of them may itself end the connection.
    if (socket_->bytesAvailable() > 0)
        onReadyRead();
    return socket_ != nullptr;
}

void Pop3SocketClient::onSocketError()
{
    if (!readLastBytes())
        return;
    const QAbstractSocket::SocketError e = socket_->error();
    // The server closing while nothing is awaited is the normal end once
    // QUIT was asked for; anything else is a failure.
    if (e == QAbstractSocket::RemoteHostClosedError && !wire_ && established_ && closingExpected()) {
        endConnection();
        return;
    }
    failAndDrop(pop3error::socketErrorCode(e), socket_->errorString());
}

void Pop3SocketClient::onSocketDisconnected()
{
    if (!readLastBytes())
        return;
    if (wire_ || !closingExpected()) {
        failAndDrop(pop3error::socketErrorCode(QAbstractSocket::RemoteHostClosedError),
                    QStringLiteral("The remote host closed the connection"));
        return;
    }
    endConnection();
}

bool Pop3SocketClient::closingExpected() const
{
    // Before the login nothing is lost that a report would tell; after it,
    // a close before QUIT drops whatever the session had done (its
    // deletions are never committed), and the user must hear of it.
    return quitAsked_ || !loggedIn_;
}

void Pop3SocketClient::onSilence()
{
    if (socket_ && (wire_ || !established_))
        failAndDrop(pop3error::Timeout, QString::fromLatin1(pop3error::timeoutText));
}

void Pop3SocketClient::startProgress()
{
    // The window opens with the answer's first byte (onReadyRead()).
    windowBytes_ = 0;
    progress_.stop();
}

void Pop3SocketClient::onProgressWindow()
{
    const bool awaiting = socket_ && (wire_ || !established_);
    if (!awaiting) {
        progress_.stop();
        return;
    }
    // Some bytes, but too few: a trickle that the silence time-out would
    // never end. Ended as a server that stopped answering.
    if (windowBytes_ > 0 && windowBytes_ < progressMinBytes) {
        failAndDrop(pop3error::Timeout, QString::fromLatin1(pop3error::timeoutText));
        return;
    }
    windowBytes_ = 0;
}

void Pop3SocketClient::fail(qint64 code, const QString &text, qint64 number)
{
    later([this, code, text, number] { Q_EMIT ServerError(code, text, number); });
}

void Pop3SocketClient::failAndDrop(qint64 code, const QString &text)
{
    const qint64 number = wire_ ? wire_->number : 0;
    fail(code, text, number);
    endConnection();
}

void Pop3SocketClient::endConnection()
{
    silence_.stop();
    progress_.stop();
    wire_.reset();
    queue_.clear();
    loggedIn_ = false;
    if (socket_) {
        QSslSocket *s = socket_;
        socket_ = nullptr;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    if (established_) {
        established_ = false;
        later([this] { Q_EMIT Disconnected(); });
    }
}

void Pop3SocketClient::updateSilence()
{
    const bool awaiting = socket_ && (wire_ || !established_);
    if (awaiting && silenceTimeoutMs > 0)
        silence_.start(silenceTimeoutMs);
    else
        silence_.stop();
    if (!awaiting)
        progress_.stop();
}

} // namespace platform
