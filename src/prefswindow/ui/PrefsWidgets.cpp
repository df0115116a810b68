/*
 * Makes the pixel-placed controls for the preferences windows and keeps their text fields clean as
 * they change. cleanOnChange runs a cleaning function on each textChanged. When the function
 * alters the text, showCleaned puts the result back with the field's signals blocked, so the
 * handler is not entered again. It then uses keptCaret to leave the caret where the user was
 * typing.
 */
#include "prefswindow/ui/PrefsWidgets.h"

#include "toolkit/Fncts.h"
#include "toolkit/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace prefswindowui {

namespace {

template <class W>
W *placed(W *w, const char *name, const QRect &rect, int fontSize)
{
    laidout::named(w, name);
    w->setGeometry(rect);
    w->setFont(systemFont(fontSize));
    return w;
}

} // namespace

QLineEdit *field(QWidget *window, const char *name, const QRect &rect, int fontSize, Qt::Alignment align)
{
    auto *f = placed(new QLineEdit(window), name, rect, fontSize);
    f->setAlignment(align | Qt::AlignVCenter);
    f->setFrame(true);
    // The widest length a QLineEdit takes, so only the cleaning limits the text.
    f->setMaxLength(std::numeric_limits<int>::max());
    laidout::setBlackOnWhite(f);
    return f;
}

QCheckBox *checkBox(QWidget *window, const char *name, const QRect &rect, int fontSize, const QString &caption)
{
    auto *b = placed(new QCheckBox(window), name, rect, fontSize);
    b->setText(dialogs::plainCaption(caption));
    return b;
}

QPushButton *button(QWidget *window, const char *name, const QRect &rect, int fontSize, const QString &caption)
{
    auto *b = placed(new QPushButton(window), name, rect, fontSize);
    b->setText(dialogs::plainCaption(caption));
    // Not auto-default, so focus on the button does not make Return press it.
    b->setAutoDefault(false);
    return b;
}

// Compares the common start and end of the two texts. Example: before is a, b, TAB, c (4), after
// is "abc" (3), caret 4. The prefix is 2 and the suffix 1; caret 4 is at least 4 − 1, so the
// result is 4 − 1 = 3, still after the c.
int keptCaret(const QString &before, const QString &after, int caret)
{
    const int n = int(before.size());
    const int m = int(after.size());
    int prefix = 0;
    while (prefix < std::min(n, m) && before.at(prefix) == after.at(prefix))
        ++prefix;
    if (caret <= prefix)
        return std::min(caret, m);
    int suffix = 0;
    while (suffix < std::min(n, m) - prefix && before.at(n - 1 - suffix) == after.at(m - 1 - suffix))
        ++suffix;
    // The change lies before the caret: it moves with the text after it.
    if (caret >= n - suffix)
        return std::clamp(caret - (n - m), 0, m);
    // A caret inside the changed stretch goes to the end of what replaced it.
    return std::clamp(m - suffix, 0, m);
}

void showCleaned(QLineEdit *field, const QString &text)
{
    const QString before = field->text();
    // Blocked until the function returns, so neither setText nor the caret move reaches
    // cleanOnChange's handler.
    const QSignalBlocker quiet(field);
    // Without focus the caret does not matter.
    if (!field->hasFocus()) {
        field->setText(text);
        return;
    }
    const int caret = keptCaret(before, text, field->cursorPosition());
    field->setText(text);
    if (before.isEmpty() && !text.isEmpty())
        field->selectAll();
    else
        field->setCursorPosition(caret);
}

void cleanOnChange(QLineEdit *field, std::function<QString(const QString &)> clean)
{
    QObject::connect(field, &QLineEdit::textChanged, field, [field, clean = std::move(clean)](const QString &text) {
        const QString cleaned = clean(text);
        if (cleaned == text)
            return;
        Fncts::BeepNbT(1);
        showCleaned(field, cleaned);
    });
}

} // namespace prefswindowui
