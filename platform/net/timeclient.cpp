/*
 * query() clears the last outcome, creates a fresh attempt object and starts one single-shot timer
 * that covers the whole query. The lookup result leads to connectTo, which tries the addresses in
 * turn with sockets owned by the attempt. Four bytes give succeed; a close, an error or the timer
 * give fail. Both go through end(), which drops the attempt through abort() and then emits
 * finished().
 */
#include "platform/net/timeclient.h"

#include "platform/net/hostlookup.h"
#include "platform/net/socketmaker.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>

namespace platform::net {

namespace {

// Seconds from 1900-01-01 to 1970-01-01.
constexpr qint64 EpochOffset = 2208988800;
constexpr int AnswerSize = 4;

} // namespace

TimeClient::TimeClient(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait early
    connect(m_timer, &QTimer::timeout, this,
            [this] { fail(tr("No answer from the time server")); });
}

TimeClient::~TimeClient()
{
    abort();
}

void TimeClient::setTimeOut(qint64 milliseconds)
{
    // Zero or a negative value becomes 1, and larger values are cut to INT_MAX because QTimer
    // takes an int.
    m_timeOut = std::clamp<qint64>(milliseconds, 1, INT_MAX);
}

QDateTime TimeClient::instantOfCount(std::uint32_t count)
{
    qint64 seconds = count;
    // Count 0 becomes 2^32, which gives 2036-02-07 06:28:16 UTC. Count 0x80000000 stays as it is,
    // and subtracting EpochOffset gives -61505152, a time in 1968.
    if (count < 0x80000000u)
        seconds += qint64(1) << 32;
    return QDateTime::fromSecsSinceEpoch(seconds - EpochOffset, Qt::UTC);
}

void TimeClient::query()
{
    abort();
    m_answer = {};
    m_error.clear();
    m_received.clear();
    auto *attempt = new QObject(this);
    m_attempt = attempt;
    // The timer starts before the lookup, so the lookup counts toward the time-out.
    m_timer->start(int(m_timeOut));
    if (m_port < 1 || m_port > 65535) {
        // Queued, so the failure and finished() come after query() returns.
        QMetaObject::invokeMethod(
            attempt, [this] { fail(tr("Invalid port %1").arg(m_port)); }, Qt::QueuedConnection);
        return;
    }
    lookupHost(m_host, attempt, [this, attempt](const QList<QHostAddress> &addresses) {
        if (m_attempt != attempt)
            return; // an answer for a query dropped since
        if (addresses.isEmpty())
            fail(tr("Host %1 not found").arg(m_host));
        else
            connectTo(attempt, addresses);
    });
}

// Tries the addresses in turn until one takes the connection.
void TimeClient::connectTo(QObject *attempt, QList<QHostAddress> addresses)
{
    const QHostAddress address = addresses.takeFirst();
    QTcpSocket *socket = makeSocket(attempt);
    // Shared by the handlers, so once four bytes are in, a later close or error of the socket is
    // ignored.
    auto answered = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, attempt, [this, socket, answered] {
        if (*answered)
            return;
        // Reads only the missing bytes; an answer split over several readyRead calls accumulates,
        // and extra bytes are left unread.
        m_received += socket->read(AnswerSize - m_received.size());
        if (m_received.size() < AnswerSize)
            return;
        *answered = true;
        const auto *bytes = reinterpret_cast<const unsigned char *>(m_received.constData());
        succeed(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]));
    });
    connect(socket, &QTcpSocket::disconnected, attempt, [this, answered] {
        if (!*answered)
            fail(tr("The time server closed the connection after %n byte(s)", nullptr,
                    int(m_received.size())));
    });
    connect(socket, &QTcpSocket::errorOccurred, attempt,
            [this, attempt, socket, addresses, answered](QAbstractSocket::SocketError error) {
                if (*answered || error == QAbstractSocket::RemoteHostClosedError)
                    return; // an answer or a short one: disconnected() tells which
                // The next address is tried only if this one never connected and sent nothing. The
                // old socket is cut off first so that it cannot report anything later.
                if (socket->state() != QAbstractSocket::ConnectedState && !addresses.isEmpty() &&
                    m_received.isEmpty()) {
                    socket->disconnect(attempt);
                    socket->deleteLater();
                    connectTo(attempt, addresses);
                    return;
                }
                fail(socket->errorString());
            });
    socket->connectToHost(address, quint16(m_port));
}

void TimeClient::succeed(std::uint32_t count)
{
    m_answer = instantOfCount(count);
    end();
}

void TimeClient::fail(const QString &reason)
{
    if (!m_attempt)
        return;
    m_answer = {};
    m_error = reason;
    end();
}

void TimeClient::end()
{
    // abort() comes before the emit so that a slot may start a new query.
    abort();
    emit finished();
}

void TimeClient::abort()
{
    m_timer->stop();
    if (QObject *attempt = std::exchange(m_attempt, nullptr)) {
        // The query may end inside one of its socket's signals: the socket goes later, and
        // says nothing more to this client.
        for (QTcpSocket *socket : attempt->findChildren<QTcpSocket *>())
            socket->disconnect(attempt);
        attempt->deleteLater();
        // The socket stays a child until the deferred deletion, so it is found again and closed at
        // once.
        for (QTcpSocket *socket : attempt->findChildren<QTcpSocket *>())
            socket->abort();
    }
}

} // namespace platform::net
