#pragma once
// The data folder: where the preferences file, the word lists, the history
// and the user's sounds live. Chosen once per run, before the preferences
// are read: a portable folder beside the program, else a portable symbolic
// link beside it, else the per-user folder in the application-data folder.
#include "platform/FileItem.h"

#include <QString>

namespace Fncts {

// Sets DossierPref and tells whether a usable data folder was found or
// made. In order: "QuillamorantPrefs" beside the program when it is there
// (a folder or a link to one: kept as found); else, only when no item of
// that name is there, the link "QuillamorantPrefs.lnk" beside the program
// when it leads to a folder (DossierPref holds the link itself); else the
// per-user folder (DefDossAppDataPref).
bool ChoixDossPref();
// The same choice with the program's folder given.
bool ChoixDossPref(const platform::FileItem &programFolder);

} // namespace Fncts

namespace store {

inline constexpr char16_t kPortableFolderName[] = u"QuillamorantPrefs";
inline constexpr char16_t kPortableLinkName[] = u"QuillamorantPrefs.lnk";

// The data folder as its users take it: DossierPref with a link followed;
// none when there is none or the link leads nowhere.
platform::FileItem DossierPrefResolu();

// What the main window's opening does when the choice failed: one beep and
// the program's stop box with the single button "Quitter"; then DossierPref
// becomes none and DrapMenu true, so that the main window may close, which
// the caller does at once (nothing is loaded or saved).
void ReportNoDataFolder();

} // namespace store
