#pragma once

// Colours as the class library stores them: one 32-bit value that is either an RGB colour
// 0x00BBGGRR or, with its high bit set, the number of a system colour (COLOR_WINDOWTEXT = 8,
// ...), which follows the desktop's palette.

#include <QColor>

#include <optional>

class QPalette;

namespace platform::ui {

inline constexpr quint32 SystemColorFlag = 0x80000000u;
// The system's window-text colour, the default colour of a font.
inline constexpr quint32 clWindowText = SystemColorFlag | 8;

// The colour of a value under the palette; none for a system colour the desktop has no
// counterpart for, and for the other kinds of value (palette indexes and the like).
std::optional<QColor> colorOfValue(quint32 value, const QPalette &palette);

// The value of an RGB colour.
quint32 rgbValue(const QColor &color);

} // namespace platform::ui
