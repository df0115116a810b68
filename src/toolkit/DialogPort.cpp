/*
 * Holds one handler for the whole process in a function-local static and passes each box request
 * to it; with none installed, the texts go to stderr and the answer is 0.
 */
#include "toolkit/DialogPort.h"

#include <cstdio>

namespace Fncts {
namespace {
DialogBoxHandler &slot()
{
    static DialogBoxHandler h;
    return h;
}
} // namespace

int AskDialogBox(const DialogBoxRequest &request)
{
    if (const auto &h = slot())
        return h(request);
    const QByteArray text = (request.message + QLatin1Char('\n') + request.explanation).toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
    return 0;
}

DialogBoxHandler setDialogBoxHandler(DialogBoxHandler handler)
{
    // The moved-from slot is assigned on the next line, so the previous handler reaches the caller
    // whole.
    DialogBoxHandler old = std::move(slot());
    slot() = std::move(handler);
    return old;
}

} // namespace Fncts
