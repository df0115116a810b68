/*
 * Holds outgoing messages in FIFO order, plus a queue of event handlers that are delivered one per
 * event-loop pass. postEvent() queues a handler. scheduled_ keeps at most one delivery post
 * outstanding. deliverNext() runs one handler with delivering_ set, then schedules the next one
 * and posts eventHandled(). The QPointer guards skip all of this once the client is destroyed.
 */
#include "platform/SmtpClient.h"

#include "platform/Scheduler.h"

#include <QPointer>

namespace platform {

SmtpClient::SmtpClient(QObject *parent) : QObject(parent) {}

SmtpClient::~SmtpClient() = default;

void SmtpClient::AppendMessage(const EmailMessage &message)
{
    messages_.push_back(message);
}

void SmtpClient::RemoveAllMessages()
{
    messages_.clear();
}

bool SmtpClient::takeMessage(EmailMessage &out)
{
    if (messages_.empty())
        return false;
    out = messages_.front();
    messages_.pop_front();
    return true;
}

void SmtpClient::postEvent(std::function<void()> fn)
{
    events_.push_back(std::move(fn));
    scheduleDelivery();
}

void SmtpClient::dropEvents()
{
    events_.clear();
}

void SmtpClient::scheduleDelivery()
{
    if (scheduled_ || delivering_ || events_.empty())
        return;
    scheduled_ = true;
    scheduler().post([guard = QPointer<SmtpClient>(this)] {
        if (guard)
            guard->deliverNext();
    });
}

void SmtpClient::deliverNext()
{
    scheduled_ = false;
    if (delivering_ || events_.empty())
        return;
    const std::function<void()> fn = std::move(events_.front());
    events_.pop_front();
    const QPointer<SmtpClient> guard(this);
    delivering_ = true;
    fn();
    // The handler may have destroyed the client.
    if (!guard)
        return;
    delivering_ = false;
    // Handlers posted during fn were not scheduled, because delivering_ was set, so delivery
    // resumes here.
    scheduleDelivery();
    // The dialogue goes on from the event loop, after the handler.
    scheduler().post([guard] {
        if (guard && !guard->delivering_)
            guard->eventHandled();
    });
}

} // namespace platform
