#pragma once
// The controls a window shows outside its own rectangle: a control placed
// partly below the window's bottom edge shows as a cut-off strip there.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// Every visible descendant of window (its controls, and the parts Qt makes
// of them: menu bar, tab bar, scroll bars) whose rectangle in the window's
// coordinates is not wholly inside the window, as "name x,y wxh". Widgets
// of another window (a dialog it owns) and widgets of no size are left out.
inline QStringList controlsOutside(const QWidget *window)
{
    QStringList out;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (const QWidget *w : all) {
        if (w->window() != window || !w->isVisibleTo(window) || w->size().isEmpty())
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (window->rect().contains(r))
            continue;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        out << QStringLiteral("%1 %2,%3 %4x%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

} // namespace testsupport
