#include "mainwindow/ListSort.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mainwindow;

namespace {

struct Row {
    int no;
    QString id, cpte, taille, pj, marque;
    QDateTime date;
};

// Four messages whose keys tell a full-value order from a text or 16-bit
// order: a server number above 32767, a size with a ">" and a digit-group
// blank, attachment counts of one and two digits, the unparsable date,
// equal keys that must fall back to the running number, names differing
// only by case.
const QDateTime kSameSecond(QDate(2024, 3, 5), QTime(10, 0, 0));
const QList<Row> kRows = {
    {1, "40000", "b", ">12 345", "", "spam", kSameSecond},
    {2, "7", "A", "999", "Ԏ 12", "connu", QDateTime(QDate(1600, 1, 1), QTime(12, 0))},
    {3, "100", "a", "1 000", "Ԏ 3", "inco", kSameSecond},
    {4, "7", "c", "0", "Ԏ 3", "inco", QDateTime(QDate(2025, 1, 1), QTime(8, 0))},
};

class ListSortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records in running-number order; rows added in another order.
        for (const Row &r : kRows) {
            EmailRecord record;
            record.EmailDate = r.date;
            list.appendRecord(record);
        }
        for (int i : {2, 0, 3, 1}) {
            const Row &r = kRows[i];
            const int row = list.addRow();
            list.setCell(row, MsgCol::No, QString::number(r.no));
            list.setCell(row, MsgCol::ID, r.id);
            list.setCell(row, MsgCol::Cpte, r.cpte);
            list.setCell(row, MsgCol::Taille, r.taille);
            list.setCell(row, MsgCol::PJ, r.pj);
            list.setCell(row, MsgCol::MarqueMess, r.marque);
        }
    }

    QList<int> order() const
    {
        QList<int> out;
        for (int r = 0; r < list.rowCount(); ++r)
            out << list.cell(r, MsgCol::No).toInt();
        return out;
    }

    MessageList list;
};

TEST_F(ListSortTest, OrdersByColumnDirectionAndInterfaceState)
{
    struct Case {
        int column;
        bool ascending;
        bool free;
        QList<int> expected;
    };
    const Case cases[] = {
        {MsgCol::No, true, true, {1, 2, 3, 4}},
        {MsgCol::No, false, true, {4, 3, 2, 1}},
        // Equal keys keep ascending numbers up, descending numbers down.
        {MsgCol::ID, true, true, {2, 4, 3, 1}},
        {MsgCol::ID, false, true, {1, 3, 4, 2}},
        {MsgCol::Taille, true, true, {4, 2, 3, 1}},
        {MsgCol::Taille, false, true, {1, 3, 2, 4}},
        // No attachment reads 0; 12 sorts after 3.
        {MsgCol::PJ, true, true, {1, 3, 4, 2}},
        {MsgCol::PJ, false, true, {2, 4, 3, 1}},
        // The parsed date, the unparsable one first, the same second by No.
        {MsgCol::Date, true, true, {2, 1, 3, 4}},
        {MsgCol::Date, false, true, {4, 3, 1, 2}},
        // Case ignored: "A" and "a" are equal.
        {MsgCol::Cpte, true, true, {2, 3, 1, 4}},
        {MsgCol::Cpte, false, true, {4, 1, 3, 2}},
        // The dot: known, unknown, spam.
        {MsgCol::Dot, true, true, {2, 3, 4, 1}},
        {MsgCol::Dot, false, true, {1, 4, 3, 2}},
        // Interface held: ascending numbers whatever the column.
        {MsgCol::No, false, false, {1, 2, 3, 4}},
        {MsgCol::ID, true, false, {1, 2, 3, 4}},
        {MsgCol::Taille, false, false, {1, 2, 3, 4}},
        {MsgCol::Date, false, false, {1, 2, 3, 4}},
        {MsgCol::Dot, true, false, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        sortMessages(list, c.column, c.ascending, c.free);
        EXPECT_EQ(order(), c.expected) << "column " << c.column << (c.ascending ? " up" : " down")
                                       << (c.free ? " free" : " held");
    }
}

TEST_F(ListSortTest, ComparisonIsNeverEqualForDifferentNumbers)
{
    for (int column = 0; column < MsgCol::Count; ++column) {
        for (int a = 0; a < list.rowCount(); ++a) {
            for (int b = 0; b < list.rowCount(); ++b) {
                const int ab = ListBoxMessages_RowComparison(list, list.row(a), list.row(b), column, true, true);
                const int ba = ListBoxMessages_RowComparison(list, list.row(b), list.row(a), column, true, true);
                if (a == b) {
                    EXPECT_EQ(ab, 0);
                } else {
                    EXPECT_NE(ab, 0) << "column " << column;
                    EXPECT_EQ(ab, -ba) << "column " << column;
                }
            }
        }
    }
}

TEST(ListSortKeys, ReadFullValues)
{
    struct Case {
        QString text;
        qint64 number, size, attachments;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"  42", 42, 42, 42},
        {"-3", -3, -3, 0},
        {"+7x", 7, 7, 0},
        {"abc", 0, 0, 0},
        {"12.9", 12, 12, 0},
        {"70000", 70000, 70000, 0},
        {">1 234 567", 0, 1234567, 234},
        {QString::fromUtf8("1\u00a0234"), 1, 1234, 234},
        {"Ԏ 40000", 0, 0, 40000},
        {"99999999999999999999999", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::max()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(leadingNumber(c.text), c.number) << c.text.toStdString();
        EXPECT_EQ(sizeKey(c.text), c.size) << c.text.toStdString();
        EXPECT_EQ(attachmentKey(c.text), c.attachments) << c.text.toStdString();
    }
}

TEST(ListSortKeys, RowWithoutRecordSortsBeforeEveryDate)
{
    MessageList list;
    EmailRecord record;
    record.EmailDate = QDateTime(QDate(1600, 1, 1), QTime(12, 0));
    list.appendRecord(record);
    for (const char *no : {"1", "9"}) {
        const int row = list.addRow();
        list.setCell(row, MsgCol::No, QString::fromLatin1(no));
    }
    EXPECT_LT(dateKey(list, list.row(1)), dateKey(list, list.row(0)));
    sortMessages(list, MsgCol::Date, true, true);
    EXPECT_EQ(list.cell(0, MsgCol::No), QStringLiteral("9"));
}

} // namespace
