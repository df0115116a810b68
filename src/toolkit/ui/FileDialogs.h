#pragma once
// The program's open-file and save-file dialogs. Both are application-modal
// and held by the dialog guard while they are up, like the message box.
#include "platform/FileItem.h"

#include <QString>

class QWidget;

namespace Fncts {

// Asks for an existing file. initial: a folder to open the dialog in, or a
// file whose folder is used; none opens the documents folder (the program's
// folder when there is none). filter: a file dialog filter text (see
// FileTypes::FileType::filter()). parentWindow, when given, is shown first;
// the dialog is never attached to it. The last argument is accepted and not
// used. Returns the chosen file, or none when the user cancelled.
platform::FileItem MyDialogLoad(const platform::FileItem &initial, const QString &title, const QString &filter,
                                QWidget *parentWindow = nullptr, bool unused = true);

// Asks for a file to write, which need not exist yet. The dialog opens as
// for MyDialogLoad and offers suggestedName; when that is empty and initial
// is a file, it offers the file's name without its extension.
platform::FileItem MyDialogSave(const platform::FileItem &initial, const QString &title, const QString &filter,
                                const QString &suggestedName, QWidget *parentWindow = nullptr, bool unused = true);

} // namespace Fncts
