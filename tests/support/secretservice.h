#pragma once

// A secret service of the test program's own: a private session bus with an unlocked
// gnome-keyring-daemon on it, keeping its keyrings in a temporary folder, so that what one test
// program stores never meets another's. While it lives, DBUS_SESSION_BUS_ADDRESS of this process
// names that bus. Make it before anything in the process has used the session bus (from a
// global test environment): a process keeps the bus it first connected to.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class PrivateSecretService
{
public:
    PrivateSecretService();
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService &) = delete;
    PrivateSecretService &operator=(const PrivateSecretService &) = delete;

    // Whether the bus and the keyring came up (the test fails where they did not).
    bool running() const { return m_running; }

    // The secret stored under the attributes ("name", "value", ...), read by secret-tool from
    // the service: empty when there is none.
    QString lookup(const QStringList &attributes) const;

private:
    QTemporaryDir m_dir;
    QProcess m_bus, m_keyring;
    QByteArray m_previousAddress;
    bool m_hadAddress = false;
    bool m_running = false;
};

} // namespace testsupport
