/*
 * Lets the user edit the block list and the pass list. WordListModel shows a QStringList held
 * elsewhere (the model's DicoBloquer or DicoPasser) as a Qt list model with its own selection
 * model, and every change goes through the begin and end notifications. WordListEditor handles one
 * list's plus and minus buttons, keys, cell presses and field: it edits through the model, then
 * has the context save the lists (DicosSauver) and re-test the messages (VerifierMessages).
 * WordListEditing holds the two editors. SelLignListe works out the row an arrow key moves to.
 */
#include "classify/WordListEditing.h"

#include "classify/WordLists.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "toolkit/Fncts.h"

#include <QItemSelection>

#include <algorithm>
#include <numeric>

// ---- WordListModel ------------------------------------------------------------

WordListModel::WordListModel(QStringList &words, QObject *parent)
    : QAbstractListModel(parent)
    , words_(words)
    , selection_(this)
{
}

int WordListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no child rows.
    return parent.isValid() ? 0 : count();
}

QVariant WordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return words_.at(index.row());
    return {};
}

bool WordListModel::removeRows(int row, int n, const QModelIndex &parent)
{
    // A range past the end is refused whole; e.g. with 5 words, row 3 and n 3 give false and
    // remove nothing.
    if (parent.isValid() || row < 0 || n <= 0 || row > count() - n)
        return false;
    beginRemoveRows({}, row, row + n - 1);
    words_.remove(row, n);
    endRemoveRows();
    return true;
}

void WordListModel::sort(int column, Qt::SortOrder order)
{
    if (column != 0)
        return;
    const int n = count();
    QList<int> byOrder(n);
    std::iota(byOrder.begin(), byOrder.end(), 0);
    // A stable locale-aware sort, so equal words keep their order.
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](int a, int b) {
        const int c = QString::localeAwareCompare(words_.at(a), words_.at(b));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> newRow(n);
    QStringList sorted;
    sorted.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Words [b,a,c] sorted ascending give byOrder [1,0,2] and newRow [1,0,2]: old row 0 ("b")
        // becomes row 1.
        newRow[byOrder[i]] = i;
        sorted.append(words_.at(byOrder[i]));
    }
    words_ = std::move(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &p : from)
        to.append(index(newRow.value(p.row(), p.row()), p.column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString WordListModel::word(int row) const
{
    return row >= 0 && row < count() ? words_.at(row) : QString();
}

void WordListModel::appendWord(const QString &word)
{
    const int row = count();
    beginInsertRows({}, row, row);
    words_.append(word);
    endInsertRows();
}

void WordListModel::reload()
{
    // A reset, so views read the list again after it was changed outside the model.
    beginResetModel();
    endResetModel();
}

bool WordListModel::isSelected(int row) const
{
    return row >= 0 && row < count() && selection_.isRowSelected(row, {});
}

QList<int> WordListModel::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : selection_.selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void WordListModel::setSelectedRows(const QList<int> &wanted)
{
    QList<int> rows = wanted;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // One range per run of neighbouring rows, applied at once.
    QItemSelection selection;
    // Rows [5,2,3,3] become [2,3,5], then the ranges 2..3 and 5..5. A range with an end out of
    // bounds is dropped whole, and ClearAndSelect replaces the old selection.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        if (rows[i] >= 0 && rows[j] < count())
            selection.select(index(rows[i]), index(rows[j]));
        i = j + 1;
    }
    selection_.select(selection, QItemSelectionModel::ClearAndSelect);
}

// ---- WordListEditor -----------------------------------------------------------

namespace {

// A word with a line end in it would come back from the file as two
// entries; the source pane gives its line ends as paragraph separators.
bool holdsLineEnd(const QString &word)
{
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        // LF, CR, and the Unicode line and paragraph separators all count as line ends.
        if (u == u'\n' || u == u'\r' || u == u'\u2028' || u == u'\u2029')
            return true;
    }
    return false;
}

// Similar: not the same entry, but one of the two texts contains the other.
bool isSimilar(const QString &entry, const QString &word)
{
    // Containment is decided by WordLists::containsWord, in either direction.
    return entry != word && (WordLists::containsWord(entry, word) || WordLists::containsWord(word, entry));
}

} // namespace

