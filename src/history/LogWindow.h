#pragma once
// The history window's rules apart from its widgets: where it opens, and
// how it writes the size limit in the slider's tooltip.
#include <QRect>
#include <QSize>
#include <QString>

namespace history {

// The place the window takes when the stored one cannot be used.
inline constexpr QRect kDefaultLogPlace{20, 60, 770, 400};

// The stored place (left, top, width, height), unless it is not wholly
// inside area (the screen's available area) or is smaller than minimum:
// then kDefaultLogPlace, kept inside area.
QRect logWindowPlace(const QRect &stored, const QSize &minimum, const QRect &area);

// value in six groups of three digit places, filled from the right, with
// one blank between two groups, also left of the first digit, and a minus
// sign first when negative: 200 gives five blanks then "200", 1500 four
// blanks, "1", a blank and "500".
QString groupedNumber(qint64 value);

// The size slider's tooltip for a limit of HistMaxTaille thousand bytes.
QString sizeLimitTooltip(int HistMaxTaille);

} // namespace history
