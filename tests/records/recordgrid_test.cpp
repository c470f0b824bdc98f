// The record windows' grids over the real main window and its tables: sorting by a click on a
// column title and the titles' sort marks (one table of cases per window), the grid keys that
// run the windows' commands, and the last column that fills the grid.
#include "mirobel/records/recordgrid.h"

#include "mirobel/ctform.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/cmoveform.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/crepform.h"
#include "mirobel/records/maform.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/tables.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/printer.h"
#include "platform/ui/spinedit.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/modalscripter.h"
#include "tests/support/pdfwords.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace mirobel;
using namespace recordstest;
using platform::data::ClientDataSet;
using platform::ui::DBGrid;
using platform::ui::SortMark;

namespace {

// Adds nothing to RecordsFixture, so each test calls start() itself before it touches a window,
// and restart(), addRows, frame, freeWindows, base and boxes come from the fixture.
class RecordGridTest : public RecordsFixture
{};

// Clicks a column title with the mouse, the column scrolled into view first.
void clickTitle(DBGrid *grid, int column)
{
    // The header is scrolled first so that the section begins in view; without it a far column,
    // such as the Contacts grid's column 11, could lie past the viewport's right edge and the
    // click would miss it.
    QHeaderView *header = grid->horizontalHeader();
    header->setOffsetToSectionPosition(column);
    // The middle of the section in viewport coordinates, taken after the scroll, so the point
    // lands inside the clicked title whatever the offset was.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The marks of all titles, one character a column: 'v' down, '^' up, '.' none.
std::string marks(const DBGrid *grid)
{
    // One character per column, so the Contacts grid's twelve columns give a twelve-character
    // string such as "..v........." for a sort on column 2.
    std::string text;
    for (int column = 0; column < grid->columnCount(); ++column) {
        const SortMark mark = grid->titleMark(column);
        // An ascending index shows Down ('v') and a descending one Up ('^'), as the case tables
        // below expect.
        text += mark == SortMark::Down ? 'v' : mark == SortMark::Up ? '^' : '.';
    }
    return text;
}

// A click on a column title, then the setting it leaves (also the table's index) and the
// marks of all titles.
struct Click
{
    // Index of the clicked column, counted from the left.
    int column;
    // Expected value of the window's sort setting after the click; the table's index name must
    // equal it too.
    const char *setting;
    // Expected marks after the click, in the form marks() returns.
    const char *marks;
};

struct SortCase
{
    // Name shown in the trace when a case fails.
    const char *grid;
    // Reads the grid only when the case runs.
    DBGrid *(*gridOf)();
    // Member of TSettings that holds this grid's sort; it is reached through MainForm, so the test
    // writes the same setting that the program keeps.
    QString TSettings::*setting;
    // The table the grid shows, whose index must follow every click.
    ClientDataSet *TMainForm::*table;
    // Setting written before any click; it may be empty or name no index.
    const char *initial;
    // Marks expected right after the setting is written, before any click.
    const char *initialMarks;
    // Clicks run in order, each starting from the state the one before it left.
    std::vector<Click> clicks;
};

// A second click on the sorted column turns ascending into descending and back; a click on another
// column sorts that column ascending. Columns that sort without a mark (to-do priority, done and
// rep, schedule notify) are still expected to change the setting.
const SortCase SortCases[] = {
    {"Notes",
     [] { return NotesForm->NotesDBGrid; },
     &TSettings::NSIndex,
     &TMainForm::NotesTable,
     "INDEX_SUBJECT",
     "v",
     {{0, "INDEX_SUBJECTDESC", "^"}, {0, "INDEX_SUBJECT", "v"}, {0, "INDEX_SUBJECTDESC", "^"}}},
    // An empty setting shows no mark; the first click sorts ascending.
    {"Notes, empty setting",
     [] { return NotesForm->NotesDBGrid; },
     &TSettings::NSIndex,
     &TMainForm::NotesTable,
     "",
     ".",
     {{0, "INDEX_SUBJECT", "v"}}},
    // A setting that names no index (a hand-edited key) is replaced by the ascending index.
    {"Notes, unknown index",
     [] { return NotesForm->NotesDBGrid; },
     &TSettings::NSIndex,
     &TMainForm::NotesTable,
     "INDEX_subject",
     ".",
     {{0, "INDEX_SUBJECT", "v"}}},
    {"Contacts",
     [] { return ContactsForm->ContactsDBGrid; },
     &TSettings::CSIndex,
     &TMainForm::ContactsTable,
     "INDEX_COMPANY",
     "..v.........",
     {{0, "INDEX_NAME", "v..........."},
      {0, "INDEX_NAMEDESC", "^..........."},
      {0, "INDEX_NAME", "v..........."},
      {2, "INDEX_COMPANY", "..v........."},
      {1, "INDEX_BIRTHDATE", ".v.........."},
      {1, "INDEX_BIRTHDATEDESC", ".^.........."},
      {7, "INDEX_PPHONE", ".......v...."},
      {11, "INDEX_URL", "...........v"}}},
    // Every to-do column sorts; only the subject shows the mark.
    {"To-do",
     [] { return CalendarForm->CalendarToDoDBGrid; },
     &TSettings::STIndex,
     &TMainForm::CalendarToDoTable,
     "INDEX_DONE",
     "....",
     {{3, "INDEX_SUBJ", "...v"},
      {3, "INDEX_SUBJDESC", "...^"},
      {1, "INDEX_PRIORITY", "...."},
      {1, "INDEX_PRIORITYDESC", "...."},
      {0, "INDEX_DONE", "...."},
      {2, "INDEX_REP", "...."},
      {3, "INDEX_SUBJ", "...v"}}},
    {"Schedule",
     [] { return CalendarForm->CalendarScheduleDBGrid; },
     &TSettings::SSIndex,
     &TMainForm::CalendarScheduleTable,
     "INDEX_TIME",
     "....v.",
     {{4, "INDEX_TIMEDESC", "....^."},
      {3, "INDEX_NOTIFY", "......"},
      {5, "INDEX_SUBJ", ".....v"},
      {5, "INDEX_SUBJDESC", ".....^"},
      {4, "INDEX_TIME", "....v."}}},
    {"Calls",
     [] { return CallsForm->CallsDBGrid; },
     &TSettings::CLIndex,
     &TMainForm::CallsTable,
     "INDEX_TIME",
     "v....",
     {{3, "INDEX_NUMBER", "...v."},
      {3, "INDEX_NUMBERDESC", "...^."},
      {1, "INDEX_LENGTH", ".v..."},
      {2, "INDEX_TYPE", "..v.."},
      {4, "INDEX_AB", "....v"},
      {0, "INDEX_TIME", "v...."}}},
    {"Mail",
     [] { return MailForm->MailDBGrid; },
     &TSettings::MIndex,
     &TMainForm::MailTable,
     "INDEX_FROM",
     "v..",
     {{1, "INDEX_TO", ".v."},
      {1, "INDEX_TODESC", ".^."},
      {0, "INDEX_FROM", "v.."},
      {2, "INDEX_SUBJECT", "..v"}}},
};

TEST_F(RecordGridTest, TitleClicksSortAndTheTitlesShowTheMarks)
{
    // One program start serves every case; each case sets its own starting value, so the cases do
    // not depend on the order they run in.
    start();
    for (const SortCase &c : SortCases) {
        SCOPED_TRACE(c.grid);
        DBGrid *grid = c.gridOf();
        // A reference, so the assignment below and the later reads work on the program's own
        // setting.
        QString &setting = MainForm->*c.setting;
        ClientDataSet *table = MainForm->*c.table;
        // Only the setting is written, with no call to the grid, and the marks checked next are
        // expected to follow it.
        setting = QLatin1String(c.initial);
        EXPECT_EQ(marks(grid), c.initialMarks);
        for (const Click &click : c.clicks) {
            SCOPED_TRACE(click.column);
            clickTitle(grid, click.column);
            EXPECT_EQ(setting, QLatin1String(click.setting));
            // The index must change on the click itself, not on some later refresh.
            EXPECT_EQ(table->indexName(), QLatin1String(click.setting)) << "applied at once";
            EXPECT_EQ(marks(grid), click.marks);
        }
    }
    // No message box may be shown by any of the clicks.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(RecordGridTest, TheSortOrderIsTheClickedColumnsAndIsKeptAsASetting)
{
    start();
    for (const char *name : {"b", "c", "a"}) {
        // Names appended as b, c, a, so any sorted order differs from the order they were added
        // in.
        MainForm->ContactsTable->append();
        MainForm->ContactsTable->fieldByName("NAME")->setAsString(QLatin1String(name));
        MainForm->ContactsTable->post();
    }
    // Column 0 of each grid row, top to bottom, which is the NAME column here.
    auto shown = [] {
        QStringList rows;
        for (int row = 0; row < ContactsForm->ContactsDBGrid->model()->rowCount(); ++row)
            rows << ContactsForm->ContactsDBGrid->cellValue(row, 0).toString();
        return rows;
    };
    // Trace: the start shows a, b, c; click 1 gives c, b, a; click 2 gives a, b, c; click 3 leaves
    // the descending sort for the restart.
    clickTitle(ContactsForm->ContactsDBGrid, 0); // INDEX_NAME -> descending
    EXPECT_EQ(shown(), QStringList({"c", "b", "a"}));
    clickTitle(ContactsForm->ContactsDBGrid, 0);
    EXPECT_EQ(shown(), QStringList({"a", "b", "c"}));
    clickTitle(ContactsForm->ContactsDBGrid, 0);
    // After the restart, the setting, the title's mark and the row order must all come back from
    // what was saved.
    restart();
    EXPECT_EQ(MainForm->CSIndex, "INDEX_NAMEDESC");
    EXPECT_EQ(marks(ContactsForm->ContactsDBGrid).substr(0, 1), "^");
    EXPECT_EQ(shown(), QStringList({"c", "b", "a"}));
}

// A key pressed in a grid: the window's commands it runs and the grid's read-only state after.
struct KeyCase
{
    // Name shown in the trace.
    const char *what;
    // Function pointers, so the window pointers are read when a case runs and not when the
    // constant table is built.
    DBGrid *(*gridOf)();
    // The window's delete button, whose enabled state decides whether Ctrl+Del runs the delete
    // command.
    QWidget *(*deleteButtonOf)();
    // Enabled state given to the delete button before the key is pressed.
    bool deleteEnabled;
    // Key pressed together with the modifiers below.
    int key;
    Qt::KeyboardModifiers modifiers;
    // Names of the window commands the key must run, in order; empty when the key must run none.
    QStringList commands;
    int readOnly; // -1: the grid's read-only state is not switched by the key
};

// Named accessors for the key table; each reads the window pointer only when called.
DBGrid *notesGrid()
{
    return NotesForm->NotesDBGrid;
}
QWidget *notesDelete()
{
    return NotesForm->NotesDeleteNoteButton;
}
DBGrid *contactsGrid()
{
    return ContactsForm->ContactsDBGrid;
}
QWidget *contactsDelete()
{
    return ContactsForm->ContactsDeleteContactButton;
}
DBGrid *callsGrid()
{
    return CallsForm->CallsDBGrid;
}
QWidget *callsDelete()
{
    return CallsForm->CallsDeleteButton;
}
DBGrid *toDoGrid()
{
    return CalendarForm->CalendarToDoDBGrid;
}
QWidget *toDoDelete()
{
    return CalendarForm->CalendarToDoDeleteButton;
}
DBGrid *scheduleGrid()
{
    return CalendarForm->CalendarScheduleDBGrid;
}
QWidget *scheduleDelete()
{
    return CalendarForm->CalendarScheduleDeleteButton;
}
DBGrid *mailGrid()
{
    return MailForm->MailDBGrid;
}
QWidget *mailDelete()
{
    return MailForm->MailDeleteButton;
}

// Short names so the key table below fits on fewer lines.
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// Ctrl+Del runs the delete command only while the delete button is enabled. Insert runs the new
// command with Ctrl in notes and contacts and with Shift in the calendar and mail grids, and
// without a modifier it runs nothing. In the calendar and mail grids the keys that are listed for
// commands leave the grid read-only (1), and other keys leave it editable (0).
const KeyCase KeyCases[] = {
    {"notes Ctrl+Del, Delete off", notesGrid, notesDelete, false, Qt::Key_Delete, Ctrl, {}, -1},
    {"notes Ctrl+Del",
     notesGrid,
     notesDelete,
     true,
     Qt::Key_Delete,
     Ctrl,
     {"NotesDeleteNoteButtonClick"},
     -1},
    {"notes Ctrl+Shift+Del",
     notesGrid,
     notesDelete,
     true,
     Qt::Key_Delete,
     Ctrl | Shift,
     {"NotesDeleteNoteButtonClick"},
     -1},
    {"notes Del", notesGrid, notesDelete, true, Qt::Key_Delete, {}, {}, -1},
    {"notes Ctrl+Ins, Delete off",
     notesGrid,
     notesDelete,
     false,
     Qt::Key_Insert,
     Ctrl,
     {"NotesNewNoteButtonClick"},
     -1},
    {"notes Ins", notesGrid, notesDelete, false, Qt::Key_Insert, {}, {}, -1},
    {"contacts Ctrl+Del, Delete off",
     contactsGrid,
     contactsDelete,
     false,
     Qt::Key_Delete,
     Ctrl,
     {},
     -1},
    {"contacts Ctrl+Del",
     contactsGrid,
     contactsDelete,
     true,
     Qt::Key_Delete,
     Ctrl,
     {"ContactsDeleteContactButtonClick"},
     -1},
    {"contacts Ctrl+Ins",
     contactsGrid,
     contactsDelete,
     false,
     Qt::Key_Insert,
     Ctrl,
     {"ContactsNewContactButtonClick"},
     -1},
    {"calls Ctrl+Del, Delete off", callsGrid, callsDelete, false, Qt::Key_Delete, Ctrl, {}, -1},
    {"calls Ctrl+Del",
     callsGrid,
     callsDelete,
     true,
     Qt::Key_Delete,
     Ctrl,
     {"CallsDeleteButtonClick"},
     -1},
    {"calls Ctrl+Ins", callsGrid, callsDelete, true, Qt::Key_Insert, Ctrl, {}, -1},
    // The calendar and mail grids are made read-only by the keys they run commands for.
    {"to-do Ctrl+Del, Delete off", toDoGrid, toDoDelete, false, Qt::Key_Delete, Ctrl, {}, 1},
    {"to-do Ctrl+Del",
     toDoGrid,
     toDoDelete,
     true,
     Qt::Key_Delete,
     Ctrl,
     {"CalendarToDoDeleteButtonClick"},
     1},
    {"to-do Shift+Ins",
     toDoGrid,
     toDoDelete,
     false,
     Qt::Key_Insert,
     Shift,
     {"CalendarToDoNewButtonClick"},
     1},
    {"to-do Ctrl+Shift+Ins", toDoGrid, toDoDelete, false, Qt::Key_Insert, Ctrl | Shift, {}, 0},
    {"to-do Down", toDoGrid, toDoDelete, true, Qt::Key_Down, {}, {}, 0},
    {"schedule Ctrl+Del",
     scheduleGrid,
     scheduleDelete,
     true,
     Qt::Key_Delete,
     Ctrl,
     {"CalendarScheduleDeleteButtonClick"},
     1},
    {"schedule Shift+Ins",
     scheduleGrid,
     scheduleDelete,
     true,
     Qt::Key_Insert,
     Shift,
     {"CalendarScheduleNewButtonClick"},
     1},
    {"schedule Ins", scheduleGrid, scheduleDelete, true, Qt::Key_Insert, {}, {}, 0},
    {"mail Ctrl+Del, Delete off", mailGrid, mailDelete, false, Qt::Key_Delete, Ctrl, {}, 1},
    {"mail Ctrl+Del",
     mailGrid,
     mailDelete,
     true,
     Qt::Key_Delete,
     Ctrl,
     {"MailDeleteButtonClick"},
     1},
    {"mail Shift+Ins in Outcoming",
     mailGrid,
     mailDelete,
     true,
     Qt::Key_Insert,
     Shift,
     {"MailNewButtonClick"},
     1},
    {"mail Up", mailGrid, mailDelete, true, Qt::Key_Up, {}, {}, 0},
};

TEST_F(RecordGridTest, GridKeysRunTheWindowsCommandsAsTheirButtonsAllow)
{
    start();
    // Two notes, so the keys have a current row to act on and the check after the loop can count
    // rows.
    addRows(MainForm->NotesTable, 2, "SUBJECT");
    // Records the window commands that run; take() returns those since the last take and empties
    // the list.
    mirobeltest::CommandRecorder commands;
    for (const KeyCase &c : KeyCases) {
        SCOPED_TRACE(c.what);
        DBGrid *grid = c.gridOf();
        c.deleteButtonOf()->setEnabled(c.deleteEnabled);
        // The grid's state is flipped before the key, so a key that sets it, and one that leaves
        // it, give different results in the check below.
        const bool readOnlyBefore = !grid->readOnly(); // the opposite, to see it switch
        grid->setReadOnly(readOnlyBefore);
        // Empties the recorder, so only this key's commands are compared.
        commands.take();
        QTest::keyClick(grid, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(commands.take(), c.commands);
        // For -1 the grid must still hold the flipped value; otherwise it must hold exactly the
        // value the case gives.
        EXPECT_EQ(grid->readOnly(), c.readOnly < 0 ? readOnlyBefore : c.readOnly == 1);
    }
    // The grids themselves neither delete nor insert rows on these keys.
    EXPECT_EQ(MainForm->NotesTable->recordCount(), 2);
    // Still browsing: no key left the notes table in insert or edit.
    EXPECT_EQ(MainForm->NotesTable->state(), platform::data::DataSetState::Browse);
    EXPECT_TRUE(boxes.boxes().empty());

    // A new message by Shift+Insert only while the Outcoming folder is shown.
    MailForm->MailModeComboBox->setCurrentIndex(0);
    // Runs the window's own folder-change handler so that the grid shows the chosen folder.
    MailForm->MailModeComboBoxChange();
    // Read-only beforehand, so the check below shows the key switched it off even though no
    // command ran.
    MailForm->MailDBGrid->setReadOnly(true);
    QTest::keyClick(MailForm->MailDBGrid, Qt::Key_Insert, Shift);
    EXPECT_EQ(commands.take(), QStringList());
    EXPECT_FALSE(MailForm->MailDBGrid->readOnly());
}

// Width of the last column and what the formula gives: grid width - other columns - reserve.
std::pair<int, int> lastColumn(const DBGrid *grid, int constant)
{
    // The last column is the one that stretches; every other column keeps its own width.
    const int last = grid->columnCount() - 1;
    // For example, a 400-pixel grid with a 16-pixel scroll bar, a reserve of 4 and other columns
    // of 100 and 80 gives 400 - 16 - 4 - 180 = 200 for the last column.
    int expected = grid->width() - MainForm->ScrollBarWidth - constant;
    for (int column = 0; column < last; ++column)
        expected -= grid->columnWidth(column);
    return {grid->columnWidth(last), expected};
}

TEST_F(RecordGridTest, TheLastColumnFillsTheGridAsItsWidthChanges)
{
    start();
    // Lets the windows finish laying out before the first width is changed.
    QCoreApplication::processEvents();
    DBGrid *notes = NotesForm->NotesDBGrid;
    // The saved splitter position, 90 pixels wider, and a fixed 150, so the column has to grow and
    // shrink.
    for (const int panel : {MainForm->NotesPos, MainForm->NotesPos + 90, 150}) {
        SCOPED_TRACE(panel);
        NotesForm->NotesLeftPanel->setFixedWidth(panel); // as the splitter moves
        // The panel's new size reaches the grid only once the events are handled.
        QCoreApplication::processEvents();
        const auto [width, expected] = lastColumn(notes, 4);
        // The formula must stay above the minimum, or the width would be clamped and the equality
        // below would not test the formula.
        ASSERT_GT(expected, DBGrid::MinimumStretchedWidth);
        EXPECT_EQ(width, expected);
    }
    // Narrower than the reserve: a sliver of the column stays.
    NotesForm->NotesLeftPanel->setFixedWidth(12);
    QCoreApplication::processEvents();
    EXPECT_LE(lastColumn(notes, 4).second, 0);
    // The Notes grid has a single column, so column 0 is the last one, and it is held at the
    // minimum rather than the formula's value.
    EXPECT_EQ(notes->columnWidth(0), DBGrid::MinimumStretchedWidth);

    // Resizing the Calls and Calendar windows.
    for (const int windowWidth : {700, 980, 620}) {
        SCOPED_TRACE(windowWidth);
        // Frames are resized because the grids follow their windows; each grid has its own reserve
        // (8, 9, 7) in the checks below.
        frame(CallsForm)->resize(windowWidth, 500);
        frame(CalendarForm)->resize(windowWidth, 500);
        QCoreApplication::processEvents();
        const auto calls = lastColumn(CallsForm->CallsDBGrid, 8);
        EXPECT_EQ(calls.first, calls.second);
        const auto schedule = lastColumn(CalendarForm->CalendarScheduleDBGrid, 9);
        EXPECT_EQ(schedule.first, schedule.second);
        const auto toDo = lastColumn(CalendarForm->CalendarToDoDBGrid, 7);
        EXPECT_EQ(toDo.first, toDo.second);
    }
    // The calendar's left panel moves with its splitter.
    CalendarForm->CalendarLeftPanel->setFixedWidth(MainForm->CalendarPos + 40);
    QCoreApplication::processEvents();
    const auto toDo = lastColumn(CalendarForm->CalendarToDoDBGrid, 7);
    EXPECT_EQ(toDo.first, toDo.second);

    // The contacts and mail grids keep their designed widths.
    frame(MailForm)->resize(1000, 500);
    QCoreApplication::processEvents();
    // Mail column 2 and Contacts column 11 are last columns too, but they keep their designed
    // widths instead of filling the grid.
    EXPECT_EQ(MailForm->MailDBGrid->columnWidth(2), 276);
    EXPECT_EQ(ContactsForm->ContactsDBGrid->columnWidth(11), 110);
}

TEST_F(RecordGridTest, TextTypedIntoAGridCellIsInItsTableOnceTheWindowIsLeftAndAtClose)
{
    start();
    // Two to-do rows whose subjects start with "Task ", to be typed over.
    addRows(MainForm->CalendarToDoTable, 2, "SUBJECT", "Task ");
    // The to-do grid, whose subjects are edited in place.
    DBGrid *grid = CalendarForm->CalendarToDoDBGrid;
    // The window is made active so that focus and key clicks reach the grid.
    QApplication::setActiveWindow(MainForm);
    auto type = [&](int row, const QString &text) {
        // Brings the calendar window to the front for each edit, since the first edit is followed
        // by a switch to Notes.
        MainForm->MMCalendarModeItemClick();
        const int subject = grid->columnCount() - 1;
        // The subject is the last column; if that changed, the clicks below would edit another
        // field.
        ASSERT_EQ(grid->columnField(subject)->fieldName(), "SUBJECT");
        grid->setFocus();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, subject)).center());
        // F2 opens the cell editor on the current cell chosen by the click.
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
        ASSERT_NE(editor, nullptr);
        // Selecting everything first makes the typed text replace the old subject rather than add
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    };
    ClientDataSet *toDo = MainForm->CalendarToDoTable;

    type(0, "Call Ann");
    // Leaving the window, with no Enter pressed, must write the open editor's text into the table.
    MainForm->MMNotesModeItemClick(); // another window to the front
    EXPECT_EQ(toDo->fieldByName("SUBJECT")->asString(), "Call Ann");

    type(1, "Write to Bob"); // the first row is posted on the way
    // Closing has to succeed and save the tables; the file is read back below into a separate
    // dataset.
    ASSERT_TRUE(MainForm->close());
    ClientDataSet saved;
    // The fresh dataset needs the to-do fields before it can load the file.
    tables::defineToDo(saved);
    saved.loadFromFile(tables::dataFilePath(base.path(), "ctodo.dat"));
    QStringList subjects;
    for (int row = 0; row < saved.recordCount(); ++row)
        subjects << saved.displayTextAt(row, saved.fieldByName("SUBJECT")->index());
    // Sorted, because the order of rows in the file is not what is checked.
    subjects.sort();
    EXPECT_EQ(subjects, QStringList({"Call Ann", "Write to Bob"}));
    EXPECT_TRUE(boxes.boxes().empty());
}

} // namespace

