/*
 * Inline helpers that build the main window's controls. Each maker creates one control under its
 * parent, names it through laidout::named and applies fixed settings before returning it. Fonts
 * are set and read in pixels. The anchor constants give the layout's edge sets. makeWordList ties
 * a list view to a WordListModel, so that the model's own selection model holds the selection.
 */
#pragma once
// The small makers and anchor sets the main window's controls are built
// with (the window's own files only).
#include "classify/WordListEditing.h"
#include "mainwindow/Geometry.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/LaidOut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace mainwindow::widgets {

// Anchor sets of the layout.
inline constexpr Anchors kLT{true, true, false, false};
inline constexpr Anchors kLTR{true, true, true, false};
inline constexpr Anchors kLTRB{true, true, true, true};
inline constexpr Anchors kLTB{true, true, false, true};
inline constexpr Anchors kLB{true, false, false, true};
inline constexpr Anchors kRB{false, false, true, true};
inline constexpr Anchors kTR{false, true, true, false};
inline constexpr Anchors kLRB{true, false, true, true};

// Font sizes of the layout are in pixels, the layout's own unit.
inline void setFontSize(QWidget *w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

inline int fontSize(const QWidget *w)
{
    const int px = w->font().pixelSize();
    // pixelSize() is -1 when the font was given in points. The pixel size actually used is then
    // read through QFontInfo.
    return px > 0 ? px : QFontInfo(w->font()).pixelSize();
}

using laidout::named;
using laidout::setTextColour;

inline QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, Qt::Alignment align)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setWordWrap(false);
    setTextColour(l, Qt::black);
    return l;
}

// A pop-up of font sizes from 9 to largest, on row 2 ("11").
inline QComboBox *makeSizePopup(QWidget *parent, const char *name, int largest, const QString &tip)
{
    auto *popup = named(new QComboBox(parent), name);
    for (int s = 9; s <= largest; ++s)
        popup->addItem(QString::number(s));
    popup->setCurrentIndex(2);
    popup->setToolTip(tip);
    return popup;
}

inline QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip = {})
{
    auto *b = named(new QPushButton(caption, parent), name);
    // Neither default nor auto-default, so none of these buttons becomes the one Return presses.
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

inline QLineEdit *makeField(QWidget *parent, const char *name, const QString &text)
{
    auto *f = named(new QLineEdit(text, parent), name);
    laidout::setBlackOnWhite(f);
    f->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return f;
}

inline QCheckBox *makeCheckBox(QWidget *parent, const char *name, const QString &caption, bool on, const QString &tip = {})
{
    auto *c = named(new QCheckBox(caption, parent), name);
    c->setChecked(on);
    if (!tip.isEmpty())
        c->setToolTip(tip);
    return c;
}

inline QTimer *makeTimer(QObject *parent, const char *name, int periodMs, bool singleShot)
{
    auto *t = named(new QTimer(parent), name);
    t->setInterval(periodMs);
    t->setSingleShot(singleShot);
    return t;
}

// A one-segment toggle of the bottom bar: every press flips it.
inline QToolButton *makeToggle(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *t = named(new QToolButton(parent), name);
    t->setText(caption);
    t->setCheckable(true);
    t->setChecked(false);
    // NoFocus keeps a press on the toggle from taking focus away from the list or field in use.
    t->setFocusPolicy(Qt::NoFocus);
    t->setToolTip(tip);
    t->setProperty(controls::SegmentedProperty, true);
    // The default style draws "on" a faint grey, hard to tell from "off":
    // on is the selection's colours.
    t->setStyleSheet(QStringLiteral("QToolButton:checked { background: palette(highlight); color: "
                                    "palette(highlighted-text); border: 1px solid palette(dark); border-radius: 3px; }"));
    return t;
}

inline QListView *makeWordList(QWidget *parent, const char *name, WordListModel &model)
{
    auto *v = named(new QListView(parent), name);
    // The model must be set first: setSelectionModel takes only a selection model over the view's
    // own model.
    v->setModel(&model);
    QItemSelectionModel *made = v->selectionModel();
    v->setSelectionModel(model.selectionModel());
    // setSelectionModel does not delete the view's previous selection model, so the one made by
    // setModel is freed here.
    delete made;
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setDragDropMode(QAbstractItemView::NoDragDrop);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setUniformItemSizes(true);
    setFontSize(v, 11);
    return v;
}

} // namespace mainwindow::widgets
