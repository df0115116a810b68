/*
 * Maps a Qt key code to the message list's key kinds: the two arrows that move through rows, a
 * fixed set of keys that become classify marking keys, modifier keys pressed alone, and every
 * other key.
 */
#include "mainwindow/ListKeys.h"

#include <Qt>

namespace mainwindow {

ListKey listKeyOf(int qtKey)
{
    using classify::MarkKey;
    auto marking = [](MarkKey k) { return ListKey{ListKeyKind::Marking, k}; };
    switch (qtKey) {
    case Qt::Key_Up:
        return {ListKeyKind::Up};
    case Qt::Key_Down:
        return {ListKeyKind::Down};
    case Qt::Key_Space:
        return marking(MarkKey::Space);
    case Qt::Key_Left:
        return marking(MarkKey::Left);
    case Qt::Key_Right:
        return marking(MarkKey::Right);
    case Qt::Key_Backspace:
        return marking(MarkKey::Backspace);
    case Qt::Key_Delete:
        return marking(MarkKey::Delete);
    case Qt::Key_V: // Qt reports letters by their upper-case key
        return marking(MarkKey::V);
    case Qt::Key_B:
        return marking(MarkKey::B);
    // Lone modifiers get their own kind so that they stay apart from Other.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return {ListKeyKind::Modifier};
    default:
        return {ListKeyKind::Other};
    }
}

} // namespace mainwindow
