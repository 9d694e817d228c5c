#pragma once

class QAbstractButton;

namespace quendal::ui {

// Registers the accessible interfaces of the desk's controls with Qt, once per process; the
// widgets that need them call it, so no caller has to remember.
void installControlAccessibility();

// For a button whose handlers listen to its click: assistive tools' press and toggle click
// it, so they run exactly what the mouse runs. Call it right after making the button; an
// interface Qt had already made for it is dropped.
void routeAccessibleActionsThroughClick(QAbstractButton& button);

} // namespace quendal::ui
