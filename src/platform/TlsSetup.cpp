#include "platform/TlsSetup.h"

#include <QSslSocket>

namespace platform {

bool isKnownTlsType(int type)
{
    return type == 1 || type == 3 || type == 4 || type == 5;
}

QSsl::SslProtocol protocolFor(int type)
{
    // The account editor offers TLS 1.0 and 1.1 "or later"; Qt marks those
    // values as outdated, but they only set the lowest version offered.
    // OpenSSL's security level still decides what is accepted.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    switch (type) {
    case 3:
        return QSsl::TlsV1_0OrLater;
    case 4:
        return QSsl::TlsV1_1OrLater;
    case 5:
        return QSsl::TlsV1_2OrLater;
    default:
        return QSsl::SecureProtocols;
    }
    QT_WARNING_POP
}

QSslConfiguration tlsConfiguration(int type, const QList<QSslCertificate> &extraCaCertificates)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setProtocol(protocolFor(type));
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCaCertificates.isEmpty())
        conf.addCaCertificates(extraCaCertificates);
    return conf;
}

} // namespace platform
