/*
 * Builds the parts of pixel-placed layouts: the application font at a pixel size, text colours set
 * through the palette, and plain black labels that combine them.
 */
#include "toolkit/ui/LaidOut.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QPalette>

namespace laidout {

QFont systemFont(int size)
{
    QFont f = QApplication::font();
    // A size of 0 or below keeps the application font's own size.
    if (size > 0)
        f.setPixelSize(size);
    return f;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

void setBlackOnWhite(QWidget *field)
{
    QPalette p = field->palette();
    // Only the active and inactive groups change, so the disabled group keeps the style's look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::Base, Qt::white);
    }
    field->setPalette(p);
}

QLabel *label(QWidget *window, const char *name, const QRect &rect, int fontSize, const QString &text,
              Qt::Alignment align)
{
    auto *l = named(new QLabel(window), name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setFont(systemFont(fontSize));
    // Vertical centring is added to whatever horizontal alignment the caller passes.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setWordWrap(false);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    setTextColour(l, Qt::black);
    l->setText(text);
    return l;
}

} // namespace laidout
