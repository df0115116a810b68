/*
 * Checks values loaded for accounts against their allowed ranges or sets, replacing anything
 * outside with a default, and cleans credential text.
 */
#include "store/AppChecks.h"

#include "toolkit/PurgeTexte.h"

namespace store {

int VrifPort(int port, int def)
{
    // For example, 0 or 70000 gives def, while 587 is kept.
    return (port >= 1 && port <= 65535) ? port : def;
}

int VrifSockType(int value, bool tls)
{
    if (tls)
        return (value == 1 || value == 3 || value == 4 || value == 5) ? value : 1;
    return (value == 0 || value == 1) ? value : 1;
}

int VrifVolume(int volume)
{
    return (volume >= 0 && volume <= 100) ? volume : 80;
}

QString cleanCredential(const QString &text)
{
    return Fncts::PurgeTexte(text, kMaxCredential, QStringLiteral("\t"), QString(), false, true);
}

} // namespace store
