// The new-event dialog and the Contacts window's "Create event" it serves: what the dialog
// starts with, how the time picker follows the choice, the entries OK writes into the schedule
// and the to-do list (and nothing into the files), Cancel, a row being typed in the calendar at
// the time, and a post that fails.
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/cmeetform.h"
#include "mirobel/records/contchild.h"
#include "platform/os/codepage.h"
#include "platform/os/help.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/components.h"
#include "tests/support/files.h"
#include "tests/support/modalscripter.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <functional>

using namespace mirobel;
using namespace recordstest;
using platform::data::ClientDataSet;
using platform::data::DataSetState;
using testsupport::readFile;

namespace {

const QDate SelectedDay(2003, 7, 14); // not today
const QDate OtherDay(2004, 2, 29);

class CreateEventTest : public RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        start();
        showDay(SelectedDay);
        addContact("Petrov Ivan");
    }

    static ClientDataSet *schedule() { return MainForm->CalendarScheduleTable; }
    static ClientDataSet *toDo() { return MainForm->CalendarToDoTable; }

    // The day chosen in the Calendar window's month selector: its rows alone are shown, and
    // rows posted now land on it.
    static void showDay(QDate day) { CalendarForm->SelectorCalendar->setSelectedDate(day); }
    static void addContact(const QString &name)
    {
        MainForm->ContactsTable->append();
        MainForm->ContactsTable->fieldByName("NAME")->setAsString(name);
        MainForm->ContactsTable->post();
    }

    // Runs "Create event" as its command does (inside the error guard) with `step` as the user.
    void createEvent(const std::function<void(TCreateMeetForm *)> &step)
    {
        user.then([step](QDialog *dialog) {
            ASSERT_EQ(dialog, CreateMeetForm);
            step(CreateMeetForm);
        });
        platform::ui::guard([] { records::createEventFromContact(ContactsForm); });
        EXPECT_EQ(user.pending(), 0u);
        EXPECT_EQ(CreateMeetForm, nullptr) << "freed by the command";
        EXPECT_FALSE(CalendarForm->KeepDate);
    }

    // The table's rows of a day as "subject|time" (time only for the schedule).
    static QStringList rowsOf(ClientDataSet *table, QDate day)
    {
        showDay(day);
        QStringList rows;
        const bool timed = table == schedule();
        for (table->first(); !table->eof(); table->next()) {
            QString row = table->fieldByName("SUBJECT")->asString();
            if (timed)
                row += '|' + table->fieldByName("TIME")->asTime().toString("hh:mm:ss");
            rows << row;
        }
        showDay(SelectedDay);
        return rows;
    }

    testsupport::ModalScripter user;
};

TEST_F(CreateEventTest, StartsWithTheContactTheCalendarsDayAndMidnight)
{
    addContact("Сидорова Анна"); // the current contact now
    createEvent([](TCreateMeetForm *f) {
        EXPECT_EQ(f->windowTitle(), "New calendar event");
        EXPECT_EQ(f->size(), QSize(490, 190));
        EXPECT_EQ(f->minimumSize(), f->maximumSize());
        EXPECT_EQ(f->cmMeetEdit->text(),
                  platform::os::codepage::toUnicode(
                      platform::os::codepage::fromUnicode(QStringLiteral("Сидорова Анна"))));
        EXPECT_EQ(f->cmDateDateEdit->date(), SelectedDay);
        EXPECT_NE(f->cmDateDateEdit->date(), QDate::currentDate());
        EXPECT_EQ(f->cmTimeTimePicker->time(), QTime(0, 0));
        QStringList headings;
        for (const QLabel *label : f->findChildren<QLabel *>())
            if (label->font().bold())
                headings << label->text();
        EXPECT_EQ(headings, QStringList({"Event", "Date & Time"}));
        EXPECT_TRUE(f->cmUseTimeCheckBox->isChecked());
        EXPECT_FALSE(f->cmNotUseTimeCheckBox->isChecked());
        EXPECT_TRUE(f->cmTimeTimePicker->isEnabled());
        EXPECT_TRUE(f->cmOKButton->isDefault());
        EXPECT_EQ(testsupport::tabOrder(f),
                  QStringList({"cmMeetEdit", "cmUseTimeCheckBox", "cmNotUseTimeCheckBox",
                               "cmDateDateEdit", "cmTimeTimePicker", "cmOKButton", "cmCancelButton",
                               "cmHelpButton"}));
        EXPECT_EQ(platform::ui::helpContextOf(f), 26);
        f->cmHelpButton->click();
        EXPECT_EQ(platform::os::help::lastContext(), 26);
        f->cmCancelButton->click();
    });
}

