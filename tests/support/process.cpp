/*
 * Locates the built programs, helpers and tools, and runs child processes from tests with
 * environments aimed at a private temporary sandbox and, where asked, a private dbus-daemon.
 * ProcessSandbox owns the temporary folder and builds the base environment, and sessionEnvironment
 * adds a bus address and home folder on top of it. PrivateBus starts a daemon and reads its
 * address; PrivateSessionBus makes one the session bus of this process for the whole run.
 * runProgram and runTool run a child to its end and collect its output. waitForSignalHandler polls
 * /proc until a child catches a signal, so that sendSignal reaches it at a known point.
 */
#include "tests/support/process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace testsupport {

QString programPath(const QString &name)
{
    // The folder comes from a compile-time macro that the preprocessor joins to "/" as one
    // literal; the result is that folder plus the name, with no check that the file exists.
    return QStringLiteral(MIROBEL_PROGRAM_DIR "/") + name;
}

QString helperPath(const QString &name)
{
    return QStringLiteral(MIROBEL_TEST_BIN_DIR "/") + name;
}

QString toolPath(const QString &name)
{
    return QStringLiteral(MIROBEL_TOOLS_DIR "/") + name;
}

// m_registry is built from m_dir, which works because m_dir is declared first and so constructed
// first; the default registry file is only named here, not created.
ProcessSandbox::ProcessSandbox(const QString &registryFile)
    : m_registry(registryFile.isEmpty() ? m_dir.filePath("registry.reg") : registryFile)
{
    EXPECT_TRUE(m_dir.isValid()) << "cannot make a temporary sandbox";
    // Both folders exist before any child starts, since environment() points XDG_CONFIG_HOME and
    // XDG_RUNTIME_DIR at them.
    QDir(path()).mkpath("config");
    QDir(path()).mkpath("runtime");
    // Programs expect a private runtime folder, as the session provides.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment ProcessSandbox::environment() const
{
    // Starts from this process's environment, so every variable not overridden here, PATH
    // included, passes to the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("MIROBEL_REGISTRY", m_registry);
    env.insert("XDG_RUNTIME_DIR", runtimeDir());
    env.insert("XDG_CONFIG_HOME", configDir());
    return env;
}

void ProcessSandbox::start(QProcess &process, const QString &program,
                           const QStringList &arguments) const
{
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(30000))
        << "cannot start " << program.toStdString() << ": " << process.errorString().toStdString();
}

PrivateBus::PrivateBus()
{
    // --print-address=1 makes the daemon write its address as one line on file descriptor 1, its
    // standard output.
    m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    EXPECT_TRUE(m_daemon.waitForStarted(10000)) << "cannot start dbus-daemon";
    // Waits for that line, up to 10 s per wait. It gives up when the daemon stops or no output
    // arrives in time, which leaves the address empty and fails the check below.
    while (m_daemon.state() == QProcess::Running && !m_daemon.canReadLine())
        if (!m_daemon.waitForReadyRead(10000))
            break;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    EXPECT_FALSE(m_address.isEmpty()) << "dbus-daemon gave no address";
}

PrivateBus::~PrivateBus()
{
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

namespace {

class PrivateSessionBus : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // SetUp runs before the first test and TearDown after the last, so the daemon outlives
        // every test. The variable is set in this process, so its session bus connections and the
        // children it starts reach the private bus.
        m_bus = std::make_unique<PrivateBus>();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    }
    void TearDown() override { m_bus.reset(); }

private:
    std::unique_ptr<PrivateBus> m_bus;
};

} // namespace

bool usePrivateSessionBus()
{
    ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);
    return true;
}

QProcessEnvironment sessionEnvironment(const ProcessSandbox &sandbox, const QString &busAddress)
{
    QProcessEnvironment env = sandbox.environment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    env.insert("HOME", sandbox.path());
    env.insert("XDG_DATA_HOME", sandbox.path() + "/share");
    return env;
}

RunResult runProgram(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    RunResult result;
    // A program that does not start gives the default result: not finished, crash exit, code -1
    // and no output.
    if (!process.waitForStarted(30000))
        return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        // A child still running at the time-out is killed and waited for, so none is left behind.
        process.kill();
        process.waitForFinished();
    }
    result.exitStatus = process.exitStatus();
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

ToolRun runTool(const QString &name, const QStringList &arguments)
{
    const RunResult run =
        runProgram(toolPath(name), arguments, QProcessEnvironment::systemEnvironment(), 30000);
    EXPECT_TRUE(run.finished) << name.toStdString() << " did not finish";
    const bool exited = run.finished && run.exitStatus == QProcess::NormalExit;
    // The code is passed on only for a normal exit; a time-out or a crash gives -1.
    return {exited ? run.exitCode : -1, run.out, run.err};
}

namespace {

// The caught-signals mask of a process from /proc/<pid>/status.
quint64 caughtSignals(qint64 pid)
{
    // The SigCgt line holds a hex mask of the signals the process catches. An unreadable status
    // file, as after the process is gone, counts as no handlers.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

} // namespace

bool waitForSignalHandler(QProcess &process, int signalNumber, int timeoutMs)
{
    // Signal n is bit n-1 of the mask: for signal 15 the bit is 1 << 14, 0x4000.
    const quint64 bit = quint64(1) << (signalNumber - 1);
    QDeadlineTimer deadline(timeoutMs);
    // Polls about every 20 ms, with the wait on the child serving as the pause between reads of
    // /proc.
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running)
            return false;
        if (caughtSignals(process.processId()) & bit)
            return true;
        // Also notices an early exit.
        process.waitForFinished(20);
    }
    return false;
}

void sendSignal(const QProcess &process, int signalNumber)
{
    // ASSERT_GT returns from this function on failure, so no kill is sent with pid 0, which would
    // signal the whole process group.
    ASSERT_GT(process.processId(), 0);
    ::kill(static_cast<pid_t>(process.processId()), signalNumber);
}

} // namespace testsupport
