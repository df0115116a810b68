#pragma once
// The message list: one row per fetched message (13 text cells, a status
// dot and a selected mark) and, beside it, the per-message records. A row is
// linked to its record by its "No" cell, never by its position, which
// changes whenever the list is sorted.
#include "mailtext/MessageRecord.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <numeric>

// Columns of the list.
namespace MsgCol {
enum : int {
    Dot = 0,      // no text; the row's picture is its status dot
    No = 1,       // running number within the fetch, from 1
    ID = 2,       // message number on the server
    Cpte = 3,     // account name
    De = 4,       // decoded sender
    Objet = 5,    // decoded subject
    Date = 6,     // short date text
    Taille = 7,   // size text
    PJ = 8,       // "Ԏ " + attachment count
    IndexCpte = 9,
    MarqueMess = 10, // current decision: "spam", "inco", "connu"
    VerdictMess = 11, // the classifier's verdict
    Spare = 12,
    Count = 13
};
}

// Status dots and verdict codes: 0 red (spam), 1 grey (unknown), 2 green (known).
namespace Dot {
enum : int { None = -1, Red = 0, Grey = 1, Green = 2 };
}

struct MessageRow {
    std::array<QString, MsgCol::Count> cells;
    int picture = Dot::None;
};

class MessageList : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MessageList(QObject *parent = nullptr);

    // The rows' selection, in one place: the logic selects through
    // setSelected(), the list view shares this selection model, and a sort
    // keeps each row's selection.
    QItemSelectionModel *selectionModel() { return &selection_; }

    // ---- Rows ----------------------------------------------------------------
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int LastIndex() const { return int(rows_.size()) - 1; }
    // Appends an empty row; returns its index.
    int addRow();
    // Appends a whole row at once; returns its index.
    int appendRow(const MessageRow &row);
    // Cell text; empty for an index out of range.
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString &text);
    int rowPicture(int row) const;
    void setRowPicture(int row, int dot);
    bool selected(int row) const;
    void setSelected(int row, bool on);
    int selCount() const;
    // Removes every row (the records stay: see clearRecords()).
    void removeAllRows();
    // Removes the rows whose running number lies in [firstNo, firstNo +
    // count) and their records; the rows after them are numbered down, so
    // that every row's "No" still names its record and running numbers
    // stay consecutive.
    void removeRunningNumbers(int firstNo, int count);
    const MessageRow &row(int r) const { return rows_.at(r); }
    bool validRow(int r) const { return r >= 0 && r < rows_.size(); }

    // ---- Records -------------------------------------------------------------
    const QList<EmailRecord> &records() const { return records_; }
    void appendRecord(EmailRecord record);
    // Sets the unique id of record index (no effect out of range).
    void setRecordUid(qsizetype index, const QByteArray &uid);
    void clearRecords();
    // Packs the records appended since the last call (EmailRecord::pack()):
    // what the fetch does with each message's record once its worker
    // sleeps.
    void packRecords();
    // The record of a row, through its "No" cell; nullptr when the cell does
    // not name an existing record.
    const EmailRecord *recordOfRow(int row) const;
    // Index of the record of a row (No - 1), or -1.
    int recordIndexOfRow(int row) const;

    // Reorders the rows with a strict-weak "less than" on two rows.
    template <class Less> void sortRows(Less less);

private:
    // The rows put in order, old index by new place; the views' indexes
    // (the selection's among them) follow their rows.
    void reorder(const QList<int> &order);

    QList<MessageRow> rows_;
    QList<EmailRecord> records_;
    qsizetype packed_ = 0; // the first records_ that are packed
    QItemSelectionModel selection_;
};

template <class Less> void MessageList::sortRows(Less less)
{
    QList<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(rows_.at(a), rows_.at(b)); });
    reorder(order);
}
