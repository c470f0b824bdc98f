#pragma once

// A recording system clock for tests: its time and zone are what the test sets, and each set
// is recorded and answered as set (the clock then reads the new time) or refused. Installed
// for the object's lifetime; the clock before it comes back afterwards. Header-only, so that
// benchmarks use it too.

#include "platform/os/systemclock.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <optional>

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
    // The standard-time bias in seconds; unless set, minus the smaller of the zone's offsets on
    // 1 January and 1 July of the clock's year.
    void setStandardBias(int seconds) { m_bias = seconds; }

    // Every instant a set asked for, refused ones included.
    const QList<QDateTime> &sets() const { return m_sets; }
    QDateTime localNow() const override { return m_now.toTimeZone(m_zone); }

    QDateTime now() const override { return m_now; }
    QTimeZone zone() const override { return m_zone; }
    int standardBias() const override
    {
        if (m_bias)
            return *m_bias;
        const int year = localNow().date().year();
        auto offset = [&](int month) {
            return m_zone.offsetFromUtc(QDateTime(QDate(year, month, 1), QTime(12, 0), m_zone));
        };
        return -std::min(offset(1), offset(7));
    }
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
    std::optional<int> m_bias;
    QList<QDateTime> m_sets;
};

} // namespace testsupport
