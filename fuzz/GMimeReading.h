// What a standard mail reader (GMime) makes of what the program writes: the
// targets that write mail read it back through these.
#pragma once

#include "platform/GMimeSupport.h"

#include <QByteArrayView>
#include <QStringList>

namespace fuzz {

// The message GMime reads in bytes; null when it reads none.
platform::gmime::GObjectPtr<GMimeMessage> gmimeMessage(QByteArrayView bytes);

// The address of each mailbox in list, "(group)" for a group; none for a
// null list.
QStringList addressesOf(InternetAddressList *list);

// Whether every byte is 7-bit ASCII.
bool isAscii(QByteArrayView bytes);

} // namespace fuzz
