#pragma once
// Controls as the windows' layouts describe them: named (tests and the
// tooltip routine find them by name), placed by pixel, in the system font
// at a size in pixels, their texts shown as plain text.
#include <QFont>
#include <QString>

class QColor;
class QLabel;
class QRect;
class QWidget;

namespace laidout {

template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The system font at size pixels (0: the system's default size).
QFont systemFont(int size);

// The colour of a control's text (its window text and its text).
void setTextColour(QWidget *widget, const QColor &colour);

// A text field or text area in black on white while it can be used, in the
// active window as in the others. Disabled, it keeps the style's disabled
// look, so that it does not look editable.
void setBlackOnWhite(QWidget *field);

// A one-line label of plain text, not selectable, in black, placed at rect
// in the system font at fontSize pixels (right-aligned unless align says
// otherwise).
QLabel *label(QWidget *window, const char *name, const QRect &rect, int fontSize, const QString &text,
              Qt::Alignment align = Qt::AlignRight);

} // namespace laidout
