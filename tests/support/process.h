#pragma once

// Running the real programs and helper programs from tests: each child gets a sandbox of its
// own (offscreen platform, a registry file, runtime and config folders in a temporary folder),
// so that tests running in parallel never share a lock, a setting or a bus name.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// build/Mirobel/<name>, build/tests/bin/<name>.
QString programPath(const QString &name);
QString helperPath(const QString &name);
// build/tools/<name>.
QString toolPath(const QString &name);

class ProcessSandbox
{
public:
    // registryFile: the MIROBEL_REGISTRY of the children; by default a file in the sandbox.
    explicit ProcessSandbox(const QString &registryFile = {});

    QString path() const { return m_dir.path(); }
    QString registryFile() const { return m_registry; }
    QString runtimeDir() const { return m_dir.filePath("runtime"); }
    QString configDir() const { return m_dir.filePath("config"); }

    // The system environment with QT_QPA_PLATFORM=offscreen, MIROBEL_REGISTRY,
    // XDG_RUNTIME_DIR and XDG_CONFIG_HOME set to the sandbox.
    QProcessEnvironment environment() const;

    // Starts the program with the sandbox environment; fails the test when it does not start.
    void start(QProcess &process, const QString &program, const QStringList &arguments = {}) const;

private:
    QTemporaryDir m_dir;
    QString m_registry;
};

// A session bus of its own, a dbus-daemon that lives as long as the object: broadcasts of tests
// running in parallel never meet.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// Makes a private bus the session bus of this whole test program, for its tests that post or
// count broadcasts in this process: they reach only it and the programs it starts. The bus is
// made before the first test and ends after the last; call it at namespace scope
// (`const bool privateBus = usePrivateSessionBus();`).
bool usePrivateSessionBus();

// The sandbox's environment for a program of a desktop session on the given bus, with its home
// and data folder in the sandbox too (the secret service client looks there).
QProcessEnvironment sessionEnvironment(const ProcessSandbox &sandbox, const QString &busAddress);

struct RunResult
{
    bool finished = false; // false: timed out (the process was killed)
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (killed after the time-out).
RunResult runProgram(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &environment, int timeoutMs = 60000);

// What a developer tool run gave: exitCode is -1 when it crashed or did not finish.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs build/tools/<name> with the test's own environment to its end (30 s at most; a tool that
// does not finish fails the test).
ToolRun runTool(const QString &name, const QStringList &arguments);

// Waits until the process has a handler installed for the signal (its SigCgt in /proc), the
// sign that it has got through its start-up to that point. False on time-out or exit.
bool waitForSignalHandler(QProcess &process, int signalNumber, int timeoutMs = 60000);

// Sends a signal to the process.
void sendSignal(const QProcess &process, int signalNumber);

} // namespace testsupport
