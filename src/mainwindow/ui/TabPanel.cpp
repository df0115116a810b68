/*
 * A tab panel made of a bare QTabBar centred at the top and pages that each cover the whole panel.
 * Each page paints the style's tab-widget frame from the bar's vertical middle down, so the bar
 * sits across the frame's top edge while the page's coordinates stay those of the panel.
 * layoutPages places the bar and the pages after each resize or added page. showCurrent shows only
 * the current page and raises the bar again above the pages, which would otherwise cover it.
 */
#include "mainwindow/ui/TabPanel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace mainwindow {

namespace {

// A page: transparent but for the panel's frame, drawn from the middle of
// the tab bar down.
class Page : public QWidget {
public:
    Page(QTabBar *bar, QWidget *parent)
        : QWidget(parent)
        , bar_(bar)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        // Example: a bar 24 high at y 0 has its centre at (0 + 23) / 2 = 11, so the frame starts
        // at y 11.
        const int top = bar_->geometry().center().y();
        frame.rect = QRect(0, top, width(), height() - top);
        frame.tabBarSize = bar_->size();
        // The frame is always drawn with the tab bar on its top edge.
        frame.shape = QTabBar::RoundedNorth;
        QPainter p(this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
    }

private:
    QTabBar *bar_;
};

} // namespace

TabPanel::TabPanel(QWidget *parent)
    : QWidget(parent)
    , bar_(new QTabBar(this))
{
    bar_->setObjectName(QStringLiteral("qt_tabpanel_bar"));
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    // The pages change visibility before the signal goes out, so listeners already see the new
    // page in front.
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        showCurrent();
        Q_EMIT currentChanged(index);
    });
}

QWidget *TabPanel::addPage(const QString &title)
{
    auto *page = new Page(bar_, this);
    pages_.append(page);
    bar_->addTab(title);
    // A new page is stacked above the bar because it was created later, so the bar is raised
    // again.
    bar_->raise();
    layoutPages();
    showCurrent();
    return page;
}

QWidget *TabPanel::page(int index) const
{
    return index >= 0 && index < pages_.size() ? pages_.at(index) : nullptr;
}

int TabPanel::currentIndex() const
{
    return bar_->currentIndex();
}

void TabPanel::setCurrentIndex(int index)
{
    // Indices outside the pages are ignored, leaving the current page as it is.
    if (index >= 0 && index < pages_.size())
        bar_->setCurrentIndex(index);
}

void TabPanel::layoutPages()
{
    const QSize hint = bar_->sizeHint();
    // The bar keeps its preferred width, narrowed to the panel's, and is centred: a 200-wide bar
    // in a 500-wide panel goes to x 150.
    const int barWidth = std::min(hint.width(), width());
    bar_->setGeometry((width() - barWidth) / 2, 0, barWidth, hint.height());
    for (QWidget *page : std::as_const(pages_))
        page->setGeometry(0, 0, width(), height());
}

void TabPanel::resizeEvent(QResizeEvent *)
{
    layoutPages();
}

void TabPanel::showCurrent()
{
    const int current = bar_->currentIndex();
    for (int i = 0; i < pages_.size(); ++i)
        pages_.at(i)->setVisible(i == current);
    // Raised once more, since showing a page could otherwise leave it over the bar.
    bar_->raise();
}

} // namespace mainwindow
