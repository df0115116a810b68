// The main window over the program's state: what the user does goes to the
// logic, what the state objects say is shown.
#include "mainwindow/ui/WinMain.h"

#include "mainwindow/MainState.h"
#include "mainwindow/ui/MessageListView.h"
#include "mainwindow/ui/SmallControls.h"
#include "mainwindow/ui/TabPanel.h"
#include "mainwindow/ui/WinMainWidgets.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/Tooltips.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>

namespace mainwindow {

using namespace widgets;

WinMain::WinMain(MainState &state, QWidget *parent) : QMainWindow(parent), state_(state)
{
    // Button handlers read Shift, Control and Alt through this member at the moment they run,
    // instead of from the click event.
    keyboardState = [] { return QGuiApplication::queryKeyboardModifiers(); };

    setObjectName(QStringLiteral("WinMain"));
    setWindowTitle(QStringLiteral("Quillamorant"));
    // The light grey is assigned, then the window's own background switch
    // is left off: the desktop's colour shows.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xE8E8E8));
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("qt_winmain_content"));
    content_->setPalette(grey);
    content_->setAutoFillBackground(false);
    content_->setMinimumSize(kMinimumSize);
    setCentralWidget(content_);
    setMaximumSize(32000, 32000);

    // The controls have to exist before they are connected and bound to the state; the event
    // filter and the sizes come afterwards, and relayout runs last, with the content at its
    // laid-out size.
    createControls();
    connectControls();
    bindState();
    setTabOrders();
    content_->installEventFilter(this);
    resize(kLaidOutSize);
    content_->resize(kLaidOutSize);
    relayout();
}

WinMain::~WinMain() = default;

// ---- What the user does ----------------------------------------------------------------

