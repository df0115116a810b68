/*
 * Holds one process-wide beep handler; beep() runs it only when one is set, and setBeepHandler()
 * replaces it.
 */
#include "platform/Beep.h"

namespace platform {
namespace {
BeepHandler &slot()
{
    static BeepHandler h;
    return h;
}
} // namespace

void beep()
{
    if (const auto &h = slot())
        h();
}

BeepHandler setBeepHandler(BeepHandler handler)
{
    // Handing back the previous handler lets the caller restore it later.
    BeepHandler old = std::move(slot());
    slot() = std::move(handler);
    return old;
}

} // namespace platform
