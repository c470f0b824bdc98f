#pragma once

// Placing a window in the middle of the screen, as the system's forms placed "centred on the
// screen" appear.

class QWidget;

namespace platform::ui {

// Centres the window on the available area of its screen when it is first shown, at the size it
// shows with; later it stays where the user puts it.
void centreWhenShown(QWidget *window);

} // namespace platform::ui