void WinMain::connectControls()
{
    using classify::MarkButton;
    // wm is a reference to state_.wm, and the lambdas below capture that reference, not a copy.
    WinMainModel &wm = state_.wm;
    // Message list.
    ListBoxMessages->installEventFilter(this);
    // Both the view and its viewport are filtered, since key events reach the view and mouse
    // events reach the viewport.
    ListBoxMessages->viewport()->installEventFilter(this);
    connect(ListBoxMessages->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListBoxMessages_HeaderPressed(column); });
    // Only resizes made by the user reach here (applyWidths's own are silenced); the text stored
    // is the pixel form, one entry per model column.
    connect(ListBoxMessages, &MessageListView::columnWidthsEdited, this,
            [this, &wm] { wm.LargColonnes = ListBoxMessages->columnWidths(); });

    // Source pane.
    TxtAreaSource->viewport()->installEventFilter(this);
    // A menu with a single item: only choosing that item follows the link, and dismissing the menu
    // does nothing.
    connect(TxtAreaSource, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(TxtAreaSource);
        QAction *follow = menu.addAction(QStringLiteral("www @"));
        if (menu.exec(TxtAreaSource->mapToGlobal(at)) == follow)
            TxtAreaSource_FollowLink();
    });
    connect(TxtAreaSource, &QTextEdit::selectionChanged, this, [this] {
        QString text = TxtAreaSource->textCursor().selectedText();
        // QTextCursor::selectedText separates paragraphs with U+2029; these become newlines before
        // the selection goes to the state.
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        state_.views.messages.setSourceSelection(text);
    });

    // Splitter and the dot.
    StaticTextSep->installEventFilter(this);
    BevButtTouchEsp->installEventFilter(this);
    // Each timer tick repaints the dot; refreshDot restarts the timer.
    connect(TimerPtitRond, &QTimer::timeout, CanvPtitRond, qOverload<>(&QWidget::update));
    // The chosen page is stored in the model and the dot canvas repainted on every page change.
    connect(TabPanelMessFiltr, &TabPanel::currentChanged, this, [this, &wm](int page) {
        wm.TabPanelMessFiltr = page;
        CanvPtitRond->update();
    });

    // Font sizes.
    connect(PopupTailleTextEdField, &QComboBox::currentIndexChanged, this,
            [this](int row) { PopupTailleTextEdField_SelectionChanged(row); });
    connect(PopupTailleTextListes, &QComboBox::currentIndexChanged, this,
            [this](int row) { PopupTailleTextListes_SelectionChanged(row); });

    // Marker buttons, with Shift for every row.
    auto marker = [this](QPushButton *button, MarkButton which) {
        connect(button, &QPushButton::clicked, this, [this, which] {
            // Shift is read when the click is handled and passed to the classifier together with
            // the button's identity.
            state_.classifier.markingButton(which, keyboardState().testFlag(Qt::ShiftModifier));
        });
    };
    marker(PushButtTouchFd, MarkButton::TouchFd);
    marker(PushButtTouchFg, MarkButton::TouchFg);
    marker(PushButtTouchV, MarkButton::TouchV);
    marker(PushButtTouchB, MarkButton::TouchB);
    marker(BevButtTouchEsp, MarkButton::TouchEsp);

    // Whole-list buttons of the "Filtres" page.
    auto wholeList = [this](QPushButton *button, MarkButton which) {
        connect(button, &QPushButton::clicked, this, [this, which] {
            // Unlike the marker buttons, these read no modifiers.
            state_.options.wholeListPressed(which);
        });
    };
    wholeList(PushButtVerifListe, MarkButton::VerifListe);
    wholeList(PushButtBloquerInc, MarkButton::BloquerInc);
    wholeList(PushButtTtPasser, MarkButton::TtPasser);
    wholeList(PushButtTtBloquer, MarkButton::TtBloquer);

    // Word lists, their fields and buttons.
    for (QListView *v : {ListBoxMotsBloquer, ListBoxMotsPasser}) {
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
    }
    for (WordListId id : {WordListId::Bloquer, WordListId::Passer}) {
        // Each word field's text is copied into the state on every change, keystroke by keystroke.
        QLineEdit *field = wordField(id);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this,
                [this, id](const QString &text) { state_.views.wordLists.setFieldText(id, text); });
    }
    // handler is a WordListEditing member taking (Control held, Alt held); one wrapper serves all
    // four plus and minus buttons.
    auto wordButton = [this](QPushButton *button, void (WordListEditing::*handler)(bool, bool)) {
        connect(button, &QPushButton::clicked, this, [this, handler] {
            const Qt::KeyboardModifiers m = keyboardState();
            (state_.wordLists.*handler)(m.testFlag(Qt::ControlModifier), Fncts::AltKey(m));
        });
    };
    wordButton(PushButtBloquerPlus, &WordListEditing::PushButtBloquerPlus_Pressed);
    wordButton(PushButtBloquerMoins, &WordListEditing::PushButtBloquerMoins_Pressed);
    wordButton(PushButtPasserPlus, &WordListEditing::PushButtPasserPlus_Pressed);
    wordButton(PushButtPasserMoins, &WordListEditing::PushButtPasserMoins_Pressed);

    // Options.
    FiltresOptions &options = state_.options;
    connect(CheckBoxVerifDest, &QCheckBox::toggled, this,
            [&options](bool on) { options.CheckBoxVerifDest_ValueChanged(on); });
    // The option is stored first; the enabling is recomputed at once only when Fncts::AinitProg is
    // set. The same box is also connected further down to scheduleEnabling.
    connect(CheckBoxAutoRel, &QCheckBox::toggled, this, [this, &options](bool on) {
        options.CheckBoxAutoRel_ValueChanged(on);
        if (Fncts::AinitProg)
            state_.updateEnabling();
    });
    connect(EdFieldAutoRelDelai, &QLineEdit::textChanged, this,
            [&options](const QString &text) { options.EdFieldAutoRelDelai_TextChanged(text); });
    connect(EditFieldLapp, &QLineEdit::textChanged, this, [&options] { options.EditFieldLapp_TextChanged(); });
    connect(EditFieldNbLignCharg, &QLineEdit::textChanged, this,
            [&options](const QString &text) { options.EditFieldNbLignCharg_TextChanged(text); });
    connect(CheckBoxAutoPurg, &QCheckBox::toggled, this,
            [&options](bool on) { options.CheckBoxAutoPurg_ValueChanged(on); });
    connect(CheckBoxRelApPurge, &QCheckBox::toggled, this,
            [&options](bool on) { options.CheckBoxRelApPurge_ValueChanged(on); });
    connect(CheckBoxLappApPurge, &QCheckBox::toggled, this,
            [&options](bool on) { options.CheckBoxLappApPurge_ValueChanged(on); });
    connect(PushButtSelLapp, &QPushButton::clicked, this, [this] { PushButtSelLapp_Pressed(); });

    // The toggles' states are saved with the preferences.
    connect(SegButtDetails, &QToolButton::toggled, this, [&wm](bool on) { wm.SegButtDetails = on; });
    connect(SegButtConnect, &QToolButton::toggled, this, [&wm](bool on) { wm.SegButtConnect = on; });
    connect(SegButtCpteMess, &QToolButton::toggled, this, [&wm](bool on) { wm.SegButtCpteMess = on; });
    connect(SegButtAffLog, &QToolButton::toggled, this, [&wm](bool on) { wm.SegButtAffLog = on; });

    // The bottom bar's job buttons; a second press stops the running job.
    connect(PushButtRelever, &QPushButton::clicked, this, [this] { state_.engine.PushButtRelever_Pressed(); });
    // The fetch menu opens on a context request, such as a right click, not on a normal press.
    PushButtRelever->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PushButtRelever, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showFetchMenu(at); });
    // The arrow marks the button's menu; a press on it is the button's.
    LabPopArwRelever->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(PushButtPurger, &QPushButton::clicked, this, [this] { state_.engine.PushButtPurger_Pressed(); });
    // Every change of the auto-fetch box also schedules an enabling update.
    connect(CheckBoxAutoRel, &QCheckBox::toggled, this, [this] { state_.scheduleEnabling(); });

    connect(PushButtRepOutApp, &QPushButton::clicked, this, [this] { PushButtRepOutApp_Pressed(); });
    connect(PushButtRepInApp, &QPushButton::clicked, this, [this] { PushButtRepInApp_Pressed(); });

    // Shows the help tag with a fixed text over the fetch button.
    connect(PushButtTest, &QPushButton::clicked, this,
            [this] { AffMasqHelpTag(QStringLiteral("PushButtRelever"), QStringLiteral("ce texte helptag")); });
}

