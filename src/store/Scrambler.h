#pragma once
// The program's keyed, reversible text scrambler. Every UTF-8 byte of the
// text, shifted by a byte of a repeating key, is written as two symbols of
// a fixed alphabet (high part first); restoring reverses it. It hides
// stored passwords from a casual look; it is not encryption.
#include <QString>

namespace Fncts {

// Alphabet types: 1 is the 62 printable symbols used for stored data (no
// blank, colon, TAB or line end); 2 the 26 lower-case letters; 0 the 256
// byte values (a developer error, reported once per call, carried as the
// characters U+0000..U+00FF). Any other type uses alphabet 1.
//
// encode true scrambles text under key; false restores a scrambled text.
// An empty text or an empty key gives the text back unchanged. Restoring
// ignores letter case and never fails: a symbol outside the alphabet, a
// lone last symbol or a foreign key just gives a wrong text.
QString CoDec(const QString &text, const QString &key, bool encode, int type);

} // namespace Fncts
