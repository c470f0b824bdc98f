/*
 * Builds a data-aware table over a data source. DBGrid makes one DataSetTableModel per source.
 * GridHeader draws the titles and sort marks and reports title clicks, and GridDelegate paints the
 * current cell and edits through a line editor. The view's current index and the data set's
 * current row follow each other. followCursor moves the view with m_following raised, so
 * currentChanged doesn't move the data set back, and user moves go through moveTo, which settles a
 * pending edit first. Selected rows live as bookmarks in m_selected, and restoreSelection mirrors
 * them into the view.
 */
#include "platform/ui/dbgrid.h"

#include "platform/data/datasource.h"
#include "platform/data/tablemodel.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace platform::ui {

using data::Bookmark;
using data::ClientDataSet;
using data::DataSetState;
using data::Field;
using data::FieldType;

namespace {

// The size of the sort-mark triangle: width 9 puts the tip on the column at x+4, and the height of
// 5 rows gives sides of 45 degrees. markMargin is the gap from the section's right edge.
constexpr int markWidth = 9;  // odd, so that the tip sits on one pixel column
constexpr int markHeight = 5; // (markWidth + 1) / 2
constexpr int markMargin = 4;

// The characters a column shows when no width is set, as the field's display width.
int defaultDisplayChars(const Field *field)
{
    // The field's own display width wins, and otherwise the width goes by type. A string of size 0
    // still gets one character.
    if (field->displayWidth() > 0)
        return field->displayWidth();
    switch (field->dataType()) {
    case FieldType::String:
        return std::max(field->size(), 1);
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::DateTime:
        return 19;
    case FieldType::Boolean:
        return 5;
    case FieldType::SmallInt:
    case FieldType::Word:
        return 6;
    default:
        // Every other type, including the wider numbers, gets 10 characters.
        return 10;
    }
}

} // namespace

// Column titles as buttons: a click (not on a resize handle) reports the column; each title
// gets its column's font, colour and alignment, and the mark that the grid's handler asks for,
// drawn here whatever arrows the style would draw.
class GridHeader : public QHeaderView
{
public:
    explicit GridHeader(DBGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        // Not clickable: the view would select whole columns on a press.
        setSectionsClickable(false);
        // No bold title for the current column.
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Right-aligned in the section and centred upright. For example, a section at x 100..199 with
    // height 20 gives a left edge of 199-4-9+1 = 187, so the mark covers x 187..195 and y 7..11.
    static QRect markRect(const QRect &section)
    {
        return QRect(section.right() - markMargin - markWidth + 1,
                     section.top() + (section.height() - markHeight) / 2, markWidth, markHeight);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The base class runs first, so a press on a grip still starts its resize, and every press
        // resets m_pressed.
        QHeaderView::mousePressEvent(event);
        m_pressed = -1;
        if (event->button() != Qt::LeftButton)
            return;
        const int x = int(event->position().x());
        const int section = logicalIndexAt(x);
        if (section < 0)
            return;
        // Only interactive sections have grips; a press within the grip margin at either end is a
        // resize, not a title click.
        if (sectionResizeMode(section) == Interactive) {
            // The same margins the header uses to start a resize.
            const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
            const int start = sectionViewportPosition(section);
            if (x < start + grip || x > start + sectionSize(section) - grip)
                return;
        }
        m_pressed = section;
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QHeaderView::mouseReleaseEvent(event);
        // Read and reset together, so one press counts for at most one release.
        const int pressed = std::exchange(m_pressed, -1);
        // Reported only when the release falls on the section of the press, so dragging off the
        // title drops the click.
        if (event->button() == Qt::LeftButton && pressed >= 0 &&
            logicalIndexAt(int(event->position().x())) == pressed)
            m_grid->titleClicked(pressed);
    }

    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // The style's sort arrow is switched off, and paintSection draws the grid's own mark.
        option->sortIndicator = QStyleOptionHeader::None;
        if (const GridColumn *column = m_grid->columnSettings(logicalIndex)) {
            option->textAlignment = column->titleAlignment;
            // An invalid titleColor keeps the palette's colours.
            if (column->titleColor.isValid()) {
                option->palette.setColor(QPalette::ButtonText, column->titleColor);
                option->palette.setColor(QPalette::WindowText, column->titleColor);
            }
        }
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        const GridColumn *column = m_grid->columnSettings(logicalIndex);
        // titleFont is optional; the painter is restored before the mark is drawn.
        if (column && column->titleFont)
            painter->setFont(*column->titleFont);
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();

        // The grid is asked at every paint, so its hook decides the mark each time the header
        // repaints.
        const SortMark mark = m_grid->titleMark(logicalIndex);
        if (mark == SortMark::None)
            return;
        const QRect r = markRect(rect);
        // Down puts the tip at the bottom centre and Up at the top centre.
        const QPolygon triangle =
            mark == SortMark::Down
                ? QPolygon({r.topLeft(), r.topRight(), QPoint(r.center().x(), r.bottom())})
                : QPolygon({r.bottomLeft(), r.bottomRight(), QPoint(r.center().x(), r.top())});
        painter->save();
        // Antialiasing is off to keep the small triangle's edges sharp.
        painter->setRenderHint(QPainter::Antialiasing, false);
        // The mark takes the header's palette colour, not the column's titleColor.
        const QColor color = palette().color(QPalette::ButtonText);
        painter->setPen(color);
        painter->setBrush(color);
        painter->drawPolygon(triangle);
        painter->restore();
    }

private:
    DBGrid *m_grid;
    int m_pressed = -1;
};

