/*
 * Posts each event to the program's scheduler and runs it through deliver(), which records the
 * instant its answer was whole so that answeredAt() can report it while the handler runs. later()
 * stamps the event with the moment its delivery begins, and answerLater() with an instant given by
 * the caller; both drop the event when the client is gone.
 */
#include "platform/Pop3Client.h"

#include "platform/Scheduler.h"

#include <QPointer>
#include <QScopeGuard>

#include <utility>

namespace platform {

Pop3Client::Pop3Client(QObject *parent) : QObject(parent) {}

Pop3Client::~Pop3Client() = default;

void Pop3Client::later(std::function<void()> fn)
{
    scheduler().post([guard = QPointer<Pop3Client>(this), fn = std::move(fn)] {
        if (guard)
            guard->deliver(scheduler().monotonicNow(), fn);
    });
}

void Pop3Client::answerLater(Scheduler::Instant at, std::function<void()> fn)
{
    scheduler().post([guard = QPointer<Pop3Client>(this), at, fn = std::move(fn)] {
        if (guard)
            guard->deliver(at, fn);
    });
}

void Pop3Client::deliver(Scheduler::Instant at, const std::function<void()> &fn)
{
    // The handler may destroy the client: nothing of it is touched after.
    const QPointer<Pop3Client> guard(this);
    // Deliveries can nest, so the outer instant is kept and put back afterwards; it is not put
    // back if the handler destroyed the client.
    const std::optional<Scheduler::Instant> outer = std::exchange(delivering_, at);
    auto restore = qScopeGuard([&] {
        if (guard)
            delivering_ = outer;
    });
    fn();
}

bool Pop3Client::mayWriteQuit(const QList<qint64> &deleted) const
{
    return !beforeQuit || beforeQuit(deleted);
}

Scheduler::Instant Pop3Client::answeredAt() const
{
    return delivering_ ? *delivering_ : scheduler().monotonicNow();
}

} // namespace platform
