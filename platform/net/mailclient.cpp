/*
 * Drives one server connection through the states Unconnected, Connecting, Ready, Busy and
 * Quitting. connectToServer starts a lookup, hostFound and connectToNextAddress try the addresses
 * in turn, and the socket's signals lead to the subclass hooks. Every way a connection ends goes
 * through endSession, which closes the socket, resets the state and emits signals in the order the
 * old state needs. One single-shot timer covers each wait for the server, and its time-out drops
 * the connection.
 */
#include "platform/net/mailclient.h"

#include "platform/net/hostlookup.h"
#include "platform/net/socketmaker.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace platform::net {

MailClient::MailClient(quint16 defaultPort, QObject *parent)
    : QObject(parent), m_port(defaultPort), m_wait(new QTimer(this))
{
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, &MailClient::waitTimedOut);
}

MailClient::~MailClient()
{
    closeSocket();
}

void MailClient::setTimeOut(int milliseconds)
{
    // Values below 1 become 1 ms: 0 or -5 gives 1.
    m_timeOut = std::max(1, milliseconds);
}

QString MailClient::errorText(const QString &reason) const
{
    return QStringLiteral("%1: %2").arg(serverName(), reason);
}

void MailClient::connectToServer()
{
    if (m_state != State::Unconnected) {
        postFailure(errorText(QStringLiteral("already connected")));
        return;
    }
    m_state = State::Connecting;
    // The wait covers the lookup, the connection and the greeting.
    startWait();
    // Each attempt gets a fresh context object; the m_lookup check in the lambda drops an answer
    // from an earlier attempt whose context is still waiting for deleteLater.
    auto *lookup = new QObject(this);
    m_lookup = lookup;
    lookupHost(m_host, lookup, [this, lookup](const QList<QHostAddress> &addresses) {
        if (m_lookup == lookup) // not an answer for an attempt dropped since
            hostFound(addresses);
    });
}

void MailClient::hostFound(const QList<QHostAddress> &addresses)
{
    // Clearing m_lookup here makes the lambda's check fail for any answer that still arrives.
    std::exchange(m_lookup, nullptr)->deleteLater();
    if (addresses.isEmpty()) {
        endSession(errorText(QStringLiteral("host not found")), &MailClient::invalidHost);
        return;
    }
    m_addresses = addresses;
    connectToNextAddress();
}

void MailClient::connectToNextAddress()
{
    // The wait started in connectToServer is not restarted here, so one time-out covers every
    // address tried.
    m_socket = makeSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &MailClient::socketConnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &MailClient::socketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &MailClient::socketClosed);
    // In Quitting any bytes end the session, whether QUIT was accepted or not.
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        if (m_state == State::Quitting)
            quitAnswered(); // whatever the answer, the session is over
        else
            bytesArrived();
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_state == State::Busy)
            bytesWritten();
    });
    m_socket->connectToHost(m_addresses.takeFirst(), m_port);
}

void MailClient::disconnectFromServer()
{
    // From Unconnected, abort reaches endSession, which returns without any signal.
    if (m_state != State::Ready) {
        // While a reply is still coming, QUIT could not be told from it: drop the line.
        if (m_state != State::Quitting)
            abort();
        return;
    }
    m_state = State::Quitting;
    sendCommand("QUIT");
    m_socket->flush();
}

void MailClient::abort()
{
    endSession(errorText(QStringLiteral("the connection was closed before the server answered")),
               nullptr);
}

QByteArray MailClient::takeBytes()
{
    return m_socket ? m_socket->readAll() : QByteArray();
}

void MailClient::sendCommand(QByteArrayView command)
{
    QByteArray line;
    line.reserve(command.size() + 2);
    line.append(command);
    line.append("\r\n", 2);
    m_socket->write(line);
    startWait();
}

void MailClient::startWait()
{
    m_wait->start(m_timeOut);
}

void MailClient::sessionOpened()
{
    m_wait->stop();
    m_state = State::Ready;
    emit connected();
}

void MailClient::sessionRefused(const QString &error)
{
    endSession(error, &MailClient::authenticationFailed);
}

