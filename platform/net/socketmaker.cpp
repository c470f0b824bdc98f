/*
 * A single function-local maker, empty at first, decides how makeSocket builds sockets; while it
 * is empty, each socket is a plain QTcpSocket.
 */
#include "platform/net/socketmaker.h"

#include <utility>

namespace platform::net {

namespace {
SocketMaker &currentMaker()
{
    static SocketMaker maker;
    return maker;
}
} // namespace

QTcpSocket *makeSocket(QObject *parent)
{
    if (const SocketMaker &maker = currentMaker())
        return maker(parent);
    return new QTcpSocket(parent);
}

SocketMaker setSocketMaker(SocketMaker maker)
{
    return std::exchange(currentMaker(), std::move(maker));
}

} // namespace platform::net
