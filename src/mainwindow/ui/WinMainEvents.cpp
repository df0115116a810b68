// The main window's handlers: the message list's keys, presses and column
// titles, the font sizes, the source pane's links, the mail application's
// choice, and the events its controls send it.
#include "mainwindow/ui/WinMain.h"

#include "mainwindow/Lifecycle.h"
#include "mainwindow/Links.h"
#include "mainwindow/ListKeys.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ui/MessageListView.h"
#include "mainwindow/ui/TabPanel.h"
#include "mainwindow/ui/WinMainWidgets.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/FileDialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>

namespace mainwindow {

using namespace widgets;

// Returns true when the key is used up here: eventFilter passes that result on, so the list view
// never sees the key. A lone modifier key goes on to the view.
bool WinMain::ListBoxMessages_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const ListKey key = listKeyOf(qtKey);
    if (key.kind == ListKeyKind::Modifier)
        return false;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (key.kind == ListKeyKind::Up || key.kind == ListKeyKind::Down) {
        // Without Fncts::DrapMenu an arrow only beeps, and the view still gets the key.
        if (!Fncts::DrapMenu) {
            Fncts::BeepNbT(1);
            return false;
        }
        // A Ctrl+arrow, or a list with no messages by NbTousMess, is left to the view's own
        // handling.
        if (ctrl || state_.wm.NbTousMess < 1)
            return false;
        MessageList &list = state_.wm.ListBoxMessages;
        // The step is -1 for Up and +1 for Down, and NbTousMess - 1 is passed as the last row
        // index, so the new row is found from the rows selected now.
        const int row = SelLignListe([&list](int r) { return list.selected(r); },
                                     key.kind == ListKeyKind::Up ? -1 : 1, state_.wm.NbTousMess - 1, false);
        // The row the key leads to is selected here, so that the message
        // shown and the selection agree.
        for (int r = 0; r <= list.LastIndex(); ++r)
            list.setSelected(r, r == row);
        const QModelIndex at = list.index(row, MsgCol::No);
        // NoUpdate moves the current index without touching the selection built just above, and
        // scrollTo then brings that row into view.
        ListBoxMessages->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        ListBoxMessages->scrollTo(at);
        // This acts as a click on the new row. ctrl is always false here, because Ctrl+arrow
        // returned above.
        state_.classifier.ClicMessage(row, Fncts::AltKey(modifiers), ctrl);
        return true;
    }
    // Every other key except a lone modifier goes to the classifier, with the mark its ListKey
    // carries.
    state_.classifier.ListBoxMessages_KeyDown(key.mark, shift, ctrl);
    // The marking keys have no meaning of the list's own (type-ahead,
    // moving between columns): they stop here.
    return key.kind == ListKeyKind::Marking && !ctrl;
}

// DrapEventEnCours blocks re-entry: a press that arrives while an earlier one is still being
// handled is dropped. A right press (contextual) counts as a Ctrl press and asks the classifier
// for the alternate action.
void WinMain::ListBoxMessages_CellPressed(int row, bool contextual, Qt::KeyboardModifiers modifiers)
{
    if (DrapEventEnCours)
        return;
    DrapEventEnCours = true;
    if (Fncts::DrapMenu) {
        const bool alt = Fncts::AltKey(modifiers);
        const bool alternate = modifiers.testFlag(Qt::ControlModifier) || contextual;
        state_.classifier.ClicMessage(row, alt, alternate);
    } else {
        Fncts::BeepNbT(1);
    }
    DrapEventEnCours = false;
}

void WinMain::ListBoxMessages_DoublePressed(int row)
{
    state_.classifier.ListBoxMessages_DoubleClick(row);
}

void WinMain::ListBoxMessages_HeaderPressed(int column)
{
    // A press outside the titled columns, such as section -1, is ignored.
    if (column < 0 || column >= MsgCol::Count)
        return;
    // A click on the sort column turns its direction; another column sorts
    // in its own direction.
    const MessageViewState &view = state_.views.messages;
    // For example, if column 2 sorts ascending, a click on column 2 sorts it descending. A click
    // on column 3 uses whatever direction view.ascending(3) holds.
    const bool ascending = column == view.sortColumn() ? !view.ascending(column) : view.ascending(column);
    state_.sortMessageList(column, ascending);
}

