// The clock control: the alarm fires once a day at the first tick within its minute, whatever
// the ticks in between; the time comes from the system clock unless a source is set; the
// timer ticks on its own.
#include "platform/ui/clock.h"
#include "tests/support/fakesystemclock.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::Clock;

namespace {

struct Tick
{
    QDateTime at;
    int alarmsSoFar;
};

} // namespace

TEST(ClockTest, TheAlarmFiresAtTheFirstTickOfItsMinuteOnceADay)
{
    struct Case
    {
        const char *what;
        QTime alarm;
        std::vector<Tick> ticks;
    };
    const QDate day(2025, 6, 15);
    const Case cases[] = {
        {"midnight, ticks around it and the next night",
         QTime(0, 0),
         {{QDateTime(day, QTime(23, 59, 59)), 0},
          {QDateTime(day.addDays(1), QTime(0, 0, 0)), 1},
          {QDateTime(day.addDays(1), QTime(0, 0, 30)), 1},
          {QDateTime(day.addDays(1), QTime(0, 1, 0)), 1},
          {QDateTime(day.addDays(2), QTime(0, 0, 59)), 2}}},
        {"a first tick late in the minute still counts",
         QTime(0, 0),
         {{QDateTime(day, QTime(0, 0, 59, 900)), 1}}},
        {"the clock put back into the minute the same day",
         QTime(0, 0),
         {{QDateTime(day, QTime(0, 0, 10)), 1},
          {QDateTime(day, QTime(0, 5)), 1},
          {QDateTime(day, QTime(0, 0, 10)), 1}}},
        {"another alarm time",
         QTime(14, 20),
         {{QDateTime(day, QTime(14, 19, 59)), 0}, {QDateTime(day, QTime(14, 20, 1)), 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clock clock;
        QDateTime now;
        clock.setTimeSource([&now] { return now; });
        clock.setAlarmTime(c.alarm);
        clock.setAlarmEnabled(true);
        QSignalSpy alarms(&clock, &Clock::OnAlarm);
        for (const Tick &t : c.ticks) {
            now = t.at;
            clock.tick();
            EXPECT_EQ(alarms.count(), t.alarmsSoFar) << t.at.toString().toStdString();
            EXPECT_EQ(clock.shownTime(), t.at.time());
        }
    }
}

TEST(ClockTest, NoAlarmWhileItIsOffAndNoSecondOneFromAHandlerThatTicks)
{
    Clock clock;
    clock.setTimeSource([] { return QDateTime(QDate(2025, 6, 15), QTime(0, 0, 5)); });
    QSignalSpy alarms(&clock, &Clock::OnAlarm);
    clock.tick();
    EXPECT_EQ(alarms.count(), 0);

    clock.setAlarmEnabled(true);
    int handled = 0;
    QObject::connect(&clock, &Clock::OnAlarm, &clock, [&] {
        ++handled;
        clock.tick(); // as the timer would while a box of the handler is up
    });
    clock.tick();
    EXPECT_EQ(handled, 1);
}

TEST(ClockTest, TimeComesFromTheSystemClockAndTheTimerTicks)
{
    testsupport::FakeSystemClock system;
    system.setZone(QTimeZone("Asia/Kolkata"));
    // 18:30:10 UTC is 00:00:10 in Kolkata, the next day.
    system.setNow(QDateTime(QDate(2025, 6, 14), QTime(18, 30, 10), Qt::UTC));
    Clock clock;
    EXPECT_EQ(clock.currentTime().date(), QDate(2025, 6, 15));
    EXPECT_EQ(clock.tickInterval(), 1000);
    clock.setTickInterval(10);
    clock.setAlarmEnabled(true);
    QSignalSpy alarms(&clock, &Clock::OnAlarm);
    EXPECT_TRUE(alarms.wait(5000));
    EXPECT_EQ(clock.shownTime(), QTime(0, 0, 10));
}
