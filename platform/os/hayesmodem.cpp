#include "platform/os/hayesmodem.h"

namespace platform::os {

HayesModem::HayesModem(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(Result::Disconnected); });
    connect(&m_port, &QSerialPort::readyRead, this, &HayesModem::readLines);
    connect(&m_port, &QSerialPort::errorOccurred, this, &HayesModem::portError);
}

HayesModem::~HayesModem()
{
    close();
}

bool HayesModem::open(const QString &path)
{
    m_port.setPortName(path);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    // Hayes modems find the speed themselves; 8 data bits, no parity, one stop bit.
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // What an earlier user left unread (the answer to its hang-up) is no answer to our call.
    m_port.clear(QSerialPort::Input);
    return true;
}

void HayesModem::dial(const QByteArray &address, std::chrono::milliseconds timeout)
{
    m_command = "ATD" + address + ';';
    m_dialled = true;
    m_waiting = true;
    m_line.clear();
    m_dropping = false;
    m_port.write(m_command + '\r');
    m_port.flush();
    m_timeout.start(timeout);
}

void HayesModem::close()
{
    m_timeout.stop();
    m_waiting = false;
    if (!m_port.isOpen())
        return;
    if (m_dialled) {
        m_port.write("ATH\r");
        m_port.flush();
    }
    m_dialled = false;
    m_port.close();
}

std::optional<HayesModem::Result> HayesModem::resultOf(const QByteArray &line)
{
    const QByteArray word = line.trimmed();
    if (word == "OK" || word == "CONNECT" || word.startsWith("CONNECT "))
        return Result::Connected;
    for (const char *failure :
         {"BUSY", "NO CARRIER", "NO DIALTONE", "NO DIAL TONE", "NO ANSWER", "ERROR"}) {
        if (word == failure)
            return Result::Disconnected;
    }
    return std::nullopt;
}

void HayesModem::readLines()
{
    const QByteArray bytes = m_port.readAll();
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!m_dropping && !m_line.isEmpty())
                takeLine(m_line);
            m_line.clear();
            m_dropping = false;
        } else if (!m_dropping) {
            if (m_line.size() == MaxLineLength) {
                m_line.clear();
                m_dropping = true;
            } else {
                m_line += c;
            }
        }
    }
}

void HayesModem::takeLine(const QByteArray &line)
{
    if (!m_waiting || line.trimmed().compare(m_command, Qt::CaseInsensitive) == 0)
        return;
    if (const std::optional<Result> result = resultOf(line))
        finish(*result);
}

void HayesModem::portError(QSerialPort::SerialPortError error)
{
    // An error while opening is the caller's answer from open(); a failing read or write later
    // means the modem is gone (unplugged, hung up). Settings a port cannot take are no loss.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                      error == QSerialPort::WriteError;
    if (!gone || !m_port.isOpen())
        return;
    m_port.clearError();
    m_port.close();
    m_dialled = false;
    if (m_waiting)
        finish(Result::Disconnected);
}

void HayesModem::finish(Result result)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_timeout.stop();
    emit finished(result);
}

} // namespace platform::os
