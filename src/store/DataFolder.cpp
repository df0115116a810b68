#include "store/DataFolder.h"

#include "platform/InternalError.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

namespace Fncts {

using platform::FileItem;

bool ChoixDossPref()
{
    return ChoixDossPref(RetDossCetApp());
}

bool ChoixDossPref(const FileItem &programFolder)
{
    // A "QuillamorantPrefs" item that is there but serves not (a file, a
    // link to nothing) also rules the portable link out.
    DossierPref = programFolder.child(QString::fromUtf16(store::kPortableFolderName));
    if (!DossierPref.exists())
        DossierPref = programFolder.child(QString::fromUtf16(store::kPortableLinkName));
    if (PasNil_Existe_Alias(DossierPref, true) && GetItemMoT_f(DossierPref, true).isDir())
        return true;
    return DefDossAppDataPref();
}

} // namespace Fncts

namespace store {

platform::FileItem DossierPrefResolu()
{
    return Fncts::GetItemMoT_f(Fncts::DossierPref, true);
}

void ReportNoDataFolder()
{
    Fncts::BeepNbT(1);
    Fncts::DialogBoxRequest box;
    box.message = platform::authorsReport(QStringLiteral(" "), QStringLiteral("Impossible to create the Preferences folder."));
    box.actionCaption = Localisation::Btn_Quit();
    box.iconKind = Fncts::DialogIcon::Stop;
    Fncts::AskDialogBox(box);
    Fncts::DossierPref = platform::FileItem();
    Fncts::DrapMenu = true;
}

} // namespace store
