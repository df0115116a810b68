#include "mainwindow/Lifecycle.h"

#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <QScopeGuard>

namespace mainwindow {

namespace {

const QChar kAcceptedMark = u'\t';
constexpr qint64 kSecondsPerDay = 86400;

} // namespace

// ---- The close gate -----------------------------------------------------------------------

bool CancelClosing(bool appQuitting, LifeState &life, AppSettings &settings, CloseGatePort &port, CloseCase *taken)
{
    // Whatever the case, the mark of a close that must end the program
    // holds for this one close only.
    auto end = qScopeGuard([&life] { life.DrapTimerFVM = false; });
    auto decide = [taken](CloseCase c) {
        if (taken)
            *taken = c;
    };

    if (life.DrapOkQuit) {
        // Only the quit's own closes are expected now; another one (a second
        // click on the close box in the 10 ms before the quit) is no fault
        // of the program: a beep, and the window goes.
        decide(CloseCase::QuitAccepted);
        if (!appQuitting)
            Fncts::BeepNbT(1);
        return false;
    }
    if (appQuitting) {
        // The application's quit becomes a close of this window 10 ms from
        // now, so it is refused and saves exactly as the close box does.
        decide(CloseCase::FrameworkQuit);
        port.startTimerQuit();
        return true;
    }
    if (settings.PasQuitQdClose && !life.DrapTimerFVM) {
        decide(CloseCase::Hidden);
        settings.WMvisible = false;
        port.hideMainWindow();
        return true;
    }
    if (!Fncts::DrapMenu && !life.endNow) {
        decide(CloseCase::Held);
        Fncts::BeepNbT(1);
        return true;
    }

    decide(CloseCase::Accepted);
    // The counter toggle as it stands now: closing the window below clears it.
    const bool counterOn = port.counterToggle();
    settings.MemParamSauv[0] = counterOn ? QStringLiteral("True") : QStringLiteral("False");
    settings.MemParamSauv[1] = port.detailsPlace();
    settings.MemParamSauv[2] = port.socketPlace();
    life.DrapOkQuit = true;
    if (Fncts::AinitProg) {
        Fncts::AinitProg = false;
        port.DicosSauver();
        if (port.historyToggle())
            port.closeHistoryWindow();
        port.closeCounterWindow(port.counterToggle());
        port.HistSauver();
        port.PrefsSauver();
    }
    // Nothing may act any more until the program has ended.
    Fncts::DrapMenu = false;
    port.EnableMenuBoutons();
    port.startTimerQuit();
    return true;
}

// ---- The end of start-up ------------------------------------------------------------------

qint64 dayNumber(const QDateTime &date)
{
    const qint64 s = date.toSecsSinceEpoch();
    return s >= 0 ? s / kSecondsPerDay : -((-s + kSecondsPerDay - 1) / kSecondsPerDay);
}

void FinWMopen(const QString &text, LifeState &life, AppSettings &settings, const WinMainModel &model,
               StartupPort &port)
{
    const bool firstUse = text == QLatin1String("True");
    port.InitBevButtRel();

    // The program must end as after a refused launch password: with the
    // interface free so that the gate accepts, bypassing the hide option,
    // and before start-up has finished, so that nothing is saved.
    auto endProgram = [&life, &port] {
        Fncts::DrapMenu = true;
        life.DrapTimerFVM = true;
        port.closeMainWindow();
    };

    if (!port.DicosCharger()) {
        // A word-list file exists but could not be read: replacing it at the
        // quit with what this run holds would lose the user's words.
        endProgram();
        return;
    }
    port.AffMasqHelpTag();
    port.showMailApp(settings.MailAppPath);
    port.fillDetails(Localisation::Txt_Attente_Releve(), QString::number(model.NbSpam) + Localisation::Txt_spam(),
                     QStringLiteral("? : ") + QString::number(model.NbInconnu) + QStringLiteral("\n• : ")
                         + QString::number(model.NbConnu),
                     QStringLiteral("="));
    if (model.SegButtDetails)
        port.showDetails();

    if (firstUse)
        settings.WMvisible = true;
    if (settings.WMvisible)
        port.showMainWindow();
    else
        port.uncheckMainWindowItem();

    if (firstUse) {
        port.showAbout();
        port.showPreferences();
        Fncts::BeepNbT(1);
        const QString warning = Localisation::Txt_LireCeci();
        Fncts::DialogBoxRequest box;
        box.message = Fncts::FracTexte(warning, 1) + Localisation::Btn_Purger_HT() + Fncts::FracTexte(warning, 2);
        box.actionCaption = Localisation::Btn_Ok();
        box.iconKind = Fncts::DialogIcon::Caution;
        Fncts::AskDialogBox(box);
    }

    if (settings.AppPassW.isEmpty())
        settings.AppPassW = kAcceptedMark;
    else
        port.showLaunchPassword();
    if (!settings.AppPassW.startsWith(kAcceptedMark)) {
        // Quit in the launch-password window.
        endProgram();
        return;
    }
    settings.AppPassW.remove(0, 1);

    port.ChgTimerRelAuto();
    if (model.CheckBoxAutoRel) {
        port.startAutomaticFetch();
    } else {
        Fncts::DrapMenu = true;
        port.EnableMenuBoutons();
        port.sortByNo();
    }
    port.focusLinesField();
    Fncts::AinitProg = true;

    if (settings.AutoCheckUpdt && dayNumber(settings.DateDuJour) > dayNumber(settings.DateDerLaunch)) {
        Fncts::AlertVerAjour = false;
        port.sendUpdateRequest();
    } else {
        Fncts::AlertVerAjour = true;
    }
}

// ---- Small services -----------------------------------------------------------------------

bool SiLignesSel(const MessageList &list, int NbTousMess, int row, bool exactlyOne)
{
    if (!exactlyOne)
        return row >= 0 && row < NbTousMess;
    const int rows = std::min(NbTousMess, list.rowCount());
    int found = 0;
    for (int r = 0; r < rows; ++r) {
        if (list.selected(r) && ++found > 1)
            return false;
    }
    return found == 1;
}

} // namespace mainwindow