namespace {

// The lists edited in place, each with its table file.
struct EditedList
{
    // Reads the grid when the case runs.
    DBGrid *(*grid)();
    // Brings the list's window to the front.
    void (*show)();
    // Data file the list's table is saved to, read back after the program closes.
    const char *file;
    // Defines the fields, so the saved file can be loaded into a fresh dataset.
    void (*define)(ClientDataSet &);
};

// The to-do and schedule lists both live in the calendar window; they differ in grid and file.
const EditedList ToDo{[] { return CalendarForm->CalendarToDoDBGrid; },
                      [] { MainForm->MMCalendarModeItemClick(); }, "ctodo.dat", tables::defineToDo};
const EditedList Schedule{[] { return CalendarForm->CalendarScheduleDBGrid; },
                          [] { MainForm->MMCalendarModeItemClick(); }, "csched.dat",
                          tables::defineSchedule};
const EditedList Mail{[] { return MailForm->MailDBGrid; }, [] { MainForm->MMMailModeItemClick(); },
                      "mail.dat", tables::defineMail};

// Every row of a table file as "<subject>@<where>", sorted: where a calendar row lies (days
// after `day`) or in which folder a message is.
QStringList savedRows(const QString &path, void (*define)(ClientDataSet &), QDate day)
{
    ClientDataSet saved;
    define(saved);
    saved.loadFromFile(path);
    const platform::data::Field *date = saved.findField("DATE");
    QStringList rows;
    for (int row = 0; row < saved.recordCount(); ++row) {
        // For example, a row dated two days after `day` gives "typed@2", and a message with STATE
        // 1 gives "Row1@1"; a row with an empty subject gives "@0".
        const QVariant where = date ? day.daysTo(saved.valueAt(row, date->index()).toDate())
                                    : saved.valueAt(row, saved.fieldByName("STATE")->index());
        rows << saved.displayTextAt(row, saved.fieldByName("SUBJECT")->index()) + u'@' +
                    where.toString();
    }
    // Sorted so the comparison does not depend on the order of rows in the file.
    rows.sort();
    return rows;
}

// A command run while the subject of the list's second row, "Row2", is being typed over with
// "typed", and the rows its file holds once the program has closed.
struct OpenEditorCase
{
    // Name shown in the trace; two cases share "move", and the file name traced with it tells them
    // apart.
    const char *what;
    // The list whose cell is being edited when the command runs.
    const EditedList &list;
    // Runs the command; it gets the scripter for dialogs the command opens, the message box
    // recorder and the test's folder for output files.
    std::function<void(testsupport::ModalScripter &user, testsupport::MessageBoxRecorder &boxes,
                       const QString &folder)>
        command;
    // Rows the list's file must hold after the close, as savedRows gives them.
    QStringList saved;
};

void pressOnEditor(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The test asserts that the focus is on the open cell editor, so the key reaches the editor
    // and not the grid.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void moveByDays(testsupport::ModalScripter &user, int days)
{
    // Scripted before the command, because the move dialog is modal and only the queued answer can
    // fill it in.
    user.then([days](QDialog *) {
        // The target day is counted from the window's selected day, which savedRows also uses as
        // day 0.
        CalendarMoveForm->cmoveDateEdit->setDate(CalendarForm->SelectedDate.addDays(days));
        CalendarMoveForm->cmoveOKButton->click();
    });
}

} // namespace

// What is typed into a cell goes into its row before a command acts, whether the command
// writes the table, adds a row, moves to another day or prints; the cell keeps the focus, as
// it does for a tool button, a menu item or a key.
TEST_F(RecordGridTest, ACommandTakesTheTextOfTheOpenCellEditorFirst)
{
    using Scripter = testsupport::ModalScripter;
    using Boxes = testsupport::MessageBoxRecorder;
    // Each number is used both as the folder combo's index and as the STATE value of a message.
    constexpr int Outcoming = 1, Deleted = 3;
    const QString out = QString::number(Outcoming);
    // Each expected list holds "typed", so the text was taken into the row before the command
    // acted. Shift+Insert and New add a row with an empty subject ("@0"), the repeat adds copies
    // on days 1 and 2, the moves put the row on another day, and Clear tables leaves the schedule
    // file without rows.
    const OpenEditorCase cases[] = {
        {"Ctrl+Delete answered No",
         ToDo,
         [](Scripter &, Boxes &b, const QString &) {
             // The delete confirmation is answered No, so both rows stay, and the typed subject
             // still has to be saved.
             b.answer({platform::ui::IDNO});
             pressOnEditor(Qt::Key_Delete, Qt::ControlModifier);
         },
         {"Row1@0", "typed@0"}},
        {"Shift+Insert",
         ToDo,
         [](Scripter &, Boxes &, const QString &) {
             pressOnEditor(Qt::Key_Insert, Qt::ShiftModifier);
         },
         {"@0", "Row1@0", "typed@0"}},
        {"New",
         Schedule,
         [](Scripter &, Boxes &, const QString &) {
             CalendarForm->CalendarScheduleNewButton->click();
         },
         {"@0", "Row1@0", "typed@0"}},
        {"next month",
         ToDo,
         [](Scripter &, Boxes &, const QString &) { CalendarForm->SelectorNextMButton->click(); },
         {"Row1@0", "typed@0"}},
        {"previous year from the menu",
         Schedule,
         [](Scripter &, Boxes &, const QString &) { MainForm->MMSelectorPYear->trigger(); },
         {"Row1@0", "typed@0"}},
        {"a day chosen in the month grid",
         ToDo,
         [](Scripter &, Boxes &, const QString &) {
             // As a click does: the month grid takes the focus, then the day.
             CalendarForm->SelectorCalendar->setFocus();
             // The focus leaves the editor before the day changes, as it does when the month grid
             // is clicked.
             CalendarForm->SelectorCalendar->setSelectedDate(CalendarForm->SelectedDate.addDays(1));
         },
         {"Row1@0", "typed@0"}},
        {"Done/Undone",
         ToDo,
         [](Scripter &, Boxes &, const QString &) {
             CalendarForm->CalendarToDoMarkButton->click();
         },
         {"Row1@0", "typed@0"}},
        {"recurring",
         ToDo,
         [](Scripter &user, Boxes &, const QString &) {
             // The repeat dialog is modal, so its answer is queued before the button opens it:
             // every day up to two days after the selected one.
             user.then([](QDialog *) {
                 CalendarRepForm->RepIntervalEdit->setValue(1);
                 CalendarRepForm->RepToDateEdit->setDate(CalendarForm->SelectedDate.addDays(2));
                 CalendarRepForm->RepFormOkButtonClick();
             });
             CalendarForm->CalendarToDoRepButton->click();
         },
         {"Row1@0", "typed@0", "typed@1", "typed@2"}},
        {"move",
         Schedule,
         [](Scripter &user, Boxes &, const QString &) {
             moveByDays(user, 2);
             CalendarForm->CalendarScheduleMoveButton->click();
         },
         {"Row1@0", "typed@2"}},
        {"move",
         ToDo,
         [](Scripter &user, Boxes &, const QString &) {
             moveByDays(user, -1);
             MainForm->MMMoveToDo->trigger();
         },
         {"Row1@0", "typed@-1"}},
        {"print",
         ToDo,
         [](Scripter &, Boxes &, const QString &folder) {
             // The print goes to a PDF in the test's folder so its words can be read back.
             QPrinter &printer = platform::ui::Printer();
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(folder + "/todo.pdf");
             CalendarForm->CalendarToDoReportButton->click();
             // The printed report must already show the typed subject.
             EXPECT_TRUE(testsupport::PdfText(folder + "/todo.pdf").find("typed"));
         },
         {"Row1@0", "typed@0"}},
        {"Clear tables",
         Schedule,
         [](Scripter &user, Boxes &, const QString &) {
             // Only the schedule box is ticked, so only the schedule's rows are cleared.
             user.then([](QDialog *) {
                 ClearTablesForm->CTScheduleCheckBox->click();
                 ClearTablesForm->CTOKButton->click();
             });
             MainForm->MMClearItem->trigger();
         },
         {}},
        {"new message",
         Mail,
         [](Scripter &, Boxes &, const QString &) { MailForm->MailNewButton->click(); },
         {"@" + out, "Row1@" + out, "typed@" + out}},
        {"delete message",
         Mail,
         [](Scripter &, Boxes &, const QString &) { MainForm->MMDeleteMailItem->trigger(); },
         {"Row1@" + out, "typed@" + QString::number(Deleted)}},
        {"another folder chosen",
         Mail,
         [](Scripter &, Boxes &, const QString &) {
             QComboBox *folders = MailForm->MailModeComboBox;
             // The focus moves to the combo box first, as a user's choice would move it.
             folders->setFocus();
             folders->setCurrentIndex(Deleted);
             // QComboBox emits activated only for a user's choice, so it is emitted here by hand
             // after the index is set.
             emit folders->activated(Deleted);
         },
         {"Row1@" + out, "typed@" + out}},
        {"attachments",
         Mail,
         [](Scripter &user, Boxes &, const QString &) {
             // The attachment dialog is modal, so it is filled and confirmed by the queued answer.
             user.then([](QDialog *dialog) {
                 static_cast<TmattachForm *>(dialog)->maMemo->setPlainText("/tmp/a");
                 static_cast<TmattachForm *>(dialog)->maOKButton->click();
             });
             MailForm->MailClipButton->click();
         },
         {"Row1@" + out, "typed@" + out}},
    };
    for (const OpenEditorCase &c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.list.file);
        // Each case starts from fresh windows and freshly staged table files, so no case sees
        // another's rows or edits.
        freeWindows();
        mirobeltest::stageTables(base.path());
        start();
        QApplication::setActiveWindow(MainForm);
        testsupport::ModalScripter user;
        DBGrid *grid = c.list.grid();
        ClientDataSet *table = grid->dataSet();
        // Messages show only in the folder their STATE names, so the Outcoming folder is chosen
        // and both rows get that state.
        if (grid == MailForm->MailDBGrid) {
            MailForm->MailModeComboBox->setCurrentIndex(Outcoming);
            MailForm->MailModeComboBoxChange();
            for (int n = 1; n <= 2; ++n) {
                table->append();
                table->fieldByName("STATE")->setAsInteger(Outcoming);
                table->fieldByName("SUBJECT")->setAsString(QStringLiteral("Row%1").arg(n));
                table->post();
            }
        } else {
            addRows(table, 2, "SUBJECT", "Row");
        }
        // An empty index keeps the order the rows were added in, so grid row 1 is "Row2".
        table->setIndexName(QString()); // in the order they were added
        // Taken before the command, since some commands change the selected day and savedRows must
        // measure from the original one.
        const QDate day = CalendarForm->SelectedDate;

        c.list.show();
        grid->setFocus();
        int subject = 0;
        // Searches the columns for SUBJECT, since the column's place differs between the lists;
        // the grid must have that column.
        while (grid->columnField(subject)->fieldName() != "SUBJECT")
            ++subject;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, subject)).center());
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "typed");
        // The command runs with the editor still focused and its text not yet committed.
        ASSERT_EQ(QApplication::focusWidget(), editor);

        c.command(user, boxes, base.path());
        // Every scripted dialog answer must have been used, or the command did not open the dialog
        // the case expects.
        EXPECT_EQ(user.pending(), 0u);
        // Closes and saves, so the file read next holds what the program wrote.
        ASSERT_TRUE(MainForm->closeSequence());
        EXPECT_EQ(savedRows(base.dataPath(QLatin1String(c.list.file)), c.list.define, day),
                  c.saved);
        // Empties the recorded boxes so the next case starts with none.
        boxes.clear();
    }
}
