// The clock synchroniser's window in this process, with the recording clock, a time server on
// loopback and the notification area present or not: the first start, reading the subkey,
// the schedule through OK, minimising and the midnight alarm, menu and scheduled runs, and the
// settings written when the window goes.
#include "platform/net/timeclient.h"
#include "platform/registry/registry.h"
#include "platform/ui/clock.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/systemtray.h"
#include "synchroniser/datevalue.h"
#include "synchroniser/main.h"
#include "tests/support/fakesystemclock.h"
#include "tests/support/files.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/tempfolders.h"
#include "tests/support/timeserver.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace synchroniser;
using testsupport::TimeServer;

namespace {

// The fixed local day every test starts on; SetUp puts the fake clock at 14:20 of it.
const QDate Day(2025, 6, 15);

// The day number the synchroniser stores for a local date and time, so expected Dates are built
// the same way the form computes them.
double valueOf(QDate date, QTime time)
{
    return dateTimeValue(QDateTime(date, time));
}

// Each test gets its own temporary registry, a message box recorder, a fake clock, a loopback time
// server, and a notification-area check that reads the tray field.
class SynchroniserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any form is built, since the form reads the time both when it schedules at
        // start and when OK is pressed.
        clock.setLocalNow(Day, QTime(14, 20));
        // The lambda reads tray at each call, so a test that sets tray to false before create()
        // takes effect. The check it replaces is kept so TearDown can restore it.
        previousTray = platform::ui::setSystemTrayCheck([this] { return tray; });
    }
    void TearDown() override
    {
        // The form goes first, while the replaced tray check and the temporary registry still
        // exist, because the form reports and writes its settings as it ends.
        form.reset();
        platform::ui::setSystemTrayCheck(previousTray);
    }

    // Writes values into the subkey, making it.
    void writeKey(const std::function<void(platform::registry::Registry &)> &fill)
    {
        platform::registry::Registry registry;
        // Passing true makes the subkey if it is missing.
        ASSERT_TRUE(registry.openKey(QLatin1String(SettingsKey), true));
        fill(registry);
    }
    // A subkey that reaches the test's server.
    void writeServerKey(int mode, double date)
    {
        // Points the form at the loopback server, with the given mode and due date stored as the
        // eight Date bytes.
        writeKey([&](platform::registry::Registry &r) {
            r.writeString("Host", "127.0.0.1");
            r.writeInteger("Port", server.port());
            r.writeInteger("TOut", 1);
            r.writeInteger("Mode", mode);
            r.writeBinaryData("Date", dateTimeBytes(date));
            r.writeBool("BreakRC", false);
        });
    }
    QStringList storedNames() const
    {
        platform::registry::Registry registry;
        // "(no key)" never equals a list of value names, so a missing subkey fails the comparison
        // with a readable message.
        if (!registry.openKey(QLatin1String(SettingsKey), false))
            return {"(no key)"};
        return registry.getValueNames();
    }
    double storedDate() const
    {
        platform::registry::Registry registry;
        registry.openKey(QLatin1String(SettingsKey), false);
        // Reads back the eight bytes the form wrote as Date.
        return dateTimeOfBytes(registry.readBinaryData("Date", 8));
    }

    // Building the form reads the subkey. If the stored Date has already passed, it also starts a
    // run.
    void create() { form = std::make_unique<TMainForm>(); }
    // Lets a run started by the form reach its end.
    void waitForRun()
    {
        // Busy falls once the run ends. The short wait after lets the events that follow the run
        // be handled before the test checks results.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Busy; }, 10000));
        QTest::qWait(10);
    }
    // One tick of the midnight clock at the local time.
    void tickAt(QDate date, QTime time)
    {
        clock.setLocalNow(date, time);
        // Ticks the hidden clock widget directly instead of waiting for real time; at each tick
        // the form decides whether the stored Date has come.
        form->SynchClock->tick();
    }

    testsupport::TempRegistry registryFile;
    testsupport::MessageBoxRecorder boxes;
    testsupport::FakeSystemClock clock;
    TimeServer server{500};
    // Whether the replaced check reports a notification area; true unless a test clears it before
    // create().
    bool tray = true;
    platform::ui::SystemTrayCheck previousTray;
    // Held by pointer so each test chooses when the form is built and when it is destroyed.
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(SynchroniserTest, FirstStartMakesTheSubkeyWithoutDateAndSchedulesNothing)
{
    create();
    // The first start writes five values and no Date.
    EXPECT_EQ(storedNames(), QStringList({"Host", "Port", "TOut", "Mode", "BreakRC"}));
    EXPECT_EQ(form->Host, "time.nist.gov");
    EXPECT_EQ(form->Mode, ModeNever);
    // Date 0 with mode Never means nothing is due, so the alarm stays off.
    EXPECT_EQ(form->Date, 0.0);
    EXPECT_TRUE(form->NeverRadioButton->isChecked());
    EXPECT_EQ(form->SyncPortEdit->value(), 37);
    EXPECT_EQ(form->SyncTOutEdit->value(), 3);
    EXPECT_FALSE(form->SynchClock->alarmEnabled());
    EXPECT_FALSE(form->Busy);
    EXPECT_FALSE(form->isVisible()) << "only the icon shows";
    EXPECT_TRUE(form->MRLSTrayIcon->isVisible());
    EXPECT_EQ(form->MRLSTrayIcon->toolTip(), "Mirobel Synchronizer");
    EXPECT_EQ(form->windowTitle(), "Mirobel Synchronizer");
    EXPECT_EQ(form->size(), QSize(315, 214));
    EXPECT_TRUE(form->SynchClock->isHidden());
    EXPECT_EQ(form->TimeSyncher->objectName(), "TimeSyncher");
    QStringList items;
    for (QAction *a : form->TrayPopupMenu->actions())
        items << a->objectName() + "=" + a->text();
    EXPECT_EQ(items.join(' '), "OptionsItem=&Properties... SynchItem=&Synchronize CloseItem=E&xit");
    EXPECT_EQ(form->TrayPopupMenu->defaultAction(), form->OptionsItem);
    EXPECT_EQ(form->SyncHostComboBox->count(), 5);
    EXPECT_EQ(form->SyncPortEdit->maximum(), 500);
    EXPECT_EQ(form->SyncTOutEdit->maximum(), 5);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SynchroniserTest, ReadingStopsAtTheFirstMissingOrMistypedValue)
{
    // Each case erases the subkey, fills it, builds a form and checks the six fields. A missing
    // Host reads as empty and the reading goes on. A mistyped or missing Port or TOut, or a short
    // Date, stops the reading, and every later value keeps its default (37, 3, mode 3, Date 0,
    // BreakRC false).
    struct Case
    {
        const char *what;
        std::function<void(platform::registry::Registry &)> fill;
        QString host;
        int port, tOut, mode;
        double date;
        bool breakRC;
    };
    // Three days ahead, so Date is never due at 14:20 on Day.
    const double date = valueOf(Day.addDays(3), QTime(9, 0));
    auto all = [date](platform::registry::Registry &r) {
        r.writeString("Host", "h.example");
        r.writeInteger("Port", 123);
        r.writeInteger("TOut", 4);
        // Mode 9 lies outside 0-3, so every case shows Never and sets no alarm, whatever else it
        // reads.
        r.writeInteger("Mode", 9);
        r.writeBinaryData("Date", dateTimeBytes(date));
        r.writeBool("BreakRC", true);
    };
    const Case cases[] = {
        {"all six", all, "h.example", 123, 4, 9, date, true},
        {"no Host: empty, the rest read",
         [&](platform::registry::Registry &r) {
             all(r);
             r.deleteValue("Host");
         },
         "", 123, 4, 9, date, true},
        {"Port a string",
         [&](platform::registry::Registry &r) {
             all(r);
             // An integer value stored as a string stops the reading at Port, so Port and each
             // value after it keep their defaults.
             r.writeString("Port", "123");
         },
         "h.example", 37, 3, 3, 0.0, false},
        {"no TOut",
         [&](platform::registry::Registry &r) {
             all(r);
             r.deleteValue("TOut");
         },
         "h.example", 123, 3, 3, 0.0, false},
        {"Date of seven bytes",
         [&](platform::registry::Registry &r) {
             all(r);
             // Seven bytes are too few for the eight-byte value. Date and BreakRC keep their
             // defaults, while the values before them are read.
             r.writeBinaryData("Date", dateTimeBytes(date).left(7));
         },
         "h.example", 123, 4, 9, 0.0, false},
        {"Date not a number, read as 0",
         [&](platform::registry::Registry &r) {
             all(r);
             // A Date that is not a number is read as 0 but does not stop the reading, so BreakRC
             // is still read as true.
             r.writeBinaryData("Date", dateTimeBytes(std::numeric_limits<double>::quiet_NaN()));
         },
         "h.example", 123, 4, 9, 0.0, true},
        {"Date past the year 9999",
         [&](platform::registry::Registry &r) {
             all(r);
             // 3e6 days lies past the largest accepted value (2958465.9 is kept, 2958466.0 is
             // not), so this Date also becomes 0 and the reading goes on.
             r.writeBinaryData("Date", dateTimeBytes(3e6));
         },
         "h.example", 123, 4, 9, 0.0, true},
        {"BreakRC a string",
         [&](platform::registry::Registry &r) {
             all(r);
             // BreakRC of the wrong type falls back to false, while every earlier value stands.
             r.writeString("BreakRC", "1");
         },
         "h.example", 123, 4, 9, date, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Clears every value in the subkey so the previous case leaves nothing behind.
            platform::registry::Registry registry;
            registry.openKey(QLatin1String(SettingsKey), true);
            registry.eraseValues();
        }
        writeKey(c.fill);
        create();
        EXPECT_EQ(form->Host, c.host);
        EXPECT_EQ(form->Port, c.port);
        EXPECT_EQ(form->TOut, c.tOut);
        EXPECT_EQ(form->Mode, c.mode);
        EXPECT_EQ(form->Date, c.date);
        EXPECT_EQ(form->BreakRC, c.breakRC);
        // A mode outside 0-3 shows and acts as Never: no check, no alarm.
        EXPECT_TRUE(form->NeverRadioButton->isChecked());
        EXPECT_FALSE(form->SynchClock->alarmEnabled());
        // The form is destroyed before the next case erases and refills the subkey.
        form.reset();
    }
    // In every case Date is three days ahead and the mode is outside 0-3, so no run may reach the
    // server.
    EXPECT_EQ(server.connections(), 0);
}