// Cells: the current cell (or row) highlighted as the class library's grid does, the grid
// lines of the options, then the window's draw hook; a line editor bound to the field.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Options are read at every paint, so a change shows at the next repaint.
        const GridOptions options = m_grid->options();
        const QModelIndex current = m_grid->currentIndex();
        const bool currentRow = current.isValid() && index.row() == current.row();
        const bool currentCell = currentRow && index.column() == current.column();
        QWidget *focus = QApplication::focusWidget();
        // The focus counts as the grid's when the grid or a widget inside its viewport, such as
        // the in-place editor, holds it.
        const bool focused = focus && (focus == m_grid || m_grid->viewport()->isAncestorOf(focus));
        // With RowSelect the whole current row is highlighted, and otherwise only the current
        // cell.
        const bool isCurrent = options.testFlag(GridOption::RowSelect) ? currentRow : currentCell;

        QStyleOptionViewItem opt(option);
        // The current cell or row is drawn selected while the grid has focus, or always with
        // AlwaysShowSelection, on top of any multi-select selection.
        const bool selected = option.state.testFlag(QStyle::State_Selected) ||
                              (isCurrent && (focused || options & GridOption::AlwaysShowSelection));
        opt.state.setFlag(QStyle::State_Selected, selected);
        // The focus frame appears only on a focused current cell, and never with RowSelect.
        opt.state.setFlag(QStyle::State_HasFocus,
                          currentCell && focused && !options.testFlag(GridOption::RowSelect));
        QStyledItemDelegate::paint(painter, opt, index);

        painter->save();
        // Grid lines are drawn here, since the constructor turns the view's own grid off.
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        // Lines go only on each cell's right and bottom edges, so neighbouring cells don't draw
        // them twice.
        if (options & GridOption::ColumnLines)
            painter->drawLine(r.topRight(), r.bottomRight());
        if (options & GridOption::RowLines)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();

        if (!m_grid->onDrawColumnCell)
            return;
        GridCell cell;
        cell.painter = painter;
        cell.rect = r;
        cell.row = index.row();
        cell.column = index.column();
        // The hook gets the value from cellValue, not the shown text, and field is null for a
        // column without one.
        cell.field = m_grid->columnField(index.column());
        cell.value = m_grid->cellValue(index.row(), index.column());
        cell.selected = selected;
        cell.focused = currentCell && focused;
        // Saved and restored around the hook, so nothing the hook sets on the painter carries over
        // to the next cell.
        painter->save();
        guard([&] { m_grid->onDrawColumnCell(cell); });
        painter->restore();
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const GridColumn *column = m_grid->columnSettings(index.column());
        // An alignment of 0 means none set, and the model's alignment stays.
        if (column && column->alignment)
            option->displayAlignment = column->alignment;
        // shownText turns the model's text into what is shown; setEditorData applies the same
        // conversion.
        if (column && column->shownText)
            option->text = column->shownText(option->text);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (Field *field = m_grid->columnField(index.column())) {
            const GridColumn *column = m_grid->columnSettings(index.column());
            // Only string fields with a declared size are limited in length.
            const bool sized = field->dataType() == FieldType::String && field->size() > 0;
            // A column that converts what is typed is measured after the conversion.
            const bool converted = sized && column && column->storedText;
            // A plain maximum length applies only where the typed text is stored as typed. A
            // converted column is checked by the validator after storedText, since its stored
            // length can differ from the typed one.
            if (sized && !converted)
                edit->setMaxLength(field->size());
            // A validator is set for sized strings and for any field that lists its valid
            // characters.
            if (sized || !field->validChars().isEmpty())
                edit->setValidator(
                    new FieldTextValidator(*field, converted ? column->storedText : nullptr, edit));
        }
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        Field *field = m_grid->columnField(index.column());
        // The editor starts from the field's text, as a bound edit does.
        QString text = field && m_grid->dataModel()->currentRow() == index.row()
                           ? field->text()
                           : index.data(Qt::EditRole).toString();
        // The same shownText conversion as on display.
        if (const GridColumn *column = m_grid->columnSettings(index.column());
            column && column->shownText)
            text = column->shownText(text);
        edit->setText(text);
        // Reset so that setModelData writes nothing unless the user types.
        edit->setModified(false);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // An unchanged cell leaves the row in browse state. The value is written here rather
        // than through the model so that a refused edit or value shows its error.
        Q_UNUSED(model);
        auto *edit = static_cast<QLineEdit *>(editor);
        // A read-only or unbound column is skipped without a word.
        if (!edit->isModified() || !m_grid->cellWritable(index.column()))
            return;
        // Taken first: moving to the row and entering edit state refresh it, and with it this
        // editor.
        const QString text = edit->text();
        // The move and the write run inside guard, so a refused post or a bad value shows its
        // error instead of leaving the view. When the move fails, nothing is written.
        guard([&] {
            if (m_grid->moveTo(index.row()))
                m_grid->writeCell(index.column(), text);
        });
    }

