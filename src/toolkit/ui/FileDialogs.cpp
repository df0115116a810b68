#include "toolkit/ui/FileDialogs.h"

#include "platform/SpecialFolders.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/TextHelpers.h"
#include "toolkit/ui/DialogGuard.h"

#include <QFileDialog>

namespace Fncts {

namespace {

struct StartPlace {
    platform::FileItem folder;
    // The initial item is a file in folder.
    bool fromFile = false;
};

StartPlace startPlace(const platform::FileItem &initial)
{
    if (!initial.isNull()) {
        if (DossPasPack_f(initial))
            return {initial, false};
        const platform::FileItem parent = initial.parent();
        if (!parent.isNull())
            return {parent, true};
    }
    // A documents folder the system names but that is not there is no
    // place to open a dialog in: the home folder is, where the user's own
    // files are (never the program's folder, a system folder here).
    const platform::FileItem documents = platform::SpecialFolders::documents();
    if (!documents.isNull() && documents.isDirOrLinkToDir())
        return {documents, false};
    return {platform::SpecialFolders::home(), false};
}

platform::FileItem runFileDialog(QFileDialog::AcceptMode mode, const platform::FileItem &initial,
                                 const QString &title, const QString &filter, const QString &suggestedName,
                                 QWidget *parentWindow)
{
    QFileDialog dialog;
    dialogs::DialogGuard guard(parentWindow);
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);

    const StartPlace place = startPlace(initial);
    dialog.setDirectory(place.folder.path());
    // The filter goes in before the name: choosing a filter may rewrite the
    // extension of the name in the dialog.
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);

    if (mode == QFileDialog::AcceptSave) {
        QString name = suggestedName;
        if (name.isEmpty() && place.fromFile) {
            name = NrmStgEnc(initial.name(), 0);
            name.chop(Extension_f(initial, true).size());
        }
        if (!name.isEmpty())
            dialog.selectFile(name);
    }

    guard.run(dialog);

    if (dialog.result() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? platform::FileItem() : platform::FileItem(chosen.first());
}

} // namespace

platform::FileItem MyDialogLoad(const platform::FileItem &initial, const QString &title, const QString &filter,
                                QWidget *parentWindow, bool /*unused*/)
{
    return runFileDialog(QFileDialog::AcceptOpen, initial, title, filter, QString(), parentWindow);
}

platform::FileItem MyDialogSave(const platform::FileItem &initial, const QString &title, const QString &filter,
                                const QString &suggestedName, QWidget *parentWindow, bool /*unused*/)
{
    return runFileDialog(QFileDialog::AcceptSave, initial, title, filter, suggestedName, parentWindow);
}

} // namespace Fncts
