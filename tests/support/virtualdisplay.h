#pragma once

// An X server of the test's own (Xvfb, started by the test and stopped when the object goes),
// for the few tests that drive a real program as a user does: its windows found and its keys
// typed with xdotool. Nothing here uses GoogleTest; start() says why it failed.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool start(QString *error);
    // ":N", for DISPLAY.
    QString name() const { return m_name; }

    // Runs xdotool on the display with the arguments; its standard output, trimmed, or an
    // empty text with *ok false when it failed.
    QString xdotool(const QStringList &arguments, bool *ok = nullptr, int timeoutMs = 30000) const;

private:
    QProcess m_server;
    QString m_name;
};

} // namespace testsupport
