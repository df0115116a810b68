#pragma once
// The application object's saved settings (besides the program-wide flags of
// Fncts and the main window's own state).
#include "platform/FileItem.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <array>

struct AppSettings {
    QDateTime DateDuJour;     // the start of this run
    QDateTime DateDerLaunch;  // the start of the previous run (from the file)
    bool AutoCheckUpdt = false;
    int VolumeSon = 80;       // 0..100
    QString AppPassW;         // launch password, "" for none; never logged
    bool WMvisible = true;
    QRect WinMainC;           // main window's place and size
    QRect WinLogC;            // history window
    QRect WinMessC;           // reply composer
    bool EmCcMoi = false;
    platform::FileItem FichLog;
    int HistMaxTaille = 1000; // thousands of bytes
    int HistEncIndex = 0;
    QString MailAppPath;
    bool WinCptMessGlobal = true;
    QRect WinCpteMessC;
    bool MotsGras = true;
    bool PasQuitQdClose = false;
    bool AutoActivWin = false;
    bool AutoHideWin = false;
    bool DrBadgeIcon = false;
    bool BounceDock = false;
    bool QueSiNouvMess = false;
    bool PasSuppSiIdDiff = true; // the details window's "no deletion when the number differs"
    bool UtilTroussAcces = false;
    int BatchTmOutEml = 10;
    // Filled by the callers of the save just before it: counter window shown,
    // details window rectangle, session window rectangle.
    std::array<QString, 3> MemParamSauv;
};
