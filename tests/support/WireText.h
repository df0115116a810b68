#pragma once
// Test texts are written with LF line ends; a POP3 server sends CR LF.
#include <QByteArray>

namespace testsupport {

inline QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

} // namespace testsupport
