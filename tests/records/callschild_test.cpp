// The Calls window over the real main window and its tables in a temporary base folder: the day
// chosen in the month grid, the keypad, timing, saving, clearing and deleting calls, and
// dialling through the telephony layer to a modem on a pseudo-terminal. The dialer's timer
// ticks are driven by calling its handler.
#include "mirobel/records/callschild.h"

#include "mirobel/main.h"
#include "mirobel/records/dayselector.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/statusbar.h"
#include "platform/data/datefilter.h"
#include "platform/data/formatsettings.h"
#include "platform/os/telephony.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/application.h"
#include "tests/records/callsfixture.h"
#include "tests/support/fakemodem.h"
#include "tests/support/fakesystemclock.h"
#include "tests/support/files.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSerialPort>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

using namespace mirobel;
using namespace recordstest;
using namespace std::chrono_literals;
using platform::data::ClientDataSet;
using platform::ui::MessageIcon;
using testsupport::FakeModem;

namespace {

// Today is the fixture's date for every "today" check; the construction test below shows it is the
// day selected at start, and the captions show it as 9 March 2001.
const QDate Today = CallsToday;

// One row of the calls table as the tests compare it; the defaulted equality compares all six
// fields, so a difference in any column fails the comparison.
struct Call
{
    QDate date;
    QTime time;
    QString party, number, type;
    QTime length;
    friend bool operator==(const Call &, const Call &) = default;
};

// googletest finds this overload by argument-dependent lookup and uses it to print a Call in
// failure messages: ISO date, time, quoted party and number, type, then length.
void PrintTo(const Call &c, std::ostream *os)
{
    *os << c.date.toString(Qt::ISODate).toStdString() << ' ' << c.time.toString().toStdString()
        << " '" << c.party.toStdString() << "' '" << c.number.toStdString() << "' "
        << c.type.toStdString() << ' ' << c.length.toString().toStdString();
}

// Reads the row under the dataset's cursor by field name, in the same order as Call's members; AB
// is the party column.
Call callAtCursor(const ClientDataSet *t)
{
    return {t->fieldByName("DATE")->asDate(),   t->fieldByName("TIME")->asTime(),
            t->fieldByName("AB")->asString(),   t->fieldByName("NUMBER")->asString(),
            t->fieldByName("TYPE")->asString(), t->fieldByName("LENGTH")->asTime()};
}

// Fixture over CallsFixture's main window and tables, with a short telephony call timeout and tone
// dialling, plus helpers that read the view and check which controls are enabled.
class CallsTest : public CallsFixture
{
protected:
    void SetUp() override
    {
        // The returned previous timeout is kept for TearDown; 300 ms lets a call that the modem
        // never answers end within a test, as the double-Dial test relies on.
        timeoutBefore = platform::os::setCallTimeout(300ms);
        CallsFixture::SetUp();
        // Tone dialling unless a test says otherwise.
        MainForm->PulseDial = false;
    }
    void TearDown() override
    {
        CallsFixture::TearDown();
        // Restored after the fixture's own teardown, so later suites see the timeout they had
        // before.
        platform::os::setCallTimeout(timeoutBefore);
    }

    static TCallsForm *form() { return CallsForm; }
    // Setting the month grid's date directly goes through the same change event as the arrow
    // buttons and menu items.
    static void selectDay(QDate day) { form()->CallsSelector->setSelectedDate(day); }

    // The parties the view shows, in its order.
    static QStringList shown()
    {
        QStringList parties;
        // valueAt reads by row number without moving the cursor, so the list follows the view's
        // index order: a call at 8:00 is listed before one at 9:00 whichever was added first.
        const int field = calls()->fieldByName("AB")->index();
        for (int row = 0; row < calls()->recordCount(); ++row)
            parties << calls()->valueAt(row, field).toString();
        return parties;
    }
    // Every call of every day; the view is put back.
    static std::vector<Call> everyCall()
    {
        // The filter limits the view to the chosen day; it is lifted so the walk sees every day's
        // rows, then set again so the view shows that day once more.
        calls()->setFiltered(false);
        std::vector<Call> all;
        for (calls()->first(); !calls()->eof(); calls()->next())
            all.push_back(callAtCursor(calls()));
        calls()->setFiltered(true);
        return all;
    }

