#pragma once

// The Time Protocol (RFC 868) client: connects to the server over TCP, which sends the count of
// seconds since 1900-01-01 00:00 UTC as four bytes, most significant first, and closes.
// Asynchronous on the event loop: query() returns at once and finished() follows. One time-out
// bounds the whole query: the name lookup, the connection and the wait for the answer.

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class QTcpSocket;
class QTimer;

namespace platform::net {

class TimeClient : public QObject
{
    Q_OBJECT
public:
    explicit TimeClient(QObject *parent = nullptr);
    ~TimeClient() override;

    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    // A port outside 1-65535 fails the query.
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    // Milliseconds; at least 1, at most the longest a timer can wait (about 24.8 days).
    qint64 timeOut() const { return m_timeOut; }
    void setTimeOut(qint64 milliseconds);

    // Starts a query with the settings above; a query still running is dropped first.
    void query();
    // Drops a running query without a finished().
    void abort();
    bool isRunning() const { return m_attempt != nullptr; }

    // The last query's outcome, valid once finished() came.
    bool succeeded() const { return m_answer.isValid(); }
    QDateTime answer() const { return m_answer; } // UTC
    QString errorString() const { return m_error; }

    // The instant a count stands for. Counts below 2^31 are taken as after the wrap of
    // 7 February 2036 06:28:16 UTC, so the client reads 1968 to 2104.
    static QDateTime instantOfCount(std::uint32_t count);

signals:
    void finished();

private:
    void connectTo(QObject *attempt, QList<QHostAddress> addresses);
    void fail(const QString &reason);
    void succeed(std::uint32_t count);
    void end();

    QString m_host;
    int m_port = 37;
    qint64 m_timeOut = 180000;
    QTimer *m_timer;
    // Owns the lookup's context and the socket of the running query; null when none runs.
    QObject *m_attempt = nullptr;
    QByteArray m_received;
    QDateTime m_answer;
    QString m_error;
};

} // namespace platform::net
