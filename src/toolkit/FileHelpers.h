#pragma once
// File and folder helpers: what counts as present, how links (the
// program's shortcuts) are resolved, stored path texts, recursive removal,
// the visible-item count, showing an item in the file manager, and the
// per-user step of the data-folder choice.
#include "platform/FileItem.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace Fncts {

// The data folder's name in the application-data folder.
inline constexpr char16_t kDataFolderName[] = u"fr.Samvik.Quillamorant Datas";

// Packages do not exist here: always false.
bool IsPackage_f(const platform::FileItem &item);
// A real folder (a link to a folder is a shortcut, not a folder).
bool DossPasPack_f(const platform::FileItem &item);
// The folder that holds the program.
platform::FileItem RetDossCetApp();

// The item looked up again in its folder. With follow, a link gives its
// target, and none when it leads nowhere (gone, a loop, or itself).
platform::FileItem GetItemMoT_f(const platform::FileItem &item, bool follow = true);
// Present; with follow a link counts only when it leads to something.
bool PasNil_Existe_Alias(const platform::FileItem &item, bool follow);

// The stored path text of an item: its absolute POSIX path, a folder's
// ending with "/" when folderEnd is set. None gives an empty text.
QString AbsPath_f(const platform::FileItem &item, bool folderEnd = true);
// The item of a stored path text, or none. The text must be an absolute
// path without empty, "." or ".." components; the enclosing folders must
// exist, the last item need not. With follow a link in last place gives
// its target (none when it leads nowhere).
platform::FileItem GetFitemAbsPath(const QString &pathText, bool follow);

// Keeps a file that could not be read as "backup" before it is replaced:
// a copy when it can be read after all, else, when mayMove, the item itself
// moved to that name. The backup is private to the user (an older backup is
// replaced). True when there is nothing to keep or it was kept.
bool KeepUnreadFileAsBackup(const QString &file, const QString &backup, bool mayMove);

// Replaces file by bytes at once: they are written beside it, under a
// hidden name, and take its place only once every write, the flush to the
// disk and the close have succeeded, so a failure (a full disk among them)
// leaves the old file whole and nothing beside it. The new file has its
// permissions from its creation on. What a crash leaves beside the file
// is hidden, and RemoveReplaceLeftovers removes it. A link is followed:
// the file it leads to is replaced. With permissions, the new file gets
// them; otherwise those of the old file. False when anything failed.
bool ReplaceFileWith(const QString &file, const QByteArray &bytes, QFileDevice::Permissions permissions = {});
// Whether ReplaceFileWith(file, bytes) could be done now: the same bytes
// are written beside file, to the disk, and removed again. file is left
// untouched.
bool CanReplaceFileWith(const QString &file, const QByteArray &bytes);

// Removes from folder (not below it) what a replace cut short left there:
// plain files named ".<name>.<8 hex digits>.new". Links, folders and other
// names are left alone; what cannot be removed is named on stderr.
void RemoveReplaceLeftovers(const platform::FileItem &folder);

// Brings to the disk the names folder holds (a rename made in it), or all
// that was written on the file system that holds folder. A link to a
// folder is followed. True on success.
bool SyncFolder(const platform::FileItem &folder);
bool SyncFileSystemOf(const platform::FileItem &folder);

// Creates the file path, which must not exist (a link there is not
// followed), for writing. With mode, the file has exactly these
// permissions from its creation on (the umask may only delay bits that
// mode gives, never add any); without, the user's default ones. The
// descriptor, or -1 with errno set.
int CreateNewFile(const QByteArray &path, std::optional<mode_t> mode);
// Writes all of bytes to fd, however the writes split them; false when one
// failed.
bool WriteAll(int fd, QByteArrayView bytes);

// Removes a file, a link (as a file, never its target) or a folder with
// everything in it. False when all is gone; true when something is left or
// the item is none. In stop mode nothing is done while ArretUrg is set, and
// a failure sets it.
bool RemoveFileOrFolder(const platform::FileItem &item, bool stopMode = false);

// Shows the item selected in the desktop's file manager, or opens its
// folder when the file manager cannot be asked. The root is opened.
void RevealEltFinder(const platform::FileItem &item);

// The number of entries from the folder down, at any depth, whose own name
// does not begin with "." (the folder itself counted; links are counted,
// never entered). 0 when something could not be read.
qint64 CountVis_fSH(const platform::FileItem &folder);

// The per-user step of the data-folder choice: sets DossierPref to the data
// folder in the application-data folder, making it when missing, and tells
// whether it is present.
bool DefDossAppDataPref();

// The desktop as these helpers use it. The real one asks the file manager
// over D-Bus and opens URLs with the desktop's handlers; tests install a
// fake.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Asks the file manager to show item selected in its folder; calls
    // failed (possibly later, from the event loop) when that cannot be done.
    virtual void showInFileManager(const QUrl &item, std::function<void()> failed) = 0;
    // Opens url with the desktop's handler for it.
    virtual bool openUrl(const QUrl &url) = 0;
};

Desktop &desktop();
// Installs desktop (nullptr restores the real one); returns the previously
// installed one or nullptr.
Desktop *setDesktop(Desktop *desktop);

} // namespace Fncts