private:
    DBGrid *m_grid;
};

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    // Set before anything else touches horizontalHeader.
    setHorizontalHeader(new GridHeader(this));
    // Mark columns are a few pixels wide.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    // The row height is the font's height plus 4 pixels, and it stays fixed.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The delegate draws its own grid lines.
    setShowGrid(false);
    setWordWrap(false);
    // Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    setSelectionBehavior(SelectRows);
    setItemDelegate(new GridDelegate(this));
    // Applied now, so the header and the edit triggers match the options even before there is a
    // source.
    applyOptions();
}

DBGrid::~DBGrid() = default;

ClientDataSet *DBGrid::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DBGrid::setDataSource(data::DataSource *source)
{
    // The old editor is closed and the bookmarks dropped, since both belong to the old source.
    closeActiveEditor();
    m_selected.clear();
    // QTableView::setModel makes a new selection model and leaves the old one to the caller, so
    // the old model and selection model are deleted only after the switch.
    data::DataSetTableModel *oldModel = m_model;
    QItemSelectionModel *oldSelection = selectionModel();
    // Drops every connection from the old source to this grid.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_model = source ? new data::DataSetTableModel(source, this) : nullptr;
    // Raised around setModel, so the current-index change that setModel causes doesn't move the
    // data set.
    ++m_following;
    setModel(m_model);
    --m_following;
    delete oldSelection;
    delete oldModel;
    if (!m_model)
        return;

    // During a model reset the grid counts as following, so the reset's selection and current
    // changes leave m_selected and the data set alone. Afterwards restoreSelection rebuilds the
    // view's selection from the bookmarks.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ++m_following; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        restoreSelection();
        --m_following;
    });
    connect(m_model, &data::DataSetTableModel::currentRowChanged, this, &DBGrid::followCursor);
    // Bookmarks belong to one data set.
    connect(source, &data::DataSource::dataSetReplaced, this, &DBGrid::clearSelectedRows);
    // The model keeps a plain pointer to its source: a source that goes takes the model along.
    connect(source, &QObject::destroyed, this, [this] { setDataSource(nullptr); });
    // Connected after setModel, so that selectionModel() is the new one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DBGrid::onSelectionChanged);
    // The column settings, options and current row are applied to the new model.
    applyColumns();
    applyOptions();
    followCursor(m_model->currentRow());
}

