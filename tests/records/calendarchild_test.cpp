// The Calendar window over the real main window and its tables in a temporary base folder: the
// day shown through the month selector, the marks and priorities, recurring groups, moves and
// deletions with their dialogs scripted, the files written and the update broadcasts counted.
#include "mirobel/records/calendarchild.h"

#include "mirobel/main.h"
#include "mirobel/records/cmoveform.h"
#include "mirobel/records/crdform.h"
#include "mirobel/records/crepform.h"
#include "mirobel/records/dayselector.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "platform/data/formatsettings.h"
#include "platform/os/broadcast.h"
#include "platform/os/help.h"
#include "platform/ui/application.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/spinedit.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/fakesystemclock.h"
#include "tests/support/modalscripter.h"
#include "tests/support/process.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace mirobel;
using namespace recordstest;
using platform::data::ClientDataSet;
using platform::data::DatabaseError;
using platform::ui::MessageIcon;

namespace {

// The updates counted here are only this program's own.
[[maybe_unused]] const bool privateBus = testsupport::usePrivateSessionBus();

// A Friday (the entry on the 11th is named as a Sunday's), set as the fake clock's local date in
// SetUp before the windows start, so the month selector and the date stamped on new rows begin
// here.
const QDate Today(2001, 3, 9);

// One row of a calendar table as the tests look at it.
struct EntryRow
{
    int id;
    QDate date;
    QString subject;
    // Held as QVariant because not every calendar table has each of these fields; rowAtCursor
    // leaves a missing one invalid, and the tests compare against that invalid value.
    QVariant done, rep, repId, priority, notify, time;
    QByteArray notes;
};

// Reads the current row only. ID, DATE, SUBJECT and NOTES are looked up with fieldByName, so both
// tables must have them; the other fields may be absent.
EntryRow rowAtCursor(const ClientDataSet &table)
{
    // findField returns null for a field the table lacks, which yields an invalid QVariant instead
    // of a failure, so one EntryRow shape serves both the schedule and the to-do table.
    auto value = [&](const char *name) -> QVariant {
        const auto *field = table.findField(QLatin1String(name));
        return field ? field->value() : QVariant();
    };
    return {table.fieldByName("ID")->asInteger(),
            table.fieldByName("DATE")->asDate(),
            table.fieldByName("SUBJECT")->asString(),
            value("DONE"),
            value("REP"),
            value("REPID"),
            value("PRIORITY"),
            value("NOTIFY"),
            value("TIME"),
            table.fieldByName("NOTES")->asBytes()};
}

// Every row of the table on every day, in the table's order; the table's filtering and
// current row are put back as they were.
std::vector<EntryRow> everyRow(ClientDataSet *table)
{
    // The filter and bookmark are saved first so the caller's day view and current row are
    // unchanged afterwards; tests call this between UI steps and later steps depend on that state.
    const bool filtered = table->filtered();
    const platform::data::Bookmark current = table->bookmark();
    // Without the day filter every row of every day is visited, which is how copies on later days
    // and moved rows are found.
    table->setFiltered(false);
    std::vector<EntryRow> rows;
    // Walks the whole table in its active index order, so the order of the result follows that
    // index (for example INDEX_SUBJ where a test sets it).
    for (table->first(); !table->eof(); table->next())
        rows.push_back(rowAtCursor(*table));
    // The filter goes back on before the bookmark is used, so the current row is looked for in the
    // filtered view the window shows.
    table->setFiltered(filtered);
    // The remembered row may be gone after a deletion; only a still-valid bookmark is returned to,
    // otherwise the cursor stays where the walk's filter change left it.
    if (table->bookmarkValid(current))
        table->gotoBookmark(current);
    return rows;
}

// Sorted so comparisons of what is left do not depend on the table's stored or index order.
QStringList subjects(const std::vector<EntryRow> &rows)
{
    QStringList list;
    for (const EntryRow &row : rows)
        list << row.subject;
    list.sort();
    return list;
}

// Fixture over the full main window: the fake clock, the dialog scripter and a spy on the update
// broadcasts are shared by every calendar test.
class CalendarTest : public RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        // The program's error box carries its title.
        platform::ui::Application().Title = QStringLiteral("Mirobel");
        // Must come before start: the form reads the date while starting and puts the selector on
        // Today, 9 March 2001.
        clock.setLocalNow(Today, QTime(12, 0));
        start();
        // The main window is made active and waited on so focus-dependent behaviour, such as the
        // highlighted caption of the active list and in-place editing, acts as for a user.
        QApplication::setActiveWindow(MainForm);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
        // A fixed short date format makes the day filter and status text predictable, for example
        // DATE='10.03.2001' and "Calendar: 10.03.2001" for the 10th.
        platform::data::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        // Created after start, so only broadcasts caused by the test's own steps are counted by
        // updatesReceived.
        updates = std::make_unique<QSignalSpy>(&platform::os::Broadcast::instance(),
                                               &platform::os::Broadcast::received);
    }
    void TearDown() override
    {
        // Every dialog step queued with user.then or thenReject must have been used; a leftover
        // means an expected dialog never opened.
        EXPECT_EQ(user.pending(), 0u) << "dialog steps left";
        // The empty format and the application name restore the defaults so later tests do not
        // inherit this fixture's settings.
        platform::data::setShortDateFormat(QString());
        platform::ui::Application().Title = QCoreApplication::applicationName();
        RecordsFixture::TearDown();
    }

    static ClientDataSet *toDo() { return MainForm->CalendarToDoTable; }
    static ClientDataSet *schedule() { return MainForm->CalendarScheduleTable; }
    static TCalendarForm *form() { return CalendarForm; }

    // Setting the month grid's date runs the form's day change, which refilters both lists and
    // updates caption and status.
    static void selectDay(QDate day) { form()->SelectorCalendar->setSelectedDate(day); }

    // Adds an entry on the day, as the commands that write dates of their own do; returns its ID.
    static int add(ClientDataSet *table, QDate day, const QString &subject,
                   const std::function<void(ClientDataSet *)> &fill = {})
    {
        // KeepDate is raised so the DATE written here survives the post, instead of being stamped
        // with the selected day; it is lowered again right after the post.
        form()->KeepDate = true;
        // Read before append: this is the ID the appended row receives, so the returned value
        // names the new row, and head relies on the same value to make a group of its own ID.
        const int id = table->autoIncValue();
        table->append();
        table->fieldByName("DATE")->setAsDate(day);
        table->fieldByName("SUBJECT")->setAsString(subject);
        // The optional filler runs after DATE and SUBJECT and before post, so it can override any
        // field, including REP and REPID.
        if (fill)
            fill(table);
        table->post();
        form()->KeepDate = false;
        return id;
    }
    // The field name is captured as a pointer, so it must be a string literal or otherwise outlive
    // the returned function.
    static std::function<void(ClientDataSet *)> set(const char *field, const QVariant &value)
    {
        return [field, value](ClientDataSet *t) { t->fieldByName(field)->setValue(value); };
    }
    // A member of the group `group`: recurring.
    static std::function<void(ClientDataSet *)> member(int group)
    {
        // A group is marked by REP true plus a shared REPID; the head row's REPID equals its own
        // ID.
        return [group](ClientDataSet *t) {
            t->fieldByName("REP")->setAsBoolean(true);
            t->fieldByName("REPID")->setAsInteger(group);
        };
    }
    // The row from which a group was made: its own ID names the group.
    static void head(ClientDataSet *t) { member(t->autoIncValue())(t); }

    // The subjects the day's view shows, in its order.
    static QStringList shown(ClientDataSet *table)
    {
        // Reads by row index from the filtered view rather than moving the cursor, so the current
        // row and any pending edit are left alone.
        QStringList list;
        // The column index is looked up once, then used for every row with valueAt.
        const int field = table->fieldByName("SUBJECT")->index();
        for (int row = 0; row < table->recordCount(); ++row)
            list << table->valueAt(row, field).toString();
        return list;
    }

    // Selects the rows of the view whose subjects are given, as Ctrl+clicks do.
    static void selectRows(platform::ui::DBGrid *grid, const QStringList &wanted)
    {
        // Clears any earlier selection so only the named rows end up selected; the current row is
        // not moved, which lets tests place it outside the selection.
        grid->clearSelectedRows();
        ClientDataSet *table = grid->dataSet();
        const int field = table->fieldByName("SUBJECT")->index();
        for (int row = 0; row < table->recordCount(); ++row)
            if (wanted.contains(table->valueAt(row, field).toString()))
                grid->setRowSelected(table->bookmarkAt(row), true);
    }
    // locate moves the current row to the first row with that subject; the assertion stops only
    // this helper, so a failed locate is reported and the test carries on.
    static void goTo(ClientDataSet *table, const QString &subject)
    {
        ASSERT_TRUE(table->locate("SUBJECT", subject)) << subject.toStdString();
    }

    // Clicks the cell of the view's row in the grid's column of that field.
    static void clickCell(platform::ui::DBGrid *grid, int row, const char *field)
    {
        // Searches the grid's columns for the one bound to the field, so callers need not know the
        // column order.
        int column = 0;
        while (column < grid->columnCount() && grid->columnField(column)->fieldName() != field)
            ++column;
        const QModelIndex index = grid->model()->index(row, column);
        // Scrolled into view first so visualRect gives a rectangle inside the viewport, where the
        // simulated click lands.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    // Path of a table file under the fixture's base folder, as the program builds it.
    QString dataFile(const char *name) const { return tables::dataFilePath(base.path(), name); }
    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        // An unreadable or missing file reads as empty, so before-and-after comparisons still work
        // when the file does not exist yet.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The rows of a table file as read back from disk.
    template <typename Define> std::vector<EntryRow> fileRows(const char *name, Define define) const
    {
        // A fresh data set apart from the window's tables: define adds the fields (for example
        // tables::defineSchedule) before the load, so what is checked is what reached the disk.
        ClientDataSet table;
        define(table);
        table.loadFromFile(dataFile(name));
        std::vector<EntryRow> rows;
        for (table.first(); !table.eof(); table.next())
            rows.push_back(rowAtCursor(table));
        return rows;
    }

    // The update broadcasts that arrived: waits for the first when one is expected, then a
    // moment longer for any that should not have come.
    int updatesReceived(int expected)
    {
        // Waits up to 5 s only while fewer than the expected number have come; with expected 0 it
        // never waits for a first one.
        if (expected > 0 && updates->count() < expected)
            updates->wait(5000);
        // Always waits a further 200 ms so a broadcast that should not have been sent has time to
        // arrive and be counted.
        QTest::qWait(200);
        int count = 0;
        for (const QList<QVariant> &signal : *updates)
            count += signal.first().toUInt() == MainForm->UpdateMessage ? 1 : 0;
        // Cleared so the next call counts only broadcasts that arrive after this one.
        updates->clear();
        return count;
    }

    // The next dialog is the group-deletion dialog, answered with the whole group or the single
    // entry and OK, or with Cancel.
    enum class Answer
    {
        Single,
        Group,
        Cancel
    };
    void answerGroupDialog(Answer answer)
    {
        // The step runs when the next modal dialog opens; ASSERT_EQ ends the step early if a
        // different dialog appears, and ModalScripter is then left to deal with it.
        user.then([answer](QDialog *dialog) {
            ASSERT_EQ(dialog, CalendarRepDelForm);
            // The dialog must open with the single-entry choice preselected.
            EXPECT_TRUE(CalendarRepDelForm->CRDFSingleRadioButton->isChecked());
            if (answer == Answer::Cancel) {
                CalendarRepDelForm->CRDFCancelButton->click();
                return;
            }
            (answer == Answer::Group ? CalendarRepDelForm->CRDFAllRadioButton
                                     : CalendarRepDelForm->CRDFSingleRadioButton)
                ->setChecked(true);
            // The radio button is checked before OK so the dialog's result reflects the answer
            // given.
            CalendarRepDelForm->CRDFOKButton->click();
        });
    }
    // The next dialog is the recurrence dialog: `fill` sets it up and presses its buttons.
    void inRecurrenceDialog(const std::function<void(TCalendarRepForm *)> &fill)
    {
        // Same pattern as the group dialog: the step verifies which dialog opened before handing
        // it to the caller's function.
        user.then([fill](QDialog *dialog) {
            ASSERT_EQ(dialog, CalendarRepForm);
            fill(CalendarRepForm);
        });
    }
    // Answers the recurrence dialog with an interval and a till date and OK.
    void recurEvery(int days, QDate till)
    {
        inRecurrenceDialog([days, till](TCalendarRepForm *f) {
            f->RepIntervalEdit->setValue(days);
            f->RepToDateEdit->setDate(till);
            // The OK handler is called directly rather than through a click, after the interval
            // and till date are set.
            f->RepFormOkButtonClick();
        });
    }
    void moveTo(QDate day)
    {
        // The date is set in the move dialog's editor and OK pressed, taking the rows to that day.
        user.then([day](QDialog *dialog) {
            ASSERT_EQ(dialog, CalendarMoveForm);
            CalendarMoveForm->cmoveDateEdit->setDate(day);
            CalendarMoveForm->cmoveOKButton->click();
        });
    }

    // Fakes the system's local time so the program sees Today at noon.
    testsupport::FakeSystemClock clock;
    // Queue of scripted answers to modal dialogs, used in the order the dialogs open; TearDown
    // checks it is empty.
    testsupport::ModalScripter user;
    // Held by pointer because it can only be made once the broadcast instance exists and the
    // windows have started, in SetUp.
    std::unique_ptr<QSignalSpy> updates;
};

