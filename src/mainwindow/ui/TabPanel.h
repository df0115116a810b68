#pragma once
// A tab panel whose pages cover the whole panel, under the tab bar: a
// control of a page stands at the same place relative to the panel whatever
// the style's tab bar and frame, so the window can place every control in
// window coordinates. The page in front is shown, the others are hidden;
// a control hidden on its page stays hidden when its page comes to front.
#include <QList>
#include <QWidget>

class QTabBar;

namespace mainwindow {

class TabPanel : public QWidget {
    Q_OBJECT
public:
    explicit TabPanel(QWidget *parent = nullptr);

    // Adds a page with that tab title; returns the page, which covers the
    // panel.
    QWidget *addPage(const QString &title);
    QWidget *page(int index) const;
    int count() const { return int(pages_.size()); }
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar *tabBar() const { return bar_; }
    // Places the tab bar and the pages for the panel's current size.
    void layoutPages();

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCurrent();

    QTabBar *bar_;
    QList<QWidget *> pages_;
};

} // namespace mainwindow