// --- Columns ---

void DBGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    applyColumns();
}

void DBGrid::applyColumns()
{
    // Without a model the settings are only kept; setDataSource applies them later.
    if (!m_model)
        return;
    QStringList names;
    for (const GridColumn &column : m_columns)
        names << column.fieldName;
    // Column i of the grid is the field named m_columns[i].fieldName, and an empty title keeps the
    // model's.
    m_model->setColumns(names);
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i].title.isEmpty())
            m_model->setColumnTitle(i, m_columns[i].title);
    // Goes by the model's column count, which may differ from m_columns. Columns past the list,
    // and settings with a negative width, get the default width.
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn *column = columnSettings(i);
        setColumnWidth(i, column && column->width >= 0 ? column->width : defaultColumnWidth(i));
    }
}

int DBGrid::columnCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

Field *DBGrid::columnField(int column) const
{
    return m_model ? m_model->columnField(column) : nullptr;
}

const GridColumn *DBGrid::columnSettings(int column) const
{
    // Null for any column past the configured list, which callers treat as a column without
    // settings.
    return column >= 0 && column < m_columns.size() ? &m_columns[column] : nullptr;
}

int DBGrid::defaultColumnWidth(int column) const
{
    const Field *field = columnField(column);
    const QFontMetrics metrics = fontMetrics();
    // Characters times the average character width, plus 4; for example, a Date field at 7 pixels
    // a character gives 74. With titles shown, the width grows to fit the title.
    int width = (field ? defaultDisplayChars(field) : 10) * metrics.averageCharWidth() + 4;
    if (m_options & GridOption::Titles && m_model) {
        const QString title = m_model->headerData(column, Qt::Horizontal).toString();
        width = std::max(width, metrics.horizontalAdvance(title) + 4);
    }
    return width;
}

void DBGrid::stretchLastColumn(int reserve)
{
    const int last = columnCount() - 1;
    if (last < 0)
        return;
    // The last column gets what is left after reserve and the other columns. For example, a width
    // of 500, a reserve of 20 and other columns of 200 and 150 give the last one 130.
    int width = this->width() - reserve;
    for (int i = 0; i < last; ++i)
        width -= columnWidth(i);
    // A grid narrower than its other columns keeps a sliver of the last one.
    setColumnWidth(last, std::max(width, MinimumStretchedWidth));
}

// --- Options ---

bool DBGrid::editingAllowed() const
{
    // Editing needs the Editing option, no RowSelect and a grid that isn't read-only.
    // applyOptions, edit and cellWritable all ask this.
    return m_options.testFlag(GridOption::Editing) && !m_options.testFlag(GridOption::RowSelect) &&
           !m_readOnly;
}

void DBGrid::setOptions(GridOptions options)
{
    m_options = options;
    applyOptions();
}

void DBGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    applyOptions();
}

void DBGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    // Turning multi-select off drops the bookmarked rows as well.
    if (!on)
        clearSelectedRows();
    applyOptions();
}

void DBGrid::applyOptions()
{
    horizontalHeader()->setVisible(m_options.testFlag(GridOption::Titles));
    // The header's click test in GridHeader follows the same resize mode.
    horizontalHeader()->setSectionResizeMode(m_options.testFlag(GridOption::ColumnResize)
                                                 ? QHeaderView::Interactive
                                                 : QHeaderView::Fixed);
    // Without multi-select the view keeps no selection, and the delegate highlights the current
    // cell instead.
    setSelectionMode(m_multiSelect ? ExtendedSelection : NoSelection);
    const bool editing = editingAllowed();
    // With editing allowed, typing, the edit key, a double-click or a click on a selected cell
    // opens the editor.
    setEditTriggers(
        editing ? EditTriggers(AnyKeyPressed | EditKeyPressed | DoubleClicked | SelectedClicked)
                : NoEditTriggers);
    if (m_model)
        m_model->setReadOnly(!editing);
    // An editor already open is discarded when editing is switched off.
    if (!editing)
        closeActiveEditor();
    viewport()->update();
}