    // Timing state is one thing on screen: the timer runs exactly when Save and Clear, as buttons
    // and as main menu items, are enabled.
    static void expectTiming(bool timing)
    {
        EXPECT_EQ(form()->DialerTimer->isActive(), timing);
        // The enabled state is read through the "enabled" property so widgets and actions can be
        // checked through the same QObject pointer.
        const QObject *controls[] = {form()->CallsDialerSaveButton, form()->CallsDialerClearButton,
                                     MainForm->MMCallsSaveItem, MainForm->MMCallsClearItem};
        for (const QObject *control : controls)
            EXPECT_EQ(control->property("enabled").toBool(), timing)
                << control->objectName().toStdString();
    }
    // The commands that need a call on the shown day: delete and statistics, as buttons, grid menu
    // items and main menu entries.
    static void expectCallCommands(bool enabled)
    {
        const QObject *controls[] = {form()->CallsDeleteButton,
                                     form()->CallsStatButton,
                                     form()->CallsGridDeleteItem,
                                     form()->CallsStatAbonentItem,
                                     form()->CallsStatNumberItem,
                                     MainForm->MMCallsDeleteItem,
                                     MainForm->MMCallsStatItem->menuAction()};
        // MMCallsStatItem is a submenu, so its menuAction is the entry checked here.
        for (const QObject *control : controls)
            EXPECT_EQ(control->property("enabled").toBool(), enabled)
                << control->objectName().toStdString();
    }
    // Each call to the handler is one second of the call: tick(3) turns the length edit into
    // "00:00:03" without any real time passing.
    static void tick(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            form()->DialerTimerTimer();
    }
    static QString status() { return MainForm->MainStatusBar->panelText(0); }
    // Uses ASSERT, so on a wrong box count the helper returns before reading single(); the clear
    // leaves no box for the next check.
    void expectUnableToDial()
    {
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.single().text, "Unable to dial number");
        EXPECT_EQ(boxes.single().title, "Mirobel");
        EXPECT_EQ(boxes.single().icon, MessageIcon::Stop);
        boxes.clear();
    }

    std::chrono::milliseconds timeoutBefore{};
};

// --- The day ---

TEST_F(CallsTest, TheGridHeightComesFromTheSettingAndGoesBackAtClose)
{
    // The running program is closed and its windows freed so the settings written next are read by
    // a fresh start.
    ASSERT_TRUE(MainForm->closeSequence());
    freeWindows();
    mirobeltest::writeSettings([](platform::registry::Registry &r) {
        r.writeInteger("ClWinState", 0);
        r.writeInteger("ClWinW", 700);
        r.writeInteger("ClWinH", 560);
        // CallsPos is the grid height: 150 here gives a grid 150 pixels high; window state 0 with
        // a 700 by 560 size leaves room for it.
        r.writeInteger("CallsPos", 150);
    });
    start();
    // Layout is applied through the event loop, so heights are read only after events are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(form()->CallsDBGrid->height(), 150);

    // The splitter moved by the user is what the close keeps, and the next start shows.
    form()->CallsSplitter->setSizes({200, 200});
    restart();
    QCoreApplication::processEvents();
    EXPECT_EQ(MainForm->CallsPos, 200);
    EXPECT_EQ(form()->CallsDBGrid->height(), 200);
}

