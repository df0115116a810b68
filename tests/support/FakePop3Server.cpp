/*
 * Test doubles for mail clients and servers. Pop3EventLog turns a Pop3Client's signals into text
 * events kept by EventLog, which turns the event loop until they arrive, and FakePop3Server plays
 * a fixed script against one client. onReadyRead splits input into lines for inbox_, and run()
 * advances step_ until a step must wait for a line, for queued bytes or for a timer. send() writes
 * at once or queues into outBuffer_ for writeNextByte, which calls run() again once the queue
 * empties. silent_, closing_ and waiting_ stop the script, and problems_ collects each deviation.
 */
#include "support/FakePop3Server.h"

#include "platform/Pop3Client.h"

#include <QEventLoop>
#include <QDeadlineTimer>
#include <QSslSocket>
#include <QTcpServer>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

Pop3EventLog::Pop3EventLog(platform::Pop3Client *client) : client_(client)
{
    using platform::Pop3Client;
    // The TLS state is read when the signal arrives, so a later upgrade does not change this
    // event.
    connect(client, &Pop3Client::ConnectionEstablished, this, [this] {
        record(client_->SSLConnected() ? QStringLiteral("ConnectionEstablished TLS")
                                       : QStringLiteral("ConnectionEstablished plain"));
    });
    connect(client, &Pop3Client::LoginSuccessful, this, [this] { record(QStringLiteral("LoginSuccessful")); });
    connect(client, &Pop3Client::MessageCount, this,
            [this](qint64 n) { record(QStringLiteral("MessageCount %1").arg(n)); });
    connect(client, &Pop3Client::TopLinesRetrieved, this, [this](qint64 n, const platform::MailMessage &m) {
        // Stored before the event is recorded, so onEvent already finds the message in messages.
        messages << m;
        record(QStringLiteral("TopLinesRetrieved %1").arg(n));
    });
    connect(client, &Pop3Client::MessageDeleted, this,
            [this](qint64 n) { record(QStringLiteral("MessageDeleted %1").arg(n)); });
    connect(client, &Pop3Client::UniqueIdList, this, [this](bool supported, const QHash<qint64, QByteArray> &ids) {
        if (!supported) {
            record(QStringLiteral("UniqueIdList unsupported"));
            return;
        }
        // Sorted because QHash order is arbitrary: ids {2:b, 1:a} always record "UniqueIdList 1=a
        // 2=b".
        QList<qint64> numbers = ids.keys();
        std::sort(numbers.begin(), numbers.end());
        QStringList items;
        for (qint64 n : numbers)
            items << QStringLiteral("%1=%2").arg(n).arg(QString::fromLatin1(ids.value(n)));
        record(QStringLiteral("UniqueIdList ") + items.join(u' '));
    });
    connect(client, &Pop3Client::UniqueIdRetrieved, this, [this](qint64 n, const QByteArray &id) {
        record(QStringLiteral("UniqueIdRetrieved %1 %2").arg(n).arg(QString::fromLatin1(id)));
    });
    connect(client, &Pop3Client::ServerError, this, [this](qint64 code, const QString &text, qint64 n) {
        record(QStringLiteral("ServerError %1 %2 %3").arg(code).arg(text).arg(n));
    });
    connect(client, &Pop3Client::Disconnected, this, [this] { record(QStringLiteral("Disconnected")); });
}

void Pop3EventLog::playSession(const QStringList &requests)
{
    // Replaces any earlier onEvent; requests is captured by value, so the caller's list may go
    // away.
    onEvent = [this, requests](const QString &e) {
        if (e == QStringLiteral("LoginSuccessful")) {
            // Every request is issued inside the LoginSuccessful event without waiting for
            // replies; an unknown word is ignored.
            for (const QString &r : requests) {
                const QStringList w = r.split(u' ');
                if (w[0] == QStringLiteral("STAT"))
                    client_->CountMessages();
                else if (w[0] == QStringLiteral("TOP"))
                    client_->RetrieveLines(w.value(1).toLongLong(), w.value(2).toInt());
                else if (r == QStringLiteral("UIDL"))
                    client_->RetrieveUniqueIds();
                else if (w[0] == QStringLiteral("UIDL"))
                    client_->RetrieveUniqueId(w.value(1).toLongLong());
                else if (w[0] == QStringLiteral("DELE"))
                    client_->RemoveMessageAt(w.value(1).toLongLong());
                else if (w[0] == QStringLiteral("QUIT"))
                    client_->DisconnectFromServer();
            }
        } else if (e.startsWith(QStringLiteral("ServerError")) && client_->IsConnected()) {
            // Once the client is no longer connected, further errors are only recorded.
            client_->DisconnectFromServer();
        }
    };
}

