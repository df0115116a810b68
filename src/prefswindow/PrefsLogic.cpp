/*
 * Turns the preferences window's general options into settings changes without touching the window
 * itself. loadOptions copies AppSettings, the main window model and a few globals into an
 * OptionControls. PushButtonOk_Pressed copies them back once the account block lets it. closing
 * finishes what waits for the window to go. Every outside effect goes through PrefsHost, whose
 * three defaulted members call the platform and store functions directly. The account block's
 * change flags, which Ok can also set, decide in closing whether the file is written.
 */
#include "prefswindow/PrefsLogic.h"

#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "platform/SpecialFolders.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

#include <QRect>

namespace prefswindow {

platform::FileItem PrefsHost::programFolder() const
{
    return Fncts::RetDossCetApp();
}

platform::FileItem PrefsHost::applicationData() const
{
    return platform::SpecialFolders::applicationData();
}

void PrefsHost::DeplDossPref(const store::FolderMove &move)
{
    store::DeplDossPref(move);
}

QString sortDirCaption(bool ascending)
{
    return QString::fromUtf16(ascending ? kAscending : kDescending);
}

QString PushButtLBsortDir_Pressed(const QString &caption)
{
    // Each known caption gives the other, so repeated presses alternate.
    if (caption == QString::fromUtf16(kAscending))
        return QString::fromUtf16(kDescending);
    if (caption == QString::fromUtf16(kDescending))
        return QString::fromUtf16(kAscending);
    platform::reportToAuthors(QStringLiteral("PushButtLBsortDir = ") + caption);
    return caption;
}

bool portableDataFolder(const PrefsHost &host)
{
    // Every DataPlace other than Elsewhere counts as portable.
    return store::dataPlace(Fncts::DossierPref, host.programFolder()) != store::DataPlace::Elsewhere;
}

OptionControls loadOptions(PrefsHost &host)
{
    const AppSettings &s = host.settings();
    const WinMainModel &m = host.model();
    OptionControls c;
    c.MotsGras = s.MotsGras;
    c.PasQuitQdClose = s.PasQuitQdClose;
    c.AutoActivWin = s.AutoActivWin;
    c.AutoHideWin = s.AutoHideWin;
    c.AppPassW = s.AppPassW;
    c.MessCpteG = s.WinCptMessGlobal;
    c.BadgeIcon = s.DrBadgeIcon;
    c.BounceDock = s.BounceDock;
    c.QueSiNouvMess = s.QueSiNouvMess;
    c.TriCol = m.LBmessSortCol;
    c.LBsortDir = sortDirCaption(m.LBmessSortDirAsc);
    c.AffHlpTg = Fncts::AffHelpTag;
    // Read with set false; Ok writes the control's value back with set true.
    c.Volume = host.DefVolSon(-1, false);
    c.AutoUpdt = s.AutoCheckUpdt;
    c.MobPref = portableDataFolder(host);
    return c;
}

bool PushButtonOk_Pressed(accounts::AccountBlock &block, const OptionControls &c, PrefsHost &host)
{
    block.shownAccountCheck();
    if (!block.DiagSiModif(block.popupRow()))
        return false;

    AppSettings &s = host.settings();
    WinMainModel &m = host.model();
    // Worked out before the settings are overwritten. It is true only when the old setting was on,
    // the control turns it off and the main window is hidden. The window is then shown last, after
    // every option is applied.
    const bool showMain = s.PasQuitQdClose && !c.PasQuitQdClose && !host.mainWindowVisible();
    // The launch password, like the account passwords, counts letter case.
    if (c.AppPassW != s.AppPassW) {
        block.DrapCptesChgt = true;
        block.DrapPassChgt = true;
    }
    s.MotsGras = c.MotsGras;
    s.PasQuitQdClose = c.PasQuitQdClose;
    s.AutoActivWin = c.AutoActivWin;
    s.AutoHideWin = c.AutoHideWin;
    s.AppPassW = c.AppPassW;
    s.DrBadgeIcon = c.BadgeIcon;
    s.BounceDock = c.BounceDock;
    s.QueSiNouvMess = c.QueSiNouvMess;
    m.LBmessSortCol = c.TriCol;
    // Any caption other than the ascending one means descending.
    m.LBmessSortDirAsc = c.LBsortDir == QString::fromUtf16(kAscending);
    if (c.AffHlpTg != Fncts::AffHelpTag) {
        Fncts::AffHelpTag = c.AffHlpTg;
        host.refreshTooltips();
    }
    host.DefVolSon(c.Volume, true);
    s.AutoCheckUpdt = c.AutoUpdt;
    if (showMain)
        host.showMainWindow();
    return true;
}

void closing(const OptionControls &c, accounts::AccountBlock &block, bool DrapMenuTemp, PrefsHost &host)
{
    const platform::FileItem programFolder = host.programFolder();
    WinMainModel &m = host.model();

    // A counter window refuses to close while the interface is held and no
    // job runs: the interface is free for this one call.
    Fncts::DrapMenu = true;
    host.AffCpteMess(c.MessCpteG, m.SegButtCpteMess, m.SegButtCpteMess, true);
    Fncts::DrapMenu = false;

    // When moveFor gives no move, the data folder stays where it is.
    if (const std::optional<store::FolderMove> move =
            store::moveFor(c.MobPref, store::dataPlace(Fncts::DossierPref, programFolder), programFolder,
                           host.applicationData()))
        host.DeplDossPref(*move);

    AppSettings &s = host.settings();
    // Fixed slots of the saved parameters: the counter window's kind as True or False, then the
    // details and session windows' places.
    s.MemParamSauv[0] = m.SegButtCpteMess ? QStringLiteral("True") : QStringLiteral("False");
    s.MemParamSauv[1] = host.detailsPlace();
    s.MemParamSauv[2] = host.socketPlace();

    // A password change from Ok always comes with an accounts change; if it does not, it is
    // reported and the flag forced, so the file is still written.
    if (block.DrapPassChgt && !block.DrapCptesChgt) {
        platform::reportToAuthors(QStringLiteral("WinPref.CancelClose, DrapPassChgt is True and DrapCptesChgt is False!"));
        block.DrapCptesChgt = true;
    }
    if (block.DrapCptesChgt)
        host.PrefsSauver();
    // Gives back the caller's interface flag, not the false set above.
    Fncts::DrapMenu = DrapMenuTemp;
}

} // namespace prefswindow
