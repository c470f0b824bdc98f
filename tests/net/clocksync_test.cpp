// The synchronise routine against the loopback server with the recording clock: the server's
// time of day on the computer's local date in several zones, failures that set nothing, the
// order of the steps, the hang-up after success and failure, and an abandoned run.
#include "platform/net/clocksync.h"
#include "platform/net/timeclient.h"
#include "platform/os/dialup.h"
#include "tests/support/fakesystemclock.h"
#include "tests/support/files.h"
#include "tests/support/timeserver.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace platform::net;
using testsupport::FakeSystemClock;
using testsupport::TimeServer;

namespace {

// The count the server sends for an instant.
std::uint32_t countOf(const QDateTime &instant)
{
    // Adds the fixed offset between the Unix epoch and the count's origin, then keeps the low 32
    // bits, as the server's four-byte count would.
    return std::uint32_t(instant.toSecsSinceEpoch() + 2208988800LL);
}

struct SyncRun
{
    QStringList steps; // "failed", "hangUp?", "ended ok" / "ended failed"
    // Stays -1 until the hang-up question is asked; from then on it holds the number of clock sets
    // made so far.
    int setsAtHangUp = -1;
};

// Runs the routine to its end.
SyncRun synchronise(const FakeSystemClock &clock, quint16 port, bool hangUp = false,
                    const QString &host = "127.0.0.1")
{
    // The run record and the client live on this frame, and the callbacks capture the record by
    // reference. That is why the function waits for the end step before returning.
    SyncRun run;
    TimeClient client;
    synchroniseClock(&client, {host, port, 1},
                     {[&] { run.steps << "failed"; },
                      [&] {
                          run.steps << "hangUp?";
                          // Recorded at the moment the question is asked, to show whether the
                          // clock was set before the hang-up decision.
                          run.setsAtHangUp = int(clock.sets().size());
                          return hangUp;
                      },
                      [&](bool ok) { run.steps << (ok ? "ended ok" : "ended failed"); }});
    // A run counts as finished only when its last step starts with "ended". A run that never ends
    // fails this expectation after 10 s and returns the steps it has.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return run.steps.size() && run.steps.last().startsWith("ended"); }, 10000));
    return run;
}

quint16 closedPort()
{
    // Listens on a port the system picks. The probe closes on return, which leaves a port with no
    // listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

TEST(ClockSyncTest, TheServersTimeOfDayOnTheLocalDate)
{
    struct Case
    {
        const char *what;
        QTime localNow;
        QDateTime serverLocal; // on 2025-06-15 unless said
        QDateTime expected;    // local
    };
    const QDate day(2025, 6, 15);
    // Each case gives the server's reading in the zone under test. The set time keeps the
    // computer's local date with the server's time of day, so in the second case 00:00:10 on the
    // next day becomes 00:00:10 on the same day, almost a day back.
    const Case cases[] = {
        // East of UTC the UTC date is still the day before.
        {"01:30, five seconds behind", QTime(1, 30), QDateTime(day, QTime(1, 30, 5)),
         QDateTime(day, QTime(1, 30, 5))},
        // The correction across midnight keeps the date read: almost a day back.
        {"23:59:50, the server past midnight", QTime(23, 59, 50),
         QDateTime(day.addDays(1), QTime(0, 0, 10)), QDateTime(day, QTime(0, 0, 10))},
        {"midday, a minute ahead", QTime(12, 0), QDateTime(day, QTime(11, 59)),
         QDateTime(day, QTime(11, 59))},
    };
    // Kolkata's half-hour offset and New York's negative one check the date handling away from
    // whole-hour zones east of UTC.
    for (const char *zoneName : {"UTC", "Europe/Moscow", "Asia/Kolkata", "America/New_York"}) {
        const QTimeZone zone(zoneName);
        ASSERT_TRUE(zone.isValid()) << zoneName;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(zoneName) + ": " + c.what);
            FakeSystemClock clock;
            clock.setZone(zone);
            clock.setLocalNow(day, c.localNow);
            TimeServer server;
            // The server's reading is built in the zone under test and then sent as the count of
            // that instant.
            const QDateTime serverInstant(c.serverLocal.date(), c.serverLocal.time(), zone);
            server.thenCount(countOf(serverInstant));
            const SyncRun run = synchronise(clock, server.port());
            EXPECT_EQ(run.steps, QStringList({"hangUp?", "ended ok"}));
            ASSERT_EQ(clock.sets().size(), 1);
            // The set instant is compared as wall time in the zone, because the expected value is
            // a local date and time.
            EXPECT_EQ(clock.sets()[0].toTimeZone(zone).date(), c.expected.date());
            EXPECT_EQ(clock.sets()[0].toTimeZone(zone).time(), c.expected.time());
            EXPECT_EQ(run.setsAtHangUp, 1) << "the hang-up is asked about after the clock step";
        }
    }
}

