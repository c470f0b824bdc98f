#pragma once

// The options of the data grid (platform/ui/dbgrid), apart so that whoever keeps option sets
// needs no grid.

#include <QFlags>

namespace platform::ui {

enum class GridOption
{
    Titles = 0x001,
    ColumnResize = 0x002,
    ColumnLines = 0x004,
    RowLines = 0x008,
    // The current row is shown whole, and cells are not edited in place.
    RowSelect = 0x010,
    // The current cell or row stays highlighted while the grid has no focus.
    AlwaysShowSelection = 0x020,
    // Cells are edited in place (unless RowSelect or read-only).
    Editing = 0x040,
    // Leaving the grid drops a new row in which nothing was entered.
    CancelOnExit = 0x080,
    // While editing: the Insert key alone starts a new row. Off unless a window asks for it.
    Inserting = 0x100,
};
Q_DECLARE_FLAGS(GridOptions, GridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridOptions)

} // namespace platform::ui
