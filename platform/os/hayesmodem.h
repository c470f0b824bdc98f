#pragma once

// One Hayes modem on a serial port, as the telephony layer uses it: a voice call is dialled
// with "ATD<address>;" and followed to its first result line, and hanging up sends "ATH".
// The modem answers in lines framed by CR LF; the echo of the command is skipped, a line that
// names no result is ignored, and a line longer than the bound is dropped whole, so what a
// modem sends can never grow the buffer.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace platform::os {

class HayesModem : public QObject
{
    Q_OBJECT

public:
    enum class Result
    {
        Connected,
        Disconnected
    };

    // The longest result line kept; longer ones are dropped.
    static constexpr qsizetype MaxLineLength = 256;

    explicit HayesModem(QObject *parent = nullptr);
    ~HayesModem() override;

    // Opens the port at the path as given (a pseudo-terminal too, which the port list does
    // not show). False, with the reason in errorString(), when it cannot: no such file, no
    // terminal, or a port that is already open.
    bool open(const QString &path);
    QString errorString() const { return m_port.errorString(); }

    // Writes "ATD<address>;" CR and waits for the result: the first result line, a port
    // error, or nothing until the time-out (disconnected).
    void dial(const QByteArray &address, std::chrono::milliseconds timeout);

    // Sends "ATH" CR when a call was dialled, writes out what is pending and closes the port.
    void close();

    // The result a line names: "OK" and "CONNECT ..." connected; "BUSY", "NO CARRIER",
    // "NO DIALTONE", "NO DIAL TONE", "NO ANSWER" and "ERROR" disconnected; none for anything
    // else.
    static std::optional<Result> resultOf(const QByteArray &line);

signals:
    // Once for each dial.
    void finished(platform::os::HayesModem::Result result);

private:
    void readLines();
    void takeLine(const QByteArray &line);
    void portError(QSerialPort::SerialPortError error);
    void finish(Result result);

    QSerialPort m_port;
    QTimer m_timeout;
    QByteArray m_line;
    QByteArray m_command; // the dial command, to know its echo
    bool m_dialled = false;
    bool m_waiting = false;
    bool m_dropping = false; // inside a line that outgrew the bound
};

} // namespace platform::os
