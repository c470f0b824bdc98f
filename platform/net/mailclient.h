#pragma once

// What the POP3 and SMTP clients share: one connection to a server on a socket from
// makeSocket(), to the addresses lookupHost() finds for the host name, a dialogue of command and
// reply on the event loop (no threads, no waiting loops), and one timer for each wait for the
// server.
//
// Every request (connectToServer and the operations of the two clients) ends in exactly one
// signal: its own success signal, or failed() with a text fit for the user. The events that
// name a kind of failure (invalidHost, connectionFailed, authenticationFailed and the clients'
// own) come just before that failed(). connected() and disconnected() pair up: disconnected()
// comes only after a connected(), when the connection ends for whatever reason; a request that
// lost the connection reports failed() first. A slot may start the next request, or delete the
// client, from any of these signals.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

namespace platform::net {

class MailClient : public QObject
{
    Q_OBJECT

public:
    ~MailClient() override;

    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    // How long the client waits for the server at each step, in milliseconds.
    int timeOut() const { return m_timeOut; }
    void setTimeOut(int milliseconds);

    // The session is open: the server greeted and, for POP3, accepted the login.
    bool isConnected() const { return m_state == State::Ready || m_state == State::Busy; }
    // A request waits for the server.
    bool isBusy() const { return m_state == State::Connecting || m_state == State::Busy; }

    // Opens the session: connected(), or one of the failure events and failed().
    void connectToServer();
    // Ends the session politely with QUIT (which makes a POP3 server delete what was marked),
    // then disconnected(). The command is written at once, so it reaches the server even when
    // the event loop ends right after. While a request still runs its reply could not be told
    // from QUIT's, so the line is dropped as abort() drops it (the request fails first).
    void disconnectFromServer();
    // Drops the connection without QUIT: a POP3 server then keeps every message. Emits
    // disconnected() when a session was open.
    void abort();

signals:
    void connected();
    void disconnected();
    void invalidHost();
    void connectionFailed();
    void authenticationFailed();
    // The server refused what a request asked (POP3: a deletion; SMTP: a message).
    void failure();
    void failed(const QString &error);

protected:
    MailClient(quint16 defaultPort, QObject *parent);

    // The socket is connected; the server's greeting comes next.
    virtual void sessionStarted() = 0;
    // Bytes have arrived (read them with takeBytes()) while the client connects, is busy, or
    // is idle (where a server says nothing unasked but a notice before it leaves).
    virtual void bytesArrived() = 0;
    // The socket has written bytes while busy.
    virtual void bytesWritten() {}
    // The connection is gone: forget the dialogue's state.
    virtual void sessionEnded() = 0;

    QByteArray takeBytes();
    QTcpSocket *socket() const { return m_socket; }
    // Writes a command line (CR LF added) and starts waiting for the reply.
    void sendCommand(QByteArrayView command);
    // Starts (or starts again) the wait for the server.
    void startWait();

    // The login dialogue is done: the session is open.
    void sessionOpened();
    // The server refused the session (a 5xx greeting, EHLO or HELO, a refused login):
    // authenticationFailed() and failed(error); the socket is closed.
    void sessionRefused(const QString &error);
    // Starts a request on an open, idle session; otherwise reports failed() (posted, so the
    // caller sees it as it sees every other end) and returns false.
    bool beginRequest();
    // The request succeeded: the session is idle again. Emit the success signal after it.
    void endRequest();
    // The server refused the request and the session stays open: failure(), failed(error).
    void refuseRequest(const QString &error);
    // Reports failed(error) for a request that could not start (posted).
    void postFailure(const QString &error);
    // "POP3 server host: reason".
    QString errorText(const QString &reason) const;
    // The dialogue cannot go on (time-out, a dropped connection, a reply that cannot be read):
    // closes the connection and reports it as this state requires.
    void dropConnection(const QString &error);

    // "POP3 server host", "SMTP server host": the start of every error text.
    virtual QString serverName() const = 0;

private:
    enum class State
    {
        Unconnected,
        Connecting,
        Ready,
        Busy,
        Quitting
    };

    // The addresses of the host are known: tries them in turn.
    void hostFound(const QList<QHostAddress> &addresses);
    void connectToNextAddress();
    void socketConnected();
    void socketError();
    void socketClosed();
    void waitTimedOut();
    void quitAnswered();
    void closeSocket();
    // Ends the connection in any state: the request running fails with `error`, an open
    // session reports disconnected(), an opening one `openingEvent` (if any).
    void endSession(const QString &error, void (MailClient::*openingEvent)());

    QString m_host;
    quint16 m_port;
    int m_timeOut = 60000;
    State m_state = State::Unconnected;
    QTcpSocket *m_socket = nullptr;
    // The running lookup's context (its answer is dropped once it is gone), and the addresses
    // still to try while the connection opens.
    QObject *m_lookup = nullptr;
    QList<QHostAddress> m_addresses;
    QTimer *m_wait = nullptr;
};

} // namespace platform::net
