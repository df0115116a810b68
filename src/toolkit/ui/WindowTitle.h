#pragma once
// A window whose title is empty shows an empty title.
//
// On X11 Qt never leaves a title empty: it puts the application's name in
// its place. The window's title properties are written empty instead.
class QWidget;

namespace controls {

// Writes the window's title, as the window manager reads it, empty. Call
// it once the native window exists (QWidget::winId), before it is shown;
// it holds until the window's title is set again. Nothing happens off X11
// (the offscreen platform has no title to show).
void showEmptyTitle(QWidget *window);

} // namespace controls