// Daily chosen at 14:20: due at 14:20 the next day; that day's midnight finds nothing due,
// the next midnight does.
TEST_F(SynchroniserTest, DailyChosenAt1420IsDueAt1420Tomorrow)
{
    // At 14:20 on Day, OK with Daily picked sets Date to exactly one day after the current time.
    create();
    form->SyncHostComboBox->setCurrentText("127.0.0.1");
    form->SyncPortEdit->setValue(server.port());
    form->DailyRadioButton->setChecked(true);
    form->OKButton->click();
    EXPECT_EQ(form->Mode, ModeDaily);
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day.addDays(1), QTime(14, 20)));
    EXPECT_TRUE(form->SynchClock->alarmEnabled());

    // Midnight of the next day comes before 14:20 that day, so this tick finds nothing due.
    tickAt(Day.addDays(1), QTime(0, 0, 0));
    // Gives a wrongly started run the time to connect, so that the zero count means something.
    QTest::qWait(20);
    EXPECT_EQ(server.connections(), 0);

    // The server is 5 s ahead: the run sets the clock to 00:00:05 and is due a day on.
    server.thenCount(std::uint32_t(
        QDateTime(Day.addDays(2), QTime(0, 0, 5), Qt::UTC).toSecsSinceEpoch() + 2208988800LL));
    // At midnight two days on, the 14:20 due moment has passed, so this tick starts a run.
    tickAt(Day.addDays(2), QTime(0, 0, 0));
    waitForRun();
    EXPECT_EQ(server.connections(), 1);
    ASSERT_EQ(clock.sets().size(), 1);
    // Date moves a day on from the time just set, giving Day+3 at 00:00:05.
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day.addDays(3), QTime(0, 0, 5)));

    // Running on without a break: the next midnight tick comes before that moment, so the
    // run waits for the midnight after.
    tickAt(Day.addDays(3), QTime(0, 0, 0));
    QTest::qWait(20);
    EXPECT_EQ(server.connections(), 1);
    // Midnight of Day+4 is past 00:00:05 of Day+3, so this tick runs.
    tickAt(Day.addDays(4), QTime(0, 0, 0));
    waitForRun();
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(SynchroniserTest, AStartAfterTheDueMomentSynchronises)
{
    // Due at 14:19, one minute before the clock's 14:20, so building the form starts a run at
    // once.
    writeServerKey(ModeWeekly, valueOf(Day, QTime(14, 19)));
    create();
    // The run is still under way when the constructor returns.
    EXPECT_TRUE(form->Busy);
    waitForRun();
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(clock.sets().size(), 1);
    EXPECT_TRUE(form->WeeklyRadioButton->isChecked());
    EXPECT_TRUE(form->SynchClock->alarmEnabled());
    // Moved from the moment after the clock was set (the server's 12:34:56).
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day.addDays(7), QTime(12, 34, 56)));

    form.reset();
    // Due at 14:21, one minute ahead, so this start does not run.
    writeServerKey(ModeWeekly, valueOf(Day, QTime(14, 21)));
    create();
    EXPECT_FALSE(form->Busy) << "not due yet";
}

