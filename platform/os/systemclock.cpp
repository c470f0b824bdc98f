/*
 * Supplies the clock that the rest of the program reads. systemClock() returns a clock a test has
 * installed through a static pointer, and otherwise the real clock built on Qt's current time.
 * Setting the real clock calls clock_settime when the process holds CAP_SYS_TIME, and otherwise
 * asks timedated over the system D-Bus; either way the answer reaches the caller through the event
 * loop. The standard-time bias comes from the C library's UTC offsets at noon on 1 January and on
 * 1 July.
 */
#include "platform/os/systemclock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <ctime>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace platform::os {

namespace {

// Long enough for the user to answer the authentication dialog that timedated may raise.
constexpr int SetTimeCallTimeout = 5 * 60 * 1000;

// The call is queued on the context, so done never runs inside set() and is dropped if the context
// is destroyed before the event loop gets to it.
void answerLater(QObject *context, SystemClock::SetDone done, bool set)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), set] { done(set); }, Qt::QueuedConnection);
}

class RealClock : public SystemClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    QTimeZone zone() const override { return QTimeZone::systemTimeZone(); }
    // Through the C library: building the system's QTimeZone reads the zone file each time,
    // too dear for clocks that ask every second.
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }

    void set(const QDateTime &instant, QObject *context, SetDone done) override
    {
        const qint64 msecs = instant.toMSecsSinceEpoch();
        if (canSetClockDirectly()) {
            timespec ts;
            ts.tv_sec = time_t(msecs / 1000);
            // Splits the milliseconds into seconds and nanoseconds. For -1500 ms, truncating
            // division gives -1 s and -500000000 ns, and the step below turns that into -2 s and
            // 500000000 ns, because timespec needs a non-negative nanosecond part.
            ts.tv_nsec = long(msecs % 1000) * 1000000L;
            if (ts.tv_nsec < 0) {
                ts.tv_sec -= 1;
                ts.tv_nsec += 1000000000L;
            }
            answerLater(context, std::move(done), ::clock_settime(CLOCK_REALTIME, &ts) == 0);
            return;
        }
        // timedated takes microseconds since the epoch.
        askTimedated(msecs * 1000, context, std::move(done));
    }

private:
    // SetTime(usec_utc, relative, interactive): absolute, and polkit may ask the user.
    static void askTimedated(qint64 usecUtc, QObject *context, SetDone done)
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        // Without a system bus the refusal is still delivered later, never from inside set().
        if (!bus.isConnected()) {
            answerLater(context, std::move(done), false);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.timedate1"),
            QStringLiteral("/org/freedesktop/timedate1"),
            QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
        // The arguments follow SetTime's order: the time, relative set to false, interactive set
        // to true.
        call << usecUtc << false << true;
        call.setInteractiveAuthorizationAllowed(true);
        auto *watcher =
            new QDBusPendingCallWatcher(bus.asyncCall(call, SetTimeCallTimeout), context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                         [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             done(!finished->isError());
                         });
    }
};

RealClock &realClock()
{
    static RealClock clock;
    return clock;
}

SystemClock *&installed()
{
    // Not owned; null means the real clock is in force.
    static SystemClock *clock = nullptr;
    return clock;
}

// The UTC offset of local time at noon of the day, in seconds.
long localOffsetOn(int year, int month, int day)
{
    std::tm noon{};
    noon.tm_year = year - 1900;
    noon.tm_mon = month - 1;
    noon.tm_mday = day;
    noon.tm_hour = 12;
    // tm_isdst = -1 lets mktime decide whether summer time applies on that day.
    noon.tm_isdst = -1;
    const std::time_t instant = std::mktime(&noon);
    std::tm local{};
    // A date mktime cannot convert counts as offset 0, the same as UTC.
    if (instant == std::time_t(-1) || !::localtime_r(&instant, &local))
        return 0;
    return local.tm_gmtoff;
}

} // namespace

int SystemClock::standardBias() const
{
    // A function-local static, so it is computed on the first call from any SystemClock that does
    // not override this and is not recomputed when the year changes.
    static const int bias = standardTimeBias(QDate::currentDate().year());
    return bias;
}

int standardTimeBias(int year)
{
    ::tzset();
    // Example: a zone at +1 h in winter and +2 h in summer gives offsets 3600 and 7200; the
    // smaller one is standard time, so the bias is -3600. Taking the minimum also covers southern
    // zones, whose summer falls in January.
    return int(-std::min(localOffsetOn(year, 1, 1), localOffsetOn(year, 7, 1)));
}

SystemClock &systemClock()
{
    if (SystemClock *clock = installed())
        return *clock;
    return realClock();
}

SystemClock *setSystemClock(SystemClock *clock)
{
    // Returns the pointer installed before, so a test can put it back.
    return std::exchange(installed(), clock);
}

QDateTime localNow()
{
    return systemClock().localNow();
}

bool canSetClockDirectly()
{
    // Version-3 header with pid 0, which asks about the calling thread; the sets span
    // _LINUX_CAPABILITY_U32S_3 words of 32 bits each.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Picks the word, and the bit within it, that hold CAP_SYS_TIME in the effective set.
    return data[CAP_SYS_TIME / 32].effective & (1u << (CAP_SYS_TIME % 32));
}

} // namespace platform::os
