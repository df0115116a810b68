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
// jobs and the recount write into the details' state object, all on the
// main thread; made at any time, it shows that state at once. Everything
// shown is plain text.
#include "pop3/ui/SatelliteWindow.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
struct AppSettings;
class DetailsState;

namespace engine {
struct EngineState;
}

namespace pop3ui {

class SatelliteHost;

class WinDetails final : public SatelliteWindow {
    Q_OBJECT
public:
    // The tooltip switch must be known (Fncts::AffHelpTag) when the window
    // is made: its opening stores the tooltips and clears them when off.
    WinDetails(AppSettings &settings, engine::EngineState &st, SatelliteHost &host, const DetailsState &shown);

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
    // Shows the details' state.
    void refresh();
    void CheckBoxPasSupp_ValueChanged(bool checked);
    void SliderPause_ValueChanged(int value);

    AppSettings &settings_;
    engine::EngineState &st_;
    const DetailsState &shown_;
    QString helpTagShown_;
    // The details window's remembered offset: there is one window for the
    // whole run.
    PlaceMemo placeMemo_;
    QStringList MemRctCtrlNomHlpTgTxt;
};

} // namespace pop3ui
