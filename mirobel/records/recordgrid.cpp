/*
 * Implements the shared grid helpers of the record windows. Sort marks and title clicks go through
 * findColumn, which matches a field's component name against the SortColumn list; sortByTitle
 * flips the index name kept in the caller's setting and applies it to the table. The key hooks
 * consume Ctrl+Delete and the new-record key by zeroing the key before running a command. The
 * delete path gathers rows with commandRows, walks them with forEachRow while the table's controls
 * are disabled, and posts a row left in edit. keepLastColumnStretched attaches an event filter
 * owned by the grid.
 */
#include "mirobel/records/recordgrid.h"

#include "mirobel/main.h"
#include "platform/data/clientdataset.h"
#include "platform/data/field.h"
#include "platform/ui/messagebox.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>

namespace mirobel::records {

using platform::ui::DBGrid;
using platform::ui::GridOption;
using platform::ui::GridOptions;
using platform::ui::SortMark;

namespace {

// A null field, as for a column without one, matches nothing; with duplicate entries the first
// wins.
const SortColumn *findColumn(std::span<const SortColumn> columns,
                             const platform::data::Field *field)
{
    if (!field)
        return nullptr;
    const QString name = field->name();
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const SortColumn &c) {
        return name == QLatin1String(c.field);
    });
    return found == columns.end() ? nullptr : &*found;
}

bool isCtrlDelete(int key, Qt::KeyboardModifiers shift)
{
    return key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier);
}

void runIfEnabled(const QWidget *button, const GridCommand &command)
{
    // A disabled button only skips the command: the callers have already zeroed the key, so the
    // grid does not act on it either.
    if (button->isEnabled())
        runCommand(command);
}

// Restretches the grid's last column whenever the grid's width changes.
class LastColumnStretch : public QObject
{
public:
    LastColumnStretch(DBGrid *grid, int constant)
        : QObject(grid), m_grid(grid), m_constant(constant)
    {
        grid->installEventFilter(this);
        stretch();
    }

    void stretch() { m_grid->stretchLastColumn(MainForm->ScrollBarWidth + m_constant); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid && event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            // Height-only resizes are ignored, and returning false lets the grid handle the resize
            // itself.
            if (resize->size().width() != resize->oldSize().width())
                stretch();
        }
        return false;
    }

private:
    DBGrid *m_grid;
    int m_constant;
};

} // namespace

SortMark sortMark(std::span<const SortColumn> columns, const platform::data::Field *field,
                  const QString &setting)
{
    const SortColumn *column = findColumn(columns, field);
    if (!column || !column->marked)
        return SortMark::None;
    // The ascending index maps to Down and the descending one to Up; with the example column,
    // "INDEX_SUBJECTDESC" gives Up.
    if (setting == QLatin1String(column->ascending))
        return SortMark::Down;
    if (setting == QLatin1String(column->descending))
        return SortMark::Up;
    return SortMark::None;
}

void sortByTitle(std::span<const SortColumn> columns, const platform::data::Field *field,
                 QString &setting, platform::data::ClientDataSet *table, OtherTitle other)
{
    // For example, the setting "INDEX_SUBJECT" becomes "INDEX_SUBJECTDESC", and another click
    // turns it back; an unmatched field with Reapply leaves the setting as it is and only applies
    // it again.
    if (const SortColumn *column = findColumn(columns, field)) {
        setting = setting == QLatin1String(column->ascending) ? QLatin1String(column->descending)
                                                              : QLatin1String(column->ascending);
    } else if (other == OtherTitle::Ignore) {
        return;
    }
    table->setIndexName(setting);
}

void setUpRecordGrid(DBGrid *grid, const char *name, platform::data::DataSource *source,
                     const QList<platform::ui::GridColumn> &columns, GridOptions options,
                     bool readOnly)
{
    grid->setObjectName(QLatin1String(name));
    grid->setOptions(options);
    grid->setReadOnly(readOnly);
    grid->setMultiSelect(true);
    grid->setTitleButtons(true);
    grid->setDataSource(source);
    grid->setColumns(columns);
}

QList<platform::data::Bookmark> commandRows(DBGrid *grid)
{
    grid->refreshSelectedRows();
    platform::data::ClientDataSet *table = grid->dataSet();
    // Emptiness is tested after the refresh, since dropping an untouched new row can leave the
    // table empty.
    if (!table || table->isEmpty())
        return {};
    if (grid->selectedRowCount() >= 2)
        return grid->selectedRows();
    return {table->bookmark()};
}

GridOptions listOptions()
{
    return GridOptions(GridOption::Titles) | GridOption::ColumnLines | GridOption::RowLines |
           GridOption::RowSelect | GridOption::AlwaysShowSelection | GridOption::CancelOnExit;
}

void keepLastColumnStretched(DBGrid *grid, int constant)
{
    // The filter is parented to the grid and freed with it, so the pointer is not kept.
    new LastColumnStretch(grid, constant);
}

void listGridKeys(int &key, Qt::KeyboardModifiers shift, const QWidget *deleteButton,
                  const GridCommand &deleteCommand, const GridCommand &newCommand)
{
    if (isCtrlDelete(key, shift)) {
        key = 0;
        runIfEnabled(deleteButton, deleteCommand);
    } else if (newCommand && key == Qt::Key_Insert && shift.testFlag(Qt::ControlModifier)) {
        key = 0;
        runCommand(newCommand);
    }
}

void editableGridKeys(DBGrid *grid, int &key, Qt::KeyboardModifiers shift,
                      const QWidget *deleteButton, const GridCommand &deleteCommand,
                      const GridCommand &newCommand)
{
    // Turning read-only closes the cell editor without its text: it goes into the row first,
    // as the command would take it.
    auto readOnly = [grid] {
        grid->commitEditor();
        grid->setReadOnly(true);
    };
    if (isCtrlDelete(key, shift)) {
        key = 0;
        readOnly();
        runIfEnabled(deleteButton, deleteCommand);
    } else if (newCommand && key == Qt::Key_Insert && shift.testFlag(Qt::ShiftModifier) &&
               !shift.testFlag(Qt::ControlModifier)) {
        key = 0;
        readOnly();
        runCommand(newCommand);
    } else {
        // Every other key, Shift+Insert with no new command included, makes the grid editable
        // again.
        grid->setReadOnly(false);
    }
}

void actOnSelectedRows(DBGrid *grid, platform::data::ClientDataSet *table,
                       const std::function<void()> &act)
{
    const QList<platform::data::Bookmark> rows = commandRows(grid);
    if (rows.isEmpty())
        return; // the pending new row was dropped, and nothing is left to act on
    table->disableControls();
    // The guard re-enables the controls even if act throws, so the grid is not left frozen.
    const auto enable = qScopeGuard([table] { table->enableControls(); });
    forEachRow(table, rows, act);
}

bool deleteSelectedRows(DBGrid *grid, platform::data::ClientDataSet *table, const QString &question)
{
    if (table->isEmpty())
        return false;
    // Any answer but Yes deletes nothing and returns false.
    if (platform::ui::messageBox(question, QStringLiteral("Mirobel"),
                                 platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) !=
        platform::ui::IDYES)
        return false;
    actOnSelectedRows(grid, table, [table] { table->remove(); });
    if (table->editing())
        table->post();
    return true;
}

} // namespace mirobel::records
