#pragma once

// A Time Protocol server on a free loopback port for tests and benchmarks, told per connection
// what to do: send bytes and close, or send bytes and then keep silent until released. A
// connection with nothing queued gets the standing reply. Header-only, so that benchmarks use
// it too.

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <deque>
#include <utility>

namespace testsupport {

class TimeServer : public QTcpServer
{
public:
    struct Reply
    {
        QByteArray bytes;
        bool close = true; // false: keep the connection open and silent after the bytes
    };

    // The four bytes of a count, most significant first.
    static QByteArray countBytes(std::uint32_t count)
    {
        const char bytes[4] = {char(count >> 24), char(count >> 16), char(count >> 8), char(count)};
        return QByteArray(bytes, 4);
    }

    // highestPort: for settings windows that take only low ports, a free port up to it (from
    // 1024 on, or from 1 when it is below that).
    explicit TimeServer(int highestPort = 65535)
    {
        if (highestPort >= 65535) {
            listen(QHostAddress::LocalHost, 0);
        } else {
            const int lowest = highestPort > 2048 ? 1024 : 1;
            for (int i = 0; i < 1000 && !isListening(); ++i)
                listen(QHostAddress::LocalHost,
                       quint16(lowest + QRandomGenerator::global()->bounded(highestPort - lowest)));
        }
        connect(this, &QTcpServer::newConnection, this, &TimeServer::take);
    }

    quint16 port() const { return serverPort(); }

    void then(Reply reply) { m_queue.push_back(std::move(reply)); }
    void thenCount(std::uint32_t count) { then({countBytes(count), true}); }
    void thenSilence() { then({{}, false}); }
    void setStandingReply(Reply reply) { m_standing = std::move(reply); }

    int connections() const { return m_connections; }

    // Sends the bytes to every connection kept silent and closes them.
    void release(const QByteArray &bytes)
    {
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {}))
            if (socket)
                reply(socket, {bytes, true});
    }

private:
    void take()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            Reply next = m_standing;
            if (!m_queue.empty()) {
                next = std::move(m_queue.front());
                m_queue.pop_front();
            }
            reply(socket, next);
        }
    }

    void reply(QTcpSocket *socket, const Reply &r)
    {
        if (!r.bytes.isEmpty())
            socket->write(r.bytes);
        if (r.close)
            socket->disconnectFromHost();
        else
            m_held.append(socket);
    }

    std::deque<Reply> m_queue;
    Reply m_standing{countBytes(0xEBF93C70u), true}; // 2025-06-15 12:34:56 UTC
    QList<QPointer<QTcpSocket>> m_held;
    int m_connections = 0;
};

} // namespace testsupport