// ---- What the state says -------------------------------------------------------------------

void WinMain::bindState()
{
    WinMainModel &wm = state_.wm;
    ViewStates &views = state_.views;

    const StatusBarState &status = views.status;
    // Status texts and visibilities go straight to the widgets' slots, with nothing in between.
    connect(&status, &StatusBarState::infosChanged, Infos, &QLabel::setText);
    connect(&status, &StatusBarState::progressWheelChanged, ProgWheelCpte, &QWidget::setVisible);
    connect(&status, &StatusBarState::fetchCaptionChanged, PushButtRelever, &QPushButton::setText);
    connect(&status, &StatusBarState::fetchMenuArrowChanged, LabPopArwRelever, &QWidget::setVisible);
    connect(&status, &StatusBarState::purgeCaptionChanged, PushButtPurger, &QPushButton::setText);

    MessageViewState &messages = views.messages;
    // std::exchange clears the held row, so it is applied once; a later pane change with no new
    // request does not scroll.
    connect(&messages, &MessageViewState::sourcePaneChanged, this, [this, &messages] {
        showSourcePane(messages.sourcePane());
        // A scroll asked while the pane was held follows it.
        if (const std::optional<int> row = std::exchange(heldScroll_, std::nullopt))
            scrollList(*row);
    });
    connect(&messages, &MessageViewState::clearSourceSelectionRequested, this, [this] {
        QTextCursor c = TxtAreaSource->textCursor();
        c.clearSelection();
        // The cursor has to be set back on the edit; changing the copy alone would leave the
        // selection shown.
        TxtAreaSource->setTextCursor(c);
    });
    connect(&messages, &MessageViewState::dotChanged, this, [this] { refreshDot(); });
    connect(&messages, &MessageViewState::sortIndicatorChanged, this, [this](int column, bool ascending) {
        ListBoxMessages->horizontalHeader()->setSortIndicator(column,
                                                               ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(&messages, &MessageViewState::scrollRequested, this, [this, &messages](int row) {
        // A fetched message's scroll, like its pane, waits until the worker
        // sleeps: moving the scroll bar asks the display server where the
        // pointer is.
        if (messages.sourcePaneHeld())
            heldScroll_ = row;
        else
            scrollList(row);
    });
    connect(&messages, &MessageViewState::focusRequested, this, [this] { ListBoxMessages->setFocus(); });

    const WordListViewState &wordLists = views.wordLists;
    // Only a different text is written, so the state echoing back what the user typed does not
    // reset the field's caret.
    connect(&wordLists, &WordListViewState::fieldTextChanged, this, [this](WordListId id, const QString &text) {
        if (wordField(id)->text() != text)
            wordField(id)->setText(text);
    });
    connect(&wordLists, &WordListViewState::scrollRowToTopRequested, this, [this](WordListId id, int row) {
        QListView *view = wordListView(id);
        // The row is placed at the top of the word list's view.
        view->scrollTo(view->model()->index(row, 0), QAbstractItemView::PositionAtTop);
    });
    connect(&wordLists, &WordListViewState::scrollToEndRequested, this,
            [this](WordListId id) { wordListView(id)->scrollToBottom(); });

    connect(&views.interface, &InterfaceState::enablingChanged, this, [this](const Enabling &e) { applyEnabling(e); });
    // By value: the window's own moves store its place in the settings the
    // request may come from.
    connect(&views.mainWindow, &MainWindowState::placeRequested, this, [this](QRect rect) {
        // The content gets the requested size first; only the rectangle's top-left is then used,
        // with the window's resulting size.
        setContentSize(rect.size());
        // The place is the window's own area, without the desktop's frame,
        // as keepPlace stores it: placing the frame there would put the
        // window lower at every start.
        setGeometry(QRect(rect.topLeft(), size()));
    });
    connect(&views.mainWindow, &MainWindowState::restoreRequested, this,
            [this] { setWindowState(windowState() & ~Qt::WindowMinimized); });
    connect(&views.mainWindow, &MainWindowState::splitterRequested, this, [this](int y) { SeparFenetres(y); });

    // Fields the logic changed after the user typed them, and the toggles
    // the logic switched.
    connect(&wm, &WinMainModel::fieldChanged, this, [this, &wm](WinMainModel::Field field) {
        // Each field is written with its signals blocked, so a value the logic set is not sent
        // back to the logic as if the user had typed it.
        switch (field) {
        case WinMainModel::Field::EditFieldNbLignCharg: {
            const QSignalBlocker b(EditFieldNbLignCharg);
            EditFieldNbLignCharg->setText(wm.EditFieldNbLignCharg);
            break;
        }
        case WinMainModel::Field::EdFieldAutoRelDelai: {
            const QSignalBlocker b(EdFieldAutoRelDelai);
            EdFieldAutoRelDelai->setText(wm.EdFieldAutoRelDelai);
            break;
        }
        case WinMainModel::Field::CheckBoxLappApPurge: {
            const QSignalBlocker b(CheckBoxLappApPurge);
            CheckBoxLappApPurge->setChecked(wm.CheckBoxLappApPurge);
            break;
        }
        }
    });
    connect(&wm, &WinMainModel::toggleChanged, this, [this](WinMainModel::Toggle which, bool on) {
        // Indexed by the Toggle's integer value. setChecked is not blocked here; it emits toggled,
        // which stores the value in wm again, but not clicked, so the satellites' show and hide
        // actions do not run.
        QToolButton *toggles[] = {SegButtDetails, SegButtConnect, SegButtCpteMess, SegButtAffLog};
        toggles[int(which)]->setChecked(on);
    });
}

void WinMain::applyEnabling(const Enabling &e)
{
    PushButtRelever->setEnabled(e.fetchButton);
    LabPopArwRelever->setEnabled(e.fetchMenuArrow);
    // The arrow's enabled state also goes to the status state, whose fetchMenuArrowChanged signal
    // sets the arrow's visibility.
    state_.views.status.setFetchMenuArrow(e.fetchMenuArrow);
    PushButtPurger->setEnabled(e.purgeButton);
    for (QWidget *w : {static_cast<QWidget *>(BevButtTouchEsp), static_cast<QWidget *>(PushButtTouchV),
                       static_cast<QWidget *>(PushButtTouchB), static_cast<QWidget *>(PushButtTouchFg),
                       static_cast<QWidget *>(PushButtTouchFd)})
        w->setEnabled(e.markerButtons);
    // The reply buttons need both the enabling flag and the flag from setReplyActionsAvailable.
    PushButtRepOutApp->setEnabled(replyAvailable_ && e.replyOutside);
    PushButtRepInApp->setEnabled(replyAvailable_ && e.replyInside);
    for (QWidget *w : {PushButtVerifListe, PushButtBloquerInc, PushButtTtBloquer, PushButtTtPasser})
        w->setEnabled(e.wholeListButtons);
    const QList<QWidget *> fields{PushButtSelLapp,     TxtAreaSource,      EditFieldNbLignCharg, CheckBoxVerifDest,
                                  EditFieldBloquer,    EditFieldPasser,    PushButtBloquerMoins, PushButtBloquerPlus,
                                  PushButtPasserMoins, PushButtPasserPlus, CheckBoxLappApPurge,  CheckBoxRelApPurge,
                                  CheckBoxAutoRel,     EdFieldAutoRelDelai};
    // All these fields and options share one enabling flag.
    for (QWidget *w : fields)
        w->setEnabled(e.fieldsAndOptions);
    // Automatic purge has its own flag, apart from the other options.
    CheckBoxAutoPurg->setEnabled(e.autoPurge);
}

void WinMain::showFetchMenu(const QPoint &at)
{
    // The items come from the engine each time the menu opens, so they reflect its state at that
    // moment.
    const QList<engine::FetchMenuItem> items = state_.engine.PushButtRelever_ConstructContextualMenu();
    // Without items no menu appears.
    if (items.isEmpty())
        return;
    QMenu menu(PushButtRelever);
    for (const engine::FetchMenuItem &item : items) {
        // An item whose text is a single '-' becomes a separator and has no action.
        if (item.text == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(item.text);
        // The engine's tag rides in the action's data and is handed back if the item is chosen.
        a->setData(item.tag);
        // Only checked items are made checkable; unchecked ones appear as plain actions without a
        // check box.
        if (item.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
    const QAction *chosen = menu.exec(PushButtRelever->mapToGlobal(at));
    // The state may have changed while the menu was open.
    state_.updateEnabling();
    // A choice is acted on only if the fetch button is still enabled after that refresh;
    // dismissing the menu gives a null action.
    if (chosen && PushButtRelever->isEnabled())
        state_.engine.PushButtRelever_ContextualMenuItemSelected(chosen->data().toInt());
}

void WinMain::showModel()
{
    const WinMainModel &wm = state_.wm;
    {
        // Every control is filled with its signals blocked, so loading the model does not send
        // each value back as a user change.
        const QSignalBlocker b1(CheckBoxVerifDest), b2(CheckBoxAutoRel), b3(CheckBoxAutoPurg), b4(CheckBoxRelApPurge),
            b5(CheckBoxLappApPurge), b6(EditFieldNbLignCharg), b7(EdFieldAutoRelDelai), b8(SegButtDetails),
            b9(SegButtConnect), b10(SegButtCpteMess), b11(PopupTailleTextEdField), b12(PopupTailleTextListes);
        CheckBoxVerifDest->setChecked(wm.CheckBoxVerifDest);
        CheckBoxAutoRel->setChecked(wm.CheckBoxAutoRel);
        CheckBoxAutoPurg->setChecked(wm.CheckBoxAutoPurg);
        CheckBoxRelApPurge->setChecked(wm.CheckBoxRelApPurge);
        CheckBoxLappApPurge->setChecked(wm.CheckBoxLappApPurge);
        EditFieldNbLignCharg->setText(wm.EditFieldNbLignCharg);
        EdFieldAutoRelDelai->setText(wm.EdFieldAutoRelDelai);
        SegButtDetails->setChecked(wm.SegButtDetails);
        SegButtConnect->setChecked(wm.SegButtConnect);
        SegButtCpteMess->setChecked(wm.SegButtCpteMess);
        PopupTailleTextEdField->setCurrentIndex(wm.PopupTailleTextEdField);
        PopupTailleTextListes->setCurrentIndex(wm.PopupTailleTextListes);
    }
    // The font-size handlers are run by hand, because the blocked combo boxes emitted nothing.
    PopupTailleTextEdField_SelectionChanged(PopupTailleTextEdField->currentIndex());
    PopupTailleTextListes_SelectionChanged(PopupTailleTextListes->currentIndex());
    // The saved width text is applied in the layout's notation, which MessageListView turns into
    // pixels.
    ListBoxMessages->setColumnWidths(wm.LargColonnes);
    SeparFenetres(wm.StaticTextSep);
    // Left unblocked: if the page differs, currentChanged stores it back into wm and repaints the
    // dot.
    TabPanelMessFiltr->setCurrentIndex(wm.TabPanelMessFiltr);
}

void WinMain::setReplyActionsAvailable(bool available)
{
    replyAvailable_ = available;
    // Turning availability off disables both buttons at once; turning it on waits for the next
    // applyEnabling, which checks both flags.
    if (!available) {
        PushButtRepOutApp->setEnabled(false);
        PushButtRepInApp->setEnabled(false);
    }
}

void WinMain::AffMasqHelpTag(const QString &controlName, const QString &text)
{
    // One memo for the window class, for the whole run.
    static QStringList memo;
    // The helper receives the current memo and returns the new one, which replaces it for the next
    // call.
    memo = Fncts::CmAffMasqHelpTag(this, memo, controlName, text);
}

void WinMain::showMailAppPath(const QString &path)
{
    EditFieldLapp->setText(path);
}

void WinMain::focusLinesField()
{
    EditFieldNbLignCharg->setFocus();
}

void WinMain::showSourcePane(const PaneContent &content)
{
    // One edit, laid out once: the text goes in stretch by stretch, each
    // with its own format, so that nothing is inherited from the message
    // shown before (the caret's format of a highlighted word, say).
    QTextDocument *doc = TxtAreaSource->document();
    // Undo is turned off, which also drops any history, so replacing the text leaves nothing to
    // undo back into the previous message.
    doc->setUndoRedoEnabled(false);
    const QTextCharFormat plain;
    const int length = int(content.text.size());
    QTextCursor c(doc);
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    // The block format and the block's character format are reset after the removal, so the empty
    // first block carries nothing over.
    c.setBlockFormat(QTextBlockFormat());
    c.setBlockCharFormat(plain);
    int at = 0;
    // Runs are taken in the order flattenRuns gives them for this length; any gap before a run
    // goes in plain. Example: a 10-character text with one run at 3, length 4, gives plain 0–2,
    // the run's format for 3–6, and plain 7–9.
    for (const HighlightRun &run : classify::flattenRuns(content.runs, length)) {
        if (run.start > at)
            c.insertText(content.text.mid(at, run.start - at), plain);
        QTextCharFormat f;
        // The run's colour is read as an RGB value, and bold is added only when the run asks for
        // it.
        f.setForeground(QColor::fromRgb(run.colour));
        if (run.bold)
            f.setFontWeight(QFont::Bold);
        c.insertText(content.text.mid(run.start, run.length), f);
        at = run.start + run.length;
    }
    if (at < length)
        c.insertText(content.text.mid(at), plain);
    c.endEditBlock();

    QTextCursor caret(doc);
    // The caret is clamped to 0..length, so a caret outside the new text lands at its nearer end.
    caret.setPosition(std::clamp(content.caret, 0, length));
    TxtAreaSource->setTextCursor(caret);
    // Setting the cursor may scroll to the caret; the pane is then put back at the top whatever
    // the caret's position.
    TxtAreaSource->verticalScrollBar()->setValue(0);
}

void WinMain::scrollList(int row)
{
    // The first visible row; one past the end (the row after the newest
    // during a fetch) scrolls as far as the list goes, so that the newest
    // rows stay in view.
    const MessageList &list = state_.wm.ListBoxMessages;
    const int rows = list.rowCount();
    // An empty list has nothing to scroll.
    if (rows == 0)
        return;
    // Example: with 50 rows, a request for 49 or 50 scrolls to the bottom, 10 puts row 10 at the
    // top, and a negative row is taken as 0.
    if (row >= rows - 1)
        ListBoxMessages->scrollToBottom();
    else
        ListBoxMessages->scrollTo(list.index(std::max(row, 0), MsgCol::No), QAbstractItemView::PositionAtTop);
}

void WinMain::refreshDot()
{
    CanvPtitRond->update();
    // The dot is repainted now and the timer restarted, so its ticks keep repainting it after the
    // change.
    TimerPtitRond->start();
}

QListView *WinMain::wordListView(WordListId list) const
{
    // Any id other than Bloquer maps to the Passer list; wordField below does the same.
    return list == WordListId::Bloquer ? ListBoxMotsBloquer : ListBoxMotsPasser;
}

QLineEdit *WinMain::wordField(WordListId list) const
{
    return list == WordListId::Bloquer ? EditFieldBloquer : EditFieldPasser;
}

} // namespace mainwindow
