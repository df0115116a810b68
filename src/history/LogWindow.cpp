/*
 * Works out where the history window opens, falling back to kDefaultLogPlace through a shared
 * helper, and builds the size slider's tooltip from the limit padded by groupedNumber().
 */
#include "history/LogWindow.h"

#include "texts/Localisation.h"
#include "toolkit/WindowPlaces.h"

#include <algorithm>

namespace history {

namespace {

constexpr int kGroups = 6;
constexpr int kGroupDigits = 3;

} // namespace

QRect logWindowPlace(const QRect &stored, const QSize &minimum, const QRect &area)
{
    return Fncts::storedOrDefault(stored, minimum, area, kDefaultLogPlace);
}

QString groupedNumber(qint64 value)
{
    QString digits = QString::number(value);
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    // At least 18 places; a 19-digit value keeps all its places, and its first group then holds
    // four digits, since blanks go only where fewer than 18 places follow.
    const qsizetype places = std::max<qsizetype>(kGroups * kGroupDigits, digits.size());
    const qsizetype empty = places - digits.size();
    QString out = negative ? QStringLiteral("-") : QString();
    for (qsizetype p = 0; p < places; ++p) {
        if (p >= empty)
            out += digits.at(p - empty);
        // The places still to come after this one: a group ends here when
        // they make whole groups.
        const qsizetype after = places - 1 - p;
        // For 1500: places 18, empty 14; blanks fall at p = 2, 5, 8, 11 (before any digit) and at
        // p = 14, right after "1".
        if (after > 0 && after < kGroups * kGroupDigits && after % kGroupDigits == 0)
            out += u' ';
    }
    return out;
}

QString sizeLimitTooltip(int HistMaxTaille)
{
    return groupedNumber(HistMaxTaille) + Localisation::SliderHistMaxTaille_HT();
}

} // namespace history
