#pragma once
// The history window: the deleted-mail history in a read-only text area,
// with the buttons that export it in a chosen encoding and clear it, and
// the slider of its size limit.
//
// One window at most exists; it is made at its first use, opened
// (Event_Opening), and destroyed by its close; the next use makes a fresh
// one (HistoryWindow drives this). The main window's toggle follows it: the
// opening switches the toggle on, a close by the user off.
//
// Its controls are private, reached by name (control()).
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTimer>

class AppText;
class QComboBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class WinMainModel;
struct AppSettings;

namespace history {
class History;
}

namespace historyui {

// What the history window needs of the rest of the program. Main thread
// only.
class WinLogHost {
public:
    virtual ~WinLogHost() = default;

    // A fetch or a purge runs.
    virtual bool jobRunning() const = 0;
    // The emergency stop of the running job.
    virtual void TraitArretUrg() = 0;
    // A quit of the application (the menu, the system) is being handled.
    virtual bool appQuitting() const = 0;
    // The main window accepted its own close: the quit is under way and
    // every window may close (App.DrapOkQuit).
    virtual bool DrapOkQuit() const = 0;
    // Starts the main window's single-shot quit timer, which runs its close
    // protocol.
    virtual void startTimerQuit() = 0;
    // The front window for the Window menu (App.NomFenetrFront).
    virtual void setNomFenetrFront(const QString &name) = 0;
    // The Window menu's history item loses its check mark.
    virtual void uncheckMenuItem() = 0;
    // The application's menu bar for the window (nullptr: none).
    virtual QMenuBar *createMenuBar(QWidget *window) = 0;

    // The first screen's available area (the primary screen's, unless
    // overridden).
    virtual QRect mainScreenArea() const;
};

class WinLog final : public QMainWindow {
    Q_OBJECT
public:
    // The size the controls are laid out for, and the smallest (the
    // window's content, its menu bar not counted).
    static constexpr QSize kLaidOutSize{770, 500};
    static constexpr QSize kMinimumSize{770, 400};

    // Everything given must outlive the window. tooltipMemo: the tooltips
    // recorded by the first window of the run, which every later one
    // takes up (kept by whoever makes the windows, empty at first).
    WinLog(history::History &history, AppSettings &settings, WinMainModel &wm, AppText &app, WinLogHost &host,
           QStringList &tooltipMemo);
    ~WinLog() override;

    template <class W = QWidget> W *control(const char *name) const
    {
        return findChild<W *>(QLatin1String(name));
    }

    // Set by a close of the user's: the purge's appends leave the window
    // alone from then on.
    bool TampClose = false;
    // The opening has set up the controls: the slider's changes count.
    bool InitLog = false;

    // ---- Events -----------------------------------------------------------------
    // The opening: the stored place (or the default one), the text size,
    // the toggle, the slider and its tooltip, the encodings, the tooltips,
    // the history shown at its end, and the focus off the controls.
    void Event_Opening(int textSize);
    // The close request (appQuitting: from the application's quit); true
    // refuses it.
    bool Event_CancelClosing(bool appQuitting);
    void Event_Activated();
    // Esc stops a running job; Tab, Return and Enter go on to their usual
    // handling (answer false), every other key is swallowed (true).
    bool Event_KeyDown(const QString &key);
    void Event_Minimized();

    // ---- Controls ---------------------------------------------------------------
    void BoutonFermer_Pressed();
    void BoutonEnreg_Pressed();
    void BoutonEffacer_Pressed();
    void SliderHistMaxTaille_ValueChanged(int value);
    void TimerFocus_Action();
    // The window class's tooltip routine (one memo for the whole run).
    void AffMasqHelpTag(const QString &key, const QString &text);

    // ---- What the rest of the program does to it ----------------------------------
    // Entries a purge appended: added at the end of the text, the end shown.
    void appendText(const QString &text);
    // The text's size (the layout's pixels); the same text stays in view.
    void setTextSize(int size);

    // The close was accepted: the window is going.
    bool closed() const { return closed_; }

    // The window's place as stored: its left and top, and its content's size.
    QRect place() const;
    void setPlace(const QRect &place);
    QSize contentSize() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void showText(const QString &text);
    void scrollToEnd();

    history::History &history_;
    AppSettings &settings_;
    WinMainModel &wm_;
    AppText &app_;
    WinLogHost &host_;
    QStringList &tooltipMemo_;

    QWidget *content_ = nullptr;
    QPlainTextEdit *EditFieldLog = nullptr;
    QPushButton *BoutonFermer = nullptr;
    QPushButton *BoutonEnreg = nullptr;
    QPushButton *BoutonEffacer = nullptr;
    QSlider *SliderHistMaxTaille = nullptr;
    QComboBox *PopupEncodSrc = nullptr;
    QWidget *CanvFocus = nullptr;
    QLabel *LabBlockUI = nullptr;
    QTimer TimerFocus;

    // The user moved the slider since the opening.
    bool sliderMoved_ = false;
    // The end of the text is to be shown once the window is.
    bool endPending_ = false;
    bool closed_ = false;
};

} // namespace historyui
