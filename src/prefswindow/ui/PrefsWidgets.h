#pragma once
// The controls of the preferences window and its sheets as their layouts
// describe them: placed by pixel, in the system font at a size in pixels,
// texts shown as plain text. And the field cleaning that every text field
// of these windows runs on each change.
#include "toolkit/ui/LaidOut.h"

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QWidget;

namespace prefswindowui {

using laidout::label;
using laidout::systemFont;

// A bordered text field, black on white, without a length limit of its own.
QLineEdit *field(QWidget *window, const char *name, const QRect &rect, int fontSize,
                 Qt::Alignment align = Qt::AlignLeft);
QCheckBox *checkBox(QWidget *window, const char *name, const QRect &rect, int fontSize, const QString &caption);
// A push button that Return never presses unless it is the default one.
QPushButton *button(QWidget *window, const char *name, const QRect &rect, int fontSize, const QString &caption);

// Puts text into the field as a cleaning gives it back, without a change
// event. While the user types in the field, the caret stays where the user
// typed (moved back by what was removed before it); a field the user
// emptied that gets a value back has it selected, so that the next key
// replaces it.
void showCleaned(QLineEdit *field, const QString &text);

// Where the caret goes when before becomes after with the caret at caret.
int keptCaret(const QString &before, const QString &after, int caret);

// Runs clean on every change of the field's text, by the user or the
// program; when the cleaned text differs, one beep and the cleaned text
// put back (which is clean: no second beep).
void cleanOnChange(QLineEdit *field, std::function<QString(const QString &)> clean);

} // namespace prefswindowui