bool MailClient::beginRequest()
{
    if (m_state == State::Ready) {
        m_state = State::Busy;
        return true;
    }
    postFailure(errorText(isBusy() ? QStringLiteral("another request is still running")
                                   : QStringLiteral("not connected")));
    return false;
}

void MailClient::endRequest()
{
    m_wait->stop();
    m_state = State::Ready;
}

void MailClient::refuseRequest(const QString &error)
{
    endRequest();
    // A slot of failure() may delete the client, so failed() is emitted only while it is alive.
    const QPointer<MailClient> self(this);
    emit failure();
    if (self)
        emit failed(error);
}

void MailClient::postFailure(const QString &error)
{
    QMetaObject::invokeMethod(
        this, [this, error] { emit failed(error); }, Qt::QueuedConnection);
}

void MailClient::dropConnection(const QString &error)
{
    endSession(error, &MailClient::connectionFailed);
}

void MailClient::quitAnswered()
{
    endSession(QString(), nullptr);
}

void MailClient::endSession(const QString &error, void (MailClient::*openingEvent)())
{
    // The old state is kept because the switch reports for it after m_state is reset; an
    // Unconnected client returns at once, so a second end emits nothing.
    const State state = m_state;
    if (state == State::Unconnected)
        return;
    closeSocket();
    m_state = State::Unconnected;
    // Called after the socket is gone and before any signal, so a slot that starts a new request
    // finds the dialogue's state cleared.
    sessionEnded();
    const QPointer<MailClient> self(this);
    switch (state) {
    case State::Connecting:
        if (openingEvent)
            (this->*openingEvent)();
        if (self)
            emit failed(error);
        break;
    case State::Busy:
        emit failed(error);
        if (self)
            emit disconnected();
        break;
    case State::Ready:
    case State::Quitting:
        emit disconnected();
        break;
    case State::Unconnected:
        break;
    }
}

void MailClient::socketConnected()
{
    // Signals from a socket already replaced or closed, but not yet deleted, are ignored.
    if (sender() != m_socket)
        return;
    startWait();
    sessionStarted();
}

void MailClient::socketError()
{
    if (sender() != m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // Opening means the TCP connection itself failed; an error after it connected, while the
    // greeting is awaited, drops the session instead.
    const bool opening =
        m_state == State::Connecting && m_socket->state() != QAbstractSocket::ConnectedState;
    // With two addresses and the first refused, the socket is replaced and the second one tried;
    // the last address's failure is reported as the host's.
    if (opening && !m_addresses.isEmpty() && error != QAbstractSocket::HostNotFoundError) {
        // The host has another address: the failure of this one is not the host's.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        connectToNextAddress();
        return;
    }
    if (opening && error == QAbstractSocket::HostNotFoundError) {
        endSession(errorText(QStringLiteral("host not found")), &MailClient::invalidHost);
        return;
    }
    // Handled as a close, so a reply buffered before the server left is still read.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        socketClosed();
        return;
    }
    dropConnection(errorText(m_socket->errorString()));
}

void MailClient::socketClosed()
{
    // sender() is null when socketError calls this directly.
    if (sender() != m_socket && sender() != nullptr)
        return;
    // What the server sent before it left may still hold the reply that was awaited.
    if (m_socket && m_socket->bytesAvailable() > 0 &&
        (m_state == State::Connecting || m_state == State::Busy)) {
        const QPointer<MailClient> self(this);
        bytesArrived();
        // bytesArrived may delete the client or end the session itself.
        if (!self || m_state == State::Unconnected)
            return;
    }
    dropConnection(errorText(QStringLiteral("the server closed the connection")));
}

void MailClient::waitTimedOut()
{
    const int ms = m_timeOut;
    // 60000 gives "60 s"; 1500 gives "1500 ms".
    const QString span =
        ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
    dropConnection(errorText(QStringLiteral("no answer within %1").arg(span)));
}

void MailClient::closeSocket()
{
    m_wait->stop();
    if (m_lookup)
        std::exchange(m_lookup, nullptr)->deleteLater();
    m_addresses.clear();
    if (!m_socket)
        return;
    // Disconnected before abort() so that the abort's own signals do not call back into
    // socketError or socketClosed.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

} // namespace platform::net
