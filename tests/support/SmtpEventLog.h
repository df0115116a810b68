#pragma once
// Records the events of an SMTP client as short texts:
//   "MessageSent <To>", "ServerError <code> <text> <To>", "Error <code>
//   <text>", "MailSent" (<To> is the message's ToAddress()),
// and watches the client's promises about its handlers: no event while the
// handler of another runs, no line on the wire while a handler runs.
#include "support/FakePop3Server.h"

#include "platform/EmailMessage.h"

namespace platform {
class SmtpClient;
}

namespace testsupport {

class SmtpEventLog : public EventLog {
    Q_OBJECT
public:
    explicit SmtpEventLog(platform::SmtpClient *client);

    // Each handler runs the event loop this long before it returns, as the
    // composer's message boxes do.
    int handlerLoopMs = 0;
    // Events that came while the handler of another one was running.
    int eventsInsideHandlers = 0;
    // Lines the client wrote or read while a handler was running.
    int wireInsideHandlers = 0;
    // Progress notifications seen.
    int progress = 0;
    // The dialogue as the client's trace shows it: "C: ..." and "S: ...".
    QStringList wire;
    // The messages of MessageSent and ServerError, in order.
    QList<platform::EmailMessage> messages;

private:
    void handle(const QString &event);

    int inHandler_ = 0;
};

} // namespace testsupport
