#include "platform/Pop3Client.h"

#include "platform/Scheduler.h"

#include <QPointer>

namespace platform {

Pop3Client::Pop3Client(QObject *parent) : QObject(parent) {}

Pop3Client::~Pop3Client() = default;

void Pop3Client::later(std::function<void()> fn)
{
    scheduler().post([guard = QPointer<Pop3Client>(this), fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

} // namespace platform
