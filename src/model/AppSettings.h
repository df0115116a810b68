#pragma once
// The application object's saved settings (besides the program-wide flags of
// Fncts and the main window's own state). The initial values are the
// defaults the preferences loader starts from.
#include "platform/FileItem.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <array>

// The built-in keys of the two scrambled records of the preferences file.
// Both are settings: a preferences file may name others.
inline constexpr char16_t kDefaultLaunchRecordKey[] = u"tGaRunK";
inline constexpr char16_t kDefaultStorePassPhrase[] = u"QuoVanDirek";

// The update check's version file, by default.
inline constexpr char16_t kDefaultUpdateHost[] = u"www.quillamorant.invalid";
inline constexpr char16_t kDefaultUpdatePath[] = u"/Zelq/NtVers/Quillamorant_V.txt";

struct AppSettings {
    QDateTime DateDuJour;     // the start of this run
    QDateTime DateDerLaunch;  // the start of the previous run (from the file)
    bool AutoCheckUpdt = false;
    int VolumeSon = 80;       // 0..100
    QString AppPassW;         // launch password, "" for none; never logged
    bool WMvisible = true;
    QRect WinMainC{10, 60, 700, 600}; // main window's place and size; the window keeps it current
    QRect WinLogC{-1, -1, 0, 0};      // history window (-1: its own place; 0: its own size)
    QRect WinMessC{-1, -1, 500, 540}; // reply composer
    bool EmCcMoi = false;
    platform::FileItem FichLog;       // last history export; none until then
    int HistMaxTaille = 200;  // thousands of bytes, at least 100
    int HistEncIndex = 0;     // index in the list of text encodings
    QString MailAppPath = QStringLiteral(":Mail.app");
    bool WinCptMessGlobal = false;
    QRect WinCpteMessC{-1, -1, 0, 0}; // counter window
    bool MotsGras = true;
    bool PasQuitQdClose = false;
    bool AutoActivWin = true;
    bool AutoHideWin = false;
    bool DrBadgeIcon = false;
    bool BounceDock = false;
    bool QueSiNouvMess = true;
    bool PasSuppSiIdDiff = true; // the details window's "no deletion when the number differs"
    bool UtilTroussAcces = false;
    int BatchTmOutEml = 10;
    // Filled by the callers of the save just before it: counter window shown,
    // details window rectangle, session window rectangle.
    std::array<QString, 3> MemParamSauv;

    // Key of the launch-password record and pass phrase of the account
    // password store when there is no launch password. Never logged or shown.
    QString ClefLancement = QString::fromUtf16(kDefaultLaunchRecordKey);
    QString PhrasePasseComptes = QString::fromUtf16(kDefaultStorePassPhrase);

    // Where the update check finds the version file: "https://" + host +
    // path. The host may carry a port ("host:port"). No update server exists
    // yet: the default host lies under the reserved ".invalid" domain, so it
    // never resolves and an automatic check fails quietly.
    QString HoteVerMaJ = QString::fromUtf16(kDefaultUpdateHost);
    QString CheminVerMaJ = QString::fromUtf16(kDefaultUpdatePath);
};
