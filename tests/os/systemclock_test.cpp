// The real clock setter in a helper process without CAP_SYS_TIME (setpriv takes it away), so it
// asks timedated: a stand-in for timedated on a private bus records SetTime or refuses it. The
// standard-time bias as the C library's local time gives it for a TZ.
#include "platform/os/systemclock.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

using namespace testsupport;

namespace {

// A bus of its own, standing for the system bus; anyone may own any name on it.
class PrivateSystemBus
{
public:
    PrivateSystemBus()
    {
        const QString config = dir.filePath("bus.conf");
        writeFile(config, QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)")
                              .arg(dir.filePath("bus"))
                              .toUtf8());
        daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        EXPECT_TRUE(daemon.waitForStarted(10000));
        EXPECT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateSystemBus()
    {
        daemon.terminate();
        daemon.waitForFinished(5000);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", address);
        return env;
    }

    QTemporaryDir dir;
    QProcess daemon;
    QString address;
};

// Runs the setter helper without CAP_SYS_TIME; returns its output line.
QString setWithoutCapability(const QDateTime &instant, const QProcessEnvironment &env)
{
    const RunResult run =
        runProgram("setpriv",
                   {"--inh-caps=-sys_time", "--bounding-set=-sys_time", "--",
                    helperPath("systemclock_helper"), instant.toString(Qt::ISODateWithMs)},
                   env, 30000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    return QString::fromUtf8(run.out).trimmed();
}

} // namespace

TEST(SystemClockTest, WithoutTheCapabilityTimedatedSetsTheClockOrRefuses)
{
    const QDateTime instant(QDate(2025, 6, 15), QTime(12, 34, 56, 789), Qt::UTC);
    struct Case
    {
        const char *mode;
        const char *result;
    };
    const Case cases[] = {{"record", "set"}, {"deny", "refused"}, {"ntp", "refused"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        PrivateSystemBus bus;
        QProcess timedated;
        timedated.setProcessEnvironment(bus.environment());
        timedated.start(helperPath("timedate_helper"), {c.mode});
        ASSERT_TRUE(timedated.waitForReadyRead(10000));
        ASSERT_EQ(timedated.readLine().trimmed(), "ready");

        EXPECT_EQ(setWithoutCapability(instant, bus.environment()), c.result);
        // Absolute, interactive, and polkit may ask the user.
        ASSERT_TRUE(timedated.canReadLine() || timedated.waitForReadyRead(10000));
        EXPECT_EQ(timedated.readLine().trimmed(),
                  QByteArray("SetTime ") + QByteArray::number(instant.toMSecsSinceEpoch() * 1000) +
                      " 0 1 1");
        timedated.terminate();
        timedated.waitForFinished(5000);
    }
}

TEST(SystemClockTest, NoSystemBusIsARefusal)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.filePath("none"));
    EXPECT_EQ(setWithoutCapability(QDateTime::currentDateTimeUtc(), env), "refused");
}

TEST(SystemClockTest, TheCapabilityIsReadFromTheEffectiveSet)
{
    const QByteArray status = readFile("/proc/self/status");
    const qsizetype at = status.indexOf("CapEff:");
    ASSERT_GE(at, 0);
    const quint64 effective =
        status.mid(at + 7, status.indexOf('\n', at) - at - 7).trimmed().toULongLong(nullptr, 16);
    EXPECT_EQ(platform::os::canSetClockDirectly(), bool(effective & (quint64(1) << 25)));
}

TEST(SystemClockTest, TheStandardBiasLeavesSummerTimeOutOnEitherHalfOfTheGlobe)
{
    struct Case
    {
        const char *tz;
        int bias; // seconds, UTC minus local standard time
    };
    const Case cases[] = {
        {"UTC0", 0},
        {"EST5", 5 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", 5 * 3600},
        {"Europe/Dublin", 0}, // winter is the zone's "daylight" time there, at offset 0
        {"Asia/Kolkata", -(5 * 3600 + 1800)},
        {"Pacific/Auckland", -12 * 3600}, // summer in January
        {"America/St_Johns", 3 * 3600 + 1800},
        {"Nowhere/Atlantis", 0}, // unreadable: UTC, as local time takes it
    };
    const QByteArray before = qgetenv("TZ");
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    for (const Case &c : cases) {
        qputenv("TZ", c.tz);
        EXPECT_EQ(platform::os::standardTimeBias(2025), c.bias) << c.tz;
    }
    if (wasSet)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
    ::tzset();
}