TEST_F(SynchroniserTest, OKMovesTheDateOnlyWhenTheModeChanges)
{
    // A weekly schedule due five days ahead.
    const double date = valueOf(Day.addDays(5), QTime(8, 0));
    writeServerKey(ModeWeekly, date);
    create();
    // Changing only the host keeps the Date, because the mode is unchanged.
    form->SyncHostComboBox->setCurrentText("other.example");
    form->OKButton->click();
    EXPECT_EQ(form->Host, "other.example");
    EXPECT_EQ(form->Date, date);

    form->DailyRadioButton->setChecked(true);
    form->OKButton->click();
    // Daily is due one day after the current time.
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day.addDays(1), QTime(14, 20)));
    EXPECT_TRUE(form->SynchClock->alarmEnabled());

    form->MonthlyRadioButton->setChecked(true);
    form->OKButton->click();
    // Monthly adds 31 days rather than a calendar month: June 15 plus a month would be July 15,
    // only 30 days on.
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day.addDays(31), QTime(14, 20)));

    form->NeverRadioButton->setChecked(true);
    form->OKButton->click();
    // Never sets Date to the current time and turns the alarm off.
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day, QTime(14, 20)));
    EXPECT_FALSE(form->SynchClock->alarmEnabled());
    EXPECT_EQ(server.connections(), 0) << "OK synchronises nothing";
}

