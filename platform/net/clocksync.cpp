#include "platform/net/clocksync.h"

#include "platform/net/timeclient.h"
#include "platform/os/dialup.h"
#include "platform/os/systemclock.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace platform::net {

namespace {

constexpr qint64 MinuteMs = 60000;
constexpr qint64 LongestTimeOutMs = 24LL * 24 * 60 * MinuteMs;

void finish(const std::shared_ptr<ClockSyncSteps> &steps, bool synchronised)
{
    if (steps->hangUpWanted && steps->hangUpWanted())
        os::hangUpLastDialupLink();
    if (steps->ended)
        steps->ended(synchronised);
}

} // namespace

qint64 clockSyncTimeOut(int minutes)
{
    return std::clamp<qint64>(qint64(minutes) * MinuteMs, MinuteMs, LongestTimeOutMs);
}

QDateTime synchronisedInstant(const QDateTime &serverUtc, const QDateTime &localNow,
                              const QTimeZone &zone)
{
    // One clock here, so the two steps of setting the UTC clock and then the local clock come
    // to this: the computer's local date D, the instant I = D at the server's UTC time of day,
    // and D at I's local time of day.
    const QDate date = localNow.toTimeZone(zone).date();
    const QTime serverTime = QTime::fromMSecsSinceStartOfDay(
        serverUtc.toUTC().time().msecsSinceStartOfDay() / 1000 * 1000);
    const QDateTime intermediate(date, serverTime, Qt::UTC);
    return QDateTime(date, intermediate.toTimeZone(zone).time(), zone).toUTC();
}

void synchroniseClock(TimeClient *client, const ClockSyncRequest &request, ClockSyncSteps steps)
{
    auto shared = std::make_shared<ClockSyncSteps>(std::move(steps));
    client->setHost(request.host);
    client->setPort(request.port);
    client->setTimeOut(clockSyncTimeOut(request.timeOutMinutes));
    QObject::connect(
        client, &TimeClient::finished, client,
        [client, shared] {
            if (!client->succeeded()) {
                const QPointer<TimeClient> alive(client);
                if (shared->failed)
                    shared->failed(); // may show a box and run the event loop
                if (alive)
                    finish(shared, false);
                return;
            }
            os::SystemClock &clock = os::systemClock();
            const QDateTime target =
                synchronisedInstant(client->answer(), clock.now(), clock.zone());
            clock.set(target, client, [shared](bool) { finish(shared, true); });
        },
        Qt::SingleShotConnection);
    client->query();
}

} // namespace platform::net
