#pragma once
// The keys of the message list: the arrows that walk through the rows and
// show the message they reach, and the marking keys.
#include "classify/Markers.h"

namespace mainwindow {

enum class ListKeyKind {
    Up,
    Down,
    Marking,  // space, Left, Right, Backspace, Delete, V, B (any case)
    Other,    // any other key
    Modifier, // Shift, Control, Alt and the like pressed alone: no key
};

struct ListKey {
    ListKeyKind kind = ListKeyKind::Other;
    classify::MarkKey mark = classify::MarkKey::Other; // for Marking
};

// The key of a Qt key code (Qt::Key).
ListKey listKeyOf(int qtKey);

} // namespace mainwindow
