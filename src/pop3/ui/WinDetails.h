#pragma once
// The details window: a small floating window that shows how the running
// fetch or purge proceeds. The account of the open session, the message
// number asked of the server beside the number its answer carried, with "="
// in green or "≠" in red between them, a status text, the list's spam count
// (unknown and known counts in its tooltip), the option not to delete a
// message whose answer carries another number, and the pause slider that
// slows the sessions down.
//
// Apart from the option and the slider it only shows what the session, the
// jobs and the recount write into it, all on the main thread. Everything
// shown is plain text.
#include "pop3/EnginePorts.h"
#include "pop3/ui/SatelliteWindow.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
struct AppSettings;

namespace engine {
struct EngineState;
}

namespace pop3ui {

class SatelliteHost;

class WinDetails final : public SatelliteWindow, public engine::DetailsPort {
    Q_OBJECT
public:
    // The tooltip switch must be known (Fncts::AffHelpTag) when the window
    // is made: its opening stores the tooltips and clears them when off.
    WinDetails(AppSettings &settings, engine::EngineState &st, SatelliteHost &host);

    // ---- What the session and the jobs write --------------------------------
    void setEditFieldCpte(const QString &text) override;
    void setIDs(const QString &sent, const QString &received) override;
    void setTestSign(const QString &text, const QColor &color) override;
    void setStaticTextFin(const QString &text) override;
    // The asked and the returned number; when both are given the sign tells
    // whether they are the same number.
    void AffIDs(const QString &sent, const QString &received);
    // The sign alone, colour unchanged (the end of start-up).
    void setTestText(const QString &text);
    // The spam counter and its tooltip.
    void setNbSpamText(const QString &text);
    void setNbSpamHelpTag(const QString &text);

    // The window's tooltip switch: with an empty key every tooltip follows
    // Fncts::AffHelpTag again; with a control's key that control's tooltip
    // becomes text (shown while tooltips are on).
    void AffMasqHelpTag(const QString &key, const QString &text);

    // The do-not-delete option as the preferences set it. Before start-up
    // has finished this asks nothing.
    void setCheckBoxPasSupp(bool checked);

    // Esc stops a running job; every key but Tab is consumed.
    bool Event_KeyDown(const QString &key) override;
    // Accepted once the main window has accepted its close; a quit before
    // that is refused and started; the user's close hides the window and
    // switches its toggle off.
    bool Event_CancelClosing() override;

    // Controls, in layout order (also the tab order).
    QLabel *StaticTextIDenv = nullptr;
    QLineEdit *EditFieldCpte = nullptr;
    QLabel *StaticTextIDrecu = nullptr;
    QLineEdit *EditFieldIDenv = nullptr;
    QLineEdit *EditFieldIDrecu = nullptr;
    QLabel *StaticTextCpte = nullptr;
    QLabel *StaticTextTest = nullptr;
    QCheckBox *CheckBoxPasSupp = nullptr;
    QLabel *StaticTextFin = nullptr;
    QLabel *StaticTextNbSpam = nullptr;
    QSlider *SliderPause = nullptr;
    QLabel *StaticTextPause = nullptr;
    QLabel *LabBlockUI = nullptr;

private:
    void CheckBoxPasSupp_ValueChanged(bool checked);
    void SliderPause_ValueChanged(int value);

    AppSettings &settings_;
    engine::EngineState &st_;
    // The details window's remembered offset: there is one window for the
    // whole run.
    PlaceMemo placeMemo_;
    QStringList MemRctCtrlNomHlpTgTxt;
};

} // namespace pop3ui
