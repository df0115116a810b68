#pragma once
// The MIME type an attachment is declared with, by the extension of its
// file (WinMessage.RetTypeMimePJ).
#include <QString>

namespace reply {

// ext: "." and the extension, any letter case (".PDF"). The type of the
// extension's row of the table, else "application/vnd.ms-excel" for any
// ".xl…" and "application/vnd.ms-powerpoint" for any ".pp…", else empty
// (the attachment then keeps the type found for the file itself).
QString RetTypeMimePJ(const QString &ext);

} // namespace reply
