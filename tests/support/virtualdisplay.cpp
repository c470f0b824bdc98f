/*
 * Starts a private Xvfb server and runs xdotool against it. start() launches the server with
 * -displayfd 1, so the server writes the display number it chose to standard output. start() reads
 * that one line and keeps ":N" as the name, and xdotool() runs each command with DISPLAY set to
 * that name. The destructor stops the server with terminate, then kill if it has not ended within
 * five seconds.
 */
#include "tests/support/virtualdisplay.h"

#include <QProcessEnvironment>

namespace testsupport {

VirtualDisplay::~VirtualDisplay()
{
    // A server that never started, or has already ended, needs no stopping.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        // Waits again so that a killed server has ended before the QProcess holding it is
        // destroyed.
        m_server.waitForFinished(5000);
    }
}

bool VirtualDisplay::start(QString *error)
{
    // The server picks a free display and says its number on standard output.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(10000)) {
        *error = QStringLiteral("cannot start Xvfb: %1").arg(m_server.errorString());
        return false;
    }
    // canReadLine is true only once a newline has arrived, so the display number is read whole.
    // The loop gives up if the server exits or stays silent for 20 s.
    while (m_server.state() == QProcess::Running && !m_server.canReadLine())
        if (!m_server.waitForReadyRead(20000))
            break;
    const QByteArray number = m_server.readLine().trimmed();
    // An empty line means the server ended or timed out before naming a display; its standard
    // error then holds the reason.
    if (number.isEmpty()) {
        *error = QStringLiteral("Xvfb gave no display: %1")
                     .arg(QString::fromUtf8(m_server.readAllStandardError()));
        return false;
    }
    m_name = QLatin1Char(':') + QString::fromLatin1(number);
    return true;
}

QString VirtualDisplay::xdotool(const QStringList &arguments, bool *ok, int timeoutMs) const
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool done = tool.waitForFinished(timeoutMs) &&
                      tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    // A tool still running past the timeout is killed so it does not outlive the call.
    if (!done)
        tool.kill();
    if (ok)
        *ok = done;
    return done ? QString::fromUtf8(tool.readAllStandardOutput()).trimmed() : QString();
}

} // namespace testsupport