// The row's text is read as a size. A result of zero or less leaves everything as it was. The new
// size goes to the source pane and to both word fields, and the pane's scroll position is rescaled
// from the old size to the new one.
void WinMain::PopupTailleTextEdField_SelectionChanged(int row)
{
    const int size = fontSizeOfRow(PopupTailleTextEdField->itemText(row));
    if (size <= 0)
        return;
    state_.wm.PopupTailleTextEdField = row;
    const int previous = fontSize(TxtAreaSource);
    QScrollBar *bar = TxtAreaSource->verticalScrollBar();
    const int position = bar->value();
    setFontSize(TxtAreaSource, size);
    setFontSize(EditFieldBloquer, size);
    setFontSize(EditFieldPasser, size);
    // The pane's new height is known once its text is laid out again.
    TxtAreaSource->document()->setDefaultFont(TxtAreaSource->font());
    // Its result is dropped. The call lays the text out at the new size before the scroll bar is
    // set, so the new value is not clamped to the old range.
    TxtAreaSource->document()->documentLayout()->documentSize();
    bar->setValue(scaledScroll(position, size, previous));
    state_.views.mainWindow.setTextFieldSize(size);
}

// The scroll positions are saved before the font changes and set again after each list is laid out
// anew. The previous size is read from the message list alone and used for all three lists.
void WinMain::PopupTailleTextListes_SelectionChanged(int row)
{
    const int size = fontSizeOfRow(PopupTailleTextListes->itemText(row));
    if (size <= 0)
        return;
    state_.wm.PopupTailleTextListes = row;
    const int previous = fontSize(ListBoxMessages);
    const QList<QAbstractItemView *> lists{ListBoxMessages, ListBoxMotsBloquer, ListBoxMotsPasser};
    QList<int> positions;
    for (QAbstractItemView *v : lists) {
        positions << v->verticalScrollBar()->value();
        setFontSize(v, size);
    }
    ListBoxMessages->fontChanged();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        lists[i]->doItemsLayout();
        lists[i]->verticalScrollBar()->setValue(scaledScroll(positions[i], size, previous));
    }
}

int WinMain::sourcePositionAt(const QPoint &point) const
{
    const QTextCursor at = TxtAreaSource->cursorForPosition(point);
    // cursorForPosition gives the character boundary nearest the point.
    const int boundary = at.position();
    // The point lies on the character after the nearest boundary when it is
    // right of it, else on the one before.
    return point.x() >= TxtAreaSource->cursorRect(at).x() ? boundary + 1 : boundary;
}

void WinMain::TxtAreaSource_FollowLink()
{
    // ClicX and ClicY hold the last press in the pane's viewport, which eventFilter records. Those
    // are the viewport coordinates that cursorForPosition expects.
    SuivreLien(TxtAreaSource->toPlainText(), sourcePositionAt(QPoint(ClicX, ClicY)));
}

void WinMain::PushButtSelLapp_Pressed()
{
    const QString applications = applicationsFolderPath();
    // With no applications folder, the dialog starts from a default FileItem.
    const platform::FileItem start = applications.isEmpty() ? platform::FileItem() : platform::FileItem(applications);
    const platform::FileItem chosen =
        Fncts::MyDialogLoad(start, Localisation::Txt_SelectApplic(), FileTypes::QueApp().filter(), nullptr);
    const QString shown = state_.options.mailAppChosen(chosen, applications);
    // A null result from mailAppChosen leaves the field and the check box untouched.
    if (shown.isNull())
        return;
    EditFieldLapp->setText(shown);
    CheckBoxLappApPurge->setChecked(true);
}

// ---- Events ------------------------------------------------------------------------------

void WinMain::PushButtRepOutApp_Pressed()
{
    requestReply(false, keyboardState());
}

void WinMain::PushButtRepInApp_Pressed()
{
    const Qt::KeyboardModifiers m = keyboardState();
    // Ctrl with Alt on this button does not reply. It resets the message list's column widths, in
    // the view and in the saved state alike.
    if (m.testFlag(Qt::ControlModifier) && Fncts::AltKey(m)) {
        ListBoxMessages->setColumnWidths(DefLargeColListMessages);
        state_.wm.LargColonnes = DefLargeColListMessages;
        return;
    }
    requestReply(true, m);
}

