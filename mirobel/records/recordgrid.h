#pragma once

// The grids of the record windows: their set-up on a table, sorting by a click on a column
// title with the index name kept in a setting of the main window, the title's sort mark, the
// Ctrl+Delete test of the grid keys, and the last column that fills the grid's width.

#include "mirobel/commands.h"
#include "platform/data/datasource.h"
#include "platform/ui/dbgrid.h"

#include <QList>
#include <QString>

#include <functional>
#include <span>

namespace platform::data {
class ClientDataSet;
class DataSource;
class Field;
} // namespace platform::data

namespace mirobel::records {

// A sortable column: its field, by the field component's name (the table's component name
// followed by the field name), and its pair of indexes.
struct SortColumn
{
    const char *field;      // "NotesTableSUBJECT"
    const char *ascending;  // "INDEX_SUBJECT"
    const char *descending; // "INDEX_SUBJECTDESC"
    // Whether the column's title shows the sort mark.
    bool marked = true;
};

// What a click on a title whose field has no sortable column does.
enum class OtherTitle
{
    Reapply, // the setting is applied to the table again
    Ignore,
};

// The mark of a title: down when the setting names the column's ascending index, up when it
// names its descending one; none for any other setting (an empty one too), for a column that
// is not sortable or not marked, and for a column without a field. Exact comparisons.
platform::ui::SortMark sortMark(std::span<const SortColumn> columns,
                                const platform::data::Field *field, const QString &setting);

// A click on a title: for a sortable column the setting becomes its descending index when it
// names the ascending one, else the ascending one (so an empty or unknown setting sorts
// ascending first); then the setting is applied to the table as its index.
void sortByTitle(std::span<const SortColumn> columns, const platform::data::Field *field,
                 QString &setting, platform::data::ClientDataSet *table,
                 OtherTitle other = OtherTitle::Reapply);

// Binds the grid to its data source with its columns and options; titles act as buttons.
void setUpRecordGrid(platform::ui::DBGrid *grid, const char *name,
                     platform::data::DataSource *source,
                     const QList<platform::ui::GridColumn> &columns,
                     platform::ui::GridOptions options, bool readOnly);

// Binds a window's grid handlers: the sort mark of a title, the click on a title and the key
// hook.
template <typename Form>
void bindGridHandlers(platform::ui::DBGrid *grid, Form *form,
                      platform::ui::SortMark (Form::*getBtnParams)(platform::data::Field *),
                      void (Form::*titleBtnClick)(int, platform::data::Field *),
                      void (Form::*keyDown)(int &, Qt::KeyboardModifiers))
{
    grid->onGetBtnParams = [form, getBtnParams](platform::data::Field *field) {
        return (form->*getBtnParams)(field);
    };
    grid->onTitleBtnClick = [form, titleBtnClick](int column, platform::data::Field *field) {
        (form->*titleBtnClick)(column, field);
    };
    grid->onKeyDown = [form, keyDown](int &key, Qt::KeyboardModifiers shift) {
        (form->*keyDown)(key, shift);
    };
}

// The rows a record command works on: the grid's selected rows when two or more are selected,
// else the current row. Refreshing the selection settles a pending edit first (a changed row is
// posted, an untouched new one dropped); a list left without rows gives none.
QList<platform::data::Bookmark> commandRows(platform::ui::DBGrid *grid);

// Runs `work` on each of the rows with the table's cursor on it; a row gone meanwhile (another
// row's work took it) is skipped. Moving to the next row posts the change made to the one
// before.
template <typename Work>
void forEachRow(platform::data::ClientDataSet *table, const QList<platform::data::Bookmark> &rows,
                Work &&work)
{
    for (const platform::data::Bookmark &row : rows) {
        if (!table->bookmarkValid(row))
            continue;
        table->gotoBookmark(row);
        work();
    }
}

// The design options of the record windows' lists: titles, lines, whole rows, the selection
// always shown, an untouched new row dropped on leaving.
platform::ui::GridOptions listOptions();

// Keeps the last column filling the grid beside a vertical scroll bar: its width is the
// grid's width less the other columns, the main window's ScrollBarWidth and `constant`
// (never less than the grid's small minimum). Applied now and whenever the grid's width
// changes (a splitter moved, the window resized).
void keepLastColumnStretched(platform::ui::DBGrid *grid, int constant);

// A command of the window, run by a key of its grid (through runCommand()).
using GridCommand = CommandHandler;

// The keys of a read-only list (Contacts, Notes, Calls), before the grid acts on them:
// Ctrl+Delete runs the delete command when the window's Delete button is enabled, Ctrl+Insert
// the new-record command (where the list has one); the grid sees neither key.
void listGridKeys(int &key, Qt::KeyboardModifiers shift, const QWidget *deleteButton,
                  const GridCommand &deleteCommand, const GridCommand &newCommand = {});

// The keys of an editable list (Calendar, Mail), whose own insert and delete keys are kept off
// by making it read-only for them (the open cell editor committed first): Ctrl+Delete makes
// the grid read-only, then runs the delete command when the Delete button is enabled;
// Shift+Insert without Ctrl makes it read-only, then runs the new-record command (while one is
// given); any other key makes the grid editable again and reaches it.
void editableGridKeys(platform::ui::DBGrid *grid, int &key, Qt::KeyboardModifiers shift,
                      const QWidget *deleteButton, const GridCommand &deleteCommand,
                      const GridCommand &newCommand);

// forEachRow over the commandRows of the grid of `table`, with the table's controls following
// once, at the end: for commands over many rows.
void actOnSelectedRows(platform::ui::DBGrid *grid, platform::data::ClientDataSet *table,
                       const std::function<void()> &act);

// Delete of a list window: nothing on an empty view; else the question (yes/no, question icon,
// "Mirobel") and, on Yes alone, the rows of actOnSelectedRows deleted, each by its identity
// taken once after the refresh, and a row left in edit posted. Returns whether it deleted.
bool deleteSelectedRows(platform::ui::DBGrid *grid, platform::data::ClientDataSet *table,
                        const QString &question);

} // namespace mirobel::records
