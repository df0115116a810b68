/*
 * Hooks one SMTP client to the log: the trace callback appends each wire line to wire, and every
 * signal except Progress goes through handle(), which records its text and may spin the event
 * loop. The inHandler_ depth counter is shared by both paths and tells whether an event or a wire
 * line came while a handler was still running.
 */
#include "support/SmtpEventLog.h"

#include "platform/SmtpClient.h"

namespace testsupport {

SmtpEventLog::SmtpEventLog(platform::SmtpClient *client)
{
    using platform::EmailMessage;
    using platform::SmtpClient;
    client->trace = [this](const QByteArray &line, bool fromServer) {
        // A line seen while inHandler_ is above zero, for example one read during spin(), counts
        // in wireInsideHandlers.
        if (inHandler_ > 0)
            ++wireInsideHandlers;
        wire << (fromServer ? QStringLiteral("S: ") : QStringLiteral("C: ")) + QString::fromUtf8(line);
    };
    connect(client, &SmtpClient::MessageSent, this, [this](const EmailMessage &m) {
        messages << m;
        handle(QStringLiteral("MessageSent ") + m.ToAddress());
    });
    connect(client, &SmtpClient::ServerError, this, [this](qint64 code, const QString &text, const EmailMessage &m) {
        messages << m;
        handle(QStringLiteral("ServerError %1 %2 %3").arg(code).arg(text, m.ToAddress()));
    });
    connect(client, &SmtpClient::Error, this,
            [this](qint64 code, const QString &text) { handle(QStringLiteral("Error %1 %2").arg(code).arg(text)); });
    connect(client, &SmtpClient::MailSent, this, [this] { handle(QStringLiteral("MailSent")); });
    connect(client, &SmtpClient::Progress, this, [this] { ++progress; });
}

// The counter rises before record() and spin() and falls after them, so a signal delivered from
// inside the spun loop finds inHandler_ at 1 and counts as nested.
void SmtpEventLog::handle(const QString &event)
{
    if (inHandler_ > 0)
        ++eventsInsideHandlers;
    ++inHandler_;
    record(event);
    if (handlerLoopMs > 0)
        spin(handlerLoopMs);
    --inHandler_;
}

} // namespace testsupport
