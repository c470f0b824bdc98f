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
    // The bias of the local standard time in seconds (UTC minus local standard time), taken
    // once: standardTimeBias() of the year the first call falls in.
    virtual int standardBias() const;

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

// The bias of the local zone's standard time in the given year, in seconds (UTC minus local
// standard time), as the C library's local time sees the zone (TZ, else the system's zone):
// minus the smaller of its UTC offsets on 1 January and 1 July, so summer time on either half
// of the globe stays out. A TZ the C library cannot read counts as UTC there, and gives 0.
int standardTimeBias(int year);

// Whether this process may set the clock itself (CAP_SYS_TIME in its effective set).
bool canSetClockDirectly();

} // namespace platform::os
