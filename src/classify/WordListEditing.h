#pragma once
// Editing the two word lists on the "Filtres" page: adding a word typed in
// the field or selected in the source pane, removing the selected words,
// sorting a list, removing the entries that contain another entry, and
// bringing a word into the field by a click or the arrow keys.
//
// Each list is a list model over the main window's QStringList (the verdict
// reads that list directly), with a selection model the list view shares;
// the fields under the lists and the lists' scrolling are state objects the
// view binds to.
#include "model/ViewState.h"
#include "toolkit/SoundPort.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class WinMainModel;

// What the editing reaches beside the lists themselves.
struct WordListContext {
    WordListViewState &view;   // the fields under the lists, the lists' scrolling
    MessageViewState &pane;    // the source pane's selection
    SoundPort &sounds;
    // Classifies the whole message list again after a change of a list.
    std::function<void()> VerifierMessages;
    // Writes both lists to their files: done after every change, so that
    // an edit outlives a program that never reaches its quit.
    std::function<void()> DicosSauver;
};

// One word list as its list control shows it: one column, no header, the
// entries of the list it wraps, and which rows are selected.
class WordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit WordListModel(QStringList &words, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    // Sorts on the entries' text as the user's locale orders it; equal
    // entries keep their order, and selected rows stay selected.
    void sort(int column = 0, Qt::SortOrder order = Qt::AscendingOrder) override;

    int count() const { return int(words_.size()); }
    // The entry of row, or an empty text when there is no such row.
    QString word(int row) const;
    const QStringList &words() const { return words_; }
    void appendWord(const QString &word);
    // The wrapped list was replaced as a whole (loading): the views start
    // again and nothing is selected.
    void reload();

    QItemSelectionModel *selectionModel() { return &selection_; }
    bool isSelected(int row) const;
    // The selected rows, in ascending order.
    QList<int> selectedRows() const;
    // Selects exactly rows (any order); every other row is deselected.
    void setSelectedRows(const QList<int> &rows);

private:
    QStringList &words_;
    QItemSelectionModel selection_;
};

// The handlers of one list, its field and its "+" and "-" buttons. The
// buttons and fields are enabled only while the user may act, so their
// handlers do not test that again; the list itself always reacts.
class WordListEditor {
public:
    WordListEditor(WordListId id, QStringList &words, WordListContext ctx);
    WordListEditor(const WordListEditor &) = delete;
    WordListEditor &operator=(const WordListEditor &) = delete;

    WordListModel &list() { return list_; }
    const WordListModel &list() const { return list_; }

    // "+": adds the field's word (or the source pane's selection) to the
    // list; with the shortcut key and Alt both held, sorts the list instead.
    void plusPressed(bool shortcutKey, bool altKey);
    // "-": removes the selected rows; with both keys held, removes every
    // entry that contains another entry instead.
    void moinsPressed(bool shortcutKey, bool altKey);
    // A click in a row puts its word into the field. Returns false: the
    // click is left to the list, which selects the row.
    bool cellPressed(int row);
    // The Up and Down arrows put the word of the row they lead to into the
    // field. Returns false: the key is left to the list, which moves its
    // selection.
    bool keyDown(int key, bool shortcutKey);
    // The field received the focus: the list's rows are all deselected.
    void fieldFocusReceived();

private:
    void addWord();
    void removeSelected();
    void removeContaining();

    WordListId id_;
    WordListModel list_;
    WordListContext ctx_;
};

// Both lists of the "Filtres" page, with the main window's handler names.
class WordListEditing {
public:
    WordListEditing(WinMainModel &model, WordListContext ctx);

    WordListModel &ListBoxMotsBloquer() { return bloquer.list(); }
    WordListModel &ListBoxMotsPasser() { return passer.list(); }
    // Both lists were loaded anew.
    void reload();

    void PushButtBloquerPlus_Pressed(bool shortcutKey, bool altKey) { bloquer.plusPressed(shortcutKey, altKey); }
    void PushButtPasserPlus_Pressed(bool shortcutKey, bool altKey) { passer.plusPressed(shortcutKey, altKey); }
    void PushButtBloquerMoins_Pressed(bool shortcutKey, bool altKey) { bloquer.moinsPressed(shortcutKey, altKey); }
    void PushButtPasserMoins_Pressed(bool shortcutKey, bool altKey) { passer.moinsPressed(shortcutKey, altKey); }
    bool ListBoxMotsBloquer_CellPressed(int row) { return bloquer.cellPressed(row); }
    bool ListBoxMotsPasser_CellPressed(int row) { return passer.cellPressed(row); }
    bool ListBoxMotsBloquer_KeyDown(int key, bool shortcutKey) { return bloquer.keyDown(key, shortcutKey); }
    bool ListBoxMotsPasser_KeyDown(int key, bool shortcutKey) { return passer.keyDown(key, shortcutKey); }
    void EditFieldBloquer_FocusReceived() { bloquer.fieldFocusReceived(); }
    void EditFieldPasser_FocusReceived() { passer.fieldFocusReceived(); }

    WordListEditor bloquer;
    WordListEditor passer;
};

// The row that an Up (direction -1) or Down (+1) arrow leads to in a list
// whose rows 0 to lastIndex are tested with isSelected; nothing is selected
// here. An empty list (lastIndex -1) gives -1. With exactly one selected
// row, the next row in that direction, held within the list; with none or
// several, the first selected row for Up and the last for Down, and row 0
// when none is selected. With beep, reaching an end of the list or finding
// it empty beeps once. Any other direction is an internal error and gives 0.
int SelLignListe(const std::function<bool(int)> &isSelected, int direction, int lastIndex, bool beep);
