#pragma once
// Checks of comma-separated lists of e-mail addresses, as typed by the user
// or taken from an account or a message. They show nothing and never beep.
#include <QString>

namespace Fncts {

// Rewrites every element of list: "Name <addr>" becomes "addr" (bareOnly,
// or when there is no name) or "\"Name\" <addr>" with the name's
// backslashes and quotes escaped; an element with a stray or misplaced
// angle bracket becomes "#", which no check accepts. Elements without
// brackets stay as they are. The list is cleaned first (control characters
// and line ends out, blanks collapsed and trimmed).
QString VrifLabelEmail(const QString &list, bool bareOnly);

// The display name of one element ("Name <addr>" or "\"Name\" <addr>"),
// read as VrifLabelEmail reads it: cleaned, trimmed, without the double
// quotes around it, nothing unescaped; empty when the element has none or
// is not well formed.
QString DisplayNameEmail(const QString &element);

// The list with runs of blanks made single, no blank at either end or next
// to a comma; with dropEmpty no empty element and no comma at either end;
// with displayForm every comma written " , ".
QString SepEmailsVirg(const QString &list, bool dropEmpty, bool displayForm);

// True when every element of list is a well-formed address and there are
// exactly expected of them (expected 0: any number, at least one, empty
// elements ignored). A well-formed address is plain ASCII: one "@" after
// at least one character; before it, at most 64 letters, digits and
// "-._+!#$%&'*/=?^`{|}~" in dot-separated words (no dot at either end, no
// two in a row); after it, at most 255 letters, digits, "-" and "." in
// two or more labels, none empty, and every "xn--" label one that decodes
// to a name and encodes back to itself; five characters at least.
bool ValidEmails(const QString &list, int expected);

} // namespace Fncts
