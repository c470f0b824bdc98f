#pragma once

// The computer's clock: the current instant, the local time zone, and setting the clock.
// The real clock sets the time itself when the process holds CAP_SYS_TIME, and otherwise asks
// timedated on the system bus; a refusal (no right, or automatic synchronisation switched on)
// is only reported to the caller. Tests put a recording clock in its place before anything
// reads the time, so that no test ever sets the real clock.

#include <QDateTime>
#include <QTimeZone>

#include <functional>

class QObject;

namespace platform::os {

class SystemClock
{
public:
    virtual ~SystemClock() = default;

    // The current instant (UTC).
    virtual QDateTime now() const = 0;
    // The local time zone.
    virtual QTimeZone zone() const = 0;
    // The local date and time: now() in zone(), or the same read more cheaply.
    virtual QDateTime localNow() const { return now().toTimeZone(zone()); }

    // Gets whether the clock was set (false: refused).
    using SetDone = std::function<void(bool set)>;
    // Sets the clock to the instant, milliseconds included. `done` follows on the event loop,
    // never from inside this call, and not at all once `context` is gone.
    virtual void set(const QDateTime &instant, QObject *context, SetDone done) = 0;
};

// The clock in force: the real one unless a test installed another.
SystemClock &systemClock();
// Installs a clock (not owned; nullptr restores the real one); returns the one before, or
// nullptr when the real one was in force.
SystemClock *setSystemClock(SystemClock *clock);

// The local date and time of the clock in force.
QDateTime localNow();

// Whether this process may set the clock itself (CAP_SYS_TIME in its effective set).
bool canSetClockDirectly();

} // namespace platform::os