// Builds a ReplyRequest from the list's selection and the body font size, then emits it to whoever
// is connected.
void WinMain::requestReply(bool internal, Qt::KeyboardModifiers modifiers)
{
    const MessageList &list = state_.wm.ListBoxMessages;
    reply::ReplyRequest r;
    r.internal = internal;
    r.alt = Fncts::AltKey(modifiers);
    // The list's selected row is its first selected one.
    for (int row = 0; row < list.rowCount() && r.row < 0; ++row) {
        if (list.selected(row))
            r.row = row;
    }
    r.exactlyOne = SiLignesSel(list, state_.wm.NbTousMess, r.row, true);
    r.bodyFontSize = fontSizeOfRow(PopupTailleTextEdField->currentText());
    Q_EMIT replyRequested(r);
}

// Routes each watched object's events to its handler. A true result swallows the event, and false
// lets the object handle it too.
bool WinMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == content_ && type == QEvent::Resize) {
        // The layout is redone before Event_Resized runs, so that handler sees the new geometries.
        relayout();
        Event_Resized();
        return false;
    }
    if (watched == ListBoxMessages && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return ListBoxMessages_KeyDown(key->key(), key->modifiers());
    }
    if (watched == ListBoxMessages->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const int row = ListBoxMessages->indexAt(mouse->position().toPoint()).row();
            // The view still gets the press, since false is returned below. A press below the last
            // row has no row and is not handled here.
            if (row >= 0)
                ListBoxMessages_CellPressed(row, mouse->button() == Qt::RightButton, mouse->modifiers());
        } else if (type == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            ListBoxMessages_DoublePressed(ListBoxMessages->indexAt(mouse->position().toPoint()).row());
            // The double press is swallowed, so the view does none of its own double-click
            // handling.
            return true;
        }
        return false;
    }
    if (watched == TxtAreaSource->viewport() && type == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        ClicX = at.x();
        ClicY = at.y();
        // Only the coordinates are recorded here; the text edit still handles the press itself.
        return false;
    }
    if (watched == StaticTextSep)
        return splitterEvent(event);
    if (watched == BevButtTouchEsp && type == QEvent::Leave) {
        refreshDot();
        return false;
    }
    if (wordListEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Drags the separator label to resize the panes. The press, move and release events are consumed,
// while Enter and Leave only switch the cursor and pass on.
bool WinMain::splitterEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::Enter:
        StaticTextSep->setCursor(Qt::SplitVCursor);
        break;
    case QEvent::Leave:
        StaticTextSep->setCursor(Qt::ArrowCursor);
        break;
    case QEvent::MouseButtonPress:
        SepOrgY = int(static_cast<QMouseEvent *>(event)->position().y());
        return true;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() != Qt::NoButton)
            SeparFenetres(windowRect(StaticTextSep).top() + int(mouse->position().y()) - SepOrgY);
        return true;
    }
    case QEvent::MouseButtonRelease:
        TabPanelMessFiltr->update();
        return true;
    default:
        break;
    }
    return false;
}

// Checks both word lists in turn. For a key press or a press on a row, the word-list handler's
// result decides whether the event is used up.
bool WinMain::wordListEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    for (WordListId id : {WordListId::Bloquer, WordListId::Passer}) {
        QListView *view = wordListView(id);
        const bool bloquer = id == WordListId::Bloquer;
        if (watched == view && type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (listKeyOf(key->key()).kind == ListKeyKind::Modifier)
                return false;
            const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
            return bloquer ? state_.wordLists.ListBoxMotsBloquer_KeyDown(key->key(), ctrl)
                           : state_.wordLists.ListBoxMotsPasser_KeyDown(key->key(), ctrl);
        }
        if (watched == view->viewport() && type == QEvent::MouseButtonPress) {
            const int row = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row();
            // A press on empty space below the rows passes on unhandled.
            if (row >= 0)
                return bloquer ? state_.wordLists.ListBoxMotsBloquer_CellPressed(row)
                               : state_.wordLists.ListBoxMotsPasser_CellPressed(row);
            return false;
        }
        if (watched == wordField(id) && type == QEvent::FocusIn) {
            if (bloquer)
                state_.wordLists.EditFieldBloquer_FocusReceived();
            else
                state_.wordLists.EditFieldPasser_FocusReceived();
            // Focus events are only reported; the field still takes the focus.
            return false;
        }
    }
    return false;
}

} // namespace mainwindow
