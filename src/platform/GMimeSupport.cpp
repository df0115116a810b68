#include "platform/GMimeSupport.h"

#include <iconv.h>

#include <iterator>
#include <mutex>

namespace platform::gmime {

namespace {

// GMime opens a converter for every text it decodes from another charset
// and closes it right after. glibc then unloads the charset's module once
// no converter uses it and loads it again for the next message: a dlopen
// and a dlclose, several times per message. Holding one converter of each
// charset mail commonly comes in keeps its module loaded for the program's
// life; nothing ever converts through these.
constexpr const char *kHeldCharsets[] = {
    "iso-8859-1", "iso-8859-2",  "iso-8859-15", "windows-1250", "windows-1251", "windows-1252",
    "koi8-r",     "gb2312",      "gbk",         "gb18030",      "big5",         "euc-jp",
    "shift_jis",  "iso-2022-jp", "euc-kr",
};
// Kept where they stay reachable, so leak checkers see them as held.
iconv_t heldConverters[std::size(kHeldCharsets)];

void holdCharsetModules()
{
    for (std::size_t i = 0; i < std::size(kHeldCharsets); ++i) {
        // Opened as GMime opens them, under GMime's own name for the charset.
        heldConverters[i] = iconv_open("UTF-8", g_mime_charset_iconv_name(kHeldCharsets[i]));
    }
}

} // namespace

void ensureInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_mime_init();
        holdCharsetModules();
    });
}

} // namespace platform::gmime