void EventLog::record(const QString &event)
{
    // inCall_ is above zero only while call() runs, so an event counted here was raised
    // synchronously by a client method rather than from the event loop.
    if (inCall_ > 0)
        ++eventsInsideCalls;
    events << event;
    // Going through call() counts the events that onEvent's own client calls raise synchronously;
    // record may then recurse.
    if (onEvent)
        call([&] { onEvent(event); });
}

namespace {
// Runs the event loop for a few milliseconds, sleeping while nothing comes.
void turn()
{
    QEventLoop loop;
    // The timer ends exec() even when nothing arrives, so callers check their deadlines at least
    // every 5 ms.
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

void EventLog::spin(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        turn();
}

// Fails only on too few events; extras that arrive while settling are left in events for the test
// to see.
bool EventLog::waitForCount(qsizetype count, int ms, int settleMs)
{
    const QDeadlineTimer deadline(ms);
    while (events.size() < count && !deadline.hasExpired())
        turn();
    // The settle time runs even after a timeout.
    spin(settleMs);
    return events.size() >= count;
}

bool EventLog::waitFor(const QString &prefix, int ms)
{
    const QDeadlineTimer deadline(ms);
    // Scans every event each turn, so one recorded before the call also satisfies the wait.
    const auto seen = [&] {
        for (const QString &e : events) {
            if (e.startsWith(prefix))
                return true;
        }
        return false;
    };
    while (!seen() && !deadline.hasExpired())
        turn();
    return seen();
}

namespace {

// Hands out QSslSocket objects, encrypted from the first byte when asked.
class Listener : public QTcpServer {
public:
    Listener(const std::optional<TestServerIdentity> &tls, QObject *parent) : QTcpServer(parent), tls_(tls) {}

protected:
    // The socket is created here so that nextPendingConnection returns a QSslSocket, which
    // onNewConnection casts to; with tls_ the handshake starts before the socket is even pending.
    void incomingConnection(qintptr fd) override
    {
        auto *s = new QSslSocket(this);
        // A descriptor that cannot be adopted is dropped, and nothing is queued.
        if (!s->setSocketDescriptor(fd)) {
            delete s;
            return;
        }
        if (tls_) {
            s->setLocalCertificate(tls_->certificate);
            s->setPrivateKey(tls_->key);
            s->startServerEncryption();
        }
        addPendingConnection(s);
    }

private:
    std::optional<TestServerIdentity> tls_;
};

QString show(const QByteArray &bytes)
{
    // Latin-1 maps each byte to one character, so any client bytes show without decoding errors.
    return QString::fromLatin1(bytes);
}

} // namespace

RefusingPort::RefusingPort()
{
    // No SO_REUSEADDR: another socket cannot bind the port while this one holds it.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads back the chosen port.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FakePop3Server::FakePop3Server(QList<QByteArray> script, QObject *parent)
    : QObject(parent), script_(std::move(script))
{
    // 1 ms unless setByteIntervalMs changes it; the timer only runs while outBuffer_ holds bytes.
    byteTimer_.setInterval(1);
    connect(&byteTimer_, &QTimer::timeout, this, &FakePop3Server::writeNextByte);
}

FakePop3Server::~FakePop3Server()
{
    if (client_) {
        // The connections to this object are cut first so that abort() does not call back into a
        // server being destroyed.
        client_->disconnect(this);
        client_->abort();
    }
}

bool FakePop3Server::listen()
{
    // tls_ is copied into the listener here, so setTls must come before listen().
    server_ = new Listener(tls_, this);
    connect(server_, &QTcpServer::newConnection, this, &FakePop3Server::onNewConnection);
    return server_->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

quint16 FakePop3Server::port() const
{
    return server_ ? server_->serverPort() : 0;
}

QStringList FakePop3Server::problems() const
{
    QStringList all = problems_;
    // A silent server does not report unreached steps: it stopped on purpose or after a problem
    // already recorded.
    if (!silent_ && step_ < script_.size())
        all << QStringLiteral("script step not reached: ") + show(script_.at(step_));
    return all;
}

void FakePop3Server::onNewConnection()
{
    while (QTcpSocket *s = server_->nextPendingConnection()) {
        // Listener only queues QSslSocket objects, so the cast holds.
        auto *ssl = static_cast<QSslSocket *>(s);
        // Only the first client plays the script; later ones are recorded as a problem and
        // dropped.
        if (client_) {
            problems_ << QStringLiteral("a second connection");
            ssl->abort();
            ssl->deleteLater();
            continue;
        }
        client_ = ssl;
        // Turns off send coalescing so that split replies go out one piece at a time.
        client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(client_, &QIODevice::readyRead, this, &FakePop3Server::onReadyRead);
        // With TLS from the start, the script begins only after the handshake, so the greeting
        // goes out encrypted and the connection counts then.
        if (tls_) {
            connect(client_, &QSslSocket::encrypted, this, [this] {
                ++connections_;
                run();
            });
        } else {
            ++connections_;
            run();
        }
    }
}

void FakePop3Server::onReadyRead()
{
    // During STARTTLS, incoming data stays in the socket; the encrypted handler calls onReadyRead
    // again once the handshake is done.
    if (upgrading_)
        return;
    inBuffer_ += client_->readAll();
    // Only complete lines are taken; a partial line waits in inBuffer_ for the next read, and a CR
    // before LF is dropped, so steps compare bare text.
    for (qsizetype lf; (lf = inBuffer_.indexOf('\n')) >= 0;) {
        QByteArray line = inBuffer_.left(lf);
        inBuffer_.remove(0, lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // A client that waits for each answer never speaks while one is
        // still on its way (seen when replies go out byte by byte).
        if (!outBuffer_.isEmpty() && !silent_ && !closing_)
            problems_ << QStringLiteral("the client sent \"") + show(line)
                             + QStringLiteral("\" before the reply was out");
        // received_ keeps every line for the test, while inbox_ keeps only those no step has
        // consumed yet.
        received_ << line;
        inbox_ << line;
    }
    // Called even when no full line came, so a step waiting on input resumes as soon as one does.
    run();
}

void FakePop3Server::run()
{
    // Each pass plays one step; a step that must wait returns without advancing step_, so the next
    // call retries it.
    while (!silent_ && !closing_ && !waiting_ && step_ < script_.size()) {
        const QByteArray &s = script_.at(step_);
        if (s.startsWith("WAIT: ")) {
            // Only once what went before is out.
            if (!outBuffer_.isEmpty())
                return;
            waiting_ = true;
            ++step_;
            // The step is consumed before the timer starts, so when it fires run() goes on with
            // the following step.
            QTimer::singleShot(s.mid(6).toInt(), this, [this] {
                waiting_ = false;
                if (client_)
                    run();
            });
            return;
        }
        if (s == "RESET") {
            ++step_;
            // No linger: the close sends RST instead of FIN.
            const struct linger now {1, 0};
            ::setsockopt(int(client_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            // abort() discards unsent bytes, and with zero linger the kernel closes with RST.
            client_->abort();
            silent_ = true;
            return;
        }
        if (s.startsWith("S: ")) {
            send(s.mid(3) + "\r\n");
        } else if (s.startsWith("C: ")) {
            // No line yet: step_ stays, and onReadyRead resumes here.
            if (inbox_.isEmpty())
                return;
            const QByteArray got = inbox_.takeFirst();
            // E.g. step "C: USER bob" against client line "USER alice" records expected "C: USER
            // bob", got "C: USER alice", and stops the script.
            if (got != s.mid(3)) {
                problems_ << QStringLiteral("expected \"") + show(s) + QStringLiteral("\", got \"C: ") + show(got)
                                 + QStringLiteral("\"");
                silent_ = true;
                return;
            }
        } else if (s.startsWith("C*: ")) {
            // Lines before the marker are dropped; if it has not come yet, every line taken so far
            // is gone and the step waits for more.
            while (!inbox_.isEmpty() && inbox_.first() != s.mid(4))
                inbox_.removeFirst();
            if (inbox_.isEmpty())
                return;
            inbox_.removeFirst();
        } else if (s == "TLS") {
            // The go-ahead goes out in clear first.
            if (upgrading_ || !outBuffer_.isEmpty())
                return;
            if (!startTls_) {
                problems_ << QStringLiteral("TLS step without setStartTls()");
                silent_ = true;
                return;
            }
            // upgrading_ holds onReadyRead and this loop until the handshake ends; the encrypted
            // handler then moves past this step.
            upgrading_ = true;
            // Whatever the client sent in clear before the handshake is not
            // a command.
            inBuffer_.clear();
            inbox_.clear();
            client_->setLocalCertificate(startTls_->certificate);
            client_->setPrivateKey(startTls_->key);
            connect(client_, &QSslSocket::encrypted, this, [this] {
                upgrading_ = false;
                ++step_;
                onReadyRead();
            });
            client_->startServerEncryption();
            return;
        } else if (s.startsWith("ENDLESS: ")) {
            endless_ = s.mid(9);
            // Each drained write refills the socket buffer to 64 KiB, so the flood keeps pace with
            // the client; silent_ stops the script for good.
            connect(client_, &QIODevice::bytesWritten, this, &FakePop3Server::flood);
            silent_ = true;
            ++step_;
            flood();
            return;
        } else if (s == "DROP") {
            ++step_;
            closeWhenSent();
            return;
        } else if (s == "SILENT") {
            ++step_;
            silent_ = true;
            return;
        } else {
            problems_ << QStringLiteral("bad script step: ") + show(s);
            silent_ = true;
            return;
        }
        ++step_;
    }
    // Reaching the end of the script closes the connection, unless a step has already silenced or
    // closed it.
    if (!silent_ && !closing_ && !waiting_ && step_ >= script_.size() && client_)
        closeWhenSent();
}

void FakePop3Server::send(const QByteArray &bytes)
{
    // Unsplit bytes go straight to the socket and outBuffer_ stays empty, so steps that wait on it
    // never wait.
    if (!split_) {
        client_->write(bytes);
        return;
    }
    outBuffer_ += bytes;
    if (!byteTimer_.isActive())
        byteTimer_.start();
}

void FakePop3Server::writeNextByte()
{
    if (!client_ || outBuffer_.isEmpty()) {
        byteTimer_.stop();
        return;
    }
    // E.g. with setBytesPerWrite(3), a 7-byte reply goes out as 3, 3 and 1 bytes, one timer tick
    // apart.
    const qsizetype n = qMin<qsizetype>(bytesPerWrite_, outBuffer_.size());
    client_->write(outBuffer_.left(n));
    // Hands each piece to the system before the next tick instead of letting pieces pile up in the
    // socket.
    client_->flush();
    outBuffer_.remove(0, n);
    if (outBuffer_.isEmpty()) {
        byteTimer_.stop();
        // The close waits for the last byte; otherwise the script resumes, since a WAIT or TLS
        // step may be waiting for the queue to empty.
        if (closing_)
            client_->disconnectFromHost();
        else
            run();
    }
}

void FakePop3Server::flood()
{
    // Stops once the client has gone, which ends the flood.
    if (!client_ || client_->state() != QAbstractSocket::ConnectedState)
        return;
    while (client_->bytesToWrite() < 64 * 1024)
        client_->write(endless_);
}

void FakePop3Server::closeWhenSent()
{
    // closing_ stops run() at once; with bytes still queued, writeNextByte closes after the last
    // one.
    closing_ = true;
    // disconnectFromHost() sends what is buffered before it closes.
    if (outBuffer_.isEmpty())
        client_->disconnectFromHost();
}

} // namespace testsupport