// --- The day ---

TEST_F(CalendarTest, TheSelectedDayFiltersBothListsAndSetsCaptionStatusAndCommands)
{
    // The caption keeps its English month names whatever the language.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The guard puts the C locale back on any exit from the test, including a failed assertion.
    const auto english = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });

    // The fake clock made the selector start on today, before anything is selected.
    EXPECT_EQ(form()->SelectedDate, Today) << "the selector starts on today";
    add(toDo(), Today, "today's task");
    add(schedule(), Today, "today's meeting");
    add(schedule(), Today.addDays(1), "tomorrow's meeting");
    // Only rows dated today pass the day filter; the meeting dated tomorrow is hidden.
    EXPECT_EQ(shown(toDo()), QStringList({"today's task"}));
    EXPECT_EQ(shown(schedule()), QStringList({"today's meeting"}));
    // Month name, day and year with commas, in English despite the Russian default locale set
    // above.
    EXPECT_EQ(form()->SelectorShowPanel->text(), "March, 9, 2001");

    // The change of the grid's date alone runs the day change, refiltering both lists.
    selectDay(Today.addDays(1));
    EXPECT_EQ(form()->SelectedDate, Today.addDays(1));
    EXPECT_TRUE(shown(toDo()).isEmpty());
    EXPECT_EQ(shown(schedule()), QStringList({"tomorrow's meeting"}));
    EXPECT_EQ(form()->SelectorShowPanel->text(), "March, 10, 2001");
    // The status panel uses the short date format set in SetUp.
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "Calendar: 10.03.2001");
    // A day without to-do entries: the to-do row commands are off, New and the priority
    // items of the menu stay.
    for (QObject *off : std::initializer_list<QObject *>{
             form()->CalendarToDoDeleteButton, form()->CalendarToDoMarkButton,
             form()->CalendarToDoPriorButton, MainForm->MMMoveToDo, MainForm->MMPriorToDo})
        EXPECT_FALSE(off->property("enabled").toBool()) << off->objectName().toStdString();
    // These act on the list or the day rather than on a current row, so they stay on with no to-do
    // rows.
    for (QObject *on : std::initializer_list<QObject *>{
             form()->CalendarToDoNewButton, form()->CalendarToDoDelDoneButton,
             MainForm->MMCreateToDo, MainForm->MMCToDoPriorLowItem,
             form()->CalendarScheduleDeleteButton, MainForm->MMNotifySchedule})
        EXPECT_TRUE(on->property("enabled").toBool()) << on->objectName().toStdString();

    // The 11th has no schedule entries, so the schedule's notify command is off.
    selectDay(QDate(2001, 3, 11));
    EXPECT_FALSE(form()->CalendarScheduleNotifyButton->isEnabled());
    // New stays available, and the new entry lands on the chosen day.
    form()->CalendarToDoNewButton->click();
    // The pending new row counts as a row, so row commands come back on.
    EXPECT_TRUE(form()->CalendarToDoMarkButton->isEnabled());
    toDo()->fieldByName("SUBJECT")->setAsString("Sunday's task");
    toDo()->post();
    // Posted with KeepDate down, the entry is stamped with the selected day.
    EXPECT_EQ(toDo()->fieldByName("DATE")->asDate(), QDate(2001, 3, 11));
    EXPECT_EQ(shown(toDo()), QStringList({"Sunday's task"}));
}

