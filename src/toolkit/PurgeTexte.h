#pragma once
// Cleaning of what the user types or pastes into an input field.
#include <QString>

namespace Fncts {

// Returns text cleaned, in this order: NUL removed; with dropLineEnds every
// CR and LF removed (the lines run together); the control characters
// U+0001..U+0008, U+000B, U+000C, U+000E..U+001F and every character of
// removeChars removed; each character of collapseChars that occurs twice or
// more in a row reduced to one (ignoring case); with trim those characters
// removed from both ends; then cut to maxLength characters (none when
// maxLength <= 0). Characters are code points: a cut never splits a
// surrogate pair.
QString PurgeTexte(const QString &text, int maxLength, const QString &removeChars, const QString &collapseChars,
                   bool trim, bool dropLineEnds);

} // namespace Fncts
