/*
 * Chooses the encoding for header bytes that carry no charset label of their own and reads them in
 * it; unlabelledHeaderText only passes unlabelledHeaderEncoding's choice on to reencodeText.
 */
#include "mailtext/MailCharset.h"

#include "mailtext/MessageRecord.h"

platform::TextEncoding unlabelledHeaderEncoding(QByteArrayView bytes, QByteArrayView messageCharset)
{
    if (platform::isValidUtf8(bytes))
        return platform::encodingUtf8();
    // A blank or unrecognised message charset falls through to windows-1252.
    if (!messageCharset.trimmed().isEmpty()) {
        const platform::TextEncoding declared = platform::encodingForLabel(QString::fromLatin1(messageCharset));
        // A declared UTF-8 has just been found not to fit these bytes.
        if (!declared.isNull() && declared != platform::encodingUtf8())
            return declared;
    }
    return platform::encodingForLabel(u"windows-1252");
}

QString unlabelledHeaderText(QByteArrayView bytes, QByteArrayView messageCharset)
{
    return reencodeText(bytes, unlabelledHeaderEncoding(bytes, messageCharset));
}