void DBGrid::closeActiveEditor()
{
    // Nothing happens unless an editor is open. RevertModelCache closes it without writing its
    // text.
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool DBGrid::cellWritable(int column) const
{
    return dataSet() && columnField(column) && editingAllowed();
}

void DBGrid::writeCell(int column, const QString &typed)
{
    // storedText converts the typed text before it is stored. The data set then enters edit state
    // and the field takes the text, which may throw.
    QString text = typed;
    if (const GridColumn *settings = columnSettings(column); settings && settings->storedText)
        text = settings->storedText(typed);
    dataSet()->edit();
    columnField(column)->setAsString(text);
}

void DBGrid::commitEditor()
{
    // Writes an open editor's text at once instead of waiting for the view, and does nothing when
    // no editor is open.
    if (state() != EditingState)
        return;
    const QModelIndex index = currentIndex();
    auto *edit = qobject_cast<QLineEdit *>(indexWidget(index));
    if (!edit)
        return;
    // The editor stands on the current row: moving off its cell closes it.
    if (edit->isModified() && cellWritable(index.column())) {
        const QString text = edit->text();
        try {
            writeCell(index.column(), text);
        } catch (...) {
            // Entering edit state refreshed the editor: the text goes back for the user to mend.
            edit->setText(text);
            edit->setModified(true);
            // The error goes on to the caller with the text restored and the editor still open.
            throw;
        }
    }
    // NoHint closes the editor without moving to another cell.
    closeEditor(edit, QAbstractItemDelegate::NoHint);
}

// Commits the open editor of every grid in the window, in findChildren order; an exception from
// one grid stops the rest.
void commitCellEditors(const QWidget *window)
{
    for (DBGrid *grid : window->findChildren<DBGrid *>())
        grid->commitEditor();
}

bool DBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Opens from code (NoEditTriggers) and on a change of current cell pass even with editing off;
    // every other trigger needs editingAllowed.
    if (trigger != NoEditTriggers && trigger != CurrentChanged && !editingAllowed())
        return false;
    // A column marked readOnly never opens an editor, whatever the trigger.
    if (const GridColumn *column = columnSettings(index.column()); column && column->readOnly)
        return false;
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The window's key hook sees the editor's keys first, as it sees the grid's: installed
    // after the delegate's filter, so it runs before it.
    if (QWidget *editor = indexWidget(index))
        editor->installEventFilter(this);
    return true;
}

// --- Current row ---

void DBGrid::followCursor(int row)
{
    if (!m_model)
        return;
    // Keeps currentChanged from turning this move back into a move of the data set.
    ++m_following;
    // Stays in the last column the user was in, clamped to the columns there are; for example,
    // m_column 7 with 5 columns gives column 4.
    const int column = std::clamp(m_column, 0, std::max(columnCount() - 1, 0));
    // A negative row, as for an empty or closed data set, clears the current index.
    const QModelIndex target = row >= 0 ? m_model->index(row, column) : QModelIndex();
    if (target != currentIndex()) {
        // NoUpdate moves only the current index and leaves the selection of bookmarked rows as it
        // is.
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        if (target.isValid())
            scrollTo(target);
    }
    --m_following;
    viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update();
    // Kept even while following, so the next followCursor stays in this column.
    if (current.isValid())
        m_column = current.column();
    // Moves the grid makes itself, and any move before a model exists, stop here.
    if (m_following || !m_model)
        return;
    if (current.isValid())
        moveTo(current.row());
    // onColEnter runs only for a change of column.
    if (current.column() != previous.column() && onColEnter)
        guard([&] { onColEnter(); });
}

bool DBGrid::moveTo(int row)
{
    // With no model, or already on the row, there is nothing to do, and that counts as success.
    if (!m_model || row == m_model->currentRow())
        return true;
    // A pending edit is settled first, so that a refused post shows its error and the grid
    // stays on the row being edited.
    ClientDataSet *ds = dataSet();
    // checkBrowseMode settles any pending edit or fails. On failure the view snaps back to the
    // data set's row and the caller gets false.
    if (ds && ds->active() && !guard([ds] { ds->checkBrowseMode(); })) {
        followCursor(m_model->currentRow());
        return false;
    }
    m_model->setCurrentRow(row);
    // True only if the data set really reached the row, since it may stop elsewhere.
    return m_model->currentRow() == row;
}

