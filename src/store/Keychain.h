#pragma once
// The keychain store and the message-count badge of another desktop system.
// Here they do no such work: the routines that would use the keychain or
// draw the badge report a developer error and return the failure mark "#".
// Nothing reaches them while the keychain and badge options stay off, which
// the preferences loader ensures. No shell and no script is ever run.
#include <QString>

namespace store {

// The keychain's internet-password query. An empty account gives "#" at
// once; otherwise the developer error, and "#".
QString LireIntKey(const QString &account, const QString &protocol, const QString &server, const QString &port,
                   const QString &label, const QString &comment, const QString &creator, const QString &type,
                   const QString &securityDomain, const QString &kind, const QString &path,
                   const QString &authenticationType);

// The password (password true) or the creator code (false) from the text of
// a keychain query's answer; empty when the answer holds none.
QString ExtractResultClef(const QString &answer, bool password);

// The text of a password given in the answer's hexadecimal form (hex digits)
// and its quoted form (with octal escapes such as \303\251). The quoted form
// wins when both are given; when they differ that is reported.
QString Conv_Hexa_Octal_to_UTF8(const QString &hexForm, const QString &quotedForm);

// The developer error, then "\n#".
QString LireAppKey(const QString &itemName);
// The developer error, then "#".
QString EffAppKey(const QString &itemName);
// The developer error, then "#". The passwords are never shown.
QString CreerAppKey(const QString &itemName, const QString &identifiers, const QString &passwords, bool replace);
// The developer error.
void DessBadgeIcDock(const QString &badge);

} // namespace store
