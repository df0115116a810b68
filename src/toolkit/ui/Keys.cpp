/*
 * Reduces a key press to the one-character text that key handlers compare.
 */
#include "toolkit/ui/Keys.h"

#include <QKeyEvent>

namespace controls {

QString keyText(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return QString(QChar(kEscKey));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(kTabKey));
    default:
        // A key that types nothing gives an empty string, and longer text is cut to its first
        // character.
        return event->text().left(1);
    }
}

} // namespace controls
