/*
 * A table model of message rows, where each row holds one text per MsgCol column and a picture
 * number. A selection model of its own (selection_) records which rows are selected. Next to the
 * rows sits a list of EmailRecord, and a row leads to its record through the running number in its
 * No column, counted from 1. reorder and removeRunningNumbers keep persistent indexes, numbers and
 * records in step. packed_ counts the records already packed, so packRecords packs only the later
 * ones.
 */
#include "model/MessageList.h"

#include "texts/Localisation.h"

MessageList::MessageList(QObject *parent)
    : QAbstractTableModel(parent), selection_(this)
{
}

// order[place] is the old index of the row that goes to place, and it must name each current row
// once. For example, with order {2,0,1}, old row 2 becomes row 0 and a persistent index on old row
// 0 moves to row 1.
void MessageList::reorder(const QList<int> &order)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> placeOf(order.size());
    QList<MessageRow> sorted;
    sorted.reserve(order.size());
    for (int place = 0; place < order.size(); ++place) {
        placeOf[order.at(place)] = place;
        sorted.append(std::move(rows_[order.at(place)]));
    }
    rows_ = std::move(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to.append(index(placeOf.at(i.row()), i.column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int MessageList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int MessageList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(MsgCol::Count);
}

QVariant MessageList::data(const QModelIndex &index, int role) const
{
    // DisplayRole gives the cell's text and UserRole gives the row's picture number; every other
    // role gives an empty QVariant.
    if (!index.isValid() || !validRow(index.row()) || index.column() < 0 || index.column() >= MsgCol::Count)
        return {};
    const MessageRow &r = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return r.cells[size_t(index.column())];
    case Qt::UserRole:
        return r.picture;
    default:
        return {};
    }
}

QVariant MessageList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The tab-separated titles are split once, on the first call, and kept from then on.
    static const QStringList titles = Localisation::Messages_Liste_TitreCol().split(QLatin1Char('\t'));
    if (section < 0 || section >= titles.size())
        return {};
    return titles.at(section);
}

int MessageList::addRow()
{
    const int r = int(rows_.size());
    beginInsertRows({}, r, r);
    rows_.append(MessageRow{});
    endInsertRows();
    return r;
}

int MessageList::appendRow(const MessageRow &row)
{
    const int r = int(rows_.size());
    beginInsertRows({}, r, r);
    rows_.append(row);
    endInsertRows();
    return r;
}

QString MessageList::cell(int row, int col) const
{
    if (!validRow(row) || col < 0 || col >= MsgCol::Count)
        return {};
    return rows_.at(row).cells[size_t(col)];
}

void MessageList::setCell(int row, int col, const QString &text)
{
    if (!validRow(row) || col < 0 || col >= MsgCol::Count)
        return;
    rows_[row].cells[size_t(col)] = text;
    const QModelIndex i = index(row, col);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

int MessageList::rowPicture(int row) const
{
    return validRow(row) ? rows_.at(row).picture : int(Dot::None);
}

void MessageList::setRowPicture(int row, int dot)
{
    if (!validRow(row))
        return;
    rows_[row].picture = dot;
    const QModelIndex i = index(row, MsgCol::Dot);
    // Only the Dot column's index is reported changed, for the picture role.
    Q_EMIT dataChanged(i, i, {Qt::UserRole});
}

bool MessageList::selected(int row) const
{
    return validRow(row) && selection_.isRowSelected(row, {});
}

void MessageList::setSelected(int row, bool on)
{
    // An unchanged row returns early, so no selection change is emitted for it.
    if (!validRow(row) || selected(row) == on)
        return;
    selection_.select(index(row, 0), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                          | QItemSelectionModel::Rows);
}

int MessageList::selCount() const
{
    // setSelected always selects whole rows, so each selected row counts here once.
    return int(selection_.selectedRows().size());
}

void MessageList::removeAllRows()
{
    if (rows_.isEmpty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// For example, with firstNo 3 and count 2, rows numbered 3 and 4 go, 5 becomes 3 and 1 and 2 stay.
// Records at indexes 2 and 3 are removed, and packed_ 5 becomes 3. A row without a numeric No is
// kept as it is.
void MessageList::removeRunningNumbers(int firstNo, int count)
{
    if (count <= 0 || firstNo < 1)
        return;
    beginResetModel();
    QList<MessageRow> kept;
    kept.reserve(rows_.size());
    for (MessageRow &r : rows_) {
        bool ok = false;
        const int no = r.cells[MsgCol::No].toInt(&ok);
        if (ok && no >= firstNo && no - firstNo < count)
            continue;
        if (ok && no - firstNo >= count)
            r.cells[MsgCol::No] = QString::number(no - count);
        kept.append(std::move(r));
    }
    rows_ = std::move(kept);
    const qsizetype from = std::min<qsizetype>(firstNo - 1, records_.size());
    const qsizetype n = std::min<qsizetype>(count, records_.size() - from);
    records_.remove(from, n);
    if (packed_ > from)
        packed_ = std::max(from, packed_ - n);
    endResetModel();
}

void MessageList::appendRecord(EmailRecord record)
{
    records_.append(std::move(record));
}

void MessageList::setRecordUid(qsizetype index, const QByteArray &uid)
{
    if (index >= 0 && index < records_.size())
        records_[index].EmailUid = uid;
}

void MessageList::clearRecords()
{
    records_.clear();
    packed_ = 0;
}

void MessageList::packRecords()
{
    // Packs only the records added since the last call. clearRecords sets packed_ back to 0.
    for (; packed_ < records_.size(); ++packed_)
        records_[packed_].pack();
}

int MessageList::recordIndexOfRow(int row) const
{
    if (!validRow(row))
        return -1;
    bool ok = false;
    // No is counted from 1, so "5" leads to record 4. A non-numeric or out-of-range number gives
    // -1.
    const int n = rows_.at(row).cells[MsgCol::No].toInt(&ok) - 1;
    if (!ok || n < 0 || n >= records_.size())
        return -1;
    return n;
}

const EmailRecord *MessageList::recordOfRow(int row) const
{
    const int n = recordIndexOfRow(row);
    return n < 0 ? nullptr : &records_.at(n);
}
