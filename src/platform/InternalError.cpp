#include "platform/InternalError.h"

#include <cstdio>

namespace platform {
namespace {
InternalErrorHandler &handlerSlot()
{
    static InternalErrorHandler h;
    return h;
}
} // namespace

void internalError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
    if (const auto &h = handlerSlot())
        h(text);
}

InternalErrorHandler setInternalErrorHandler(InternalErrorHandler handler)
{
    InternalErrorHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

} // namespace platform
