#pragma once
#include "platform/Beep.h"
#include "platform/TickClock.h"

#include <QList>

namespace testsupport {

// Counts the beeps made while it lives, with the tick of each.
class BeepCounter {
public:
    BeepCounter()
    {
        previous_ = platform::setBeepHandler([this] { at.append(platform::tickClock().ticks()); });
    }
    ~BeepCounter() { platform::setBeepHandler(std::move(previous_)); }
    BeepCounter(const BeepCounter &) = delete;
    BeepCounter &operator=(const BeepCounter &) = delete;

    int count() const { return int(at.size()); }
    QList<qint64> at;

private:
    platform::BeepHandler previous_;
};

} // namespace testsupport
