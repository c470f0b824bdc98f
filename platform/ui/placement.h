#pragma once

// A main window's stored placement: state 0 puts the normal window at the stored bounds (the
// left and top of its frame, its width and height), state 2 maximises it over the bounds it
// has; any other state leaves the window as it is.

#include <QRect>

class QWidget;

namespace platform::ui {

void applyPlacement(QWidget *window, int state, const QRect &bounds);

} // namespace platform::ui
