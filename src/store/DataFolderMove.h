#pragma once
// Moving or copying the data folder between its two places: beside the
// program ("QuillamorantPrefs", or the link "QuillamorantPrefs.lnk" to a
// folder elsewhere, for use from a USB stick) and the per-user folder
// "fr.Samvik.Quillamorant Datas" in the application-data folder.
//
// The data folder is never at risk: it is first copied, under a hidden name
// of the program's own, into the destination folder (so that the move also
// works from one file system to another), the copy is checked (the same
// count of visible items), then put in place under the destination's name,
// and only then, for a move, is the source removed. Should any step fail,
// only that copy is removed: the source and DossierPref stay as they were.
// Nothing is removed by a name taken from a link's target: only the
// program's own fixed names are replaced, and a link is removed as a link.
#include "platform/FileItem.h"

#include <QString>

#include <functional>
#include <optional>

namespace store {

// The file operations of a move, replaceable in tests to make one fail.
struct FolderSteps {
    // Makes to (which does not exist) a copy of the folder from with all it
    // holds: links copied as links, permissions kept. True on success.
    std::function<bool(const platform::FileItem &from, const platform::FileItem &to)> copyTree;
    // Items from the folder down whose names do not begin with "." (the
    // folder itself counted); 0 when it could not be read.
    std::function<qint64(const platform::FileItem &folder)> countVisible;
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
// a failure one beep more; a data folder missing after all three more and
// an internal-error report. The caller goes on whatever happened.
void DeplDossPref(const FolderMove &move, const FolderSteps &steps = FolderSteps::real());

} // namespace store
