#pragma once

// A modem on a pseudo-terminal for the telephony tests: the slave's path is the only line
// device (MIROBEL_MODEMS) while the fake lives, and the real serial port opens it. On the
// master the fake takes each command ended by CR and answers it from its script: a result line,
// raw bytes, after a delay, or nothing. Closing the master unplugs the modem.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>

class QSocketNotifier;

namespace testsupport {

class FakeModem : public QObject
{
    Q_OBJECT

public:
    FakeModem();
    ~FakeModem() override;
    FakeModem(const FakeModem &) = delete;
    FakeModem &operator=(const FakeModem &) = delete;

    // The slave's path, as /dev/pts/<n>.
    QString path() const { return m_path; }

    // The answer to the next command not answered yet: a result line framed by CR LF, bytes as
    // they are, or silence. Commands past the script get no answer.
    FakeModem &answer(const QByteArray &result, int delayMs = 0);
    FakeModem &answerRaw(const QByteArray &bytes, int delayMs = 0);
    FakeModem &silence();
    // Echo: each command comes back with its CR before its answer (off at first).
    void setEcho(bool on) { m_echo = on; }

    // The commands seen, without their CR, oldest first.
    const QList<QByteArray> &commands() const { return m_commands; }
    // Runs the event loop until that many commands were seen; false after the time-out.
    bool waitForCommands(int count, int timeoutMs = 5000);

    // Whether the serial port on the slave is closed: a fresh port can lock and open it.
    bool portClosed() const;

    // Closes the master: the port on the slave sees the modem gone.
    void unplug();

private:
    struct Answer
    {
        QByteArray bytes;
        int delayMs = 0;
    };

    void readMaster();
    void reply(const QByteArray &command);
    void send(const QByteArray &bytes);

    int m_master = -1;
    int m_slave = -1; // kept open, so the master never reads as hung up between two ports
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
    QList<QByteArray> m_commands;
    std::deque<Answer> m_script;
    bool m_echo = false;
    QByteArray m_modemsBefore;
    bool m_hadModems = false;
};

} // namespace testsupport
