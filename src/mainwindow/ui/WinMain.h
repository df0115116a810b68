#pragma once
// The main window: a view over the program's state (MainState). It lays out
// its controls by the pixel layout of the window (800 x 660, at least
// 500 x 300), each control keeping its distance to the edges it is anchored
// to; it shows the model and the state objects, and hands the user's
// actions to the logic (classification, word-list editing, options, the
// jobs). Every control carries its name as its objectName; the controls are
// the window's own, reached from outside by that name (control()).
//
// The window's own events that belong to its life (the close request, keys,
// activation, moves, minimising) go to the life hooks, which the window's
// life installs; a hook left unset does nothing.
#include "mainwindow/Geometry.h"
#include "reply/ReplyAction.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>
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
struct Enabling;
struct PaneContent;
enum class WordListId;

namespace mainwindow {

class DotCanvas;
class MainState;
class MessageListView;
class ProgressWheel;
class TabPanel;

// The window's life events.
struct WinMainHooks {
    // The close request: true refuses the close.
    std::function<bool()> CancelClosing;
    // A key that reached the window: true when it is consumed.
    std::function<bool(const QString &key)> KeyDown;
    // The window became the active window, was moved, was minimised.
    std::function<void()> Activated;
    std::function<void()> Moved;
    std::function<void()> Minimized;
};

class WinMain : public QMainWindow {
    Q_OBJECT
public:
    explicit WinMain(MainState &state, QWidget *parent = nullptr);
    ~WinMain() override;

    WinMainHooks hooks;
    // The modifier keys held now (button presses read them at the press).
    std::function<Qt::KeyboardModifiers()> keyboardState;

    // The control of that name (nullptr when there is none of that type).
    template <class W = QWidget> W *control(const char *name) const
    {
        return findChild<W *>(QLatin1String(name));
    }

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
    void SeparFenetres(int y);
    // Shows or hides the controls of the "Filtres" page; the notice takes
    // the opposite state.
    void AffMasqFiltCtrl(bool show);
    // The window's size changed: the "Filtres" page's small state, the
    // splitter's lower bound, and the satellite windows following.
    void Event_Resized();

    // ---- State shown -------------------------------------------------------------
    // The option controls, the font sizes, the page, the splitter, the
    // column widths and the toggles show the model's values; no option
    // handler runs.
    void showModel();
    // The reply actions exist (someone answers replyRequested): their two
    // buttons follow the enabling. Until then they stay disabled.
    void setReplyActionsAvailable(bool available);
    // Sets a control's tooltip through the window's tooltip switch; two
    // empty texts apply the switch to every control.
    void AffMasqHelpTag(const QString &controlName, const QString &text);
    // The mail application's path as the field shows it.
    void showMailAppPath(const QString &path);
    // The message list, resp. the first-lines field, takes the focus.
    void focusLinesField();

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
    // "@": a reply through the user's mail application.
    void PushButtRepOutApp_Pressed();
    // "✎": a reply in the program's composer; with Ctrl and Alt held, the
    // message list's column widths as laid out instead.
    void PushButtRepInApp_Pressed();

    // The last press in the source pane, in the pane's coordinates.
    int ClicX = -1;
    int ClicY = -1;
    // A click of the message list is being handled.
    bool DrapEventEnCours = false;
    // Column widths as laid out, kept before the preferences change them.
    const QString DefLargeColListMessages = QStringLiteral("20,30,30,*,2*,2*,120,70,40,0,0,0,0");

Q_SIGNALS:
    // A reply button asks for a reply (WinMain.RepEnvEmail) to the selected
    // message: Alt held, the list's selected row and whether it is the only
    // one, the text size of the edit fields.
    void replyRequested(const reply::ReplyRequest &request);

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
    void createFiltresPage(QWidget *filtres);
    void createBottomBar();
    // The user's actions go to the logic.
    void connectControls();
    // The window follows the state objects.
    void bindState();
    void setTabOrders();
    // Registers control on page (or the window, -1) at rect of the
    // laid-out window, with its anchors and its place in the focus order.
    void place(QWidget *control, int page, const QRect &rect, Anchors anchors, int tab = -1);
    const Placed *placed(const QWidget *control) const;
    void setWindowRect(QWidget *control, const QRect &rect);
    void applyPlace(const Placed &p);

    void applyEnabling(const Enabling &e);
    // Asks for a reply (internal: in the composer) with the modifiers held.
    void requestReply(bool internal, Qt::KeyboardModifiers modifiers);
    // The fetch button's menu of accounts, at a point of the button.
    void showFetchMenu(const QPoint &at);
    void showSourcePane(const PaneContent &content);
    // Makes row the first visible row of the message list; one past the
    // end scrolls as far as the list goes.
    void scrollList(int row);
    void refreshDot();
    QListView *wordListView(WordListId list) const;
    QLineEdit *wordField(WordListId list) const;
    bool wordListEvent(QObject *watched, QEvent *event);
    bool splitterEvent(QEvent *event);
    // The settings keep the window's place and size as shown (not while
    // it is minimised).
    void keepPlace();

    MainState &state_;
    // A scroll of the message list that waits for the held source pane.
    std::optional<int> heldScroll_;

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
    QLineEdit *EditFieldBloquer = nullptr;
    QLineEdit *EditFieldPasser = nullptr;
    QLineEdit *EditFieldNbLignCharg = nullptr;
    QCheckBox *CheckBoxVerifDest = nullptr;
    QPushButton *PushButtBloquerInc = nullptr;
    QPushButton *PushButtTtPasser = nullptr;
    QPushButton *PushButtTtBloquer = nullptr;
    QPushButton *PushButtVerifListe = nullptr;
    QCheckBox *CheckBoxAutoRel = nullptr;
    QLineEdit *EdFieldAutoRelDelai = nullptr;
    QCheckBox *CheckBoxAutoPurg = nullptr;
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
    QPushButton *PushButtRelever = nullptr;
    QPushButton *PushButtPurger = nullptr;
    QLabel *Infos = nullptr;
    ProgressWheel *ProgWheelCpte = nullptr;
    QTimer *TimerPtitRond = nullptr;
    QPushButton *PushButtTest = nullptr;
    QToolButton *SegButtDetails = nullptr;
    QToolButton *SegButtCpteMess = nullptr;
    QToolButton *SegButtAffLog = nullptr;
    QToolButton *SegButtConnect = nullptr;
    QLabel *LabPopArwRelever = nullptr;

    QWidget *content_ = nullptr;
    std::vector<Placed> placed_;
    std::vector<std::pair<int, QWidget *>> tabOrder_[2];
    bool replyAvailable_ = false;
    bool resizing_ = false;
    // Where, within the splitter label, the current drag began.
    int SepOrgY = 0;
};

} // namespace mainwindow
