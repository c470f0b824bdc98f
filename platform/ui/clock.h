#pragma once

// The clock control: ticks on a timer (every 450 ms unless set otherwise), shows the time of
// its last tick as digits or on an analog face, and raises OnAlarm once a day at the first tick
// that falls within the alarm's minute, while the alarm is on. It works the same hidden, as the
// programs' midnight alarms use it. The time comes from the system clock
// (platform/os/systemclock) unless a time source of its own is set; a get-time hook may turn
// the local time of day into another time to show (a clock of another zone).

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QWidget>

#include <functional>

class QPainter;
class QTimer;

namespace platform::ui {

class Clock : public QWidget
{
    Q_OBJECT
public:
    explicit Clock(QWidget *parent = nullptr);

    // Where the clock reads the local date and time; an empty source restores the system clock.
    using TimeSource = std::function<QDateTime()>;
    void setTimeSource(TimeSource source);
    QDateTime currentTime() const;

    int tickInterval() const;
    void setTickInterval(int milliseconds);

    enum class Face
    {
        Digital, // the time as digits
        Analog   // twelve marks and the hour, minute and second hands, without a bevel
    };
    Face face() const { return m_face; }
    void setFace(Face face);

    // Takes the local time of day and gives the time to show; run at every tick, and at once
    // when set. Only what is shown changes: the alarm keeps to the local time. It must not
    // throw (it runs from the timer).
    using GetTime = std::function<QTime(QTime local)>;
    void setGetTime(GetTime hook);

    // Only the hour and the minute count.
    QTime alarmTime() const { return m_alarmTime; }
    void setAlarmTime(const QTime &time) { m_alarmTime = time; }
    bool alarmEnabled() const { return m_alarmEnabled; }
    void setAlarmEnabled(bool enabled) { m_alarmEnabled = enabled; }

    // One tick now, as the timer gives them: reads the time, shows it, checks the alarm.
    void tick();

    // The time of day shown since the last tick.
    QTime shownTime() const { return m_shown; }

    QSize sizeHint() const override;

signals:
    void OnAlarm();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTime timeToShow(QTime local) const;
    void paintAnalog(QPainter &painter) const;

    QTimer *m_timer;
    TimeSource m_source;
    GetTime m_getTime;
    Face m_face = Face::Digital;
    QTime m_shown;
    QTime m_alarmTime{0, 0};
    bool m_alarmEnabled = false;
    // The day the alarm last went off: once a day, however often the minute comes round.
    QDate m_alarmDay;
};

} // namespace platform::ui