TEST_F(CalendarTest, PanelSizesComeFromTheSettingsAndGoBackAtClose)
{
    // The main window is closed and its windows freed so new settings can be written before the
    // next start reads them.
    ASSERT_TRUE(MainForm->closeSequence());
    freeWindows();
    // The values the calendar window reads at start: the left panel's width and the schedule
    // grid's height come from CalendarPos and SchedulePos.
    mirobeltest::writeSettings([](platform::registry::Registry &r) {
        r.writeInteger("CldWinState", 0);
        r.writeInteger("CldWinW", 800);
        r.writeInteger("CldWinH", 560);
        r.writeInteger("CalendarPos", 300);
        r.writeInteger("SchedulePos", 150);
    });
    // Starting again reads the settings just written; processEvents lets layout apply them before
    // sizes are measured.
    start();
    QCoreApplication::processEvents();
    EXPECT_EQ(form()->CalendarLeftPanel->width(), 300);
    EXPECT_EQ(form()->CalendarScheduleDBGrid->height(), 150);

    // The splitters moved by the user are what the close keeps.
    form()->CalendarSplitter->setSizes({260, 500});
    // The user's moves are simulated on the splitters; restart closes, which stores the sizes, and
    // starts anew.
    form()->CalendarScheduleSplitteruleHorzSplitter->setSizes({200, 200});
    restart();
    QCoreApplication::processEvents();
    // The close stored 260 and 200, and the new window applies them again.
    EXPECT_EQ(MainForm->CalendarPos, 260);
    EXPECT_EQ(MainForm->SchedulePos, 200);
    EXPECT_EQ(form()->CalendarLeftPanel->width(), 260);
    EXPECT_EQ(form()->CalendarScheduleDBGrid->height(), 200);
}

// The buttons set the month grid's date; its change runs the day change once.
TEST_F(CalendarTest, SelectorButtonsMoveByMonthsAndYearsKeepingTheDayWhereTheMonthHasIt)
{
    // Each case starts from a day, presses one selector button through a pointer to member, and
    // expects the resulting day.
    struct Case
    {
        QDate from;
        QToolButton *TCalendarForm::*button;
        QDate to;
    };
    // A target month without that day falls back to its last day: 29 Feb 2000 gives 28 Feb 1999
    // and 28 Feb 2001, 31 Mar gives 30 Apr or 28 Feb; January to December crosses the year; the
    // Today button ignores the start day.
    const Case cases[] = {
        {QDate(2000, 2, 29), &TCalendarForm::SelectorPrevYButton, QDate(1999, 2, 28)},
        {QDate(2000, 2, 29), &TCalendarForm::SelectorNextYButton, QDate(2001, 2, 28)},
        {QDate(2001, 3, 31), &TCalendarForm::SelectorNextMButton, QDate(2001, 4, 30)},
        {QDate(2001, 3, 31), &TCalendarForm::SelectorPrevMButton, QDate(2001, 2, 28)},
        {QDate(2001, 1, 15), &TCalendarForm::SelectorPrevMButton, QDate(2000, 12, 15)},
        {QDate(1999, 7, 31), &TCalendarForm::SelectorTodayButton, Today},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        selectDay(c.from);
        (form()->*c.button)->click();
        // Both the grid and the form's own copy of the date must agree, showing the day change
        // ran.
        EXPECT_EQ(form()->SelectorCalendar->selectedDate(), c.to);
        EXPECT_EQ(form()->SelectedDate, c.to);
        // The to-do view is filtered on the new date in the short format, for example
        // DATE='28.02.1999'.
        EXPECT_EQ(toDo()->filter(), "DATE='" + c.to.toString("dd.MM.yyyy") + "'");
        EXPECT_EQ(form()->SelectorShowPanel->text(), records::dayCaption(c.to));
    }

    // Today on today changes nothing and runs no day change.
    MainForm->MainStatusBar->setPanelText(0, "untouched");
    form()->SelectorTodayButton->click();
    // The marker survived, so no day change ran.
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "untouched");
}

TEST_F(CalendarTest, ChangingTheDayWhileTypingPostsTheEntryWithTheOldDay)
{
    // Both lists get a pending new row with a subject typed but not posted.
    form()->CalendarScheduleNewButton->click();
    schedule()->fieldByName("SUBJECT")->setAsString("typed on the 9th");
    form()->CalendarToDoNewButton->click();
    toDo()->fieldByName("SUBJECT")->setAsString("also typed");
    // Changing the month while editing posts the pending rows first.
    form()->SelectorNextMButton->click();

    EXPECT_FALSE(schedule()->editing());
    EXPECT_FALSE(toDo()->editing());
    for (ClientDataSet *table : {schedule(), toDo()}) {
        const auto rows = everyRow(table);
        ASSERT_EQ(rows.size(), 1u);
        // The rows keep the day they were typed on, 9 March, not the newly selected day.
        EXPECT_EQ(rows[0].date, Today);
        EXPECT_TRUE(shown(table).isEmpty()) << "the view shows the new day";
    }
}

// --- Marks and priorities ---

