#pragma once
// The TLS set-up shared by the POP3 and SMTP clients: the TLS types the
// account settings name, and the configuration every encrypted connection
// starts from. Certificates are always verified, against the system's
// authorities (plus any extra ones a test trusts) and against the host name
// the user typed, which the socket takes from connectToHost(); nothing here
// ever ignores a certificate error or lowers OpenSSL's security level.
#include <QList>
#include <QSsl>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace platform {

// The TLS types of the settings: 1 (the toolkit's secure default), 3, 4, 5
// (TLS 1.0, 1.1, 1.2 "or later").
bool isKnownTlsType(int type);

// The lowest protocol offered for a TLS type; an unknown type gives the
// secure default.
QSsl::SslProtocol protocolFor(int type);

// The configuration of a client connection: the default one with the
// protocol of the type, peer verification on, and extraCaCertificates
// trusted besides the system's authorities.
QSslConfiguration tlsConfiguration(int type, const QList<QSslCertificate> &extraCaCertificates);

} // namespace platform