WordListEditor::WordListEditor(WordListId id, QStringList &words, WordListContext ctx)
    : id_(id)
    , list_(words)
    , ctx_(ctx)
{
}

void WordListEditor::plusPressed(bool shortcutKey, bool altKey)
{
    // With both modifiers, the list is sorted ascending and saved; otherwise the field's word is
    // added.
    if (shortcutKey && altKey) {
        list_.sort(0, Qt::AscendingOrder);
        ctx_.DicosSauver();
    } else {
        addWord();
    }
}

void WordListEditor::moinsPressed(bool shortcutKey, bool altKey)
{
    if (shortcutKey && altKey)
        removeContaining();
    else
        removeSelected();
}

void WordListEditor::addWord()
{
    // The field's text comes first, and the source pane's selection is used only when the field is
    // empty; the word is stored in lower case.
    QString word = ctx_.view.fieldText(id_);
    if (word.isEmpty())
        word = ctx_.pane.sourceSelection();
    if (word.isEmpty() || holdsLineEnd(word)) {
        Fncts::BeepNbT(1);
        return;
    }
    word = word.toLower();

    // The equal entry and the similar ones become the selection.
    QList<int> matches;
    bool present = false;
    const QStringList &words = list_.words();
    for (int r = 0; r < list_.count(); ++r) {
        const QString &entry = words.at(r);
        if (entry == word) {
            present = true;
            matches.append(r);
        } else if (isSimilar(entry, word)) {
            matches.append(r);
        }
    }
    list_.setSelectedRows(matches);

    // A word already present is not added: the equal and similar entries stay selected, the last
    // of them is scrolled to the top, and a beep sounds.
    if (present) {
        ctx_.view.scrollRowToTop(id_, matches.last());
        Fncts::BeepNbT(1);
        return;
    }

    const int lastSimilar = matches.isEmpty() ? -1 : matches.last();
    list_.appendWord(word);
    matches.append(list_.count() - 1);
    list_.setSelectedRows(matches);
    // A new word with no similar entry plays Bop and scrolls to the end. Otherwise it plays
    // TuutTuut and shows the last similar entry.
    if (lastSimilar < 0) {
        ctx_.sounds.JouerSon(QStringLiteral("Bop"), false);
        ctx_.view.scrollToEnd(id_);
    } else {
        ctx_.sounds.JouerSon(QStringLiteral("TuutTuut"), false);
        ctx_.view.scrollRowToTop(id_, lastSimilar);
    }
    // The pane's selection and the field are cleared before the lists are saved and the messages
    // re-tested.
    ctx_.pane.clearSourceSelection();
    ctx_.view.setFieldText(id_, QString());
    ctx_.DicosSauver();
    ctx_.VerifierMessages();
}

void WordListEditor::removeSelected()
{
    const QList<int> rows = list_.selectedRows();
    if (rows.isEmpty()) {
        Fncts::BeepNbT(1);
        return;
    }
    const int last = rows.last();
    const int removed = int(rows.size());
    // From the end, one run of neighbouring rows at a time.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const int end = rows[i];
        int start = end;
        while (i > 0 && rows[i - 1] == start - 1) {
            --i;
            --start;
        }
        list_.removeRows(start, end - start + 1);
    }
    ctx_.sounds.JouerSon(QStringLiteral("Whit"), false);
    // The row that followed the last removed one, or the new last row.
    const int next = std::min(last - removed + 1, list_.count() - 1);
    list_.setSelectedRows(next >= 0 ? QList<int>{next} : QList<int>{});
    ctx_.DicosSauver();
    ctx_.VerifierMessages();
}

