#pragma once
// A shown main window over the program's state with messages in its list,
// with the interface free and start-up finished; beeps and internal errors
// are counted.
#include "classify/ClassifyFixture.h"
#include "mainwindow/MainState.h"
#include "mainwindow/MainWindowFakes.h"
#include "mainwindow/ui/MessageListView.h"
#include "mainwindow/ui/TabPanel.h"
#include "mainwindow/ui/WinMain.h"
#include "platform/TextEncoding.h"
#include "support/AppTextEnv.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace mainwindowtest {

// What the window's logic asks of the desktop: nothing happens.
struct QuietDesktop : engine::DesktopPort, store::PrefsDesktop {
    bool altKeyDown() const override { return false; }
    bool ctrlKeyDown() const override { return false; }
    bool appIsFront() const override { return true; }
    void showMainWindow() override {}
    QString mailAppAbsolutePath() const override { return {}; }
    void openWithSystem(const platform::FileItem &) override {}
    void CtrlFenetrOuv() override {}
    QRect mainScreenArea() const override { return {0, 0, 1920, 1080}; }
};

// The program's state, made before the rows' helper.
struct OwnState {
    AppSettings settings;
    QuietDesktop desktop;
    mainwindow::MainState state{settings, testsupport::env().app, platform::encodingUtf16(), desktop, desktop,
                                mainwindow::kMinimumSize, {}};
    WinMainModel &wm = state.wm;
    classify::Classifier &classifier = state.classifier;
};

class WinMainFixture : public classifytest::ClassifyGuards, public OwnState, public classifytest::MessageRows {
public:
    WinMainFixture() : MessageRows(wm)
    {
        win.show();
        QApplication::processEvents();
    }

    // A row with its marker and verdict, addressed to the account.
    int addMessage(const char *marker, const char *verdict, const char *subject = "Hello")
    {
        classifytest::Msg m;
        m.marker = QString::fromLatin1(marker);
        m.verdict = QString::fromLatin1(verdict);
        m.subject = QString::fromLatin1(subject);
        return add(m);
    }

    // Selects exactly rows in the list, as the user would.
    void selectRows(const QList<int> &rows)
    {
        QItemSelection s;
        for (int r : rows)
            s.select(wm.ListBoxMessages.index(r, 0), wm.ListBoxMessages.index(r, MsgCol::Count - 1));
        win.control<QAbstractItemView>("ListBoxMessages")->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
    }
    QList<int> selectedRows() const
    {
        QList<int> out;
        for (int r = 0; r < wm.ListBoxMessages.rowCount(); ++r) {
            if (wm.ListBoxMessages.selected(r))
                out << r;
        }
        return out;
    }
    // The markers by running number (the list may have been sorted).
    QStringList markersByNo() const
    {
        QStringList out(wm.ListBoxMessages.rowCount());
        for (int r = 0; r < wm.ListBoxMessages.rowCount(); ++r)
            out[wm.ListBoxMessages.cell(r, MsgCol::No).toInt() - 1] = wm.ListBoxMessages.cell(r, MsgCol::MarqueMess);
        return out;
    }

    // Where a control stands in the window as shown, cut to what its page
    // lets be seen.
    QRect shownRect(const QWidget *control) const
    {
        QRect r(control->mapTo(win.centralWidget(), QPoint(0, 0)), control->size());
        if (win.pageOf(control) >= 0)
            r &= win.windowRect(win.control("TabPanelMessFiltr"));
        return r;
    }

    // Input as the user gives it, sent to a widget.
    static bool key(QWidget *to, int k, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k, modifiers, text);
        QApplication::sendEvent(to, &release);
        return press.isAccepted();
    }
    static void mouse(QWidget *to, QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, held, modifiers);
        QApplication::sendEvent(to, &event);
    }

    mainwindow::WinMain win{state};
};

} // namespace mainwindowtest
