#pragma once
// The order of the message list. Every sort goes through one comparison,
// whether the user clicks a column title or the program sorts (end of a
// fetch, start of a purge, after a marker change). While the interface is
// held the rows always end in ascending running-number order, whatever the
// column and direction: the purge addresses rows by that order.
//
// Numeric columns sort on their full values (no 16-bit wrap): the server's
// message number, the size without its ">" mark and digit-group blanks, the
// attachment count, and the message's date in seconds.
#include "model/MessageList.h"

#include <QStringView>

namespace mainwindow {

// The whole number a text starts with: leading blanks, an optional sign,
// then digits; 0 when there is none. Held within qint64.
qint64 leadingNumber(QStringView text);

// Sort keys of the numeric columns, from their cell texts.
qint64 idKey(const QString &cell);         // "ID"
qint64 sizeKey(const QString &cell);       // "Taille", e.g. ">12 345"
qint64 attachmentKey(const QString &cell); // "Ԏ 3"; empty reads 0
// "Date": the row's message date in seconds since 1970; a row without a
// record or with no valid date sorts first.
qint64 dateKey(const MessageList &list, const MessageRow &row);

// The comparison as the list uses it: 1 when a sorts after b in an ascending
// sort, -1 before. The list reverses it for a descending sort. Rows with
// equal keys fall back to their running numbers; only two rows with the same
// running number compare 0. Texts compare without locale, ignoring case.
int ListBoxMessages_RowComparison(const MessageList &list, const MessageRow &a, const MessageRow &b, int column,
                                  bool ascending, bool interfaceFree);

// Sorts the list by column in that direction.
void sortMessages(MessageList &list, int column, bool ascending, bool interfaceFree);

} // namespace mainwindow
