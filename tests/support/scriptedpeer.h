#pragma once

// Protocol tests as transcripts of both sides. A ScriptedPeer is a server on loopback that
// follows a script: it says its lines, expects the client's lines in order, falls silent or
// hangs up where the script says. A FakeNetwork stands in for the socket maker, so a client
// given a made-up host name reaches a peer (or fails as an unknown host) without any DNS
// lookup.

#include "platform/net/hostlookup.h"
#include "platform/net/socketmaker.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

class ScriptedPeer : public QObject
{
    Q_OBJECT

public:
    ScriptedPeer();
    ~ScriptedPeer() override;

    quint16 port() const;

    // The script, in order. say() sends a line (CR LF added); sayRaw() sends bytes as they are;
    // expect() waits for the client's next line (without its CR LF); expectData() takes the
    // client's lines up to a line holding "." (an SMTP DATA block, kept as sent); hangUp()
    // closes the connection. After the last step the peer stays connected and silent.
    ScriptedPeer &say(const QByteArray &line);
    ScriptedPeer &sayRaw(const QByteArray &bytes);
    ScriptedPeer &expect(const QByteArray &line);
    ScriptedPeer &expectData();
    ScriptedPeer &hangUp();

    // Whether every step has run.
    bool finished() const { return m_next == m_steps.size(); }
    // Lines the client sent that the script did not expect.
    QStringList mismatches() const { return m_mismatches; }
    // Everything the client sent.
    QByteArray received() const { return m_received; }
    // The DATA blocks taken by expectData(), each with its lines' CR LF and without the "."
    // line.
    QList<QByteArray> dataBlocks() const { return m_data; }

private:
    enum class Kind
    {
        Say,
        Expect,
        Data,
        HangUp
    };
    struct Step
    {
        Kind kind;
        QByteArray bytes;
    };

    void accept();
    void run();
    void readClient();

    QTcpServer *m_server;
    QTcpSocket *m_client = nullptr;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QByteArray m_pending;
    QByteArray m_received;
    QStringList m_mismatches;
    QList<QByteArray> m_data;
    bool m_inData = false;
};

// While it lives, every name lookup and socket of the programs goes through it: a routed host
// name (or address) connects to that loopback port, any other host is not found. A routed name
// resolves to an address of its own in 127.0.2.0/24, which the sockets route in turn.
class FakeNetwork
{
public:
    FakeNetwork();
    ~FakeNetwork();
    FakeNetwork(const FakeNetwork &) = delete;
    FakeNetwork &operator=(const FakeNetwork &) = delete;

    void route(const QString &host, quint16 port);

private:
    QHash<QString, quint16> m_routes;
    QHash<QString, QString> m_addresses;
    platform::net::SocketMaker m_previous;
    platform::net::HostLookup m_previousLookup;
};

} // namespace testsupport
