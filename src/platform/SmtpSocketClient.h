#pragma once
// The SMTP client over QSslSocket (see SmtpClient.h for what it promises).
//
// One session sends the whole queue: the greeting, EHLO (HELO when the
// server refuses EHLO), STARTTLS and a fresh EHLO when asked, the login,
// then for each message MAIL FROM, one RCPT TO per recipient, DATA and the
// message, and QUIT at the end. One command is on the wire at a time. A
// message whose MAIL, RCPT or DATA is refused is reported and the
// transaction is reset (RSET) before the next one, so that no recipient of
// a refused message gets it. The message goes out in pieces, each written
// once the socket has sent most of the previous one, so a large attachment
// is never copied whole into the socket's buffers.
//
// Each session gets a fresh socket, so nothing of an earlier session
// (buffered bytes, late signals) can reach a later one.
#include "platform/SmtpClient.h"
#include "platform/SmtpProtocol.h"

#include <QTimer>

class QSslSocket;

namespace platform {

class SmtpSocketClient final : public SmtpClient {
    Q_OBJECT
public:
    explicit SmtpSocketClient(QObject *parent = nullptr);
    ~SmtpSocketClient() override;

    void SendMail() override;
    void Purge() override;
    void Close() override;
    bool isSending() const override { return socket_ != nullptr; }

private:
    enum class Step {
        None,
        Greeting,
        Ehlo,
        Helo,
        StartTls,
        AuthPlain,
        AuthLogin,
        AuthLoginUser,
        AuthLoginPassword,
        AuthCram,
        AuthCramAnswer,
        Mail,
        Rcpt,
        Data,
        DataEnd,
        Rset,
        Quit
    };

    void eventHandled() override;

    // Socket signals.
    void onConnected();
    void onEncrypted();
    void onSocketError();
    void onDisconnected();
    void onBytesWritten();
    void onSilence();
    // The connection is up (TLS included when it starts with TLS): the
    // server's greeting comes first.
    void awaitGreeting();

    // Reads and handles what the server sent, then a failure or close the
    // socket reported; nothing while an event's handler runs.
    void process();
    void handleReply(Step step);
    void send(Step awaited, const QByteArray &line, const QByteArray &shown = {});
    void sendHello();
    void afterHello();
    void startLogin();
    void nextMessage();
    void startData();
    void writeData();

    // The current message is refused: ServerError for it.
    void refuseCurrent(qint64 code, const QString &text);
    // Every message not yet done is refused with the same reply, then QUIT.
    void refuseAll(qint64 code, const QString &text);
    // QUIT, and MailSent.
    void finish();
    // Error, and the session ends.
    void failAndDrop(qint64 code, const QString &text);
    // Ends the session: the socket goes, nothing more is read or reported.
    void endSession();
    void updateSilence();
    void traceReply();

    QSslSocket *socket_ = nullptr;
    Step step_ = Step::None;
    bool connecting_ = false;
    bool upgrading_ = false;
    bool heloTried_ = false;
    bool loggedIn_ = false;
    // QUIT is out and MailSent posted: what follows is not reported.
    bool finished_ = false;
    bool errorPending_ = false;
    bool closedPending_ = false;
    SmtpCapabilities caps_;
    QByteArray inbox_;
    SmtpReplyReader reader_;

    EmailMessage current_;
    bool haveCurrent_ = false;
    QStringList recipients_;
    qsizetype recipientIndex_ = 0;
    bool streaming_ = false;
    qsizetype dataPos_ = 0;
    SmtpDataEncoder encoder_;

    QTimer silence_;
};

} // namespace platform
