#pragma once

// Arranging the child windows of a multiple-document area the way the desktop's frame windows
// do, which QMdiArea does not offer: tiling in rows or columns, a cascade that steps by one
// caption, and the icons of minimised children in rows along the bottom.

#include <QList>

class QMdiArea;
class QMdiSubWindow;

namespace platform::ui {

enum class TileMode
{
    Horizontal, // the children are stacked one above another (columns when there are many)
    Vertical    // the children stand side by side (rows when there are many)
};

// Tiles the visible children that are not minimised, the active one first; a row of icon
// space is kept free at the bottom while there are minimised children. Maximised children are
// restored first.
void tileSubWindows(QMdiArea *area, TileMode mode);

// Cascades the visible children that are not minimised, keeping their stacking order: the
// bottom one at the top left, each next one a caption further down and right, wrapping when
// the steps would leave less than two thirds of the area.
void cascadeSubWindows(QMdiArea *area);

// Lines up the minimised children from the bottom left, left to right, then row above row.
void arrangeIcons(QMdiArea *area);

// Minimises the children in the given order. A maximised child does not hand its maximised
// state on to the next one the area activates, so all of them end up minimised.
void minimizeSubWindows(QMdiArea *area, const QList<QMdiSubWindow *> &windows);

// The step of a cascade: the caption height of a child window and its frame.
int cascadeStep(const QMdiArea *area);

} // namespace platform::ui