TEST_F(SynchroniserTest, MenuRunKeepsTheDateAFailedScheduledRunMovesIt)
{
    const double date = valueOf(Day.addDays(2), QTime(9, 0));
    writeServerKey(ModeDaily, date);
    create();
    // A menu run disables both menu items until it ends.
    form->SynchItem->trigger();
    EXPECT_FALSE(form->SynchItem->isEnabled());
    EXPECT_FALSE(form->OptionsItem->isEnabled());
    waitForRun();
    EXPECT_EQ(clock.sets().size(), 1);
    // A menu run leaves the stored Date as it was.
    EXPECT_EQ(form->Date, date);
    // ManualRun is cleared again once the run ends.
    EXPECT_FALSE(form->ManualRun);
    EXPECT_TRUE(form->SynchItem->isEnabled());
    EXPECT_TRUE(form->OptionsItem->isEnabled()) << "the window is hidden";

    // The server closes without an answer: nothing set, no box, still moved.
    server.then({{}, true});
    // 00:00:01 on Day+3 is past the stored 09:00 of Day+2, so this tick starts a scheduled run.
    clock.setLocalNow(Day.addDays(3), QTime(0, 0, 1));
    form->SynchClock->tick();
    waitForRun();
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(clock.sets().size(), 1);
    // Even a failed scheduled run moves Date a day on from the tick's time, to Day+4 at 00:00:01.
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day.addDays(4), QTime(0, 0, 1)));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SynchroniserTest, AMidnightTickWhileBusyIsSkipped)
{
    writeServerKey(ModeDaily, valueOf(Day.addDays(9), QTime(0, 0)));
    create();
    // The server holds the next connection without answering, so the menu run stays busy.
    server.thenSilence();
    form->SynchItem->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() == 1; }, 10000));
    form->Date = valueOf(Day, QTime(0, 0)); // due, were it not busy
    // The tick comes while Busy is set, so it makes no second connection.
    tickAt(Day.addDays(1), QTime(0, 0, 0));
    QTest::qWait(50);
    EXPECT_EQ(server.connections(), 1);
    // Releasing the held answer lets the menu run end.
    server.release(TimeServer::countBytes(0xEBF93C70u));
    waitForRun();
    EXPECT_EQ(form->Date, valueOf(Day, QTime(0, 0))) << "the menu run moves nothing";
}