TEST_F(CallsTest, TheMonthGridChoosesTheDayShownWithItsCaptionStatusAndCommands)
{
    // The 9:00 call is added before the 8:00 one so the expected order proves that the view sorts
    // by time.
    addCall(Today, QTime(9, 0), "Today 1");
    addCall(Today, QTime(8, 0), "Today 2");
    addCall(QDate(2001, 2, 28), QTime(9, 0), "February");
    // 29 February 2000 exists only because 2000 is a leap year; the walk below lands on it and
    // then leaves it.
    addCall(QDate(2000, 2, 29), QTime(9, 0), "Leap day");
    EXPECT_EQ(form()->CallsDatePanel->text(), "March, 9, 2001");
    EXPECT_EQ(calls()->filter(), "DATE='09.03.2001'");
    EXPECT_EQ(shown(), QStringList({"Today 2", "Today 1"})); // INDEX_TIME
    expectCallCommands(true);

    // Each way of moving the grid runs the day change once, through the grid's change event.
    struct Move
    {
        std::function<void()> step;
        QDate day;
        QStringList parties;
    };
    // Traced from 9 March 2001: previous month gives 9 Feb; pick 28 Feb; next month 28 Mar;
    // previous year 28 Mar 2000; pick 29 Feb 2000; next year has no 29 Feb, so 28 Feb 2001; next
    // year 28 Feb 2002; Today goes back to 9 Mar 2001.
    const Move moves[] = {
        {[] { form()->CallsSelectorPrevMButton->click(); }, QDate(2001, 2, 9), {}},
        {[] { selectDay(QDate(2001, 2, 28)); }, QDate(2001, 2, 28), {"February"}},
        {[] { MainForm->MMCallsNextMItem->trigger(); }, QDate(2001, 3, 28), {}},
        {[] { form()->CallsSelectorPrevYButton->click(); }, QDate(2000, 3, 28), {}},
        {[] { selectDay(QDate(2000, 2, 29)); }, QDate(2000, 2, 29), {"Leap day"}},
        {[] { MainForm->MMCallsNextYItem->trigger(); }, QDate(2001, 2, 28), {"February"}},
        {[] { form()->CallsSelectorNextYButton->click(); }, QDate(2002, 2, 28), {}},
        {[] { MainForm->MMCallsTodayItem->trigger(); }, Today, {"Today 2", "Today 1"}},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.day.toString(Qt::ISODate).toStdString());
        // The status panel is blanked first, so the count checked after the step can only come
        // from this step's day change.
        MainForm->MainStatusBar->setPanelText(0, QString());
        m.step();
        EXPECT_EQ(form()->CallsSelector->selectedDate(), m.day);
        EXPECT_EQ(form()->CallsDatePanel->text(), records::dayCaption(m.day));
        EXPECT_EQ(calls()->filter(), platform::data::DateFilter(m.day));
        EXPECT_EQ(shown(), m.parties);
        // The count follows the day shown: two calls on 9 March give "Calls: 2 rec.", an empty day
        // "Calls: 0 rec.".
        EXPECT_EQ(status(), QStringLiteral("Calls: %1 rec.").arg(m.parties.size()));
        expectCallCommands(!m.parties.isEmpty());
        // The note of a day without calls cannot be written.
        EXPECT_EQ(form()->CallsDialerNoteMemo->isReadOnly(), m.parties.isEmpty());
    }
    // The arrows repeat while held.
    for (QToolButton *arrow : {form()->CallsSelectorPrevYButton, form()->CallsSelectorPrevMButton,
                               form()->CallsSelectorNextMButton, form()->CallsSelectorNextYButton})
        EXPECT_TRUE(arrow->autoRepeat()) << arrow->objectName().toStdString();
}

TEST_F(CallsTest, TheCaptionUsesTheProgramsOwnMonthNamesInAnyLocale)
{
    // A default-constructed QLocale is a copy of the current default, so the old locale can be put
    // back at the end.
    const QLocale before;
    // Under a Russian default locale the system month names would be Russian; the expected
    // captions show that the window does not use them.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    selectDay(QDate(2001, 2, 1));
    EXPECT_EQ(form()->CallsDatePanel->text(), "February, 1, 2001");
    selectDay(QDate(2001, 12, 31));
    EXPECT_EQ(form()->CallsDatePanel->text(), "December, 31, 2001");
    QLocale::setDefault(before);
}

TEST_F(CallsTest, ConstructionShowsTodayAndLocksTheCommandsOfAnEmptyDay)
{
    addCall(Today, QTime(9, 0), "A");
    addCall(Today.addDays(-1), QTime(9, 0), "B");
    // The restart rebuilds the window, so this checks what construction alone shows: only today's
    // call A, not yesterday's B.
    restart();
    activate(form());
    EXPECT_EQ(form()->CallsSelector->selectedDate(), Today);
    EXPECT_EQ(shown(), QStringList({"A"}));
    expectCallCommands(true);
    expectTiming(false);

    // With the filter off, emptyDataSet removes the calls of every day, so the next start finds
    // none for today.
    calls()->setFiltered(false);
    calls()->emptyDataSet();
    calls()->setFiltered(true);
    restart();
    activate(form());
    expectCallCommands(false);
    EXPECT_TRUE(form()->CallsDialerNoteMemo->isReadOnly());
}

// --- The keypad ---

