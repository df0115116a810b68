/*
 * Orders the message list with one three-way comparison, compareRows, which serves both a single
 * comparison (ListBoxMessages_RowComparison) and a whole sort (sortMessages). Numeric columns are
 * parsed from their cell texts through leadingNumber, text columns compare ignoring case, and
 * every tie falls back to the running number. A sort reads each record's date once into a table
 * beforehand, while the single comparison reads dates from the list on every call.
 */
#include "mainwindow/ListSort.h"

#include <limits>

namespace mainwindow {

namespace {

int sign(qint64 a, qint64 b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

// The running number's answer: the tie-break of every column.
int byNo(const MessageRow &a, const MessageRow &b)
{
    return sign(leadingNumber(a.cells[MsgCol::No]), leadingNumber(b.cells[MsgCol::No]));
}

int orElse(int result, int tieBreak)
{
    return result != 0 ? result : tieBreak;
}

qint64 secondsOf(const QDateTime &date)
{
    // An invalid date maps to the lowest qint64, so it sorts before every valid date in ascending
    // order.
    return date.isValid() ? date.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// The comparison, with the date key of a row given by dateOf: reading a
// date is slow enough that a sort reads each one once beforehand.
template <class DateOf>
int compareRows(const MessageRow &a, const MessageRow &b, int column, bool ascending, bool interfaceFree,
                const DateOf &dateOf)
{
    const int v = byNo(a, b);
    // Only the running number counts here, with its sign flipped for a descending sort.
    // sortMessages flips its test back for descending, so the rows end in ascending running-number
    // order either way.
    if (!interfaceFree)
        return ascending ? v : -v;

    switch (column) {
    case MsgCol::No:
        return v;
    case MsgCol::ID:
        return orElse(sign(idKey(a.cells[MsgCol::ID]), idKey(b.cells[MsgCol::ID])), v);
    case MsgCol::Taille:
        return orElse(sign(sizeKey(a.cells[MsgCol::Taille]), sizeKey(b.cells[MsgCol::Taille])), v);
    case MsgCol::PJ:
        return orElse(sign(attachmentKey(a.cells[MsgCol::PJ]), attachmentKey(b.cells[MsgCol::PJ])), v);
    case MsgCol::Date:
        return orElse(sign(dateOf(a), dateOf(b)), v);
    default:
        break;
    }
    // The dot column orders by the marker: "connu", "inco", then "spam".
    const int textColumn = column == MsgCol::Dot ? int(MsgCol::MarqueMess) : column;
    // A column outside the cell array falls back to the running number instead of indexing past
    // the cells.
    if (textColumn < 0 || textColumn >= MsgCol::Count)
        return v;
    // QString::compare with CaseInsensitive compares without locale rules.
    const int c = QString::compare(a.cells[size_t(textColumn)], b.cells[size_t(textColumn)], Qt::CaseInsensitive);
    return orElse(c > 0 ? 1 : (c < 0 ? -1 : 0), v);
}

} // namespace

qint64 leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // Saturates instead of overflowing: "99999999999999999999" yields 9223372036854775807, and
        // once value reaches the top it stays there; a leading '-' then gives its negation.
        value = value > (top - digit) / 10 ? top : value * 10 + digit;
    }
    return negative ? -value : value;
}

qint64 idKey(const QString &cell)
{
    return leadingNumber(cell);
}

qint64 sizeKey(const QString &cell)
{
    QStringView text(cell);
    // For ">12 345", the '>' is dropped and the blanks removed, leaving "12345", which reads
    // 12345.
    if (text.startsWith(u'>'))
        text = text.mid(1);
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            digits += c;
    }
    return leadingNumber(digits);
}

qint64 attachmentKey(const QString &cell)
{
    // Skips the first two characters of the cell, so a cell of two characters or fewer reads 0.
    return leadingNumber(QStringView(cell).mid(2));
}

qint64 dateKey(const MessageList &list, const MessageRow &row)
{
    const qint64 no = leadingNumber(row.cells[MsgCol::No]);
    // Running number 1 is record index 0; a number outside 1..size, including 0 from a cell
    // without digits, gives the lowest key, so that row sorts first.
    if (no < 1 || no > list.records().size())
        return std::numeric_limits<qint64>::min();
    return secondsOf(list.records().at(qsizetype(no - 1)).EmailDate);
}

int ListBoxMessages_RowComparison(const MessageList &list, const MessageRow &a, const MessageRow &b, int column,
                                  bool ascending, bool interfaceFree)
{
    return compareRows(a, b, column, ascending, interfaceFree,
                       [&list](const MessageRow &row) { return dateKey(list, row); });
}

void sortMessages(MessageList &list, int column, bool ascending, bool interfaceFree)
{
    QList<qint64> dates;
    // The table is built only when dates will be compared, indexed by record position like
    // list.records().
    if (interfaceFree && column == MsgCol::Date) {
        dates.reserve(list.records().size());
        for (const EmailRecord &record : list.records())
            dates.append(secondsOf(record.EmailDate));
    }
    auto dateOf = [&dates](const MessageRow &row) {
        const qint64 no = leadingNumber(row.cells[MsgCol::No]);
        return no >= 1 && no <= dates.size() ? dates.at(qsizetype(no - 1)) : std::numeric_limits<qint64>::min();
    };
    list.sortRows([&](const MessageRow &a, const MessageRow &b) {
        const int c = compareRows(a, b, column, ascending, interfaceFree, dateOf);
        // Turns the three-way result into the strict less-than that the sort needs; for
        // descending, greater-than reverses the order.
        return ascending ? c < 0 : c > 0;
    });
}

} // namespace mainwindow
