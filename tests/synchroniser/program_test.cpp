// The real mrlsynch, offscreen, each run with a registry file and runtime folder of its own,
// without CAP_SYS_TIME and with no system bus, and never given a server that answers: one
// instance, the subkey made at the first start, and all six values written on SIGTERM.
#include "platform/registry/registry.h"
#include "synchroniser/datevalue.h"
#include "synchroniser/main.h"
#include "tests/support/process.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = sandbox.environment();
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + sandbox.path() + "/no-bus");
        return env;
    }

    // Started so that it could not set the clock even if something answered.
    void start(QProcess &process)
    {
        process.setProcessEnvironment(environment());
        process.start("setpriv", {"--inh-caps=-sys_time", "--bounding-set=-sys_time", "--",
                                  programPath("mrlsynch")});
        ASSERT_TRUE(process.waitForStarted(30000));
        ASSERT_TRUE(waitForSignalHandler(process, SIGTERM)) << "no event loop";
    }

    void stop(QProcess &process)
    {
        sendSignal(process, SIGTERM);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    platform::registry::Registry key() const
    {
        platform::registry::Registry registry(sandbox.registryFile());
        registry.openKey(QLatin1String(synchroniser::SettingsKey), false);
        return registry;
    }

    ProcessSandbox sandbox;
};

} // namespace

TEST_F(ProgramTest, OneInstanceAndTheSubkeyWithoutDate)
{
    QProcess first;
    start(first);
    EXPECT_EQ(key().getValueNames(), QStringList({"Host", "Port", "TOut", "Mode", "BreakRC"}));

    const RunResult second = runProgram(programPath("mrlsynch"), {}, environment(), 10000);
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);
}

// A lock that cannot be made is no second copy: the program says why and fails.
TEST_F(ProgramTest, ALockThatCannotBeMadeEndsTheStartWithTheReason)
{
    ASSERT_TRUE(QFile::link(sandbox.registryFile(),
                            sandbox.runtimeDir() + "/mirobel-mutex-MRLS_MUTEX.lock"));
    const RunResult run = runProgram(programPath("mrlsynch"), {}, environment(), 10000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("single-instance lock")) << run.err.constData();
    EXPECT_FALSE(QFile::exists(sandbox.registryFile())) << "nothing written";
}

// A daily schedule that is due: the run at start meets a refused port, and still moves the
// due date a day on; SIGTERM writes all six values.
TEST_F(ProgramTest, SigtermWritesAllSixWithTheDateMovedByARun)
{
    quint16 refused;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        refused = probe.serverPort();
    }
    {
        platform::registry::Registry registry(sandbox.registryFile());
        ASSERT_TRUE(registry.openKey(QLatin1String(synchroniser::SettingsKey), true));
        registry.writeString("Host", "127.0.0.1");
        registry.writeInteger("Port", refused);
        registry.writeInteger("TOut", 1);
        registry.writeInteger("Mode", synchroniser::ModeDaily);
        registry.writeBinaryData("Date", synchroniser::dateTimeBytes(0.0));
        registry.writeBool("BreakRC", false);
    }
    QProcess process;
    const double before = synchroniser::dateTimeValue(QDateTime::currentDateTime());
    start(process);
    QThread::msleep(1000); // the refusal takes a moment on loopback
    stop(process);
    const double after = synchroniser::dateTimeValue(QDateTime::currentDateTime());

    platform::registry::Registry registry = key();
    EXPECT_EQ(registry.getValueNames(),
              QStringList({"Host", "Port", "TOut", "Mode", "Date", "BreakRC"}));
    const double date = synchroniser::dateTimeOfBytes(registry.readBinaryData("Date", 8));
    EXPECT_GE(date, before + 1.0);
    EXPECT_LE(date, after + 1.0);
    EXPECT_EQ(registry.readInteger("Port"), refused);
    EXPECT_EQ(registry.readString("Host"), "127.0.0.1");
}