TEST_F(CallsTest, TheKeypadAppendsToTheNumberAndClearNumberEmptiesIt)
{
    // Keys append to the text already in the edit; "(8)" stays as typed, and the wait key adds a
    // "W" between 9 and 0.
    form()->CallsDialerEdit->setText("(8)");
    for (QPushButton *key : {form()->CallsDialerB1, form()->CallsDialerB2, form()->CallsDialerB3,
                             form()->CallsDialerB4, form()->CallsDialerB5, form()->CallsDialerB6,
                             form()->CallsDialerB7, form()->CallsDialerB8, form()->CallsDialerB9,
                             form()->CallsDialerWaitSignalButton, form()->CallsDialerB0})
        key->click();
    EXPECT_EQ(form()->CallsDialerEdit->text(), "(8)123456789W0");
    form()->CallsDialerToEdit->setText("Party");
    // Clear number empties only the number; the party stays.
    form()->CallDialerClearNumB->click();
    EXPECT_EQ(form()->CallsDialerEdit->text(), "");
    EXPECT_EQ(form()->CallsDialerToEdit->text(), "Party");
}

// --- Timing and saving ---

TEST_F(CallsTest, IncomingTimedAndSavedIsOneRowOfTodayAtTheMomentOfSave)
{
    form()->CallsDialerEdit->setText("5551234");
    form()->CallsDialerToEdit->setText("Smith");
    // The incoming button starts the count; the save below stores the type "Incoming".
    form()->CallsDialerOuterButton->click();
    expectTiming(true);
    tick(3);
    EXPECT_EQ(form()->CallsDialerLengthEdit->text(), "00:00:03");
    // The length edit is disabled while the count runs, so only the ticks change it.
    EXPECT_FALSE(form()->CallsDialerLengthEdit->isEnabled());
    // The clock is moved only after the count started; the saved time of 12:34:56 shows that the
    // row is stamped when saved, not when the count began.
    clock.setLocalNow(Today, QTime(12, 34, 56));
    form()->CallsDialerSaveButton->click();

    EXPECT_EQ(everyCall(), std::vector<Call>({{Today, QTime(12, 34, 56), "Smith", "5551234",
                                               "Incoming", QTime(0, 0, 3)}}));
    EXPECT_EQ(shown(), QStringList({"Smith"}));
    for (QLineEdit *edit :
         {form()->CallsDialerEdit, form()->CallsDialerToEdit, form()->CallsDialerLengthEdit})
        EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
    expectTiming(false);
    expectCallCommands(true);
    EXPECT_EQ(status(), "Calls: 1 rec.");
    EXPECT_FALSE(form()->CallsDialerNoteMemo->isReadOnly());
    EXPECT_TRUE(boxes.boxes().empty());
}

// Saved within its first second the length edit is still empty: the call lasted no time, and
// the row is whole.
TEST_F(CallsTest, SaveUnderOneSecondGivesALengthOfNought)
{
    // Save comes straight after the start with no tick, while the length edit is still empty.
    MainForm->MMCallsOuterItem->trigger();
    MainForm->MMCallsSaveItem->trigger();
    ASSERT_EQ(everyCall().size(), 1u);
    EXPECT_EQ(everyCall()[0].length, QTime(0, 0));
    EXPECT_EQ(everyCall()[0].type, "Incoming");
    // Browse means the new row was posted and no edit is left open on the table.
    EXPECT_EQ(calls()->state(), platform::data::DataSetState::Browse);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CallsTest, SaveWhileAnotherDayIsShownStoresTodayAndCommandsFollowTheShownDay)
{
    // 1 March 2001 has no calls, so the call commands start disabled.
    selectDay(QDate(2001, 3, 1));
    expectCallCommands(false);
    // The 28-digit number is longer than the NUMBER field; only its first 25 characters are
    // stored.
    form()->CallsDialerEdit->setText("1234567890123456789012345678");
    form()->CallsDialerOuterButton->click();
    // 61 ticks are one minute and one second, stored as 00:01:01.
    tick(61);
    form()->CallsDialerSaveButton->click();
    // The call is dated today, not the shown 1 March, so the view stays empty and the commands
    // stay off.
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(status(), "Calls: 0 rec.");
    expectCallCommands(false);
    ASSERT_EQ(everyCall().size(), 1u);
    EXPECT_EQ(everyCall()[0].date, Today);
    EXPECT_EQ(everyCall()[0].length, QTime(0, 1, 1));
    EXPECT_EQ(everyCall()[0].number, "1234567890123456789012345") << "cut by the field";

    MainForm->MMCallsTodayItem->trigger();
    EXPECT_EQ(shown().size(), 1);
    expectCallCommands(true);
}

