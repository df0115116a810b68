#pragma once
// Decoding of the sender and the subject of a fetched message for the list.
//
// One routine serves both: every encoded word ("=?charset?B?...?=" or
// "=?charset?Q?...?=") is decoded with its own charset and its own encoding
// ("_" is a blank in Q), the blanks between two adjacent encoded words are
// dropped, and the bytes of adjacent words in the same charset are joined
// before they become text, so a character split across two words survives.
// The text outside encoded words is read in the first charset of the
// encoding list named anywhere in the value (ISO Latin-1 when none is), and
// its quoted-printable codes and HTML entities are replaced through the code
// tables.
#include <QByteArrayView>
#include <QString>

class AppText;

namespace engine {

// A header value (unfolded) as text.
QString decodeHeaderText(QByteArrayView value, const AppText &app);

// The subject column's text: the decoded Subject value, or "Aucun objet"
// when that is empty.
QString CreerSujet(QByteArrayView subject, const AppText &app);

// The sender column's text: the decoded From value without line ends.
QString CreerExped(QByteArrayView from, const AppText &app);

} // namespace engine