// The picker follows every change of the choice: clicks on either button, the arrow keys and
// a change made by the program.
TEST_F(CreateEventTest, TheTimePickerIsEnabledExactlyWhileTheScheduleIsChosen)
{
    using Step = std::function<void(TCreateMeetForm *)>;
    const Step toDoClick = [](TCreateMeetForm *f) { f->cmNotUseTimeCheckBox->click(); };
    const Step scheduleClick = [](TCreateMeetForm *f) { f->cmUseTimeCheckBox->click(); };
    // The arrow keys move between the buttons of the window that has the focus.
    const auto focus = [](TCreateMeetForm *f, QWidget *button) {
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        button->setFocus();
    };
    const Step arrowDown = [focus](TCreateMeetForm *f) {
        focus(f, f->cmUseTimeCheckBox);
        QTest::keyClick(f->cmUseTimeCheckBox, Qt::Key_Down);
    };
    const Step arrowUp = [focus](TCreateMeetForm *f) {
        focus(f, f->cmNotUseTimeCheckBox);
        QTest::keyClick(f->cmNotUseTimeCheckBox, Qt::Key_Up);
    };
    const Step programToDo = [](TCreateMeetForm *f) { f->cmNotUseTimeCheckBox->setChecked(true); };
    struct Case
    {
        const char *name;
        QList<Step> steps;
        bool enabled;
    };
    const Case cases[] = {
        {"to-do", {toDoClick}, false},
        {"to-do then schedule", {toDoClick, scheduleClick}, true},
        {"schedule then to-do", {scheduleClick, toDoClick}, false},
        {"arrow down", {arrowDown}, false},
        {"arrow down and up", {arrowDown, arrowUp}, true},
        {"set by the program", {programToDo}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        createEvent([&c](TCreateMeetForm *f) {
            for (const Step &step : c.steps)
                step(f);
            EXPECT_EQ(f->cmUseTimeCheckBox->isChecked(), c.enabled);
            EXPECT_EQ(f->cmTimeTimePicker->isEnabled(), c.enabled);
            f->cmCancelButton->click();
        });
    }
}

// OK writes the entry into the table of the choice on the dialog's date with the dialog's time
// and name, posted; nothing reaches the files; the Calendar window comes to the front.
TEST_F(CreateEventTest, OkWritesTheEntryOnTheDialogsDateAndNoFile)
{
    const QByteArray scheduleFile = readFile(base.dataPath("csched.dat"));
    const QByteArray toDoFile = readFile(base.dataPath("ctodo.dat"));
    activate(ContactsForm);

    createEvent([](TCreateMeetForm *f) {
        f->cmDateDateEdit->setDate(OtherDay);
        f->cmTimeTimePicker->setTime(QTime(17, 45));
        f->cmMeetEdit->setText("Call Petrov");
        f->cmOKButton->click();
    });
    EXPECT_EQ(rowsOf(schedule(), OtherDay), QStringList({"Call Petrov|17:45:00"}));
    EXPECT_TRUE(rowsOf(schedule(), SelectedDay).isEmpty());
    EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frame(CalendarForm));

    activate(ContactsForm);
    createEvent([](TCreateMeetForm *f) {
        f->cmNotUseTimeCheckBox->click();
        f->cmOKButton->click();
    });
    EXPECT_EQ(rowsOf(toDo(), SelectedDay), QStringList({"Petrov Ivan"}));
    EXPECT_EQ(rowsOf(schedule(), OtherDay).size(), 1);
    EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frame(CalendarForm));
    EXPECT_EQ(schedule()->state(), DataSetState::Browse);
    EXPECT_EQ(toDo()->state(), DataSetState::Browse);

    EXPECT_EQ(readFile(base.dataPath("csched.dat")), scheduleFile);
    EXPECT_EQ(readFile(base.dataPath("ctodo.dat")), toDoFile);
}

