#pragma once

// The priority marks of the calendar grids, shared by the main program and the schedule
// viewer: 7 x 19 pixels on a transparent ground, drawn at a cell's left edge.

#include <QPixmap>

namespace platform::ui {

QPixmap lowPriorityMark();  // a blue downward arrow
QPixmap highPriorityMark(); // a red exclamation mark

} // namespace platform::ui