TEST_F(CalendarTest, DonePriorityAndNotificationChangeEverySelectedRowOrTheCurrentOne)
{
    for (const char *subject : {"a", "b", "c"})
        add(schedule(), Today, subject);
    platform::ui::DBGrid *grid = form()->CalendarScheduleDBGrid;
    // Builds "subject=value" for each row whose mark is set and non-zero, across every day, for
    // example "a=true c=true".
    auto marks = [&](const char *field) {
        QStringList set;
        for (const EntryRow &row : everyRow(schedule()))
            if (QVariant v = (QString(field) == "DONE"     ? row.done
                              : QString(field) == "NOTIFY" ? row.notify
                                                           : row.priority);
                v.isValid() && v.toInt() != 0)
                set << row.subject + "=" + v.toString();
        return set.join(' ');
    };

    // Two selected rows: both change; the current row outside the selection does not.
    selectRows(grid, {"a", "c"});
    // With two rows selected, the current row b sits outside the selection and is left unchanged.
    goTo(schedule(), "b");
    form()->CalendarScheduleMarkButton->click();
    EXPECT_EQ(marks("DONE"), "a=true c=true");
    MainForm->MMNotifySchedule->trigger();
    EXPECT_EQ(marks("NOTIFY"), "a=true c=true");
    form()->CSchedulePriorHiItem->trigger();
    // The high priority item writes 3 to each selected row.
    EXPECT_EQ(marks("PRIORITY"), "a=3 c=3");
    // The mark toggles, so a second press clears DONE on the same two rows.
    form()->CalendarScheduleMarkButton->click(); // and back
    EXPECT_EQ(marks("DONE"), "");

    // One selected row: the current row changes.
    selectRows(grid, {"a"});
    // A single selected row is treated as no selection: the command acts on the current row b, not
    // on a.
    goTo(schedule(), "b");
    form()->CSchedulePriorLowItem->trigger();
    // a and c keep 3 from before; b gets the low value, 1.
    EXPECT_EQ(marks("PRIORITY"), "a=3 b=1 c=3");
    form()->CalendarScheduleNotifyButton->click();
    EXPECT_EQ(marks("NOTIFY"), "a=true b=true c=true");

    // The to-do list alike, with its own table.
    add(toDo(), Today, "t");
    // The normal priority item writes 2 to the only to-do row.
    MainForm->MMCToDoPriorNormItem->trigger();
    form()->CalendarToDoMarkButton->click();
    const auto rows = everyRow(toDo());
    EXPECT_EQ(rows[0].priority, QVariant(2));
    EXPECT_EQ(rows[0].done, QVariant(true));
    // The marking commands post their changes, so neither table is left in edit.
    EXPECT_FALSE(schedule()->editing());
    EXPECT_FALSE(toDo()->editing());
}

TEST_F(CalendarTest, ClicksInMarkCellsToggleCycleOrOpenTheRecurrenceDialog)
{
    // One row per starting priority; the view is sorted by subject.
    MainForm->SSIndex = "INDEX_SUBJ";
    schedule()->setIndexName("INDEX_SUBJ");
    struct Case
    {
        const char *subject;
        QVariant before;
        int after;
    };
    // A click cycles the priority 1, 2, 3 and back to 1; an empty value gives 1, and an
    // out-of-range 7 also restarts at 1.
    const Case cases[] = {{"1 empty", QVariant(), 1},
                          {"2 low", 1, 2},
                          {"3 normal", 2, 3},
                          {"4 high", 3, 1},
                          {"5 out of range", 7, 1}};
    for (const Case &c : cases)
        add(schedule(), Today, c.subject, set("PRIORITY", c.before));
    platform::ui::DBGrid *grid = form()->CalendarScheduleDBGrid;
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].subject);
        // The click first moves the current row to the clicked one, then changes its priority.
        clickCell(grid, row, "PRIORITY");
        EXPECT_EQ(schedule()->fieldByName("SUBJECT")->asString(), cases[row].subject)
            << "the clicked row";
        EXPECT_EQ(schedule()->fieldByName("PRIORITY")->asInteger(), cases[row].after);
        // A mark column keeps the grid in its view options, not in place editing.
        EXPECT_EQ(grid->options(), MainForm->ViewGridOptions);
    }

    // One click on DONE sets it; two clicks on NOTIFY set then clear it, leaving false.
    clickCell(grid, 1, "DONE");
    clickCell(grid, 2, "NOTIFY");
    clickCell(grid, 2, "NOTIFY");
    const auto rows = everyRow(schedule());
    EXPECT_EQ(rows[1].done, QVariant(true));
    EXPECT_EQ(rows[2].notify, QVariant(false));
    EXPECT_FALSE(schedule()->editing());

    // The subject is edited in place.
    clickCell(grid, 3, "SUBJECT");
    // A click in the subject column switches the grid to editing options.
    EXPECT_EQ(grid->options(), MainForm->EditGridOptions);

    // A non-recurring row's R opens the recurrence dialog; a recurring row's does nothing.
    user.thenReject();
    clickCell(grid, 0, "REP");
    EXPECT_EQ(user.shown(), QStringList({"CalendarRepForm"}));
    // Row 0 is made recurring by hand, so its R click has nothing to open.
    schedule()->edit();
    schedule()->fieldByName("REP")->setAsBoolean(true);
    schedule()->post();
    clickCell(grid, 0, "REP");
    // Still only the one dialog from before was shown.
    EXPECT_EQ(user.shown().size(), 1);
    // Neither click raised a message box.
    EXPECT_TRUE(boxes.boxes().empty());

    // The marks of a new row nothing was typed into mark no entry: not that row, nor another.
    const auto before = everyRow(schedule());
    form()->CalendarScheduleNewButton->click();
    const int newRow = schedule()->recordCount(); // the pending row shows last
    // For each mark, a click on the still-empty pending row must neither post it nor change a
    // stored row.
    for (const char *mark : {"DONE", "NOTIFY", "PRIORITY"}) {
        SCOPED_TRACE(mark);
        clickCell(grid, newRow, mark);
        const auto after = everyRow(schedule());
        // No row was added, so the blank pending row was not posted by the click.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].done, before[i].done) << after[i].subject.toStdString();
            EXPECT_EQ(after[i].notify, before[i].notify) << after[i].subject.toStdString();
            EXPECT_EQ(after[i].priority, before[i].priority) << after[i].subject.toStdString();
        }
        // New is pressed again so the next mark is tried on a fresh pending row.
        form()->CalendarScheduleNewButton->click();
    }
}

TEST_F(CalendarTest, TheActiveListsCaptionIsHighlightedAndItsColumnChoosesTheOptions)
{
    add(toDo(), Today, "t");
    add(schedule(), Today, "s");
    // The style's standard highlight colour is what the active list's caption panel is painted
    // with.
    const QColor highlight = form()->style()->standardPalette().color(QPalette::Highlight);
    // Focus on a grid makes its list the active one, whose caption is highlighted while the
    // other's is not.
    form()->CalendarScheduleDBGrid->setFocus();
    EXPECT_EQ(form()->CapSchedulePanel->palette().color(QPalette::Window), highlight);
    EXPECT_NE(form()->CapToDoPanel->palette().color(QPalette::Window), highlight);
    form()->CalendarToDoDBGrid->setFocus();
    EXPECT_EQ(form()->CapToDoPanel->palette().color(QPalette::Window), highlight);
    EXPECT_NE(form()->CapSchedulePanel->palette().color(QPalette::Window), highlight);
    // The notes pane follows the active list and edits neither table on the way.
    EXPECT_EQ(form()->CalendarNotesPane->dataSource(), MainForm->CalendarToDoSource);
    EXPECT_FALSE(toDo()->editing());
    EXPECT_FALSE(schedule()->editing());

    // Entering the time column (edited in place) and then a mark column.
    platform::ui::DBGrid *grid = form()->CalendarScheduleDBGrid;
    grid->setFocus();
    // Column 4 is edited in place, so the grid switches to editing options; column 3 is a mark and
    // switches back.
    grid->setCurrentIndex(grid->model()->index(0, 4));
    EXPECT_EQ(grid->options(), MainForm->EditGridOptions);
    grid->setCurrentIndex(grid->model()->index(0, 3));
    EXPECT_EQ(grid->options(), MainForm->ViewGridOptions);

    // The Insert key starts a new entry through the grid while the subject is edited in place.
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_FALSE(schedule()->editing()) << "not on a mark column";
    // On column 5 the grid edits in place, and Insert puts the schedule into insert state.
    grid->setCurrentIndex(grid->model()->index(0, 5));
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(schedule()->state(), platform::data::DataSetState::Insert);
    // The pending row is dropped so it does not remain for teardown.
    schedule()->cancel();
}

