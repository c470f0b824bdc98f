#pragma once

// The data grid of the record windows: a table view over a data source with title buttons and
// sort marks, a list of selected rows kept as bookmarks of the data set, a key hook that runs
// before the grid acts on a key, a draw hook after each cell's own painting, and in-place
// editing through the data set's states. The grid never inserts or deletes rows by itself.

#include "platform/data/clientdataset.h"
#include "platform/data/datasource.h"
#include "platform/ui/gridoptions.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <optional>

class QPainter;

namespace platform::data {
class DataSetTableModel;
} // namespace platform::data

namespace platform::ui {

// The mark a column title shows: none, the down mark (ascending index) or the up mark
// (descending index).
enum class SortMark
{
    None,
    Down,
    Up
};

struct GridColumn
{
    GridColumn() = default;
    GridColumn(const QString &fieldName, const QString &title = QString(), int width = -1)
        : fieldName(fieldName), title(title), width(width)
    {}

    QString fieldName;
    QString title;  // empty: the field's display label
    int width = -1; // pixels; -1: the field's default width
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment alignment;        // of the cells; none: numbers right, other values left
    std::optional<QFont> titleFont; // none: the grid's font
    QColor titleColor;              // invalid: the style's title colour
    // The column's cells are not edited in place, while other cells of the row may be.
    bool readOnly = false;
    // How a cell shows the field's stored text (and its editor starts from it), and how a typed
    // text is stored; none: as it is. The editor of a string field then takes what still fits
    // the field's width in bytes once stored.
    std::function<QString(const QString &stored)> shownText;
    std::function<QString(const QString &typed)> storedText;
};

// One painted cell, handed to the draw hook after the cell's own painting.
struct GridCell
{
    QPainter *painter = nullptr;
    QRect rect;
    int row = -1; // row of the view
    int column = -1;
    data::Field *field = nullptr;
    QVariant value; // the field's value in that row; invalid for null
    bool selected = false;
    bool focused = false;
};

class DBGrid : public QTableView
{
    Q_OBJECT

public:
    // A stretched last column never gets less than this.
    static constexpr int MinimumStretchedWidth = 8;

    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    using QTableView::edit;

    void setDataSource(data::DataSource *source);
    data::DataSource *dataSource() const { return m_source; }
    data::ClientDataSet *dataSet() const;
    data::DataSetTableModel *dataModel() const { return m_model; }

    // --- Columns ---
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnCount() const;
    // The column's field; null when the data set has no such field.
    data::Field *columnField(int column) const;
    // The width a column takes when none is set: the field's display width in characters.
    int defaultColumnWidth(int column) const;
    // The last column takes what the grid's width leaves after the other columns and the
    // reserve (scroll bar and border); at least MinimumStretchedWidth.
    void stretchLastColumn(int reserve);

    // --- Options ---
    GridOptions options() const { return m_options; }
    void setOptions(GridOptions options);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // Ctrl and Shift clicks select several rows. Kept across option sets.
    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on);
    // Column titles act as buttons (onTitleBtnClick).
    bool titleButtons() const { return m_titleButtons; }
    void setTitleButtons(bool on) { m_titleButtons = on; }
    // Whether a cell can be edited in place now.
    bool editingAllowed() const;
    // Writes what the open cell editor holds into its field, as leaving the cell does (the row
    // enters edit state), and closes the editor; nothing for an unchanged editor. Throws what
    // the data set refuses, the editor staying open with the text.
    void commitEditor();

    // --- Selected rows (bookmarks, in the order they were selected) ---
    const QList<data::Bookmark> &selectedRows() const { return m_selected; }
    int selectedRowCount() const { return int(m_selected.size()); }
    bool isRowSelected(const data::Bookmark &bookmark) const;
    void setRowSelected(const data::Bookmark &bookmark, bool on);
    void clearSelectedRows();
    // Commits the open cell editor and settles a pending edit the way the data set's
    // browse-mode check does (may throw), then drops the rows that no longer exist or left the
    // view.
    void refreshSelectedRows();

    // --- Titles ---
    SortMark titleMark(int column) const;
    // Where a column's title draws its mark, in the header's coordinates.
    QRect sortMarkRect(int column) const;

    // The value a cell shows: the pending value on the row being edited, else the stored one.
    QVariant cellValue(int row, int column) const;

    // --- Events (run inside the error guard) ---
    // Before the grid acts on a key, also while a cell is edited; setting key to 0 swallows it.
    std::function<void(int &key, Qt::KeyboardModifiers shift)> onKeyDown;
    // A click on a title while title buttons are on; field null for a column not in the table.
    std::function<void(int column, data::Field *field)> onTitleBtnClick;
    // The mark of a title, asked whenever a title is painted; none without a handler.
    std::function<SortMark(data::Field *field)> onGetBtnParams;
    // After each cell's own painting.
    std::function<void(const GridCell &cell)> onDrawColumnCell;
    // A click on a data cell, once the cursor stands on its row (a pending edit that cannot be
    // posted keeps the cursor, and the click is not reported).
    std::function<void(int column, data::Field *field)> onCellClick;
    // The current column changed.
    std::function<void()> onColEnter;
    // The grid received the focus from outside (not from its own in-place editor).
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    friend class GridDelegate;
    friend class GridHeader;

    bool runKeyHook(QKeyEvent *event);
    // Whether an edited cell of the column has a field to take its text now.
    bool cellWritable(int column) const;
    // The current row takes the text into the column's field, entering edit state first.
    void writeCell(int column, const QString &typed);
    // Moves the data set's cursor to a row of the view; false when a pending edit was refused.
    bool moveTo(int row);
    void applyColumns();
    void applyOptions();
    void closeActiveEditor();
    void followCursor(int row);
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void restoreSelection();
    data::Bookmark rowBookmark(int row) const;
    const GridColumn *columnSettings(int column) const;
    void titleClicked(int column);

    QPointer<data::DataSource> m_source;
    data::DataSetTableModel *m_model = nullptr;
    QList<GridColumn> m_columns;
    QList<data::Bookmark> m_selected;
    GridOptions m_options = GridOptions(GridOption::Titles) | GridOption::ColumnResize |
                            GridOption::ColumnLines | GridOption::RowLines | GridOption::Editing;
    bool m_readOnly = false;
    bool m_multiSelect = false;
    bool m_titleButtons = false;
    // While the view follows the data set (resets, cursor moves), selection and current-row
    // changes are not the user's.
    int m_following = 0;
    // The current column, kept while a reset (a post, a new order) takes the view's current.
    int m_column = 0;
    // A key of the in-place editor that the hook has seen; it may reach the grid next.
    const QEvent *m_hookedEditorKey = nullptr;
    // The in-place editor is giving the focus back to the grid.
    bool m_editorHandsFocusBack = false;
};

// Every grid of the window commits its open cell editor (DBGrid::commitEditor): before a
// table is saved, what was typed into a cell is in it. Throws the first refusal.
void commitCellEditors(const QWidget *window);

} // namespace platform::ui