TEST_F(CallsTest, ClearStopsTheCountAndDropsTheCall)
{
    form()->CallsDialerEdit->setText("12");
    form()->CallsDialerToEdit->setText("Smith");
    form()->CallsDialerOuterButton->click();
    // Two seconds are counted before Clear; a fresh start then shows 00:00:01, not 00:00:03, so
    // Clear resets the count as well as the edits.
    tick(2);
    form()->CallsDialerClearButton->click();
    expectTiming(false);
    for (QLineEdit *edit :
         {form()->CallsDialerEdit, form()->CallsDialerToEdit, form()->CallsDialerLengthEdit})
        EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
    EXPECT_TRUE(everyCall().empty());

    // A new call counts from nought.
    form()->CallsDialerOuterButton->click();
    tick(1);
    EXPECT_EQ(form()->CallsDialerLengthEdit->text(), "00:00:01");
}

// --- Deleting ---

TEST_F(CallsTest, DeleteAsksAndRemovesTheSelectedCallsOrTheCurrentOne)
{
    for (const char *party : {"A", "B", "C", "D"})
        addCall(Today, QTime(9, 0), party);
    addCall(Today.addDays(1), QTime(9, 0), "Tomorrow");
    platform::ui::DBGrid *grid = form()->CallsDBGrid;
    // Rows are selected in the grid by bookmark, found by party name in the view's row order,
    // after clearing any earlier selection.
    auto select = [&](const QStringList &parties) {
        grid->clearSelectedRows();
        for (int row = 0; row < calls()->recordCount(); ++row)
            if (parties.contains(
                    calls()->valueAt(row, calls()->fieldByName("AB")->index()).toString()))
                grid->setRowSelected(calls()->bookmarkAt(row), true);
    };

    select({"A", "C"});
    // A "No" answer is queued first: the question is asked with Yes and No buttons, and all four
    // calls stay.
    boxes.answer({platform::ui::IDNO});
    form()->CallsDeleteButton->click();
    EXPECT_EQ(boxes.single().text, "Delete calls?");
    EXPECT_EQ(boxes.single().icon, MessageIcon::Question);
    EXPECT_EQ(boxes.single().buttons, QList<int>({platform::ui::IDYES, platform::ui::IDNO}));
    EXPECT_EQ(shown().size(), 4);

    // The first box is cleared so the next question starts from an empty record.
    boxes.clear();
    boxes.answer({platform::ui::IDYES});
    form()->CallsGridDeleteItem->trigger();
    EXPECT_EQ(shown(), QStringList({"B", "D"}));
    EXPECT_EQ(status(), "Calls: 2 rec.");

    // One selected row: the current one goes.
    select({"B"});
    // B is the only selected row but the cursor is moved to D; with one selected row the current
    // row is deleted, so B stays and D goes.
    ASSERT_TRUE(calls()->locate("AB", "D"));
    boxes.answer({platform::ui::IDYES});
    MainForm->MMCallsDeleteItem->trigger();
    EXPECT_EQ(shown(), QStringList({"B"}));
    expectCallCommands(true);

    boxes.answer({platform::ui::IDYES});
    // Ctrl+Delete in the grid runs the same delete; the last call of the day goes and the commands
    // lock.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(shown().isEmpty());
    expectCallCommands(false);
    EXPECT_EQ(status(), "Calls: 0 rec.");

    // Nothing to delete: no question.
    boxes.clear();
    // The handler is called directly because the disabled button would ignore a click; with no
    // calls shown it asks nothing.
    form()->CallsDeleteButtonClick();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(everyCall().size(), 1u) << "another day's call stays";
}

// --- The Contacts window's Dial buttons ---

TEST_F(CallsTest, FillingTheDialerBringsTheWindowForwardAndDialsNothing)
{
    // The fake modem would record any command sent, so its empty list shows that filling the
    // dialer only fills it.
    FakeModem modem;
    // The Notes window is made active first, so the Calls window coming forward is the effect of
    // fillDialer.
    activate(NotesForm);
    form()->fillDialer("8 (012) 345", "Smith");
    EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frame(form()));
    EXPECT_TRUE(MainForm->MCallsButton->isChecked());
    EXPECT_EQ(form()->CallsDialerEdit->text(), "8 (012) 345");
    EXPECT_EQ(form()->CallsDialerToEdit->text(), "Smith");
    expectTiming(false);
    // Dialling runs asynchronously; the 50 ms wait gives a stray dial time to reach the modem
    // before the check.
    QTest::qWait(50);
    EXPECT_TRUE(modem.commands().isEmpty());
}

