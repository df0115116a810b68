#pragma once
// Switching every tooltip of a window off and on with the setting
// Fncts::AffHelpTag, without losing the texts.
//
// Each window class that takes part keeps one memo for all its instances
// and for the whole run (a static QStringList, or one its driver keeps for
// the run) and routes every tooltip change through the routine:
//
//     void AffMasqHelpTag(const QString &key, const QString &text)
//     {
//         static QStringList memo;
//         memo = Fncts::CmAffMasqHelpTag(this, memo, key, text);
//     }
//
// A filled memo holds 2 x n texts: the n tooltips, then the n control keys
// (controls::controlKey) in the same order. Only named controls take part:
// an unnamed control has no key under which its text could be found again.
#include <QStringList>

class QWidget;

namespace Fncts {

// Three modes:
// - memo empty: store every named control's tooltip and key in it (the key
//   and text arguments are not used); when tooltips are off, clear them;
// - key empty: show every stored text again when tooltips are on (a control
//   unknown to the memo keeps its own tooltip), clear them all when off;
// - key given: the control with that key gets text in the memo, and as its
//   tooltip when tooltips are on.
// Returns the memo, filled when it was empty.
QStringList CmAffMasqHelpTag(QWidget *window, QStringList memo, const QString &key, const QString &text);

} // namespace Fncts
