// The clock control: the alarm fires once a day at the first tick within its minute, whatever
// the ticks in between; the time comes from the system clock unless a source is set; the
// timer ticks on its own; a get-time hook changes what is shown; the analog face by its pixels.
#include "platform/ui/clock.h"
#include "tests/support/fakesystemclock.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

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
    EXPECT_EQ(clock.tickInterval(), 450);
    clock.setTickInterval(10);
    clock.setAlarmEnabled(true);
    QSignalSpy alarms(&clock, &Clock::OnAlarm);
    EXPECT_TRUE(alarms.wait(5000));
    EXPECT_EQ(clock.shownTime(), QTime(0, 0, 10));
}

TEST(ClockTest, TheGetTimeHookChangesWhatIsShownButNotTheAlarm)
{
    Clock clock;
    QDateTime now(QDate(2025, 6, 15), QTime(23, 59, 30));
    clock.setTimeSource([&now] { return now; });
    clock.setGetTime([](QTime local) { return local.addSecs(3 * 3600); });
    EXPECT_EQ(clock.shownTime(), QTime(2, 59, 30)) << "shown at once";
    clock.setAlarmEnabled(true);
    QSignalSpy alarms(&clock, &Clock::OnAlarm);
    clock.tick();
    EXPECT_EQ(alarms.count(), 0);
    now = QDateTime(QDate(2025, 6, 16), QTime(0, 0, 10));
    clock.tick();
    EXPECT_EQ(clock.shownTime(), QTime(3, 0, 10));
    EXPECT_EQ(alarms.count(), 1) << "at local midnight";
}

namespace {

enum class Ink
{
    Background,
    Black,
    Red
};

Ink inkAt(const QImage &image, QPointF at)
{
    const QColor c = image.pixelColor(int(at.x()), int(at.y()));
    if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
        return Ink::Background;
    if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
        return Ink::Black;
    if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
        return Ink::Red;
    ADD_FAILURE() << "an edge colour at " << at.x() << "," << at.y();
    return Ink::Background;
}

// The point `fraction` of the radius out from the centre of a 130-pixel face (the middle of
// pixel 65), towards the clock position `hours` (12 up, 3 right).
QPointF towards(double hours, double fraction)
{
    const double angle = hours / 12 * 2 * M_PI;
    const double radius = 64, centre = 65.5;
    return {centre + std::sin(angle) * radius * fraction,
            centre - std::cos(angle) * radius * fraction};
}

} // namespace

TEST(ClockTest, TheAnalogFaceDrawsTwelveMarksAndTheHandsWhereTheTimePointsThem)
{
    Clock clock;
    clock.setFace(Clock::Face::Analog);
    clock.resize(130, 130);
    QPalette colours;
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    clock.setPalette(colours);
    clock.setAutoFillBackground(true);
    QTime shown;
    clock.setTimeSource([&shown] { return QDateTime(QDate(2025, 6, 15), shown); });

    struct Probe
    {
        double hours; // clock position
        double fraction;
        Ink ink;
        double right = 0; // pixels to the right of that point
    };
    struct Case
    {
        QTime time;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {QTime(3, 0),
         {{3, 0.35, Ink::Black},    // the hour hand
          {0, 0.65, Ink::Red},      // the second hand over the minute hand
          {0, 0.65, Ink::Black, 1}, // the minute hand beside it
          {0, 0.65, Ink::Background, 3},
          {9, 0.35, Ink::Background}, // nothing on the other side
          {6, 0.65, Ink::Background},
          {4.5, 0.5, Ink::Background}}},
        {QTime(9, 30),
         {{9.5, 0.35, Ink::Black},    // the hour hand half-way to ten
          {6, 0.65, Ink::Black},      // the minute hand
          {0, 0.65, Ink::Red},        // the second hand alone
          {9, 0.65, Ink::Background}, // beyond the hour hand's end
          {3, 0.35, Ink::Background}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        shown = c.time;
        clock.tick();
        const QImage face = clock.grab().toImage();
        for (const Probe &p : c.probes)
            EXPECT_EQ(inkAt(face, towards(p.hours, p.fraction) + QPointF(p.right, 0)), p.ink)
                << p.hours << " o'clock at " << p.fraction;
        for (int mark = 0; mark < 12; ++mark) {
            EXPECT_EQ(inkAt(face, towards(mark, 0.89)), Ink::Black) << "mark " << mark;
            EXPECT_EQ(inkAt(face, towards(mark + 0.5, 0.89)), Ink::Background);
        }
    }
}
