#pragma once
// The counter window: a small window that lists every account with the
// number of messages waiting on its server, with a button that fetches the
// included accounts and one that brings back the main window. A translucent
// red rectangle can blink over the list (the bounce) to draw the eye to new
// mail that came while the program was in the background.
//
// It comes in two kinds with the same content: WinCpteMessG floats above
// every application, WinCpteMessN above the program's own windows (a tool
// window over the main window). At most one is open,
// of the kind the settings name (WinCptMessGlobal). The driver
// (CounterWindows) is the only way the rest of the program shows, closes or
// refreshes it; the main window's counter toggle is on exactly while one is
// open: the opening switches it on, an accepted close off, and a refused
// close puts it back on.
//
// A row request names an account and its count; it is written 1 ms later,
// so requests that come in a burst are written once. When a request for
// another row arrives while one is pending, every row is rebuilt instead.
#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTreeWidget;
class WinMainModel;
struct AppSettings;
struct ViewStates;

namespace engine {
struct EngineState;
}
namespace pop3ui {
class SatelliteHost;
}

namespace counters {

// What the counter windows need of the main window and the application
// beyond the satellites' host. Main thread only.
class CounterHost {
public:
    virtual ~CounterHost() = default;
    // The main window's counter toggle (SegButtCpteMess): on while a counter
    // window is open.
    virtual bool counterToggle() const = 0;
    virtual void setCounterToggle(bool on) = 0;
    // The fetch command (tag 0: the included accounts).
    virtual void BevBtnRelAct(int tag, bool automatic) = 0;
    // Shows the main window and brings it to the front.
    virtual void showMainWindow() = 0;

    // The main screen's available area (the primary screen's, unless
    // overridden).
    virtual QRect mainScreenArea() const;
    // Whether Control is held down now.
    virtual bool ctrlKeyDown() const;
};

// Formats a count for the list: plain decimal digits, a single blank when
// the count is unknown (negative).
QString countText(int count);

class CounterWindows;

// The window itself; the two kinds below differ only in their window type.
class CounterWindow : public QWidget {
    Q_OBJECT
public:
    // The layout's sizes.
    static constexpr int kWidth = 210;
    static constexpr int kHeight = 160;
    static constexpr int kMinimum = 50;
    // Narrower than this, the buttons shrink.
    static constexpr int kWideWidth = 136;
    static constexpr int kButtonWidth = 56;
    static constexpr int kBouncePeriodMs = 250;

    ~CounterWindow() override;

    bool isGlobal() const { return global_; }

    // The pending row request: the row (-1 every row) and its count.
    int Ligne = -1;
    int NbMessLigne = -1;

    // A row request (row -1: every row); written when the list timer fires.
    void requestRow(int row, int count);
    // A bounce request: 2 starts the blinking, 1 stops it.
    void requestBounce(int code);

    // The list timer and the bounce timer's states.
    bool rowsPending() const { return timerList_.isPending(); }
    enum BounceMode { BounceOff = 0, BounceLastStep = 1, BounceRepeating = 2 };
    BounceMode bounceMode() const { return bounceMode_; }
    // The step of the blink cycle (0 to 5), shared by the windows of a kind.
    int bounceStep() const { return TampNbre_; }

    // ---- Handlers -----------------------------------------------------------------
    void TimerList_Action();
    void TimerBounceRect_Action();
    void PushButtRel_Pressed();
    void PushButtShow_Pressed();
    void Resized();
    // True refuses the close.
    bool CancelClosing(bool appQuitting);
    // Esc stops a running job; every key but Tab is consumed.
    bool Event_KeyDown(const QString &key);

    // Controls, in creation order.
    QTreeWidget *ListBoxCpteMess = nullptr;
    QPushButton *PushButtRel = nullptr;
    QPushButton *PushButtShow = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *RectangleBounce = nullptr;
    QLabel *LabBlockUI = nullptr;

protected:
    CounterWindow(bool global, int &tampNbre, CounterWindows &driver);

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The controls, in their layout order; the label names the kind.
    void CreateControls(const QString &labelText);

private:
    friend class CounterWindows;

    // Placed from the settings (or the default place), rows asked for, the
    // bounce's last step armed, the toggle switched on.
    void Event_Opening();
    void armBounceTimer();
    void restBounceRect();

    bool global_;
    int &TampNbre_;
    CounterWindows &driver_;
    platform::ScheduledCall timerList_;
    platform::ScheduledCall timerBounce_;
    BounceMode bounceMode_ = BounceOff;
    bool closed_ = false;
};

// The kind that floats above every application.
class WinCpteMessG final : public CounterWindow {
    Q_OBJECT
public:
    explicit WinCpteMessG(CounterWindows &driver);
    static int TampNbre;
};

// The kind that floats above the program's own windows.
class WinCpteMessN final : public CounterWindow {
    Q_OBJECT
public:
    explicit WinCpteMessN(CounterWindows &driver);
    static int TampNbre;
};

// The driver: shows, closes, swaps and refreshes the counter window. It
// follows the program's state objects: the rows and the bounce the jobs ask
// for, the preferences' request to show it, and the enabling (its fetch
// button follows the interface flag).
class CounterWindows : public QObject {
public:
    // Everything given must outlive the driver.
    CounterWindows(WinMainModel &wm, AppSettings &settings, const engine::EngineState &st, ViewStates &views,
                   pop3ui::SatelliteHost &satellites, CounterHost &host);
    ~CounterWindows() override;
    CounterWindows(const CounterWindows &) = delete;
    CounterWindows &operator=(const CounterWindows &) = delete;

    // FenGlobale: the kind to use from now on; FenOuverte: a counter window
    // is known to be open; AffFenetr: the window is to be shown; RafrLignes:
    // rebuild every row of a window that stays open.
    void AffCpteMess(bool FenGlobale, bool FenOuverte, bool AffFenetr, bool RafrLignes);
    // DrapLigne: a row request (LigneOuBounc the account, -1 every row;
    // NbMessCpte its count, negative unknown). Otherwise a bounce request
    // (LigneOuBounc 2 start, 1 stop). A request while no window of the
    // current kind is open does nothing.
    void RefreshCpteMess(int LigneOuBounc, int NbMessCpte, bool DrapLigne);
    // The open window's fetch button follows the interface flag (set only
    // while the toggle is on).
    void setFetchButtonEnabled(bool enabled);

    // The open window of the current kind, or of the given kind; nullptr
    // when there is none.
    CounterWindow *window() const;
    CounterWindow *window(bool global) const;

    WinMainModel &wm;
    AppSettings &settings;
    const engine::EngineState &st;
    pop3ui::SatelliteHost &satellites;
    CounterHost &host;

private:
    friend class CounterWindow;

    void show(bool global);
    void close(bool global);
    void windowClosed(CounterWindow *window);

    std::array<QPointer<CounterWindow>, 2> windows_; // [0] normal, [1] global
};

} // namespace counters
