#pragma once
// The program's user-visible texts: one accessor per text, named after its
// use (Btn_… button captions, Menu_… menus, StText_… labels, ChBox… check
// boxes, Panel_… tab captions, …_Title window titles, Txt_… messages and
// status pieces, …_HT tooltips). Each returns the text of the user's language
// when the program carries one, else the French text of LocalisationTexts.inc.
//
// A value inside a text is marked "¿%"; callers split the text there and put
// the values between the parts. Blanks at the ends of a text are part of it:
// composed texts are joined with nothing added between the pieces.
//
// The table is built once, on first use, and never changes afterwards: a
// name gives the same text for the whole run, and every accessor may be
// called from any thread.
#include <QString>
#include <QStringList>

namespace Localisation {

#define QUILL_TEXT(name, text) QString name();
#include "texts/LocalisationTexts.inc"
#undef QUILL_TEXT

// The text of the accessor called name (for example "Btn_Relever"); a null
// QString when there is no such text.
QString byName(const QString &name);

// The ISO 639 code of the language the texts are in ("fr" for the
// program's own French).
QString languageCode();

// Every accessor's name, in the table's order.
QStringList names();

// How a stored text is shown: a leading "‡" (the mark some stores put before
// a default) is dropped, and the Mac modifier glyphs read as Linux keyboards
// name the keys: ⌘ "Ctrl", ⌥ "Alt/Super" (the alternate key of the click
// gestures, Fncts::AltKey), ⇧ "Maj". Applied once to every text when the
// table is built.
QString displayForm(QString stored);

} // namespace Localisation