QVariant DBGrid::cellValue(int row, int column) const
{
    ClientDataSet *ds = dataSet();
    Field *field = columnField(column);
    if (!ds || !field || !ds->active() || row < 0)
        return {};
    // The current row in edit or insert state shows the field's pending value instead of the
    // stored record.
    if (ds->state() != DataSetState::Browse && row == m_model->currentRow())
        return field->value();
    // A row past recordCount, such as one being inserted, is empty unless it is the current row.
    return row < ds->recordCount() ? ds->valueAt(row, field->index()) : QVariant();
}

// --- Selected rows ---

Bookmark DBGrid::rowBookmark(int row) const
{
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active() || row < 0 || row >= ds->recordCount())
        return {}; // also the pending new row: it has no identity yet
    return ds->bookmarkAt(row);
}

bool DBGrid::isRowSelected(const Bookmark &bookmark) const
{
    return m_selected.contains(bookmark);
}

void DBGrid::setRowSelected(const Bookmark &bookmark, bool on)
{
    // Null bookmarks and single-select mode are ignored, and adding a bookmark twice keeps one
    // entry.
    if (bookmark.isNull() || !m_multiSelect)
        return;
    if (on && !m_selected.contains(bookmark))
        m_selected.append(bookmark);
    else if (!on)
        m_selected.removeAll(bookmark);
    restoreSelection();
}

void DBGrid::clearSelectedRows()
{
    m_selected.clear();
    restoreSelection();
}

void DBGrid::refreshSelectedRows()
{
    // The open editor is written and the pending edit posted first; either may throw and leave the
    // list unchanged.
    commitEditor();
    ClientDataSet *ds = dataSet();
    if (ds && ds->active())
        ds->checkBrowseMode();
    // Bookmarks no longer valid in the data set are dropped, and with no active data set the list
    // empties.
    m_selected.removeIf(
        [ds](const Bookmark &b) { return !ds || !ds->active() || !ds->bookmarkValid(b); });
    restoreSelection();
}

// The view's selection shows the listed rows that are in the view now.
void DBGrid::restoreSelection()
{
    if (!m_model || !selectionModel())
        return;
    // Rows are matched to bookmarks by id alone.
    QSet<quint64> ids;
    for (const Bookmark &b : m_selected)
        ids.insert(b.id);
    QItemSelection selection;
    const int rows = m_model->rowCount();
    const int lastColumn = m_model->columnCount() - 1;
    // Runs of selected rows merge into one range. For example, rows 2, 3, 4 and 7 give two ranges,
    // 2..4 and 7..7, each spanning all columns.
    for (int row = 0; row < rows && !ids.isEmpty() && lastColumn >= 0; ++row) {
        if (!ids.contains(rowBookmark(row).id))
            continue;
        int end = row;
        while (end + 1 < rows && ids.contains(rowBookmark(end + 1).id))
            ++end;
        selection.select(m_model->index(row, 0), m_model->index(end, lastColumn));
        row = end;
    }
    // Raised so that onSelectionChanged leaves m_selected alone while it is mirrored into the
    // view.
    ++m_following;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    --m_following;
    viewport()->update();
}