TEST_F(SynchroniserTest, ThePortIsNeverCutTo16Bits)
{
    // Date 0 is long past, so the start runs at once.
    writeServerKey(ModeDaily, 0.0);
    writeKey(
        [&](platform::registry::Registry &r) { r.writeInteger("Port", 65536 + server.port()); });
    create();
    waitForRun();
    EXPECT_EQ(server.connections(), 0);
    EXPECT_TRUE(clock.sets().isEmpty());
    // The failed run still moves Date a day on from 14:20.
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day.addDays(1), QTime(14, 20)));
}

TEST_F(SynchroniserTest, TheIconAndTheWindow)
{
    create();
    // A single click does nothing. A double click shows the window, and Properties stays disabled
    // while it is open.
    form->MRLSTrayIcon->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form->isVisible());
    form->MRLSTrayIcon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->OptionsItem->isEnabled());

    // Cancel keeps the fields; the controls keep what was typed for the next opening.
    form->SyncHostComboBox->setCurrentText("typed.example");
    form->WeeklyRadioButton->setChecked(true);
    form->CancelButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->OptionsItem->isEnabled());
    EXPECT_EQ(form->Host, "time.nist.gov");
    EXPECT_EQ(form->Mode, ModeNever);
    form->OptionsItem->trigger();
    EXPECT_EQ(form->SyncHostComboBox->currentText(), "typed.example");

    // Minimising applies the edits like OK, and the window comes back normal.
    form->setWindowState(form->windowState() | Qt::WindowMinimized); // as the desktop does
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Mode, ModeWeekly);
    EXPECT_EQ(form->Host, "typed.example");
    // Weekly moves Date seven days on from 14:20.
    EXPECT_DOUBLE_EQ(form->Date, valueOf(Day.addDays(7), QTime(14, 20)));
    form->MRLSTrayIcon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

// Without a notification area the window stands in for the icon: shown at start, and OK,
// Cancel and minimising minimise it.
TEST_F(SynchroniserTest, WithoutANotificationAreaTheWindowIsMinimisedInstead)
{
    tray = false;
    create();
    EXPECT_TRUE(form->isVisible());
    // Each button is tried from a normal window. Both leave the window minimised and still
    // visible.
    for (QPushButton *button : {form->OKButton, form->CancelButton}) {
        form->showNormal();
        button->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isMinimized());
    }
    form->showNormal();
    form->DailyRadioButton->setChecked(true);
    // Minimising here applies the Daily choice just as OK would.
    form->setWindowState(form->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Mode, ModeDaily);
}

