/*
 * Keeps one blocking window for the whole program and lets the other windows defer to it. Each
 * window holds a set of hidden labels under SetName: member 0, laid out by AddBlockLabels, and
 * member 1, copied from it by newMember and renamed by CmLabBlockUI's prepare request.
 * CtrlDsFenetrDiag registers or clears the blocking window through CmLabBlockUI, then shows or
 * hides the cover label of every other visible window. A per-window event filter sends each
 * activation to CmLabBlockUI, which beeps and brings the blocking window forward. One static
 * BlockState holds the registration and the time of the last call.
 */
#include "toolkit/ui/BlockLabels.h"

#include "platform/InternalError.h"
#include "platform/TickClock.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/Controls.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

const QString designText = QStringLiteral("UI");
constexpr int labelSide = 16;
// Activations closer together than this never beep twice.
constexpr qint64 beepInterval = 12;

void report(const QString &line)
{
    platform::reportToAuthors(line, {}, platform::ReportForm::TwoLines);
}

// blocking is a QPointer, so a destroyed blocking window reads as null and CmLabBlockUI then
// answers true again.
struct BlockState {
    bool called = false;
    QPointer<QWidget> blocking; // the registered blocking window
    qint64 lastCallTicks = 0;
};

BlockState &state()
{
    // One state for the whole program, made on first use.
    static BlockState s;
    return s;
}

class ActivationFilter final : public QObject {
public:
    // The filter is a child of the window, so it is destroyed with it.
    ActivationFilter(QWidget *window, std::function<void(bool)> onAnswer)
        : QObject(window), window_(window), onAnswer_(std::move(onAnswer))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowActivate) {
            const bool mayAct = Fncts::CmLabBlockUI(Fncts::BlockActivation, window_);
            if (onAnswer_)
                onAnswer_(mayAct);
        }
        // Returns false, so the activation still reaches the window; the check only reacts to it.
        return false;
    }

private:
    QWidget *window_;
    std::function<void(bool)> onAnswer_;
};

} // namespace

namespace blocklabels {

QLabel *member(const QWidget *window, int index)
{
    for (QWidget *c : controls::windowControls(window)) {
        auto *label = qobject_cast<QLabel *>(c);
        if (label && controls::setName(label) == QLatin1String(SetName) && controls::setIndex(label) == index)
            return label;
    }
    return nullptr;
}

QLabel *newMember(QLabel *member0)
{
    // The new index is one past the highest index of any control in the window that carries the
    // set name. A set holding only member 0 gets 1.
    int next = 0;
    for (QWidget *c : controls::windowControls(member0->window())) {
        if (controls::setName(c) == QLatin1String(SetName))
            next = qMax(next, controls::setIndex(c) + 1);
    }
    auto *label = new QLabel(designText, member0->parentWidget());
    label->setObjectName(member0->objectName());
    label->setTextFormat(Qt::PlainText);
    // The geometry is copied before setLocks, because setLocks records the right and bottom
    // margins from the current geometry.
    label->setGeometry(member0->geometry());
    label->setVisible(false);
    controls::setSetMember(label, QLatin1String(SetName), next);
    controls::setLocks(label, controls::lockedLeft(member0), controls::lockedTop(member0),
                       controls::lockedRight(member0), controls::lockedBottom(member0));
    return label;
}

void installActivationCheck(QWidget *window, std::function<void(bool)> onAnswer)
{
    window->installEventFilter(new ActivationFilter(window, std::move(onAnswer)));
}

} // namespace blocklabels

