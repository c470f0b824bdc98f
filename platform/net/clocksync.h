#pragma once

// The synchronise routine of the main program's clock dialog and of the clock synchroniser:
// the Time Protocol query, then the clock set to the server's time of day on the computer's own
// local date, then, when asked, the last dial-up link hung up. The callers differ only in
// where the settings come from and what they do around it.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>

namespace platform::net {

class TimeClient;

struct ClockSyncRequest
{
    QString host;
    int port = 37;
    int timeOutMinutes = 3; // below 1 counts as 1
};

struct ClockSyncSteps
{
    // The query failed (no host, no connection or answer in time, a short answer); the clock
    // is untouched. Called before the hang-up.
    std::function<void()> failed;
    // Read after the clock step: whether to hang up the last dial-up link.
    std::function<bool()> hangUpWanted;
    // The routine is over; `synchronised` is false when the query failed. A clock that
    // refused to be set still counts as synchronised, as the system's refusal is not reported.
    std::function<void(bool synchronised)> ended;
};

// Starts the routine on the caller's time client; returns at once. Nothing more is called
// once the client is gone (the caller abandons a run by destroying it).
void synchroniseClock(TimeClient *client, const ClockSyncRequest &request, ClockSyncSteps steps);

// The time-out of a query in milliseconds: minutes x 60,000, at least one minute, at most 24 days.
qint64 clockSyncTimeOut(int minutes);

// The instant the clock is set to: the local date of `localNow` at the local time of day that
// the date, taken as a UTC date, has at the server's UTC time of day.
QDateTime synchronisedInstant(const QDateTime &serverUtc, const QDateTime &localNow,
                              const QTimeZone &zone);

} // namespace platform::net
