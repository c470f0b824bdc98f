/*
 * Runs the fake modem on a pseudo-terminal pair. It makes the slave raw and the master
 * non-blocking, watches the master with a notifier, and points MIROBEL_MODEMS at the slave.
 * readMaster drains the master, cuts its input at each CR, and passes each command to reply. reply
 * sends the next scripted answer, either at once or from a timer.
 */
#include "tests/support/fakemodem.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

FakeModem::FakeModem()
{
    char name[128] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << strerror(errno);
        return;
    }
    m_path = QString::fromLocal8Bit(name);
    // Raw from the start: the terminal itself must neither echo nor translate.
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FakeModem::readMaster);

    m_hadModems = qEnvironmentVariableIsSet("MIROBEL_MODEMS");
    m_modemsBefore = qgetenv("MIROBEL_MODEMS");
    qputenv("MIROBEL_MODEMS", m_path.toLocal8Bit());
}

FakeModem::~FakeModem()
{
    unplug();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_hadModems)
        qputenv("MIROBEL_MODEMS", m_modemsBefore);
    else
        qunsetenv("MIROBEL_MODEMS");
}

FakeModem &FakeModem::answer(const QByteArray &result, int delayMs)
{
    return answerRaw("\r\n" + result + "\r\n", delayMs);
}

FakeModem &FakeModem::answerRaw(const QByteArray &bytes, int delayMs)
{
    m_script.push_back({bytes, delayMs});
    return *this;
}

FakeModem &FakeModem::silence()
{
    return answerRaw({});
}

bool FakeModem::waitForCommands(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Waits in 5 ms steps that run the event loop, because commands arrive only through the
    // notifier.
    while (m_commands.size() < count && !deadline.hasExpired())
        QTest::qWait(5);
    return m_commands.size() >= count;
}

bool FakeModem::portClosed() const
{
    QSerialPort probe(m_path);
    return probe.open(QIODevice::ReadWrite);
}

void FakeModem::unplug()
{
    if (m_master < 0)
        return;
    // The notifier goes before the descriptor, so it never watches a closed one.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_master);
    m_master = -1;
}

void FakeModem::readMaster()
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_pending.append(buffer, n);
    }
    // Bytes after the last CR wait in m_pending for the next read. The LF of a CR LF ending starts
    // the next command, and trimmed() drops it.
    for (qsizetype cr; (cr = m_pending.indexOf('\r')) >= 0;) {
        const QByteArray command = m_pending.left(cr).trimmed();
        m_pending.remove(0, cr + 1);
        m_commands << command;
        reply(command);
    }
}

void FakeModem::reply(const QByteArray &command)
{
    QByteArray bytes = m_echo ? command + '\r' : QByteArray();
    int delayMs = 0;
    // Each command consumes one script entry, silence included, so answers stay in step with
    // commands.
    if (!m_script.empty()) {
        bytes += m_script.front().bytes;
        delayMs = m_script.front().delayMs;
        m_script.pop_front();
    }
    if (bytes.isEmpty())
        return;
    if (delayMs == 0)
        send(bytes);
    else
        QTimer::singleShot(delayMs, this, [this, bytes] { send(bytes); });
}

void FakeModem::send(const QByteArray &bytes)
{
    // After unplug the master is -1, so late answers are dropped without a failure.
    if (m_master >= 0 && ::write(m_master, bytes.constData(), size_t(bytes.size())) < 0)
        ADD_FAILURE() << "the fake modem could not answer: " << strerror(errno);
}

} // namespace testsupport
