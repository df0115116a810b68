#pragma once
// Key presses as the windows' key handlers take them.
#include <QString>

class QKeyEvent;

namespace controls {

inline constexpr char16_t kEscKey = 27;
inline constexpr char16_t kTabKey = 9;
inline constexpr char16_t kReturnKey = 13;
// Enter as the program's key handlers have always named it.
inline constexpr char16_t kEnterKey = 3;

// One character: Esc as code 27, Tab (also Shift+Tab) as code 9, Return and
// Enter as the characters they type; empty for a key that gives no
// character.
QString keyText(const QKeyEvent *event);

} // namespace controls
