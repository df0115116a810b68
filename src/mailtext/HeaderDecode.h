#pragma once
// Decoding of the sender and the subject of a fetched message for the list.
//
// One routine serves both: every encoded word ("=?charset?B?...?=" or
// "=?charset?Q?...?=") is decoded with its own charset and its own encoding
// ("_" is a blank in Q), the blanks between two adjacent encoded words are
// dropped, and the bytes of adjacent words in the same charset are joined
// before they become text, so a character split across two words survives.
// A word's charset is read as browsers read charset labels
// (platform::encodingForLabel(): ISO-8859-1 as windows-1252...); the bytes
// of a word in a charset nothing here reads count as unlabelled. The text
// outside encoded words is read as unlabelledHeaderEncoding() says (UTF-8
// when its bytes are valid UTF-8, else the charset the message's own
// Content-Type names, else windows-1252), and its quoted-printable codes and
// HTML entities are replaced through the code tables.
#include <QByteArrayView>
#include <QString>

class AppText;

// A header value (unfolded) as text. messageCharset is the charset
// parameter of the message's own Content-Type (MailMessage::charset()).
QString decodeHeaderText(QByteArrayView value, const AppText &app, QByteArrayView messageCharset = {});

// The subject column's text: the decoded Subject value, or "Aucun objet"
// when that is empty.
QString CreerSujet(QByteArrayView subject, const AppText &app, QByteArrayView messageCharset = {});

// The sender column's text: the decoded From value without line ends.
QString CreerExped(QByteArrayView from, const AppText &app, QByteArrayView messageCharset = {});

