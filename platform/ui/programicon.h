#pragma once

// A program's own icon where the desktop theme has none: its letter on a rounded tile.

#include <QColor>
#include <QIcon>

namespace platform::ui {

QIcon programIcon(QChar letter, const QColor &tile);

} // namespace platform::ui