// Cancel writes nothing; an empty name and a name longer than the field are taken as they are,
// cut to the field's 255 bytes.
TEST_F(CreateEventTest, CancelWritesNothingAndAnyNameIsTaken)
{
    activate(ContactsForm);
    createEvent([](TCreateMeetForm *f) {
        f->cmMeetEdit->setText("Not this one");
        f->cmCancelButton->click();
    });
    EXPECT_TRUE(rowsOf(schedule(), SelectedDay).isEmpty());
    EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frame(ContactsForm));

    addContact(QString());
    createEvent([](TCreateMeetForm *f) {
        EXPECT_TRUE(f->cmMeetEdit->text().isEmpty());
        f->cmOKButton->click();
    });
    const QString tooLong = QString(300, QLatin1Char('n'));
    createEvent([&tooLong](TCreateMeetForm *f) {
        f->cmNotUseTimeCheckBox->click();
        f->cmMeetEdit->setText(tooLong);
        f->cmOKButton->click();
    });
    EXPECT_EQ(rowsOf(schedule(), SelectedDay), QStringList({"|00:00:00"}));
    EXPECT_EQ(rowsOf(toDo(), SelectedDay), QStringList({tooLong.left(255)}));
}

// A schedule row the user is typing when the dialog's OK comes is posted first, on the day the
// Calendar window shows, not under the dialog's date; an untouched new row is dropped.
TEST_F(CreateEventTest, ARowBeingTypedKeepsTheSelectedDay)
{
    schedule()->append();
    schedule()->fieldByName("SUBJECT")->setAsString("Typed in the grid");
    toDo()->append();
    createEvent([](TCreateMeetForm *f) {
        f->cmDateDateEdit->setDate(OtherDay);
        f->cmOKButton->click();
    });
    // The to-do list was not the target: its new row is still there, being inserted.
    EXPECT_EQ(toDo()->state(), DataSetState::Insert);
    toDo()->cancel();
    EXPECT_EQ(rowsOf(schedule(), SelectedDay), QStringList({"Typed in the grid|"}));
    EXPECT_EQ(rowsOf(schedule(), OtherDay), QStringList({"Petrov Ivan|00:00:00"}));

    toDo()->append();

    createEvent([](TCreateMeetForm *f) {
        f->cmNotUseTimeCheckBox->click();
        f->cmOKButton->click();
    });
    EXPECT_EQ(rowsOf(toDo(), SelectedDay), QStringList({"Petrov Ivan"}));
}

// A post that fails is shown as the command's error; KeepDate is down again and the entry is
// not left pending, to be posted later on another day.
TEST_F(CreateEventTest, APostThatFailsLowersKeepDateAndLeavesNoEntryPending)
{
    const ClientDataSet::NotifyEvent beforePost = schedule()->beforePost;
    schedule()->beforePost = [](ClientDataSet *) {
        EXPECT_TRUE(CalendarForm->KeepDate);
        throw platform::data::DatabaseError("The post failed");
    };
    createEvent([](TCreateMeetForm *f) { f->cmOKButton->click(); });
    schedule()->beforePost = beforePost;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The post failed");
    boxes.clear();
    EXPECT_EQ(schedule()->state(), DataSetState::Browse);
    EXPECT_TRUE(rowsOf(schedule(), SelectedDay).isEmpty());
}

} // namespace