// --- Dialling ---

struct AddressCase
{
    const char *name;
    bool pulse, useOut;
    const char *out;
    bool useCity;
    const char *city;
    // Typed into the number edit, and split on "---" with the wait key pressed at each split.
    const char *number; // typed; "---" presses the wait key
    // The modem's command; none when the address is refused.
    std::optional<QByteArray> command;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs the CallsTest fixture once for each AddressCase below.
class DialAddress : public CallsTest, public ::testing::WithParamInterface<AddressCase>
{};

TEST_P(DialAddress, ReachesTheModemAsOneDialCommandOrNotAtAll)
{
    const AddressCase &c = GetParam();
    FakeModem modem;
    modem.answer("OK");
    MainForm->PulseDial = c.pulse;
    MainForm->UseOutPrefics = c.useOut;
    MainForm->OutPrefics = QString::fromUtf8(c.out);
    MainForm->UseCityPrefics = c.useCity;
    MainForm->CityPrefics = QString::fromUtf8(c.city);
    // For "12---3" the edit gets "12", then the wait key adds W, then "3" is appended: "12W3".
    const QStringList parts = QString::fromUtf8(c.number).split("---");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            form()->CallsDialerWaitSignalButton->click();
        form()->CallsDialerEdit->setText(form()->CallsDialerEdit->text() + parts[i]);
    }
    form()->CallsDialerGoButton->click();
    // The count starts at Dial whether or not the address is accepted.
    expectTiming(true);

    if (!c.command) {
        expectUnableToDial();
        QTest::qWait(50);
        EXPECT_TRUE(modem.commands().isEmpty());
        return;
    }
    // Connected: the dialer hangs up and lets the line go; the count goes on.
    ASSERT_TRUE(modem.waitForCommands(2));
    EXPECT_EQ(modem.commands(), (QList<QByteArray>{*c.command, "ATH"}));
    EXPECT_TRUE(modem.portClosed());
    EXPECT_TRUE(boxes.boxes().empty());
    expectTiming(true);
}

// P or T follows PulseDial; an enabled outside prefix, then city prefix, each comes before the
// number followed by W; a number with a carriage return, a semicolon or a plus is refused, as is
// an enabled prefix with a semicolon, but a disabled prefix is not checked.
INSTANTIATE_TEST_SUITE_P(
    Addresses, DialAddress,
    ::testing::Values(
        AddressCase{"PulseWithBothPrefixes", true, true, "9", true, "8", "1234567",
                    "ATDP9W8W1234567;"},
        AddressCase{"ToneAsTyped", false, false, "9", false, "8", "5551234", "ATDT5551234;"},
        AddressCase{"LocalPrefixFirst", false, true, "0", true, "81", "22", "ATDT0W81W22;"},
        AddressCase{"LongDistanceOnly", false, false, "0", true, "8", "22", "ATDT8W22;"},
        AddressCase{"WaitKeyBetweenDigits", false, false, "", false, "", "12---3", "ATDT12W3;"},
        AddressCase{"PunctuationDropped", false, false, "", false, "", "(012) 345-67",
                    "ATDT01234567;"},
        AddressCase{"DialStringCharacters", false, false, "", false, "", "*70,#1aD",
                    "ATDT*70,#1aD;"},
        AddressCase{"CommandInTheNumber", false, false, "", false, "", "12\rATZ", std::nullopt},
        AddressCase{"HangUpInTheNumber", false, false, "", false, "", "1;H", std::nullopt},
        AddressCase{"Plus", false, false, "", false, "", "+1", std::nullopt},
        AddressCase{"CommandInAPrefix", true, true, "9;Z", false, "", "1", std::nullopt},
        AddressCase{"UnusedPrefixNotChecked", false, false, "9;Z", false, "", "1", "ATDT1;"}),
    [](const auto &info) { return std::string(info.param.name); });

