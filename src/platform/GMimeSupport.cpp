#include "platform/GMimeSupport.h"

#include <mutex>

namespace platform::gmime {

void ensureInit()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

} // namespace platform::gmime
