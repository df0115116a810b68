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
// password scrambled when scramble is set. decode true: puts back into the
// account sides the TAB-separated passwords, restored when scramble is set,
// and returns a lone LF:
// - when identifiers is what these accounts write, each side takes the
//   password written for it, whatever the other sides hold;
// - else (the file was changed by hand) each side is looked up, its user
//   and server cleaned as the account editing cleans them: an entry serves
//   one side only, an entry written for the same side (POP3 or SMTP) and
//   equal in letter case too comes first, then any entry equal without
//   regard to case. Two values whose entry counts differ have lost their
//   pairing: nothing is put back. A side that is not found keeps its
//   password.
// A side whose entry holds an empty password takes that of the first
// identifier before it that is equal without regard to case, as files
// written when the first equal identifier served every side expect.
//
// The scrambling key is appPassW, or passPhrase when appPassW is empty.
QString AffectClefsCptes(bool decode, const QString &identifiers, const QString &passwords, bool scramble,
                         AccountTable &accounts, const QString &appPassW, const QString &passPhrase);

} // namespace store
