#pragma once
// Moving or copying the data folder between its two places: beside the
// program ("QuillamorantPrefs", or the link "QuillamorantPrefs.lnk" to a
// folder elsewhere, for use from a USB stick) and the per-user folder
// "fr.Samvik.Quillamorant Datas" in the application-data folder.
//
// The data folder moves whole or not at all, and nothing found in the way
// is deleted:
// - it is first copied, under a hidden name of the program's own, into the
//   destination folder (so that the move also works from one file system
//   to another), the copy is checked (the same count of visible items) and
//   brought to the disk: file systems that write data late (ext4's
//   delayed allocation) could otherwise keep the renames below through a
//   power cut and lose the files' contents;
// - an item already bearing the destination's name (a folder the user made
//   there, an older data folder) is set aside under a free name and kept;
// - the copy takes the destination's name, and that folder's names are
//   brought to the disk;
// - for a move, the source then leaves its place in one rename, to a hidden
//   name in its own folder, its folder's names are brought to the disk, and
//   only then is it removed.
// So a crash or a power cut at any moment leaves the whole data folder
// under one of its fixed names: the source until the copy stands in its
// place, the copy after. A move starts only when the folder holding the
// source lets it be renamed; a step that fails undoes the ones before it,
// and the user is told which side failed (the source could not be read,
// could not leave its place, or the copy could not be placed). What a
// crash left under the hidden names is never taken for the data folder and
// is removed at the next start (removeMoveLeftovers).
// Nothing is removed by a name taken from a link's target, and a link is
// removed as a link.
#include "platform/FileItem.h"

#include <QString>

#include <functional>
#include <optional>

namespace store {

// How a copy of a folder ended: whole, or on which side it failed.
enum class CopyEnd { Copied, SourceUnread, TargetUnwritten };

// The file operations of a move, replaceable in tests to make one fail or
// to see their order.
struct FolderSteps {
    // Makes to (which does not exist) a copy of the folder from with all it
    // holds: links copied as links, permissions kept. Anything other
    // than a folder, a plain file or a link in from cannot be copied (it
    // counts as unread).
    std::function<CopyEnd(const platform::FileItem &from, const platform::FileItem &to)> copyTree;
    // Items from the folder down whose names do not begin with "." (the
    // folder itself counted); 0 when it could not be read.
    std::function<qint64(const platform::FileItem &folder)> countVisible;
    // Brings to the disk all that was written on the file system that holds
    // item (the copy's files and folders among it). True on success.
    std::function<bool(const platform::FileItem &item)> syncFileSystem;
    // Brings to the disk the names a folder holds (the renames made in it).
    // True on success.
    std::function<bool(const platform::FileItem &folder)> syncFolder;
    // Gives item a new name in its folder; refuses when that name is taken.
    std::function<bool(const platform::FileItem &item, const QString &newName)> rename;
    // Removes item with all it holds (a link as a link); true when all is
    // gone.
    std::function<bool(const platform::FileItem &item)> removeTree;

    static FolderSteps real();
};

// Where the data folder lies, as the preferences window's portable box
// sees it: the item itself (a link not followed) compared with the two
// portable items of the program's folder.
enum class DataPlace { PortableFolder, PortableLink, Elsewhere };
DataPlace dataPlace(const platform::FileItem &DossierPref, const platform::FileItem &programFolder);

// What DeplDossPref is given: the folder that holds the data folder (or
// the portable link) and its name there, and the folder and name it takes.
struct FolderMove {
    platform::FileItem DossPrefSrc;
    QString NomPrefSrc;
    platform::FileItem DossPrefDest;
    QString NomPrefDest;
};

// The move that the portable box asks for (portable: the box is ticked),
// or none when the data folder already lies where the box says.
std::optional<FolderMove> moveFor(bool portable, DataPlace place, const platform::FileItem &programFolder,
                                  const platform::FileItem &applicationData);

// Asks the user whether to move or copy the data folder (or to cancel),
// does it and points Fncts::DossierPref at the new folder. One beep first;
// a failure one beep more and a box that says what stayed where; a data
// folder missing after all three more and an internal-error report. An item
// found in the way and kept under another name is told in a box too. The
// caller goes on whatever happened.
void DeplDossPref(const FolderMove &move, const FolderSteps &steps = FolderSteps::real());

// Removes what an interrupted move left in the two places: a copy that had
// not yet taken its name (its source still stands), a source set aside on
// its way out (its copy already stands). Nothing else is touched. Called at
// start, once the data folder is held, so that no running move can lose its
// copy; what cannot be removed is named on stderr and tried again next time.
void removeMoveLeftovers(const platform::FileItem &programFolder, const platform::FileItem &applicationData);
// The same in the program's folder and the user's application-data folder.
void removeMoveLeftovers();

} // namespace store
