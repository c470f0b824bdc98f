/*
 * Brings up a private dbus-daemon with an unlocked gnome-keyring-daemon on it, both kept in a
 * temporary folder, and points this process's DBUS_SESSION_BUS_ADDRESS at that bus until
 * destruction. The constructor stops at the first step that fails, recording a test failure and
 * leaving running() false. The destructor stops the processes still running and restores the
 * variable as it was. lookup() has secret-tool, under the same environment, read a stored secret
 * back.
 */
#include "tests/support/secretservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

constexpr int StartMs = 30000;

// Both daemons and secret-tool get this environment, so the keyring's files stay inside the
// temporary folder; DISPLAY is removed from it.
QProcessEnvironment serviceEnvironment(const QString &folder, const QString &busAddress)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder);
    env.insert("XDG_DATA_HOME", folder + "/data");
    env.insert("XDG_RUNTIME_DIR", folder);
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    env.remove("DISPLAY");
    return env;
}

} // namespace

PrivateSecretService::PrivateSecretService()
{
    // Saved before anything changes, with an unset variable kept apart from an empty one, so the
    // destructor can restore either.
    m_hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "no temporary folder for the secret service";
        return;
    }

    // The bus listens on a socket in the temporary folder and prints its address on standard
    // output as one line.
    m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address",
                                "--address=unix:path=" + m_dir.filePath("bus")});
    if (m_bus.waitForStarted(StartMs))
        while (!m_bus.canReadLine() && m_bus.waitForReadyRead(StartMs)) {
        }
    if (!m_bus.canReadLine()) {
        ADD_FAILURE() << "dbus-daemon did not start: " << m_bus.readAllStandardError().constData();
        return;
    }
    const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();

    m_keyring.setProcessEnvironment(serviceEnvironment(m_dir.path(), address));
    m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!m_keyring.waitForStarted(StartMs)) {
        ADD_FAILURE() << "gnome-keyring-daemon did not start";
        return;
    }
    // The login keyring's password, read to the end of the input; written before anything here
    // waits, since nothing here runs the event loop that would write it.
    m_keyring.write("test");
    m_keyring.waitForBytesWritten(StartMs);
    m_keyring.closeWriteChannel();

    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    const QDeadlineTimer deadline(StartMs);
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // Checks every 50 ms, for up to 30 s, whether the keyring has claimed the secrets name. The
    // variable is set before sessionBus() is called, so that the connection made here reaches the
    // private bus.
    while (!(bus && bus->isServiceRegistered("org.freedesktop.secrets")) && !deadline.hasExpired())
        QThread::msleep(50);
    m_running = bus && bus->isServiceRegistered("org.freedesktop.secrets");
    if (!m_running)
        ADD_FAILURE() << "no secret service on the private bus: "
                      << m_keyring.readAllStandardError().constData();
}

PrivateSecretService::~PrivateSecretService()
{
    // The keyring stops before the bus it uses; each process gets 5 s to end after terminate()
    // before it is killed.
    for (QProcess *process : {&m_keyring, &m_bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    if (m_hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

QString PrivateSecretService::lookup(const QStringList &attributes) const
{
    QProcess tool;
    tool.setProcessEnvironment(
        serviceEnvironment(m_dir.path(), qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
    tool.start("secret-tool", QStringList{"lookup"} + attributes);
    if (!tool.waitForFinished(StartMs)) {
        ADD_FAILURE() << "secret-tool did not finish";
        return {};
    }
    // secret-tool prints the secret as stored; when there is none, its output and so the result
    // are empty.
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace testsupport