void WordListEditor::removeContaining()
{
    // Of an entry and one that contains it, the shorter stays wherever either
    // stood; of equal entries the first stays. Empty entries contain nothing
    // and are contained in nothing, so they neither go nor make others go.
    const QStringList &words = list_.words();
    int i = 0;
    // After row i is removed, i is not advanced, so the word that slid into row i is compared from
    // i + 1 again.
    while (i < list_.count()) {
        bool restart = false;
        int j = i + 1;
        while (j < list_.count()) {
            if (WordLists::containsWord(words.at(j), words.at(i))) {
                list_.removeRows(j, 1);
            } else if (WordLists::containsWord(words.at(i), words.at(j))) {
                list_.removeRows(i, 1);
                restart = true;
                break;
            } else {
                ++j;
            }
        }
        if (!restart)
            ++i;
    }
    list_.setSelectedRows({});
    ctx_.view.scrollToEnd(id_);
    ctx_.DicosSauver();
    ctx_.VerifierMessages();
}

bool WordListEditor::cellPressed(int row)
{
    // The pressed row's word goes to the field; the result is always false.
    if (row >= 0 && row < list_.count())
        ctx_.view.setFieldText(id_, list_.word(row));
    return false;
}

bool WordListEditor::keyDown(int key, bool shortcutKey)
{
    if (!Fncts::DrapMenu) {
        Fncts::BeepNbT(1);
        return false;
    }
    // Up and Down without the shortcut key pick a row with SelLignListe, without a beep, and put
    // its word in the field; the selection itself is not changed here.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !shortcutKey && list_.count() > 0) {
        const int row = SelLignListe([this](int r) { return list_.isSelected(r); },
                                     key == Qt::Key_Up ? -1 : 1, list_.count() - 1, false);
        ctx_.view.setFieldText(id_, list_.word(row));
    }
    return false;
}

void WordListEditor::fieldFocusReceived()
{
    // Focusing the field clears the selection, so the minus button then beeps unless rows are
    // selected again.
    list_.setSelectedRows({});
}

// ---- WordListEditing ----------------------------------------------------------

WordListEditing::WordListEditing(WinMainModel &model, WordListContext ctx)
    : bloquer(WordListId::Bloquer, model.DicoBloquer, ctx)
    , passer(WordListId::Passer, model.DicoPasser, ctx)
{
}

void WordListEditing::reload()
{
    bloquer.list().reload();
    passer.list().reload();
}

// ---- SelLignListe -------------------------------------------------------------

int SelLignListe(const std::function<bool(int)> &isSelected, int direction, int lastIndex, bool beep)
{
    // An empty list gives -1, with a beep only when beep is set.
    if (lastIndex < 0) {
        if (beep)
            Fncts::BeepNbT(1);
        return -1;
    }
    int first = -1;
    int last = -1;
    for (int r = 0; r <= lastIndex; ++r) {
        if (isSelected(r)) {
            if (first < 0)
                first = r;
            last = r;
        }
    }
    // With one row selected, row 3 and direction -1 give 2. At row 0, -1 is clamped to 0, with a
    // beep when beep is set.
    if (first >= 0 && first == last) {
        const int wanted = first + direction;
        const int row = std::clamp(wanted, 0, lastIndex);
        if (beep && row != wanted)
            Fncts::BeepNbT(1);
        return row;
    }
    // With no row or several rows selected, Up gives the first selected row and Down the last.
    // With none selected, that row is -1, which becomes 0. Any other direction beeps, is reported,
    // and gives 0.
    int row = 0;
    if (direction == -1) {
        row = first;
    } else if (direction == 1) {
        row = last;
    } else {
        Fncts::BeepNbT(1);
        platform::reportToAuthors(QStringLiteral("SelLignListe"), QStringLiteral("nNbre = ") + QString::number(direction));
    }
    return row < 0 || row > lastIndex ? 0 : row;
}