// Without a device that opens, each Dial says so and the call is still timed.
TEST_F(CallsTest, DialWithoutAWorkingDeviceSaysSoAndKeepsCounting)
{
    // A regular file gives a path that exists but is not a terminal.
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("file"), "x");
    FakeModem held;
    // A second handle holds the fake modem's port open, so the dialer cannot open it.
    QSerialPort other(held.path());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    const struct
    {
        const char *what;
        std::optional<QString> modems;
    } devices[] = {{"unset", std::nullopt},
                   {"empty", QString()},
                   {"missing", dir.filePath("missing")},
                   {"no terminal", dir.filePath("file")},
                   {"port already open", held.path()}};
    form()->CallsDialerEdit->setText("123");
    for (const auto &d : devices) {
        SCOPED_TRACE(d.what);
        if (d.modems)
            qputenv("MIROBEL_MODEMS", d.modems->toLocal8Bit());
        else
            qunsetenv("MIROBEL_MODEMS");
        // Each Dial restarts the count: two ticks after every attempt give "00:00:02", not a
        // running total.
        MainForm->MMCallsDialItem->trigger();
        expectUnableToDial();
        expectTiming(true);
        tick(2);
        EXPECT_EQ(form()->CallsDialerLengthEdit->text(), "00:00:02");
    }
    EXPECT_TRUE(held.commands().isEmpty());
    form()->CallsDialerSaveButton->click();
    // Calls begun by Dial are saved with the type "Outcoming".
    EXPECT_EQ(everyCall().at(0).type, "Outcoming");
    EXPECT_EQ(everyCall().at(0).length, QTime(0, 0, 2));
}

// A second Dial while the first still waits hangs the first up and dials again on the freed
// port.
TEST_F(CallsTest, DialTwiceWhileTheModemIsSilentHangsUpTheFirstAndDialsAgain)
{
    FakeModem modem;
    form()->CallsDialerEdit->setText("1");
    form()->CallsDialerGoButton->click();
    // The fake modem never answers, so the first call is still waiting when the second Dial comes.
    ASSERT_TRUE(modem.waitForCommands(1));
    form()->CallsDialerEdit->setText("2");
    form()->CallsDialerGoButton->click();
    ASSERT_TRUE(modem.waitForCommands(3));
    // The second Dial hangs up the first call with ATH on the same port before sending the new
    // dial command.
    EXPECT_EQ(modem.commands(), (QList<QByteArray>{"ATDT1;", "ATH", "ATDT2;"}));
    EXPECT_TRUE(boxes.boxes().empty());
    // The second call times out and hangs up; the port is free again.
    ASSERT_TRUE(modem.waitForCommands(4));
    EXPECT_EQ(modem.commands().last(), "ATH");
    // The port is closed after ATH, so the check waits briefly for it.
    QTest::qWait(20);
    EXPECT_TRUE(modem.portClosed());
    expectTiming(true);
}

TEST_F(CallsTest, TheModemGoneMidCallEndsTheAttemptQuietly)
{
    // Held by pointer so the modem can be destroyed while the test goes on.
    auto modem = std::make_unique<FakeModem>();
    const QString path = modem->path();
    form()->CallsDialerGoButton->click();
    ASSERT_TRUE(modem->waitForCommands(1));
    // After the unplug no box appears and the count keeps running.
    modem->unplug();
    QTest::qWait(100);
    EXPECT_TRUE(boxes.boxes().empty());
    expectTiming(true);
    modem.reset();

    // The next Dial starts afresh.
    FakeModem next;
    next.answer("BUSY");
    // With an empty number the dial command is "ATDT;"; a BUSY answer is followed by ATH.
    form()->CallsDialerGoButton->click();
    ASSERT_TRUE(next.waitForCommands(2));
    EXPECT_EQ(next.commands(), (QList<QByteArray>{"ATDT;", "ATH"}));
}

// Closing the program while a call is dialled hangs up and frees the port.
TEST_F(CallsTest, TheEndOfTheProgramHangsUpALineStillOpen)
{
    FakeModem modem;
    form()->CallsDialerEdit->setText("7");
    form()->CallsDialerGoButton->click();
    ASSERT_TRUE(modem.waitForCommands(1));
    // Freeing the windows while the call waits sends ATH and closes the port.
    mirobel::freeWindows();
    ASSERT_TRUE(modem.waitForCommands(2));
    EXPECT_EQ(modem.commands(), (QList<QByteArray>{"ATDT7;", "ATH"}));
    EXPECT_TRUE(modem.portClosed());
}

} // namespace
