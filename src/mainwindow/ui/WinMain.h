#pragma once
// The main window: a view over the main window's model (WinMainModel). It
// lays out its controls by the pixel layout of the window (800 x 660, at
// least 500 x 300), each control keeping its distance to the edges it is
// anchored to; it shows the model and hands the user's actions to the logic
// (classification, word-list editing, options). Every control carries its
// name as its objectName.
//
// The window implements what the logic asks of its own controls (the
// classifier's and the word-list editing's ports, and the part of the
// preferences' port that concerns this window). What belongs to the rest of
// the program - the satellite windows, the jobs, the sounds, the list
// reset - is reached through the hooks, which the application shell and
// the jobs install; a hook left unset does nothing.
//
// What the fetch and purge jobs ask of this window, the window's opening,
// end of start-up, close and quit, its keys and activation and the
// toggles' actions belong to the window's life (MainController), which
// works over the public controls below and the life hooks; the timers are
// laid out here, off, for it to connect.
#include "classify/Classifier.h"
#include "classify/MainPort.h"
#include "classify/WordListEditing.h"
#include "classify/WordListPort.h"
#include "mainwindow/Geometry.h"
#include "mainwindow/Options.h"
#include "store/Prefs.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolButton;

namespace mainwindow {

class DotCanvas;
class MessageListView;
class ProgressWheel;
class TabPanel;

// Which job runs.
struct JobState {
    bool fetchRunning = false;
    bool purgeRunning = false;
};

struct WinMainHooks {
    // ---- The jobs ----------------------------------------------------------
    JobState jobState() const { return jobs ? jobs() : JobState{}; }
    std::function<JobState()> jobs;
    // Empties the list and its counters (with all, the new-mail count too).
    std::function<void(bool all)> ResetListe;
    // ---- Sounds --------------------------------------------------------------
    std::function<void(const QString &name)> JouerSon;
    // ---- Satellite windows ---------------------------------------------------
    // The details window's spam counter: text and tooltip.
    std::function<void(const QString &text)> setNbSpamText;
    std::function<void(const QString &text)> setNbSpamHelpTag;
    // The history window's text follows the fields' text size (shown only).
    std::function<void(int size, int previous)> historyTextSize;
    // The details and session windows follow the main window's moves and
    // resizes once start-up has finished.
    std::function<void()> followMainWindow;
    // The preferences' places of the details and session windows.
    std::function<void(int left, int top)> setDetailsPlace;
    std::function<void(int left, int top)> setSocketPlace;
    std::function<void(bool below)> DetailsRePosFenetr;
    std::function<void(bool below)> SocketRePosFenetr;
    std::function<void(int volume)> applySoundVolume;
    std::function<void(bool global)> AffCpteMess;
    // ---- The window's life -------------------------------------------------------
    // The close request: true refuses the close.
    std::function<bool()> CancelClosing;
    // A key that reached the window: true when it is consumed.
    std::function<bool(const QString &key)> KeyDown;
    // The window became the active window, was moved, was minimised.
    std::function<void()> Activated;
    std::function<void()> Moved;
    std::function<void()> Minimized;
};

class WinMain : public QMainWindow,
                public classify::MainPort,
                public WordListPort,
                public store::PrefsWindows {
    Q_OBJECT
public:
    WinMain(WinMainModel &model, AppSettings &settings, classify::FetchWorkerPort &fetchWorker,
            QWidget *parent = nullptr);
    ~WinMain() override;

    WinMainHooks hooks;
    // The modifier keys held now (button presses read them at the press).
    std::function<Qt::KeyboardModifiers()> keyboardState;

    WinMainModel &model() { return model_; }
    classify::Classifier &classifier() { return classifier_; }
    WordListEditing &wordLists() { return editing_; }
    FiltresOptions &options() { return options_; }

    // ---- Controls, in the order they are made -----------------------------------
    TabPanel *TabPanelMessFiltr = nullptr;
    QLabel *StaticTextSep = nullptr;
    QPushButton *PushButtRepOutApp = nullptr;
    QComboBox *PopupTailleTextEdField = nullptr;
    QComboBox *PopupTailleTextListes = nullptr;
    MessageListView *ListBoxMessages = nullptr;
    QTextEdit *TxtAreaSource = nullptr;
    QListView *ListBoxMotsPasser = nullptr;
    QListView *ListBoxMotsBloquer = nullptr;
    QLabel *StaticTextWordBlock = nullptr;
    QLabel *StaticTextWordPass = nullptr;
    QLineEdit *EditFieldBloquer = nullptr;
    QLineEdit *EditFieldPasser = nullptr;
    QLabel *StTextChargLes = nullptr;
    QLabel *StTextPremLignes = nullptr;
    QLineEdit *EditFieldNbLignCharg = nullptr;
    QCheckBox *CheckBoxVerifDest = nullptr;
    QPushButton *PushButtBloquerInc = nullptr;
    QPushButton *PushButtTtPasser = nullptr;
    QPushButton *PushButtTtBloquer = nullptr;
    QPushButton *PushButtVerifListe = nullptr;
    QCheckBox *CheckBoxAutoRel = nullptr;
    QLineEdit *EdFieldAutoRelDelai = nullptr;
    QLabel *StTextAutoRelB = nullptr;
    QCheckBox *CheckBoxAutoPurg = nullptr;
    QLabel *StTextAutoRelA = nullptr;
    QCheckBox *CheckBoxRelApPurge = nullptr;
    QPushButton *PushButtTouchFd = nullptr;
    QPushButton *PushButtTouchFg = nullptr;
    QPushButton *PushButtTouchV = nullptr;
    QPushButton *PushButtTouchB = nullptr;
    QCheckBox *CheckBoxLappApPurge = nullptr;
    QPushButton *PushButtSelLapp = nullptr;
    QLineEdit *EditFieldLapp = nullptr;
    QPushButton *PushButtRepInApp = nullptr;
    QLabel *StTextCtrlFiltInv = nullptr;
    QLabel *StTextPourTest = nullptr;
    QPushButton *PushButtPasserPlus = nullptr;
    QPushButton *PushButtPasserMoins = nullptr;
    QPushButton *PushButtBloquerPlus = nullptr;
    QPushButton *PushButtBloquerMoins = nullptr;
    QPushButton *BevButtTouchEsp = nullptr;
    DotCanvas *CanvPtitRond = nullptr;
    // The bottom bar and the members without a face. The timers are laid
    // out off; the jobs and the window's life connect the ones that are
    // theirs.
    QPushButton *PushButtRelever = nullptr;
    QPushButton *PushButtPurger = nullptr;
    QTimer *TimerRelAuto = nullptr;
    QLabel *Infos = nullptr;
    ProgressWheel *ProgWheelCpte = nullptr;
    QTimer *TimerFinSuppMess = nullptr;
    QTimer *TimerFinRelMess = nullptr;
    QTimer *TimerThr = nullptr;
    QTimer *TimerPtitRond = nullptr;
    QTimer *TimerVerMaJ = nullptr;
    QTimer *TimerQuit = nullptr;
    QPushButton *PushButtTest = nullptr;
    QToolButton *SegButtDetails = nullptr;
    QToolButton *SegButtCpteMess = nullptr;
    QToolButton *SegButtAffLog = nullptr;
    QToolButton *SegButtConnect = nullptr;
    QLabel *LabPopArwRelever = nullptr;

    // The page numbers of TabPanelMessFiltr.
    static constexpr int kPageMessages = 0;
    static constexpr int kPageFiltres = 1;
    // The page a control lies on, or -1 for the window itself.
    int pageOf(const QWidget *control) const;

    // ---- Geometry --------------------------------------------------------------------
    // The window's size as the layout counts it (without a menu bar).
    QSize contentSize() const;
    void setContentSize(const QSize &size);
    // Where a control stands, in window coordinates (its size may be
    // negative where the window is too small for it; it is then shown 0).
    QRect windowRect(const QWidget *control) const;
    // Places every control for the window's current size.
    void relayout();
    // The splitter at y (clamped) and its neighbours with it.
    void SeparFenetres(int y) override;
    // Shows or hides the controls of the "Filtres" page; the notice takes
    // the opposite state.
    void AffMasqFiltCtrl(bool show);
    // The window's size changed: the "Filtres" page's small state, the
    // splitter's lower bound, and the satellite windows following.
    void Event_Resized();

    // ---- State shown -------------------------------------------------------------
    // Enables every control from the program's state (interface flag, job,
    // counters, automatic fetch option). The window calls it where the
    // state changes through it; the jobs call it (EnableMenuBoutons) where
    // they change the job state or the interface flag.
    void updateEnabling();
    // The option controls, the font sizes, the page, the splitter, the
    // column widths and the toggles show the model's values; no option
    // handler runs.
    void showModel();
    // The reply actions exist: their two buttons follow the enabling.
    // Until then they stay disabled.
    void setReplyActionsAvailable(bool available);
    // Sorts the list by column in that direction, which becomes the
    // column's direction, and marks the column.
    void sortMessageList(int column, bool ascending);
    // Marks the sort column and its direction without sorting.
    void setSortIndicator(int column, bool ascending);
    int sortColumn() const { return sortColumn_; }
    bool sortAscending(int column) const;
    // Sets a control's tooltip through the window's tooltip switch; two
    // empty texts apply the switch to every control.
    void AffMasqHelpTag(const QString &controlName, const QString &text);

    // ---- Handlers --------------------------------------------------------------------
    // A key in the message list; true when it is taken (the list does not
    // handle it itself).
    bool ListBoxMessages_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
    // A press on a row of the message list, before the list selects it.
    void ListBoxMessages_CellPressed(int row, bool contextual, Qt::KeyboardModifiers modifiers);
    // A double-click at row (-1 outside every row).
    void ListBoxMessages_DoublePressed(int row);
    // A column title clicked.
    void ListBoxMessages_HeaderPressed(int column);
    void PopupTailleTextEdField_SelectionChanged(int row);
    void PopupTailleTextListes_SelectionChanged(int row);
    // The character position the pane's press point designates: one past
    // the character under the point.
    int sourcePositionAt(const QPoint &point) const;
    // "www @" chosen: follows the link at the last press in the pane.
    void TxtAreaSource_FollowLink();
    void PushButtSelLapp_Pressed();

    // The last press in the source pane, in the pane's coordinates.
    int ClicX = 0;
    int ClicY = 0;
    // Where, within the splitter label, the current drag began.
    int SepOrgY = 0;
    // A click of the message list is being handled.
    bool DrapEventEnCours = false;
    // Column widths as laid out, kept before the preferences change them.
    const QString DefLargeColListMessages = QStringLiteral("20,30,30,*,2*,2*,120,70,40,0,0,0,0");

    // ---- classify::MainPort --------------------------------------------------------
    void setSourcePane(const classify::PaneContent &content) override;
    void RefreshPtitRond() override;
    void sortMessageList() override;
    void EnableMenuBoutons() override { updateEnabling(); }
    void setPurgeButtonEnabled(bool enabled) override;
    void ResetListe(bool all) override;
    void setNbSpamText(const QString &text) override;
    void setNbSpamHelpTag(const QString &text) override;

    // ---- WordListPort ------------------------------------------------------------------
    QString fieldText(WordListId list) const override;
    void setFieldText(WordListId list, const QString &text) override;
    void scrollRowToTop(WordListId list, int row) override;
    void scrollToEnd(WordListId list) override;
    QString sourceSelectedText() const override;
    void clearSourceSelection() override;
    void JouerSon(const QString &name) override;
    void VerifierMessages() override;

    // ---- store::PrefsWindows -----------------------------------------------------------
    void CtrlFenetrOuv() override;
    QSize mainWindowMinimumSize() const override { return kMinimumSize; }
    QSize mainScreenSize() const override;
    void placeMainWindow(const QRect &rect) override;
    void restoreMainWindow() override;
    void setDetailsPlace(int left, int top) override;
    void setSocketPlace(int left, int top) override;
    void DetailsRePosFenetr(bool below) override;
    void SocketRePosFenetr(bool below) override;
    void applySoundVolume(int volume) override;
    void AffCpteMess(bool global) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window's own events, handed to the life hooks.
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    struct Placed {
        QPointer<QWidget> control;
        int page; // -1: the window itself
        QRect rect;       // in window coordinates, for a window of size reference
        QSize reference;
        Anchors anchors;
    };

    void createControls();
    void connectControls();
    void setTabOrders();
    // Registers control on page (or the window, -1) at rect of the
    // laid-out window, with its anchors and its place in the focus order.
    void place(QWidget *control, int page, const QRect &rect, Anchors anchors, int tab = -1);
    const Placed *placed(const QWidget *control) const;
    void setWindowRect(QWidget *control, const QRect &rect);
    void applyPlace(const Placed &p);
    QWidget *parentFor(int page) const;

    // The model's selected marks and the list's selection, one from the
    // other.
    void syncSelectionToView();
    void syncSelectionFromView();
    QListView *wordListView(WordListId list) const;
    QLineEdit *wordField(WordListId list) const;
    void reportDotState(int state);
    // The settings keep the window's place and size as shown (not while
    // it is minimised).
    void keepPlace();

    WinMainModel &model_;
    AppSettings &settings_;
    classify::Classifier classifier_;
    WordListEditing editing_;
    FiltresOptions options_;

    QWidget *content_ = nullptr;
    std::vector<Placed> placed_;
    std::vector<std::pair<int, QWidget *>> tabOrder_[2];
    bool replyAvailable_ = false;
    bool syncingSelection_ = false;
    bool selectionSyncPending_ = false;
    bool resizing_ = false;
    int sortColumn_ = -1;
    std::array<bool, MsgCol::Count> columnAscending_{};
};

} // namespace mainwindow
