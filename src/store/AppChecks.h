#pragma once
// The application object's small value checks used when accounts are
// loaded; the application object forwards its own routines of these names
// here.
#include <QString>

namespace store {

// A port is a whole number from 1 to 65535; anything else gives def.
int VrifPort(int port, int def);

// tls true: a TLS type, kept when it is 1, 3, 4 or 5, else 1.
// tls false: an SMTP mode, kept when it is 0 or 1, else 1.
int VrifSockType(int value, bool tls);

// A sound volume from 0 to 100; anything else gives 80.
int VrifVolume(int volume);

// A user name, a password or a host (also the launch password): at most
// 60 characters, no control character, no TAB, no line break. The account
// editing cleans these fields with it as they change, and the loader the
// values the preferences file gives them.
inline constexpr int kMaxCredential = 60;
QString cleanCredential(const QString &text);

} // namespace store
