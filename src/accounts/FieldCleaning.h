#pragma once
// How the fields of an account are cleaned while they change: what a field
// may hold, and the form a text takes when it holds more. Each routine
// gives the cleaned text; the caller compares it with the field's text and,
// when they differ, beeps once and puts the cleaned text back. Cleaning a
// cleaned text changes nothing, so one change costs at most one beep.
#include "store/AppChecks.h"

#include <QString>

namespace accounts {

// The limits of an account's fields.
using store::kMaxCredential;               // user names, passwords, hosts
inline constexpr int kMaxAddresses = 300;  // the account's own addresses
inline constexpr int kMaxSignature = 300;
inline constexpr int kMaxAccountName = 40;

// A user name, a password or a host (also the launch password): at most
// 60 characters, no control character, no TAB, no line break. The loader
// of the preferences cleans the stored values with it too.
using store::cleanCredential;

// The account's own addresses as typed: at most 300 characters, no control
// character, TAB, double quote or comma, no line break, no run of blanks.
// A blank at either end stays while the user types.
QString cleanAddresses(const QString &text);

// The addresses as an account stores them: the typed list with the blanks
// at both ends dropped and runs of blanks made single.
QString storedAddresses(const QString &text);

// The number a field's text begins with (0 when it begins with none).
int fieldNumber(const QString &text);

// A port field: the number it begins with when it is a port (1..65535),
// else def; written in plain decimal.
QString cleanPort(const QString &text, int def);

// A TLS-type field: 1, 3, 4 or 5, anything else giving 1.
QString cleanTlsType(const QString &text);

// An SMTP-mode field: 0 or 1; any other number gives 1, an empty field 0.
QString cleanSmtpMode(const QString &text);

// The name of an account: at most 40 characters, no control character.
// Blanks, also at its ends, stay.
QString cleanAccountName(const QString &text);

// A reply signature while it is typed: at most 300 characters, no control
// character but the line breaks, no TAB.
QString cleanSignature(const QString &text);

// A signature as the account keeps it: every line end a LF, none at its
// end.
QString storedSignature(QString text);

} // namespace accounts