// The marks are the main window's bitmaps, drawn over the cell one pixel in from its left edge.
TEST_F(CalendarTest, MarksAreDrawnWithTheMainWindowsBitmaps)
{
    // One to-do row carries the done, recurring and high priority marks; the schedule row carries
    // notification.
    add(toDo(), Today, "t", [](ClientDataSet *t) {
        t->fieldByName("DONE")->setAsBoolean(true);
        t->fieldByName("REP")->setAsBoolean(true);
        t->fieldByName("PRIORITY")->setAsInteger(3);
    });
    add(schedule(), Today, "s", set("NOTIFY", true));
    struct Case
    {
        platform::ui::DBGrid *grid;
        int column;
        const QPixmap &mark;
        // Vertical offset of the mark in the cell: the done mark is one pixel down, the others at
        // the cell's top.
        int top;
    };
    const Case cases[] = {{form()->CalendarToDoDBGrid, 0, MainForm->DoneBitmap, 1},
                          {form()->CalendarToDoDBGrid, 1, MainForm->HighPriorityBitmap, 0},
                          {form()->CalendarToDoDBGrid, 2, MainForm->RepBitmap, 0},
                          {form()->CalendarScheduleDBGrid, 3, MainForm->NotifyBitmap, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // The grid loses focus before the grab, so the shot shows the grid unfocused.
        c.grid->clearFocus();
        const QImage shot = c.grid->viewport()->grab().toImage();
        const QRect cell = c.grid->visualRect(c.grid->model()->index(0, c.column));
        const QImage mark = c.mark.toImage();
        int compared = 0, same = 0;
        // Both loops stop at the cell's bottom and right edges, so a mark larger than its cell is
        // compared only where it is drawn.
        for (int y = 0; y < mark.height() && cell.top() + c.top + y <= cell.bottom(); ++y)
            for (int x = 0; x < mark.width() && cell.left() + 1 + x <= cell.right(); ++x)
                if (qAlpha(mark.pixel(x, y)) == 255) {
                    ++compared;
                    same +=
                        shot.pixel(cell.left() + 1 + x, cell.top() + c.top + y) == mark.pixel(x, y);
                }
        // More than five opaque pixels must have been compared, so a mark that is empty or clipped
        // away cannot pass.
        EXPECT_GT(compared, 5);
        EXPECT_EQ(same, compared);
    }
}

// --- Recurring entries ---

TEST_F(CalendarTest, RecurrenceMakesCopiesEveryIntervalUpToTheTillDay)
{
    // Each case gives an interval and the till day as an offset from the selected day, with the
    // expected copy days.
    struct Case
    {
        int interval, tillOffset;
        std::vector<int> copies; // days after the selected day
    };
    // Copies fall every interval up to and including the till day: 7 till 21 gives 7, 14, 21; 3
    // till 10 gives 3, 6, 9; 5 till 4 gives none.
    const Case cases[] = {{7, 21, {7, 14, 21}}, {5, 4, {}}, {1, 1, {1}}, {3, 10, {3, 6, 9}}};
    const QByteArray fileBefore = bytes(dataFile("csched.dat"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.interval);
        // Each case uses its own day, 100 intervals ahead, so copies of earlier cases never fall
        // on its days.
        const QDate day = Today.addDays(qint64(100) * c.interval);
        selectDay(day);
        const int id = add(schedule(), day, QStringLiteral("every %1").arg(c.interval));
        // The answer is queued before the command opens the dialog.
        recurEvery(c.interval, day.addDays(c.tillOffset));
        MainForm->MMRepSchedule->trigger();

        std::vector<int> copies;
        for (const EntryRow &row : everyRow(schedule()))
            if (row.repId == QVariant(id)) {
                EXPECT_EQ(row.rep, QVariant(true));
                if (row.id != id)
                    copies.push_back(int(day.daysTo(row.date)));
            }
        EXPECT_EQ(copies, c.copies);
        // Only the original is on the selected day.
        EXPECT_EQ(shown(schedule()).size(), 1) << "the copies lie on later days";
        // The current row is now recurring, so both recurrence commands go off.
        EXPECT_FALSE(form()->CalendarScheduleRepButton->isEnabled());
        EXPECT_FALSE(MainForm->MMRepSchedule->isEnabled());
        EXPECT_FALSE(form()->KeepDate);
    }
    // The copies reach the file at close, like any new row: nothing is written or announced.
    EXPECT_EQ(bytes(dataFile("csched.dat")), fileBefore);
    EXPECT_EQ(updatesReceived(0), 0);
}

TEST_F(CalendarTest, CopiesCarryTheListsFieldsAndAreNeverDone)
{
    // Notes are stored as bytes and must reach the copy byte for byte.
    const QByteArray notes = "{\\rtf1\\ansi Agenda \\b bold\\b0\\par}";
    const int meeting = add(schedule(), Today, "Meeting", [&](ClientDataSet *t) {
        t->fieldByName("TIME")->setAsTime(QTime(9, 30));
        t->fieldByName("NOTIFY")->setAsBoolean(true);
        t->fieldByName("PRIORITY")->setAsInteger(3);
        t->fieldByName("DONE")->setAsBoolean(true);
        t->fieldByName("NOTES")->setAsBytes(notes);
    });
    const int task = add(toDo(), Today, "Task", [&](ClientDataSet *t) {
        t->fieldByName("PRIORITY")->setAsInteger(1);
        t->fieldByName("DONE")->setAsBoolean(true);
        t->fieldByName("NOTES")->setAsBytes(notes);
    });
    // Snapshots of both table files, to show the recurrence commands write neither.
    const QByteArray scheduleFile = bytes(dataFile("csched.dat"));
    const QByteArray toDoFile = bytes(dataFile("ctodo.dat"));
    // The dialog's defaults: every day, till tomorrow.
    for (int i = 0; i < 2; ++i)
        inRecurrenceDialog([](TCalendarRepForm *f) {
            EXPECT_EQ(f->RepIntervalEdit->value(), 1);
            EXPECT_EQ(f->RepToDateEdit->date(), Today.addDays(1));
            f->RepFormHelpButton->click();
            // The help button reports help context 35 for this dialog.
            EXPECT_EQ(platform::os::help::lastContext(), 35);
            f->RepFormOkButton->click();
        });
    form()->CalendarScheduleRepButton->click();
    form()->CalendarToDoRepButton->click();
    // The command frees the dialog after use, leaving the global pointer null.
    EXPECT_EQ(CalendarRepForm, nullptr) << "freed by the command";

    const auto scheduled = everyRow(schedule());
    ASSERT_EQ(scheduled.size(), 2u);
    // With two rows, the copy is whichever row is not the original.
    const EntryRow &copy = scheduled[1].id == meeting ? scheduled[0] : scheduled[1];
    EXPECT_EQ(copy.date, Today.addDays(1));
    EXPECT_EQ(copy.subject, "Meeting");
    EXPECT_EQ(copy.time, QVariant(QTime(9, 30)));
    EXPECT_EQ(copy.notify, QVariant(true));
    EXPECT_EQ(copy.priority, QVariant(3));
    EXPECT_EQ(copy.notes, notes);
    EXPECT_EQ(copy.repId, QVariant(meeting));
    // DONE is not carried over: a copy starts unfinished even when the original was done.
    EXPECT_FALSE(copy.done.toBool());

    const auto tasks = everyRow(toDo());
    ASSERT_EQ(tasks.size(), 2u);
    const EntryRow &taskCopy = tasks[1].id == task ? tasks[0] : tasks[1];
    EXPECT_EQ(taskCopy.subject, "Task");
    EXPECT_EQ(taskCopy.priority, QVariant(1));
    EXPECT_EQ(taskCopy.notes, notes);
    EXPECT_EQ(taskCopy.repId, QVariant(task));
    EXPECT_FALSE(taskCopy.done.toBool());
    EXPECT_EQ(bytes(dataFile("csched.dat")), scheduleFile);
    EXPECT_EQ(bytes(dataFile("ctodo.dat")), toDoFile);
    EXPECT_EQ(updatesReceived(0), 0);
}

TEST_F(CalendarTest, TheRecurrenceDialogRefusesATillDayNotAfterTheSelectedDay)
{
    add(toDo(), Today, "Task");
    // Checks exactly one box was shown, with the refusal text, the program's title and the
    // information icon, then clears the list for the next check.
    auto invalidDate = [this] {
        const bool shown = boxes.boxes().size() == 1 && boxes.single().text == "Invalid date" &&
                           boxes.single().title == "Mirobel" &&
                           boxes.single().icon == MessageIcon::Information;
        boxes.clear();
        return shown;
    };
    inRecurrenceDialog([&](TCalendarRepForm *f) {
        // A till day equal to the selected day is refused; it must come after it.
        f->RepToDateEdit->setDate(Today);
        f->RepFormOkButton->click();
        EXPECT_TRUE(invalidDate());
        EXPECT_TRUE(f->isVisible()) << "the dialog stays open";

        // Text typed into the editor that names no real date is refused the same way.
        f->RepToDateEdit->lineEdit()->setText("31.02.2001"); // no such day
        f->RepFormOkButton->click();
        EXPECT_TRUE(invalidDate());
        EXPECT_TRUE(f->isVisible());

        // A day picked in the pop-up is checked when it is picked.
        f->RepToDateEdit->setDate(Today.addDays(5));
        // The step answers the date pop-up opened below by picking the day before today and
        // accepting.
        user.then([](QDialog *popup) {
            static_cast<platform::ui::DatePopup *>(popup)->setDate(Today.addDays(-1));
            popup->accept();
        });
        // The pick is checked as it is made; the refused date does not replace the one in the
        // editor.
        f->RepToDateEdit->popUp();
        EXPECT_TRUE(invalidDate());
        EXPECT_EQ(f->RepToDateEdit->date(), Today.addDays(5)) << "the old date is kept";

        // The next day is accepted; the dialog closes with Accepted, and one copy is made.
        f->RepToDateEdit->lineEdit()->setText("10.03.2001");
        f->RepFormOkButton->click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    form()->CalendarToDoRepButton->click();
    EXPECT_EQ(everyRow(toDo()).size(), 2u);
}

// --- Moving ---

TEST_F(CalendarTest, MoveTakesTheSelectedRowsToTheDayWithoutWritingOrBroadcasting)
{
    for (const char *subject : {"a", "b", "c"})
        add(toDo(), Today, subject);
    add(schedule(), Today, "meeting", member(99));
    // Snapshot of the to-do file, to show moving writes nothing.
    const QByteArray fileBefore = bytes(dataFile("ctodo.dat"));
    const QDate away(2001, 4, 1);

    selectRows(form()->CalendarToDoDBGrid, {"a", "c"});
    // The move dialog's step queues a further step for the date pop-up it opens, so both are
    // answered in order.
    user.then([this](QDialog *) {
        // The dialog's date starts on the selected day.
        EXPECT_EQ(CalendarMoveForm->cmoveDateEdit->date(), Today) << "starts on the selected day";
        CalendarMoveForm->cmoveHelpButton->click();
        // The help button reports help context 34 for the move dialog.
        EXPECT_EQ(platform::os::help::lastContext(), 34);
        user.then([](QDialog *popup) {
            QStringList hints;
            for (QToolButton *button : static_cast<platform::ui::DatePopup *>(popup)->buttons)
                hints << button->toolTip();
            EXPECT_EQ(hints, QStringList({"Предыдущий год", "Предыдущий месяц", "Следующий месяц",
                                          "Следующий год"}));
            popup->reject();
        });
        CalendarMoveForm->cmoveDateEdit->popUp();
        CalendarMoveForm->cmoveDateEdit->setDate(QDate(2001, 4, 1));
        CalendarMoveForm->cmoveOKButton->click();
    });
    MainForm->MMMoveToDo->trigger();
    // a and c left the day; b, not selected, stays.
    EXPECT_EQ(shown(toDo()), QStringList({"b"}));
    // KeepDate, raised while moved rows are posted, is down again afterwards.
    EXPECT_FALSE(form()->KeepDate);

    // Cancel moves nothing.
    user.thenReject();
    form()->CalendarToDoMoveButton->click();
    EXPECT_EQ(shown(toDo()), QStringList({"b"}));

    // The last row of the day: the day's row commands go off. A moved recurring row stays in
    // its group.
    moveTo(away);
    // The only schedule row is moved away, leaving the day without schedule rows.
    form()->CalendarScheduleMoveButton->click();
    EXPECT_TRUE(shown(schedule()).isEmpty());
    EXPECT_FALSE(form()->CalendarScheduleMoveButton->isEnabled());
    EXPECT_FALSE(MainForm->MMDeleteSchedule->isEnabled());

    // On the target day the moved rows show with their subjects.
    selectDay(away);
    EXPECT_EQ(shown(toDo()), QStringList({"a", "c"}));
    const auto moved = everyRow(schedule());
    EXPECT_EQ(moved[0].date, away);
    // The moved row keeps REPID 99, so it stays in its group.
    EXPECT_EQ(moved[0].repId, QVariant(99));
    EXPECT_EQ(bytes(dataFile("ctodo.dat")), fileBefore);
    // Moving neither writes the file nor broadcasts an update.
    EXPECT_EQ(updatesReceived(0), 0);
}

// --- Deleting ---

// Two groups and single entries; group 1 has neighbours in the subject order, a member moved
// to another day, and rows without a group sit between.
class DeleteTest : public CalendarTest
{
protected:
    // Nine schedule rows: group g1 with four members on three days, group g2 with two, two singles
    // on different days, and a row with REP explicitly false.
    void SetUp() override
    {
        CalendarTest::SetUp();
        // Subject order makes group members neighbours in the view, with other rows between the
        // groups.
        MainForm->SSIndex = "INDEX_SUBJ";
        schedule()->setIndexName("INDEX_SUBJ");
        // head makes the row's own ID its group's REPID; the returned ID is kept to tag the other
        // members.
        g1 = add(schedule(), Today, "g1 first", head);
        add(schedule(), Today, "g1 second", member(g1));
        add(schedule(), Today.addDays(7), "g1 next week", member(g1));
        add(schedule(), Today.addDays(-30), "g1 moved back", member(g1));
        g2 = add(schedule(), Today, "g2 first", head);
        add(schedule(), Today.addDays(14), "g2 later", member(g2));
        add(schedule(), Today, "single");
        add(schedule(), Today.addDays(7), "single next week");
        add(schedule(), Today, "not recurring", set("REP", false));
    }
    // The IDs of the two group heads, which are also the groups' REPIDs.
    int g1 = 0, g2 = 0;
};

TEST_F(DeleteTest, TheEntireGroupGoesOnEveryDayAndTheFileIsWrittenAndAnnounced)
{
    // The current row is a group member that is not the head.
    goTo(schedule(), "g1 second");
    // The confirmation box is answered yes, then the group dialog with the whole group.
    boxes.answer({platform::ui::IDYES});
    answerGroupDialog(Answer::Group);
    form()->CalendarScheduleDeleteButton->click();

    EXPECT_EQ(boxes.single().text, "Delete selected event?");
    EXPECT_EQ(boxes.single().title, "Mirobel");
    EXPECT_EQ(boxes.single().icon, MessageIcon::Question);
    // Every g1 row is gone on every day, including the one dated a week later and the one 30 days
    // back.
    const QStringList left = {"g2 first", "g2 later", "not recurring", "single",
                              "single next week"};
    EXPECT_EQ(subjects(everyRow(schedule())), left);
    // After the deletion the view is filtered to today again.
    EXPECT_EQ(shown(schedule()), QStringList({"g2 first", "not recurring", "single"}))
        << "the day's filter is back";
    // The deletion writes the table file, which now holds the same rows.
    EXPECT_EQ(subjects(fileRows("csched.dat", tables::defineSchedule)), left);
    // One deletion sends exactly one update.
    EXPECT_EQ(updatesReceived(1), 1);
    EXPECT_EQ(CalendarRepDelForm, nullptr) << "freed by the command";
}

TEST_F(DeleteTest, SelectedRowsOfOneGroupAreAskedForOnceAndTheRestGoOn)
{
    // Two g1 rows and a single are selected; the group dialog is shown once for the group.
    selectRows(form()->CalendarScheduleDBGrid, {"g1 first", "g1 second", "single"});
    boxes.answer({platform::ui::IDYES});
    answerGroupDialog(Answer::Group);
    MainForm->MMDeleteSchedule->trigger();
    // Only one group dialog appeared for the three selected rows.
    EXPECT_EQ(user.shown(), QStringList({"CalendarRepDelForm"}));
    EXPECT_EQ(subjects(everyRow(schedule())),
              QStringList({"g2 first", "g2 later", "not recurring", "single next week"}));

    // A single entry of a group leaves the others as a group.
    goTo(schedule(), "g2 first");
    boxes.answer({platform::ui::IDYES});
    answerGroupDialog(Answer::Single);
    form()->CalendarScheduleDeleteButton->click();
    const auto rows = everyRow(schedule());
    EXPECT_EQ(subjects(rows), QStringList({"g2 later", "not recurring", "single next week"}));
    // Each of the two deletions sent one update.
    EXPECT_EQ(updatesReceived(2), 2);
}

TEST_F(DeleteTest, CancelInTheGroupDialogStillWritesAndAnnouncesButNoWritesNothing)
{
    const QByteArray before = bytes(dataFile("csched.dat"));
    goTo(schedule(), "g1 first");
    // Answering no at the confirmation shows no group dialog, writes nothing and sends nothing.
    boxes.answer({platform::ui::IDNO});
    form()->CalendarScheduleDeleteButton->click();
    EXPECT_EQ(user.shown(), QStringList());
    EXPECT_EQ(bytes(dataFile("csched.dat")), before);
    EXPECT_EQ(updatesReceived(0), 0);

    boxes.answer({platform::ui::IDYES});
    // Cancel in the group dialog deletes no row.
    answerGroupDialog(Answer::Cancel);
    form()->CalendarScheduleDeleteButton->click();
    // All nine rows remain in memory after the cancel.
    EXPECT_EQ(everyRow(schedule()).size(), 9u);
    // The rows added in memory reach the file with this write.
    EXPECT_EQ(fileRows("csched.dat", tables::defineSchedule).size(), 9u);
    // The file was written and the update sent, despite nothing being deleted.
    EXPECT_EQ(updatesReceived(1), 1);
}

TEST_F(DeleteTest, AFailedWriteIsSilentAndTheRowsStayDeletedAndAnnounced)
{
    // "Data" of the base folder is a file: nothing can be written under it.
    testsupport::TempBaseFolder broken(false);
    // An empty file named Data sits where the program expects its data folder, so the table files
    // cannot be created.
    QFile blocker(broken.filePath("Data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The main window now saves into the broken folder.
    MainForm->Path = broken.path();

    goTo(schedule(), "single");
    boxes.answer({platform::ui::IDYES});
    // The write fails without a message: only the confirmation box appears, while the row is gone
    // and the update is sent.
    form()->CalendarScheduleDeleteButton->click();
    EXPECT_EQ(boxes.boxes().size(), 1u) << "only the question";
    EXPECT_FALSE(shown(schedule()).contains("single"));
    EXPECT_EQ(updatesReceived(1), 1);

    // "Delete all finished" shows the failure and announces nothing; the day is shown again.
    boxes.clear();
    goTo(schedule(), "not recurring");
    // The current row is marked done, so Delete all finished has a row to remove.
    form()->CalendarScheduleMarkButton->click();
    boxes.answer({platform::ui::IDYES});
    form()->CalendarScheduleDelDoneButton->click();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    // The second box names the file that could not be created, with the stop icon.
    EXPECT_EQ(boxes.boxes()[1].text,
              "Cannot create file " + tables::dataFilePath(broken.path(), "csched.dat"));
    EXPECT_EQ(boxes.boxes()[1].icon, MessageIcon::Stop);
    EXPECT_TRUE(schedule()->filtered());
    // The view is today's again: single and not recurring are gone from memory, the g1 and g2 rows
    // on today remain.
    EXPECT_EQ(shown(schedule()), QStringList({"g1 first", "g1 second", "g2 first"}));
    // A failed Delete all finished sends no update.
    EXPECT_EQ(updatesReceived(0), 0);
}

TEST_F(CalendarTest, DeleteAllFinishedTakesEveryDoneEntryOfEveryDay)
{
    // Done entries next to each other in the stored order, on several days.
    for (int i = 0; i < 6; ++i)
        add(toDo(), Today.addDays(i % 3), QStringLiteral("task %1").arg(i),
            set("DONE", i == 1 || i == 2 || i == 3 || i == 5));
    // A row whose DONE was never set is not counted as finished.
    add(toDo(), Today, "empty mark");
    // Answering no leaves all seven rows.
    boxes.answer({platform::ui::IDNO});
    form()->CalendarToDoDelDoneButton->click();
    EXPECT_EQ(everyRow(toDo()).size(), 7u);

    boxes.answer({platform::ui::IDYES});
    MainForm->MMDelDoneToDo->trigger();
    EXPECT_EQ(boxes.boxes().back().text, "Delete all finished events?");
    // Done rows on every day go; task 0 and task 4 were not done.
    EXPECT_EQ(subjects(everyRow(toDo())), QStringList({"empty mark", "task 0", "task 4"}));
    EXPECT_EQ(subjects(fileRows("ctodo.dat", tables::defineToDo)),
              QStringList({"empty mark", "task 0", "task 4"}));
    // task 4 is dated the day after, so only two rows are shown today.
    EXPECT_EQ(shown(toDo()), QStringList({"empty mark", "task 0"}));
    EXPECT_EQ(updatesReceived(1), 1);
}

// A subject typed into its cell and not yet left goes into the file the deletion writes.
TEST_F(CalendarTest, DeleteAllFinishedWritesTheSubjectBeingTyped)
{
    // One finished and one open entry on today.
    add(toDo(), Today, "done", set("DONE", true));
    add(toDo(), Today, "open");
    MainForm->MMCalendarModeItemClick();
    platform::ui::DBGrid *grid = form()->CalendarToDoDBGrid;
    grid->setFocus();
    // The open row's subject cell is clicked, then F2 opens its editor and the text is replaced.
    clickCell(grid, static_cast<int>(shown(toDo()).indexOf("open")), "SUBJECT");
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "still open");

    boxes.answer({platform::ui::IDYES});
    // The typed text is still in the cell editor when the command runs.
    MainForm->MMDelDoneToDo->trigger(); // from the keyboard: the cell keeps the focus
    // The file holds the typed subject, so the pending edit was committed before the write.
    EXPECT_EQ(subjects(fileRows("ctodo.dat", tables::defineToDo)), QStringList({"still open"}));
    EXPECT_EQ(shown(toDo()), QStringList({"still open"}));
    EXPECT_EQ(updatesReceived(1), 1);
}

// The schedule viewer, a process of its own, hears the update.
TEST_F(CalendarTest, AnotherProgramReceivesTheUpdateOfADeletion)
{
    add(toDo(), Today, "task");
    QProcess listener;
    // A separate helper process, which prints ready once it listens for updates.
    listener.start(testsupport::helperPath("upnotify_helper"));
    ASSERT_TRUE(listener.waitForReadyRead(30000));
    // Deleting before the helper is ready could send the update before it listens.
    ASSERT_EQ(listener.readLine().trimmed(), "ready");
    boxes.answer({platform::ui::IDYES});
    form()->CalendarToDoDeleteButton->click();
    ASSERT_TRUE(listener.waitForFinished(30000));
    // The helper printed the update it received and ended.
    EXPECT_EQ(listener.readAll().trimmed(), "MRL_UPNOTIFY");
}

// --- Mends ---

// A command on a day that has no rows once the pending edit is settled: nothing happens, and
// above all no blank entry is made by putting the empty list into edit.
TEST_F(CalendarTest, RowCommandsOnADayLeftEmptyDoNothing)
{
    // Each case starts a new pending row with a list's New button, then runs a command on that
    // empty day.
    struct Case
    {
        QToolButton *TCalendarForm::*newButton;
        std::function<void()> command;
    };
    // Row commands from both lists: marks, priority, recurrence, move, and clicks on the new row's
    // mark cells.
    const Case cases[] = {
        {&TCalendarForm::CalendarToDoNewButton, [] { form()->CalendarToDoMarkButton->click(); }},
        {&TCalendarForm::CalendarToDoNewButton, [] { form()->CToDoPriorHiItem->trigger(); }},
        {&TCalendarForm::CalendarToDoNewButton, [] { form()->CalendarToDoRepButton->click(); }},
        {&TCalendarForm::CalendarToDoNewButton, [] { form()->CalendarToDoMoveButton->click(); }},
        {&TCalendarForm::CalendarScheduleNewButton,
         [] { form()->CalendarScheduleNotifyButton->click(); }},
        {&TCalendarForm::CalendarScheduleNewButton,
         [] { form()->CalendarScheduleRepButton->click(); }},
        {&TCalendarForm::CalendarScheduleNewButton,
         [] { form()->CalendarScheduleMoveButton->click(); }},
        // A click on a mark of the new row, which is the day's only row.
        {&TCalendarForm::CalendarToDoNewButton,
         [] { clickCell(form()->CalendarToDoDBGrid, 0, "DONE"); }},
        {&TCalendarForm::CalendarToDoNewButton,
         [] { clickCell(form()->CalendarToDoDBGrid, 0, "PRIORITY"); }},
        {&TCalendarForm::CalendarScheduleNewButton,
         [] { clickCell(form()->CalendarScheduleDBGrid, 0, "DONE"); }},
        {&TCalendarForm::CalendarScheduleNewButton,
         [] { clickCell(form()->CalendarScheduleDBGrid, 0, "NOTIFY"); }},
        {&TCalendarForm::CalendarScheduleNewButton,
         [] { clickCell(form()->CalendarScheduleDBGrid, 0, "PRIORITY"); }},
        {&TCalendarForm::CalendarScheduleNewButton,
         [] { clickCell(form()->CalendarScheduleDBGrid, 0, "REP"); }},
    };
    for (const Case &c : cases) {
        (form()->*c.newButton)->click();
        // The New click must have put a table into edit, or the case would test nothing.
        ASSERT_TRUE(toDo()->editing() || schedule()->editing());
        c.command();
        // The command did not post a blank row in either table.
        EXPECT_TRUE(everyRow(toDo()).empty());
        EXPECT_TRUE(everyRow(schedule()).empty());
    }
    form()->CalendarToDoNewButton->click();
    boxes.answer({platform::ui::IDYES});
    // Delete with the pending row confirmed yes deletes nothing.
    form()->CalendarToDoDeleteButton->click();
    EXPECT_TRUE(everyRow(toDo()).empty());
    // Nothing was deleted, so nothing was written or announced.
    EXPECT_EQ(updatesReceived(0), 0) << "nothing deleted, nothing written";
    // None of the cases opened a dialog, recurrence and move included.
    EXPECT_TRUE(user.shown().isEmpty());
}

// A failure of the table engine in the middle of a command: its text in the error box, and
// the window's state as before the command (dates stamped again, the day's filter on).
TEST_F(CalendarTest, AnEngineFailureLeavesKeepDateDownAndTheDayFiltered)
{
    add(schedule(), Today, "Meeting");
    // A recurring row on another day, so group lookups meet more than one row.
    add(schedule(), Today.addDays(3), "other", member(77));
    // The table's existing before-post handler, which stamps dates, is kept so the wrapper can
    // call it and so it can be put back.
    const auto stamp = schedule()->beforePost;
    int posts = 0;
    // Posts are counted from this point; the third throws a table engine error partway through the
    // recurrence command.
    schedule()->beforePost = [&](ClientDataSet *t) {
        if (++posts == 3)
            throw DatabaseError("Key violation");
        stamp(t);
    };
    recurEvery(1, Today.addDays(5));
    form()->CalendarScheduleRepButton->click();
    // The engine's message is shown in an error box with the program's title.
    EXPECT_EQ(boxes.single().text, "Key violation");
    EXPECT_EQ(boxes.single().title, "Mirobel");
    // KeepDate is down again after the failure, so later posts are stamped with the day.
    EXPECT_FALSE(form()->KeepDate);
    // The post that failed is cancelled and the original handler restored before the next step.
    schedule()->cancel();
    schedule()->beforePost = stamp;

    boxes.clear();
    goTo(schedule(), "Meeting");
    // Every deletion now throws, so the group deletion fails on its first row.
    schedule()->beforeDelete = [](ClientDataSet *) { throw DatabaseError("Record locked"); };
    boxes.answer({platform::ui::IDYES});
    answerGroupDialog(Answer::Group);
    form()->CalendarScheduleDeleteButton->click();
    EXPECT_EQ(boxes.boxes().back().text, "Record locked");
    // After the failure the day's filter is on again and the meeting is still shown.
    EXPECT_TRUE(schedule()->filtered());
    EXPECT_EQ(shown(schedule()), QStringList({"Meeting"}));
    // The failing handler is removed so teardown can close the tables normally.
    schedule()->beforeDelete = nullptr;
}

} // namespace
