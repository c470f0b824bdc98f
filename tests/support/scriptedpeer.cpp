/*
 * A loopback server that plays a fixed script against one client, and a fake network that sends
 * the programs' sockets and name lookups to such servers. The script is a list of steps with a
 * cursor. run() sends say and hang-up steps until it reaches an expect or data step. readClient()
 * then consumes the client's CR LF lines against those steps, moving the cursor and calling run()
 * again. Steps added before a client connects wait until accept() starts the script. FakeNetwork
 * installs its own socket maker and host lookup and puts the previous ones back when destroyed.
 */
#include "tests/support/scriptedpeer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

ScriptedPeer::ScriptedPeer() : m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, which port() reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedPeer::accept);
}

ScriptedPeer::~ScriptedPeer() = default;

quint16 ScriptedPeer::port() const
{
    return m_server->serverPort();
}

ScriptedPeer &ScriptedPeer::say(const QByteArray &line)
{
    return sayRaw(line + "\r\n");
}

ScriptedPeer &ScriptedPeer::sayRaw(const QByteArray &bytes)
{
    // Running at once sends the bytes now if a client is connected and the cursor has reached this
    // step; otherwise accept() or a later matched line sends them.
    m_steps.append({Kind::Say, bytes});
    run();
    return *this;
}

ScriptedPeer &ScriptedPeer::expect(const QByteArray &line)
{
    // No run() is needed: an expect step only halts the script, and readClient() checks it when a
    // line arrives.
    m_steps.append({Kind::Expect, line});
    return *this;
}

ScriptedPeer &ScriptedPeer::expectData()
{
    m_steps.append({Kind::Data, {}});
    return *this;
}

ScriptedPeer &ScriptedPeer::hangUp()
{
    m_steps.append({Kind::HangUp, {}});
    run();
    return *this;
}

void ScriptedPeer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Only one client takes part; any further connection is recorded as a mismatch and closed.
        if (m_client) {
            m_mismatches.append(QStringLiteral("a second connection"));
            socket->close();
            socket->deleteLater();
            continue;
        }
        m_client = socket;
        connect(m_client, &QTcpSocket::readyRead, this, &ScriptedPeer::readClient);
        run();
    }
}

void ScriptedPeer::run()
{
    // For the script say("220 hi"), expect("EHLO x"), say("250 ok"), the first pass writes 220 hi
    // and stops at the expect. The client's matching line moves the cursor, and the next pass
    // writes 250 ok.
    while (m_client && m_next < m_steps.size()) {
        const Step &step = m_steps.at(m_next);
        if (step.kind == Kind::Expect || step.kind == Kind::Data)
            return;
        ++m_next;
        if (step.kind == Kind::Say) {
            m_client->write(step.bytes);
            m_client->flush();
        } else {
            // A hang-up ends this pass, so no step after it is sent.
            m_client->disconnectFromHost();
            return;
        }
    }
}

void ScriptedPeer::readClient()
{
    const QByteArray bytes = m_client->readAll();
    // m_pending keeps a partial line across reads until its CR LF arrives.
    m_received += bytes;
    m_pending += bytes;
    qsizetype eol;
    while ((eol = m_pending.indexOf("\r\n")) >= 0) {
        const QByteArray line = m_pending.left(eol);
        m_pending.remove(0, eol + 2);
        if (m_next < m_steps.size() && m_steps.at(m_next).kind == Kind::Data) {
            // The first line of a block opens a new entry in m_data, and each line up to "." is
            // added with its CR LF restored. The lines "Subject: a", "" and "." give the block
            // "Subject: a\r\n\r\n".
            if (!m_inData)
                m_data.append(QByteArray());
            m_inData = line != ".";
            if (m_inData) {
                m_data.last() += line + "\r\n";
            } else {
                ++m_next;
                run();
            }
        } else if (m_next < m_steps.size() && m_steps.at(m_next).kind == Kind::Expect) {
            // A wrong line is recorded but still consumes the expect step, so the script goes on.
            if (line != m_steps.at(m_next).bytes)
                m_mismatches.append(QStringLiteral("expected \"%1\", got \"%2\"")
                                        .arg(QString::fromLatin1(m_steps.at(m_next).bytes),
                                             QString::fromLatin1(line)));
            ++m_next;
            run();
        } else {
            // Lines arriving when the cursor is not at an expect or data step, such as after the
            // last step, are recorded as unexpected.
            m_mismatches.append(QStringLiteral("unexpected \"%1\"").arg(QString::fromLatin1(line)));
        }
    }
}

namespace {

// A socket whose host names are looked up in the fake network's routes.
class RoutedSocket : public QTcpSocket
{
public:
    RoutedSocket(const QHash<QString, quint16> *routes, QObject *parent)
        : QTcpSocket(parent), m_routes(routes)
    {}

    void connectToHost(const QString &host, quint16 port, OpenMode mode,
                       NetworkLayerProtocol protocol) override
    {
        const auto route = m_routes->constFind(host);
        if (route != m_routes->constEnd()) {
            QTcpSocket::connectToHost(QStringLiteral("127.0.0.1"), route.value(), mode, protocol);
            return;
        }
        Q_UNUSED(port);
        setSocketState(HostLookupState);
        // An unrouted host fails as not found. The failure is posted to the event loop, so it
        // arrives after connectToHost() has returned, as a real lookup's would.
        QTimer::singleShot(0, this, [this] {
            setSocketState(UnconnectedState);
            setSocketError(HostNotFoundError);
            setErrorString(QStringLiteral("Host not found"));
            emit errorOccurred(HostNotFoundError);
        });
    }

private:
    const QHash<QString, quint16> *m_routes;
};

} // namespace

FakeNetwork::FakeNetwork()
{
    // Both lambdas capture this; the destructor puts the previous maker and lookup back before the
    // hashes they read are destroyed.
    m_previous = platform::net::setSocketMaker(
        [this](QObject *parent) { return new RoutedSocket(&m_routes, parent); });
    m_previousLookup = platform::net::setHostLookup(
        [this](const QString &name, QObject *context, platform::net::LookupDone done) {
            QList<QHostAddress> found;
            // Only names given to route() resolve, each to its one address, and any other name
            // gets an empty list. The answer is queued on context, so it always arrives after the
            // lookup call returns.
            if (const auto address = m_addresses.constFind(name); address != m_addresses.cend())
                found.append(QHostAddress(address.value()));
            QMetaObject::invokeMethod(
                context, [done, found] { done(found); }, Qt::QueuedConnection);
        });
}

FakeNetwork::~FakeNetwork()
{
    platform::net::setSocketMaker(m_previous);
    platform::net::setHostLookup(m_previousLookup);
}

void FakeNetwork::route(const QString &host, quint16 port)
{
    m_routes.insert(host, port);
    if (QHostAddress(host).isNull()) {
        auto address = m_addresses.constFind(host);
        if (address == m_addresses.cend())
            address =
                m_addresses.insert(host, QStringLiteral("127.0.2.%1").arg(m_addresses.size() + 1));
        m_routes.insert(address.value(), port);
    }
}

} // namespace testsupport
