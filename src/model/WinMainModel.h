#pragma once
// The state of the main window, without the window: the account table, the
// message list with its records, the counters, the two word lists, the
// options of the "Filtres" page and the job flags. Every other window and the
// logic read and write it; the main window mirrors it.
#include "mailtext/DateHeader.h"
#include "model/MessageList.h"
#include "model/ParamCpte.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class WinMainModel : public QObject {
    Q_OBJECT
public:
    WinMainModel() = default;

    // The option fields the logic may change after the user typed them;
    // the view shows the new value when told (fieldChanged).
    enum class Field { EditFieldNbLignCharg, EdFieldAutoRelDelai, CheckBoxLappApPurge };
    void notifyField(Field field) { Q_EMIT fieldChanged(field); }

    // ---- Accounts ----------------------------------------------------------
    AccountTable accounts;
    bool validAccount(int i) const { return i >= 0 && i < accounts.size(); }

    // ---- Message list and records -------------------------------------------
    MessageList ListBoxMessages;
    // Lines asked per message with TOP (at least 20).
    int NbLignChargees = 200;

    // ---- Counters --------------------------------------------------------------
    int NbTousMess = 0;  // messages in the list (set by the recount)
    int NbSpam = 0;      // rows marked "spam"
    int NbInconnu = 0;   // rows marked "inco"
    int NbConnu = 0;     // rows marked "connu"
    int NbTsMessMem = 0; // reference count of the new-mail signal

    // Status dot of the shown message: 0 red, 1 grey, 2 green.
    int PtitRond = 1;

    // ---- Word lists --------------------------------------------------------------
    QStringList DicoBloquer; // block list, lower case
    QStringList DicoPasser;  // pass list, lower case
    int NbBloquer() const { return int(DicoBloquer.size()); }
    int NbPasser() const { return int(DicoPasser.size()); }

    // ---- Options of the "Filtres" page (saved) ------------------------------------
    bool CheckBoxLappApPurge = false; // open the mail application after a purge
    bool CheckBoxRelApPurge = false;  // fetch again after a purge
    bool CheckBoxAutoRel = false;     // automatic fetch
    bool CheckBoxAutoPurg = false;    // automatic purge after an automatic fetch
    bool CheckBoxVerifDest = true;    // recipient check
    QString EdFieldAutoRelDelai = QStringLiteral("5");      // minutes, as typed
    QString EditFieldNbLignCharg = QStringLiteral("200");   // lines, as typed
    int PopupTailleTextListes = 2;    // selected row ("11")
    int PopupTailleTextEdField = 2;   // selected row ("11")
    int LBmessSortCol = 1;
    bool LBmessSortDirAsc = true;
    int TabPanelMessFiltr = 0;        // 0 "Messages", 1 "Filtres"
    int StaticTextSep = 249;          // splitter position
    QString LargColonnes = QStringLiteral("20,30,30,*,2*,2*,120,70,40,0,0,0,0"); // column widths as the list reports them
    bool SegButtDetails = false;      // details window shown
    bool SegButtConnect = false;      // session window shown
    bool SegButtCpteMess = false;     // counter window shown
    bool SegButtAffLog = false;       // history window shown (not saved)

    // The bottom bar's toggles, set by the logic: the view follows.
    enum class Toggle { Details, Connect, CpteMess, AffLog };
    bool &toggle(Toggle which)
    {
        switch (which) {
        case Toggle::Details:
            return SegButtDetails;
        case Toggle::Connect:
            return SegButtConnect;
        case Toggle::CpteMess:
            return SegButtCpteMess;
        case Toggle::AffLog:
            break;
        }
        return SegButtAffLog;
    }
    void setToggle(Toggle which, bool on)
    {
        toggle(which) = on;
        Q_EMIT toggleChanged(which, on);
    }

    // ---- Dates ------------------------------------------------------------------
    DateHeaders dates;

Q_SIGNALS:
    void fieldChanged(WinMainModel::Field field);
    void toggleChanged(WinMainModel::Toggle which, bool on);
};