namespace Fncts {

QLabel *AddBlockLabels(QWidget *window)
{
    auto *label = new QLabel(designText, window);
    label->setObjectName(QLatin1String(blocklabels::SetName));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(0, 0, labelSide, labelSide);
    label->setVisible(false);
    controls::setSetMember(label, QLatin1String(blocklabels::SetName), 0);
    controls::setLocks(label, true, true, false, false);
    // Runs the opening handler at once, which adds member 1 when the window has none yet.
    LabBlockUI_Opening(label);
    return label;
}

void LabBlockUI_Opening(QLabel *label)
{
    QWidget *window = label->window();
    // Member 1 is added only when it is missing. A window that already has a member 2 is reported
    // instead.
    if (!blocklabels::member(window, 1)) {
        QLabel *member0 = blocklabels::member(window, 0);
        // Member 1 is copied from member 0 when that is found, else from the label passed in.
        QLabel *added = blocklabels::newMember(member0 ? member0 : label);
        CmLabBlockUI(BlockPrepare, window, label, added);
    } else if (blocklabels::member(window, 2)) {
        report(QStringLiteral("LabBlockUI, LabBlockUI(2) is not Nil"));
    }
}

bool CmLabBlockUI(int request, QWidget *window, QLabel *label, QLabel *newLabel)
{
    BlockState &s = state();
    if (!s.called) {
        s.called = true;
        s.blocking = nullptr;
    }
    const qint64 now = platform::tickClock().ticks();
    switch (request) {
    case BlockPrepare:
        if (!label || !newLabel)
            break;
        if (label->parentWidget() != window)
            report(QStringLiteral("LabBlockUI, LabBlockUI(0).Parent is not Nil"));
        // Appends 1 to the label's object name; for the member 0 made by AddBlockLabels this gives
        // CoverName.
        newLabel->setObjectName(label->objectName() + QLatin1Char('1'));
        newLabel->setText(QStringLiteral(" "));
        newLabel->setGeometry(label->geometry());
        label->setText(QStringLiteral(" "));
        break;
    case BlockRegister:
        s.blocking = window;
        break;
    case BlockActivation:
        if (s.blocking && s.blocking != window) {
            // Beeps only when the last call of any kind was more than beepInterval ticks ago: with
            // the last call at 100, an activation at 112 is silent and one at 113 beeps.
            // lastCallTicks is updated after every request, so activations in quick succession
            // keep each other quiet.
            if (s.lastCallTicks + beepInterval < now)
                BeepNbT(1);
            controls::showToFront(s.blocking);
        }
        break;
    default:
        report(QStringLiteral("CmLabBlockUI, Which case ? TampNbre = ") + QString::number(request));
        break;
    }
    s.lastCallTicks = now;
    // True when no blocking window is registered, whatever the request was.
    return s.blocking.isNull();
}

bool CtrlDsFenetrDiag(QWidget *window, bool on)
{
    // Turning on needs a visible window; turning off ignores window.
    if (on && (!window || !window->isVisible()))
        return false;
    // The windows are taken from the back to the front; hidden ones and the
    // given one are never touched.
    QList<QWidget *> others;
    const QList<QWidget *> windows = controls::applicationWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->isVisible() && *it != window)
            others.append(*it);
    }
    const auto coverLabels = [](const QWidget *w) {
        QList<QWidget *> out;
        for (QWidget *c : controls::windowControls(w)) {
            if (c->objectName() == QLatin1String(blocklabels::CoverName))
                out.append(c);
        }
        return out;
    };

    if (!on) {
        CmLabBlockUI(BlockRegister, nullptr);
        for (QWidget *w : others) {
            for (QWidget *c : coverLabels(w)) {
                c->setVisible(false);
                // Back to 16 x 16 and unlocked from the right and bottom edges, so a resize of the
                // container no longer stretches it; the left and top locks stay as they were.
                c->resize(labelSide, labelSide);
                controls::setLocks(c, controls::lockedLeft(c), controls::lockedTop(c), false, false);
            }
        }
        return false;
    }

    CmLabBlockUI(BlockRegister, window);
    for (QWidget *w : others) {
        const QList<QWidget *> labels = coverLabels(w);
        if (labels.isEmpty()) {
            report(QStringLiteral("CtrlDsFenetrDiag, there is not 'LabBlockUI' in window '") + w->windowTitle()
                   + QLatin1Char('\''));
            continue;
        }
        // Only the first cover label found is used; more than one is reported below.
        QWidget *c = labels.first();
        c->setGeometry(0, 0, w->width(), w->height());
        c->setVisible(true);
        // Over every other control, so that a click lands on it.
        c->raise();
        if (!controls::lockedLeft(c) || !controls::lockedTop(c))
            report(QStringLiteral("CtrlDsFenetrDiag, 'LabBlockUI' should be Lock Left and Lock Top"));
        // Locked on all four edges after it has been sized. When its parent is w, setLocks records
        // zero right and bottom margins, and the edge filter keeps it covering w when w is
        // resized.
        controls::setLocks(c, true, true, true, true);
        if (labels.size() > 1) {
            report(QStringLiteral("CtrlDsFenetrDiag, there is more than one 'LabBlockUI' in window '")
                   + w->windowTitle() + QLatin1Char('\''));
        }
    }
    return true;
}

} // namespace Fncts
