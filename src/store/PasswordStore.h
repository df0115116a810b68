#pragma once
// The account password store: every account's POP3 and SMTP passwords, kept
// in the preferences file as two TAB-separated values, the identifiers
// (user name + "§" + server, incoming side then outgoing side of each
// account) and, at the same positions, the scrambled passwords. Passwords
// are found again by identifier, so they follow accounts that are
// reordered, renamed, added or removed.
#include "model/ParamCpte.h"

#include <QString>

namespace store {

// user + "§" + server, nothing trimmed or escaped.
QString IdentCpte(const QString &user, const QString &server);

// decode false: returns the identifiers value + LF + the passwords value
// built from accounts (identifiers and passwords are not read), each
// password scrambled when scramble is set. decode true: every account side
// whose identifier is among the TAB-separated identifiers (letter case
// ignored, first equal entry wins) takes the password at the same position
// of passwords, restored when scramble is set; other sides keep theirs.
// Returns a lone LF then.
//
// The scrambling key is appPassW, or passPhrase when appPassW is empty.
QString AffectClefsCptes(bool decode, const QString &identifiers, const QString &passwords, bool scramble,
                         AccountTable &accounts, const QString &appPassW, const QString &passPhrase);

} // namespace store
