#pragma once

// A recording system clock for tests: its time and zone are what the test sets, and each set
// is recorded and answered as set (the clock then reads the new time) or refused. Installed
// for the object's lifetime; the clock before it comes back afterwards. Header-only, so that
// benchmarks use it too.

#include "platform/os/systemclock.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

namespace testsupport {

class FakeSystemClock : public platform::os::SystemClock
{
public:
    FakeSystemClock() : m_previous(platform::os::setSystemClock(this)) {}
    ~FakeSystemClock() override { platform::os::setSystemClock(m_previous); }
    FakeSystemClock(const FakeSystemClock &) = delete;
    FakeSystemClock &operator=(const FakeSystemClock &) = delete;

    void setNow(const QDateTime &instant) { m_now = instant.toUTC(); }
    // The local date and time in the clock's zone.
    void setLocalNow(QDate date, QTime time) { m_now = QDateTime(date, time, m_zone).toUTC(); }
    void setZone(const QTimeZone &zone) { m_zone = zone; }
    void setRefusing(bool refusing) { m_refusing = refusing; }

    // Every instant a set asked for, refused ones included.
    const QList<QDateTime> &sets() const { return m_sets; }
    QDateTime localNow() const override { return m_now.toTimeZone(m_zone); }

    QDateTime now() const override { return m_now; }
    QTimeZone zone() const override { return m_zone; }
    void set(const QDateTime &instant, QObject *context, SetDone done) override
    {
        m_sets.append(instant.toUTC());
        const bool set = !m_refusing;
        if (set)
            m_now = instant.toUTC();
        QMetaObject::invokeMethod(
            context, [done = std::move(done), set] { done(set); }, Qt::QueuedConnection);
    }

private:
    platform::os::SystemClock *m_previous;
    QDateTime m_now = QDateTime::currentDateTimeUtc();
    QTimeZone m_zone = QTimeZone::utc();
    bool m_refusing = false;
    QList<QDateTime> m_sets;
};

} // namespace testsupport
