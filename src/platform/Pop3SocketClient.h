#pragma once
// The POP3 client over QSslSocket (see Pop3Client.h for what it promises).
//
// Each connection gets a fresh socket, so nothing of an earlier connection
// (buffered bytes, late signals) can reach a later one. Requests wait in a
// FIFO and one command is on the wire at a time; the login (USER and PASS,
// or APOP) is driven by the answers and goes before anything waiting.
#include "platform/Pop3Client.h"
#include "platform/Pop3Protocol.h"

#include <QTimer>

#include <deque>
#include <optional>

class QSslSocket;

namespace platform {

class Pop3SocketClient final : public Pop3Client {
    Q_OBJECT
public:
    explicit Pop3SocketClient(QObject *parent = nullptr);
    ~Pop3SocketClient() override;

    void Connect() override;
    void CountMessages() override;
    void RetrieveLines(qint64 number, int lines) override;
    void RemoveMessageAt(qint64 number) override;
    void RetrieveUniqueIds() override;
    void RetrieveUniqueId(qint64 number) override;
    void DisconnectFromServer() override;
    void Disconnect() override;
    void Close() override;
    bool IsConnected() const override;
    bool SSLConnected() const override;
    bool quitAnswered() const override { return quitAnswered_; }
    bool quitSent() const override { return quitSent_; }

private:
    enum class Kind { Greeting, User, Pass, Apop, Stat, Top, Dele, UidlList, Uidl, Quit };
    struct Command {
        Kind kind;
        qint64 number = 0;
        int lines = 0;
    };

    void onEstablished();
    void onReadyRead();
    void onSocketError();
    void onSocketDisconnected();
    // Reads what the socket still holds before its error or disconnection is
    // handled; false when there is no socket (left).
    bool readLastBytes();
    void onSilence();
    // A new answer is awaited: the progress rule's windows start again, from
    // its first byte.
    void startProgress();
    void onProgressWindow();

    void request(Command c);
    void pump();
    void send(const Command &c);
    void handleAnswer(const Command &c);
    void handleGreeting();
    // Posts a ServerError.
    void fail(qint64 code, const QString &text, qint64 number);
    // Reports a failure of the command on the wire (if any) and ends the
    // connection.
    void failAndDrop(qint64 code, const QString &text);
    // Ends the connection (once): forgets every request, drops the socket,
    // and posts Disconnected when the connection had been established.
    void endConnection();
    void updateSilence();
    // The server may close the connection now without it being a failure.
    bool closingExpected() const;

    QSslSocket *socket_ = nullptr;
    bool established_ = false;
    bool loggedIn_ = false;
    bool quitAsked_ = false;
    bool quitAnswered_ = false;
    bool quitSent_ = false;
    // The messages whose DELE the server confirmed on this connection.
    QList<qint64> deleted_;
    QByteArray apopStamp_;
    std::optional<Command> wire_;
    std::deque<Command> queue_;
    Pop3AnswerReader reader_;
    // When the bytes being read came: the moment an answer they end was whole.
    Scheduler::Instant readAt_{};
    QTimer silence_;
    QTimer progress_;
    qint64 windowBytes_ = 0; // bytes received in the progress rule's window
};

} // namespace platform