TEST_F(SynchroniserTest, TheEndWritesAllSixWithTheMovedDate)
{
    // Due at midnight of Day, which has passed at 14:20, so the start runs. The server's 12:34:56
    // sets the clock, and Date moves a day on from that moment.
    writeServerKey(ModeDaily, valueOf(Day, QTime(0, 0)));
    create();
    waitForRun();
    form->BreakRCCheckBox->setChecked(true);
    form->OKButton->click();
    // Exit from the menu, then destroying the form, writes all six values, Date included.
    form->CloseItem->trigger();
    form.reset();
    EXPECT_EQ(storedNames(), QStringList({"Host", "Port", "TOut", "Mode", "Date", "BreakRC"}));
    EXPECT_DOUBLE_EQ(storedDate(), valueOf(Day.addDays(1), QTime(12, 34, 56)));
    platform::registry::Registry registry;
    registry.openKey(QLatin1String(SettingsKey), false);
    EXPECT_TRUE(registry.readBool("BreakRC"));
    EXPECT_EQ(registry.readInteger("Port"), server.port());
}

TEST_F(SynchroniserTest, EndingDuringARunAbandonsIt)
{
    const double date = valueOf(Day, QTime(0, 0));
    writeServerKey(ModeDaily, date);
    // The server takes the connection but gives no answer, so the run stays open.
    server.thenSilence();
    create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() == 1; }, 10000));
    // Closes while the run still waits for its answer.
    form->CloseItem->trigger();
    form.reset();
    // The answer arrives only after the form is gone, so the clock must stay unset and Date
    // unmoved.
    server.release(TimeServer::countBytes(0xEBF93C70u));
    QTest::qWait(50);
    EXPECT_TRUE(clock.sets().isEmpty());
    EXPECT_EQ(storedDate(), date);
}

TEST_F(SynchroniserTest, AStoreThatCannotBeMadeIsReportedAtStartAndEnd)
{
    // A plain file stands where a folder is needed, so the registry file under it cannot be made.
    // One box is expected at start and one at the end.
    testsupport::writeFile(registryFile.path() + ".file", "not a folder");
    qputenv("MIROBEL_REGISTRY", (registryFile.path() + ".file/registry.reg").toUtf8());
    create();
    form.reset();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    for (const testsupport::RecordedBox &box : boxes.boxes()) {
        EXPECT_EQ(box.text, "Error in system registry");
        EXPECT_EQ(box.title, "Synchronizer");
        EXPECT_EQ(box.icon, platform::ui::MessageIcon::Stop);
    }
}

// 2000-01-01 12:00 is stored as 00 00 00 00 D0 D5 E1 40.
TEST(DateValueTest, DaysSince1899AsLittleEndianBytes)
{
    const double noon = dateTimeValue(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    // Days since 1899-12-30, with the time of day as a fraction: 2000-01-01 is 36526 days on, and
    // noon adds .5.
    EXPECT_EQ(noon, 36526.5);
    EXPECT_EQ(dateTimeBytes(noon).toHex(' '), "00 00 00 00 d0 d5 e1 40");
    EXPECT_EQ(dateTimeOfBytes(dateTimeBytes(noon)), noon);
    // Before the base day the fraction still counts forward from the day's start but takes the
    // sign: 1899-12-29 06:00 is day -1 plus a quarter, stored as -1.25, not -0.75.
    EXPECT_EQ(dateTimeValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // checkedDateTimeValue keeps values from 0001-01-01 to the end of 9999 and turns anything
    // outside, infinity and NaN included, into 0.
    const std::pair<double, double> checked[] = {{-693593.5, -693593.5}, // 0001-01-01 12:00
                                                 {-693594.0, 0.0},
                                                 {2958465.9, 2958465.9},
                                                 {2958466.0, 0.0},
                                                 {INFINITY, 0.0},
                                                 {NAN, 0.0}};
    for (const auto &[value, result] : checked)
        EXPECT_EQ(checkedDateTimeValue(value), result) << value;
}
