#pragma once
// The preferences window's logic without the window: its general options
// (loaded at the opening, applied by Ok), its Ok, and its closing.
//
// The options follow one pattern: the opening copies each setting into its
// control, the user changes the controls freely, and nothing reaches the
// settings until Ok, which first has the account block commit or discard
// the shown account; a cancel there leaves the window open with nothing
// applied. Two options wait for the closing: the counter window's kind and
// the portable data folder. The closing saves the preferences file at once
// when the accounts or the launch password changed; other changes reach it
// at quit.
#include "accounts/AccountBlock.h"
#include "platform/FileItem.h"
#include "store/DataFolderMove.h"

#include <QRect>
#include <QString>

struct AppSettings;
class WinMainModel;

namespace prefswindow {

// The sort-direction button's two captions.
inline constexpr char16_t kAscending[] = u"\u2227";
inline constexpr char16_t kDescending[] = u"\u2228";

// The general options as the window's controls hold them.
struct OptionControls {
    bool MotsGras = false;
    bool PasQuitQdClose = false;
    bool AutoActivWin = false;
    bool AutoHideWin = false;
    QString AppPassW;
    bool MessCpteG = false;
    bool BadgeIcon = false;
    bool BounceDock = false;
    bool QueSiNouvMess = false;
    int TriCol = 1;
    QString LBsortDir = QString::fromUtf16(kAscending);
    bool AffHlpTg = false;
    int Volume = 80;
    bool AutoUpdt = false;
    bool MobPref = false;
};

// What the window reaches outside itself. The running program implements
// it over the main window; tests use a fake. Main thread only.
class PrefsHost {
public:
    virtual ~PrefsHost() = default;

    virtual AppSettings &settings() = 0;
    virtual WinMainModel &model() = 0;
    // The main window's place and size (the window opens over it), and
    // whether it is shown.
    virtual QRect mainWindowPlace() const = 0;
    virtual bool mainWindowVisible() const = 0;
    virtual void showMainWindow() = 0;
    // The main, details and (when open) history windows show or hide their
    // tooltips as Fncts::AffHelpTag says.
    virtual void refreshTooltips() = 0;
    // The program's sound volume (App.DefVolSon).
    virtual int DefVolSon(int volume, bool set) = 0;
    // The counter window (App.AffCpteMess).
    virtual void AffCpteMess(bool global, bool shown, bool wanted, bool rebuild) = 0;
    // The details and session windows' places, "left,top,width,height".
    virtual QString detailsPlace() = 0;
    virtual QString socketPlace() = 0;
    // Writes the preferences file now.
    virtual void PrefsSauver() = 0;

    // ---- With a default ----------------------------------------------------------
    virtual platform::FileItem programFolder() const;
    virtual platform::FileItem applicationData() const;
    virtual void DeplDossPref(const store::FolderMove &move);
};

// The caption of the sort-direction button for a direction.
QString sortDirCaption(bool ascending);
// The button's press: the other caption. An unknown caption is reported and
// kept.
QString PushButtLBsortDir_Pressed(const QString &caption);

// The data folder is the portable one (the folder or the link beside the
// program).
bool portableDataFolder(const PrefsHost &host);

// The controls as the opening loads them.
OptionControls loadOptions(PrefsHost &host);

// Ok: commits or discards the shown account, then applies the options.
// False when the user cancelled the commit: nothing is applied and the
// window stays open. True: the window must close.
bool PushButtonOk_Pressed(accounts::AccountBlock &block, const OptionControls &controls, PrefsHost &host);

// The closing, once it is allowed: the counter window's kind, the data
// folder's place, the windows' places for the file, the file itself when
// the accounts changed, and the interface flag given back.
void closing(const OptionControls &controls, accounts::AccountBlock &block, bool DrapMenuTemp, PrefsHost &host);

} // namespace prefswindow
