#pragma once
// The message list's view: the 13 columns of the message model, the row's
// status dot in the first column, numbers right-aligned, the four last
// columns hidden, and column widths written as the window's layout gives
// them ("20,30,*,2*": pixels, or shares of the width the fixed columns
// leave).
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>

namespace mainwindow {

class MessageListView : public QTableView {
    Q_OBJECT
public:
    explicit MessageListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // The widths in the layout's notation; a column the text does not name
    // keeps its width.
    void setColumnWidths(const QString &widths);
    // The widths as they stand, in pixels, e.g. "20,30,30,147,294,...".
    QString columnWidths() const;
    // Row height and header follow the list's font.
    void fontChanged();

Q_SIGNALS:
    // The user resized a column.
    void columnWidthsEdited();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidths();

    QStringList widths_;
    bool applying_ = false;
};

// Paints the dot column and aligns the numeric columns.
class MessageListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace mainwindow
