#pragma once
// Two small controls of the main window: the status dot's canvas and the
// progress wheel of the bottom bar.
#include <QWidget>

#include <functional>

class QTimer;

namespace mainwindow {

// Paints the picture of the dot it is asked for at its top-left corner, at
// the picture's own size; clicks go through it to what lies under it.
class DotCanvas : public QWidget {
    Q_OBJECT
public:
    // state() gives the dot to paint: 0 red, 1 grey, 2 green; paintable()
    // says whether the canvas's page is in front. A state outside 0..2
    // paints nothing and is reported once through badState.
    DotCanvas(std::function<int()> state, std::function<bool()> paintable, QWidget *parent = nullptr);

    std::function<void(int state)> badState;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<int()> state_;
    std::function<bool()> paintable_;
    int reported_ = 0; // the bad state last reported (0 is never bad)
};

// A small spinning wheel; it turns while it is shown.
class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *turn_;
    int step_ = 0;
};

} // namespace mainwindow
