#pragma once
// The encoding that bytes of a message without a charset label of their own
// are read in.
#include "platform/TextEncoding.h"

#include <QByteArrayView>
#include <QString>

// Header bytes that no encoded word labels (raw 8-bit bytes in a subject, a
// sender or a recipient): valid UTF-8 is UTF-8, since raw header bytes that
// happen to form valid UTF-8 are UTF-8 in practice; else the charset that
// the message's own Content-Type names (messageCharset), read as
// platform::encodingForLabel() reads it, when this machine reads it and it
// is not UTF-8 (which these bytes are not); else windows-1252, the encoding
// browsers give unlabelled Western text.
platform::TextEncoding unlabelledHeaderEncoding(QByteArrayView bytes, QByteArrayView messageCharset);

// The bytes read in unlabelledHeaderEncoding(), through reencodeText().
QString unlabelledHeaderText(QByteArrayView bytes, QByteArrayView messageCharset);
