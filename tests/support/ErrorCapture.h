/*
 * Swaps in a handler that appends each text to texts and restores the previous handler on
 * destruction, so captures nest and must end in reverse order.
 */
#pragma once
// Records every internal-error report made while it lives.
#include "platform/InternalError.h"

#include <QStringList>

namespace testsupport {

class ErrorCapture {
public:
    ErrorCapture()
    {
        previous_ = platform::setInternalErrorHandler([this](const QString &t) { texts.append(t); });
    }
    ~ErrorCapture() { platform::setInternalErrorHandler(std::move(previous_)); }
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    QStringList texts;

private:
    platform::InternalErrorHandler previous_;
};

} // namespace testsupport
