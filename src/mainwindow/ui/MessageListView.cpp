/*
 * A table view for the message list that keeps every column from kShownColumns on hidden and turns
 * a comma-separated width text into pixel widths, plus a delegate that aligns the numeric columns
 * and paints a dot picture in the dot column. setColumnWidths stores the text and applyWidths
 * reapplies it whenever the model, the text or the view's size changes. Entries ending in '*'
 * divide the viewport width that the fixed entries leave. The applying_ flag keeps these resizes
 * made by the code from being reported as user edits through columnWidthsEdited.
 */
#include "mainwindow/ui/MessageListView.h"

#include "model/MessageList.h"
#include "toolkit/Resources.h"

#include <QHeaderView>
#include <QPainter>

namespace mainwindow {

namespace {

// Columns the user sees; the others are hidden and stay 0 wide.
constexpr int kShownColumns = MsgCol::IndexCpte;

// An entry ending in '*' is a share of the free width rather than a pixel count; setColumnWidths
// has already trimmed the entries.
bool isShare(const QString &w)
{
    return w.endsWith(QLatin1Char('*'));
}

// The number before the '*': a bare '*' is one share, '2*' two, '1.5*' one and a half; text that
// does not parse, or is zero or negative, gives no share, so that column ends up at the header's
// minimum width.
double shareOf(const QString &w)
{
    const QString n = w.left(w.size() - 1).trimmed();
    if (n.isEmpty())
        return 1.0;
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok && v > 0 ? v : 0.0;
}

} // namespace

MessageListView::MessageListView(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new MessageListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pixels, so that a font change can keep the same rows in view.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(10);
    header->setHighlightSections(false);
    // Every section resize comes through here, including those applyWidths makes; only resizes
    // made outside applyWidths are reported, so a user's drag is saved but a window resize is not.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!applying_)
            Q_EMIT columnWidthsEdited();
    });
    // Sets the row height from the font the view has when it is built.
    fontChanged();
}

void MessageListView::setModel(QAbstractItemModel *model)
{
    // The columns are hidden only after the base class installs the model, because the header's
    // sections come from it.
    QTableView::setModel(model);
    for (int c = kShownColumns; c < MsgCol::Count; ++c)
        setColumnHidden(c, true);
    // Widths given before a model existed are applied now.
    applyWidths();
}

void MessageListView::setColumnWidths(const QString &widths)
{
    // An empty text splits into one empty entry, which counts as a fixed column of 0 and therefore
    // gets the minimum width.
    widths_ = widths.split(QLatin1Char(','));
    for (QString &w : widths_)
        w = w.trimmed();
    applyWidths();
}

QString MessageListView::columnWidths() const
{
    QStringList out;
    // Every model column is listed, hidden ones as 0, so the text has one entry per model column
    // and can be given back to setColumnWidths, which uses only the first kShownColumns entries.
    const int n = model() ? model()->columnCount() : 0;
    for (int c = 0; c < n; ++c)
        out << QString::number(isColumnHidden(c) ? 0 : columnWidth(c));
    return out.join(QLatin1Char(','));
}

void MessageListView::fontChanged()
{
    // The font's line height plus four pixels; setting both the minimum and the default size keeps
    // rows from being shrunk below it.
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setFont(font());
}

void MessageListView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Share columns depend on the viewport width, so they are recomputed after each resize.
    applyWidths();
}

void MessageListView::applyWidths()
{
    // Nothing happens until there is both a model and a width text.
    if (!model() || widths_.isEmpty())
        return;
    // Entries past the shown columns are ignored; a shorter text leaves the remaining columns at
    // their current width.
    const int n = std::min(int(widths_.size()), kShownColumns);
    int fixed = 0;
    double shares = 0;
    for (int c = 0; c < n; ++c) {
        if (isShare(widths_.at(c)))
            shares += shareOf(widths_.at(c));
        else
            fixed += std::max(0, widths_.at(c).toInt());
    }
    // Example: a 500-pixel viewport with "20,30,*,2*" gives fixed 50, free 450 and 3 shares, so
    // the third column gets 150 and the fourth 300. When the fixed columns are wider than the
    // viewport, free is 0 and every share column falls to the minimum.
    const int free = std::max(0, viewport()->width() - fixed);
    applying_ = true;
    for (int c = 0; c < n; ++c) {
        const QString &w = widths_.at(c);
        // The quotient is truncated, so share columns can leave up to a pixel each unused at the
        // right edge.
        const int px = isShare(w) ? (shares > 0 ? int(free * shareOf(w) / shares) : 0) : std::max(0, w.toInt());
        // Every width is raised to the header's minimum section size, which the constructor sets
        // to 10.
        setColumnWidth(c, std::max(px, horizontalHeader()->minimumSectionSize()));
    }
    applying_ = false;
}

// Only the alignment changes; the base class fills the rest of the option from the index as usual.
void MessageListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    switch (index.column()) {
    case MsgCol::No:
    case MsgCol::ID:
    case MsgCol::Taille:
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        break;
    case MsgCol::Dot:
        option->displayAlignment = Qt::AlignCenter;
        break;
    default:
        break;
    }
}

// The base paint draws the background, the selection and any text first. For the dot column, the
// Qt::UserRole value then picks a picture, which is drawn centred in the cell at the size
// Resources::pictureSize gives. An unknown value or an empty size leaves only the base painting.
void MessageListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != MsgCol::Dot)
        return;
    QIcon picture;
    switch (index.data(Qt::UserRole).toInt()) {
    case Dot::Red:
        picture = Resources::PtitPointRouge();
        break;
    case Dot::Grey:
        picture = Resources::PtitPointGris();
        break;
    case Dot::Green:
        picture = Resources::PtitPointVert();
        break;
    default:
        return;
    }
    const QSize size = Resources::pictureSize(picture);
    if (size.isEmpty())
        return;
    QRect place(QPoint(0, 0), size);
    place.moveCenter(option.rect.center());
    picture.paint(painter, place);
}

} // namespace mainwindow