TEST(ClockSyncTest, FailuresSetNothingAndARefusedSetIsNoFailure)
{
    FakeSystemClock clock;
    TimeServer server;
    // Two bytes of a count are too few to read a time.
    server.then({TimeServer::countBytes(0).left(2), true});
    EXPECT_EQ(synchronise(clock, server.port()).steps,
              QStringList({"failed", "hangUp?", "ended failed"}));
    // Nothing listens on that port, so the connection fails.
    EXPECT_EQ(synchronise(clock, closedPort()).steps,
              QStringList({"failed", "hangUp?", "ended failed"}));
    EXPECT_EQ(synchronise(clock, server.port(), false, "no-such-host.example").steps,
              QStringList({"failed", "hangUp?", "ended failed"}));
    // None of the three failures set the clock.
    EXPECT_TRUE(clock.sets().isEmpty());

    // A refusing clock records the set attempt but keeps its time, and the run still ends ok.
    clock.setRefusing(true);
    const QDateTime before = clock.now();
    EXPECT_EQ(synchronise(clock, server.port()).steps, QStringList({"hangUp?", "ended ok"}));
    EXPECT_EQ(clock.sets().size(), 1);
    EXPECT_EQ(clock.now(), before);
}

TEST(ClockSyncTest, TheLastLinkIsHungUpAfterSuccessAndFailureWhenAsked)
{
    QTemporaryDir tree;
    QDir(tree.path()).mkpath("net/ppp0");
    QDir(tree.path()).mkpath("net/ppp1");
    QDir(tree.path()).mkpath("run");
    // Copying the shell under the name pppd gives processes that run under that name.
    ASSERT_TRUE(QFile::copy("/bin/sh", tree.filePath("pppd")));
    // Points the dial-up lookups at the temporary interfaces and pid files. The previous roots are
    // restored at the end of the test.
    const auto previous = platform::os::setDialupRoots(
        {tree.filePath("net"), tree.filePath("run"), QStringLiteral("/proc")});
    auto startPppd = [&](const char *interface) {
        auto p = std::make_unique<QProcess>();
        // The script exits with 7 on TERM, so exit code 7 shows that a TERM ended it. It echoes
        // "up" only after the trap is set, so waiting for that output keeps a signal from arriving
        // before the trap is in place.
        p->start(tree.filePath("pppd"), {"-c", "trap 'exit 7' TERM; echo up; while :; do sleep "
                                               "0.05; done"});
        EXPECT_TRUE(p->waitForReadyRead(10000));
        testsupport::writeFile(tree.filePath(QStringLiteral("run/%1.pid").arg(interface)),
                               QByteArray::number(p->processId()));
        return p;
    };

    FakeSystemClock clock;
    TimeServer server;
    struct Case
    {
        const char *what;
        bool answer;
        bool hangUp;
    };
    for (const Case &c : {Case{"success, asked", true, true}, Case{"failure, asked", false, true},
                          Case{"success, not asked", true, false}}) {
        SCOPED_TRACE(c.what);
        auto first = startPppd("ppp0");
        auto last = startPppd("ppp1");
        // Only the failure case queues a reply with no count bytes.
        if (!c.answer)
            server.then({{}, true});
        synchronise(clock, server.port(), c.hangUp);
        // When the hang-up is not asked for, the last link must still be running after 300 ms.
        EXPECT_EQ(last->waitForFinished(c.hangUp ? 10000 : 300), c.hangUp);
        if (c.hangUp) {
            EXPECT_EQ(last->exitCode(), 7);
        }
        // Only the last link is hung up; the first keeps running in every case.
        EXPECT_EQ(first->state(), QProcess::Running);
        first->kill();
        last->kill();
        first->waitForFinished();
        last->waitForFinished();
    }
    platform::os::setDialupRoots(previous);
}

TEST(ClockSyncTest, ARunIsAbandonedWithItsClient)
{
    FakeSystemClock clock;
    TimeServer server;
    // Silence keeps the run waiting, so the client can be destroyed in the middle of it.
    server.thenSilence();
    bool called = false;
    auto client = std::make_unique<TimeClient>();
    synchroniseClock(
        client.get(), {"127.0.0.1", server.port(), 1},
        {[&] { called = true; }, [&] { return called = true; }, [&](bool) { called = true; }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() == 1; }, 10000));
    client.reset();
    // The count arrives after the client is gone. None of the three callbacks may run, and the
    // clock stays unset.
    server.release(TimeServer::countBytes(0xEBF93C70u));
    QTest::qWait(100);
    EXPECT_FALSE(called);
    EXPECT_TRUE(clock.sets().isEmpty());
}

TEST(ClockSyncTest, TimeOutsInMilliseconds)
{
    // Minutes convert at 60000 ms each. Values below 1 give one minute, and values above 34560 are
    // capped at 34560 minutes, 2073600000 ms, so INT_MAX does not overflow.
    const std::pair<int, qint64> cases[] = {{3, 180000},          {10, 600000}, {1, 60000},
                                            {0, 60000},           {-7, 60000},  {34560, 2073600000},
                                            {INT_MAX, 2073600000}};
    for (const auto &[minutes, ms] : cases)
        EXPECT_EQ(clockSyncTimeOut(minutes), ms) << minutes;
}