void DBGrid::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_following)
        return;
    // A deselected row leaves the list only if no cell of it is still selected.
    for (const QItemSelectionRange &range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (!selectionModel()->rowIntersectsSelection(row))
                m_selected.removeAll(rowBookmark(row));
    // Newly selected rows join the list once each, and rows without a bookmark, such as the
    // pending new row, are skipped.
    for (const QItemSelectionRange &range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (const Bookmark b = rowBookmark(row); !b.isNull() && !m_selected.contains(b))
                m_selected.append(b);
}

QItemSelectionModel::SelectionFlags DBGrid::selectionCommand(const QModelIndex &index,
                                                             const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    // A plain click clears the whole list, rows outside the view included.
    if (flags.testFlag(QItemSelectionModel::Clear) && !m_following)
        const_cast<DBGrid *>(this)->m_selected.clear();
    return flags;
}

// --- Titles ---

SortMark DBGrid::titleMark(int column) const
{
    SortMark mark = SortMark::None;
    // With no hook, or a hook that throws, there is no mark.
    if (onGetBtnParams)
        guard([&] { mark = onGetBtnParams(columnField(column)); });
    return mark;
}

QRect DBGrid::sortMarkRect(int column) const
{
    const QHeaderView *header = horizontalHeader();
    // The rectangle GridHeader paints the mark in, in the header viewport's coordinates.
    return GridHeader::markRect(QRect(header->sectionViewportPosition(column), 0,
                                      header->sectionSize(column), header->height()));
}

void DBGrid::titleClicked(int column)
{
    // Clicks reach the hook only with title buttons on, and the header repaints either way so that
    // a changed mark shows.
    if (m_titleButtons && onTitleBtnClick)
        guard([&] { onTitleBtnClick(column, columnField(column)); });
    horizontalHeader()->viewport()->update();
}

// --- Keys, mouse, focus ---

bool DBGrid::runKeyHook(QKeyEvent *event)
{
    if (!onKeyDown)
        return false;
    // The hook may change key. Setting it to 0 eats the event, and so does a hook that throws;
    // otherwise the event goes on unchanged.
    int key = event->key();
    const bool ran = guard([&] { onKeyDown(key, event->modifiers()); });
    if (ran && key != 0)
        return false;
    event->accept();
    return true;
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // A key the editor left unhandled comes up here; the hook has seen it already.
    if (event != std::exchange(m_hookedEditorKey, nullptr) && runKeyHook(event))
        return;
    ClientDataSet *ds = dataSet();
    const bool active = ds && ds->active();
    const bool pending = active && ds->editing();
    // Escape cancels a pending edit or insert; without one it goes to the view.
    if (event->key() == Qt::Key_Escape && pending) {
        guard([&] { ds->cancel(); });
        event->accept();
        return;
    }
    // Insert with no modifier adds a row while both Inserting and editing are allowed.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && active &&
        m_options.testFlag(GridOption::Inserting) && editingAllowed()) {
        guard([&] { ds->insert(); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Whatever the editor receives next (the key's release, its hiding) ends that key's way up.
    if (event != m_hookedEditorKey)
        m_hookedEditorKey = nullptr;
    // The focus already names the widget that takes it over from the editor.
    if (event->type() == QEvent::FocusOut && watched->isWidgetType() &&
        viewport()->isAncestorOf(static_cast<QWidget *>(watched)))
        m_editorHandsFocusBack = QApplication::focusWidget() == this;
    // A key sent to the current cell's editor meets the hook before the editor, and an eaten key
    // stops here. Any other key is remembered, so that keyPressEvent skips the hook if the key
    // comes up to the grid.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        indexWidget(currentIndex()) == watched) {
        if (runKeyHook(static_cast<QKeyEvent *>(event)))
            return true;
        m_hookedEditorKey = event;
    }
    return QTableView::eventFilter(watched, event);
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    // A plain click makes the clicked row the only selected one, also on a selected row.
    const QModelIndex index = indexAt(event->position().toPoint());
    // A plain left click in multi-select makes the list the clicked row alone, or empty for a row
    // without a bookmark.
    if (m_multiSelect && event->button() == Qt::LeftButton && index.isValid() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        m_selected.clear();
        if (const Bookmark b = rowBookmark(index.row()); !b.isNull())
            m_selected.append(b);
        restoreSelection();
    }
}

void DBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // onCellClick fires only when the clicked row is the current one after the press, so a move
    // that moveTo refused also stops the hook.
    if (event->button() == Qt::LeftButton && index.isValid() && onCellClick && m_model &&
        m_model->currentRow() == index.row())
        guard([&] { onCellClick(index.column(), columnField(index.column())); });
}

void DBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // The in-place editor handing the focus back is no entry into the grid.
    if (std::exchange(m_editorHandsFocusBack, false) || !onEnter)
        return;
    // The hook runs inside guard, so a throw from it doesn't leave the focus event.
    guard([this] { onEnter(); });
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
    // Acts only with CancelOnExit, and not when the window loses activation or a popup takes the
    // focus.
    if (!m_options.testFlag(GridOption::CancelOnExit) ||
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (QWidget *focus = QApplication::focusWidget(); focus && viewport()->isAncestorOf(focus))
        return; // into the in-place editor
    ClientDataSet *ds = dataSet();
    // A row inserted and left untouched is cancelled, so leaving the grid doesn't keep an empty
    // new record.
    if (ds && ds->active() && ds->state() == DataSetState::Insert && !ds->modified())
        guard([&] { ds->cancel(); });
}

} // namespace platform::ui
