#pragma once

// Every TCP connection of the programs is made here, so that tests can stand a scripted peer or
// a failure (an unknown host, a refused port, silence) in place of the network: a replacement
// returns a QTcpSocket subclass whose connectToHost goes where the test wants.

#include <QTcpSocket>

#include <functional>

namespace platform::net {

using SocketMaker = std::function<QTcpSocket *(QObject *parent)>;

// A new socket, not connected, owned by `parent`.
QTcpSocket *makeSocket(QObject *parent);

// Replaces how sockets are made (an empty maker restores plain QTcpSocket); returns the maker
// that was in force.
SocketMaker setSocketMaker(SocketMaker maker);

} // namespace platform::net
