#include "platform/os/broadcast.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform::os {

namespace {

const QString busPath = QStringLiteral("/org/mirobel/Broadcast");
const QString busInterface = QStringLiteral("org.mirobel.Broadcast");
const QString busMember = QStringLiteral("WindowMessage");
constexpr unsigned firstMessage = 0xC000;

// A round trip to the bus daemon: everything sent before it on this connection has reached the
// daemon when it returns (a match rule is in force, a signal is not lost when the program ends
// at once).
void syncWithBus(const QDBusConnection &bus)
{
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    bus.call(ping, QDBus::Block, 2000);
}

} // namespace

Broadcast &Broadcast::instance()
{
    static Broadcast *broadcast = new Broadcast; // lives as long as the bus connection
    return *broadcast;
}

unsigned Broadcast::registerMessage(const QString &name)
{
    const QString key = name.toCaseFolded();
    auto it = numbers_.constFind(key);
    if (it != numbers_.constEnd())
        return *it;
    const unsigned number = firstMessage + unsigned(numbers_.size());
    numbers_.insert(key, number);
    names_.insert(number, name);
    listen();
    return number;
}

QString Broadcast::messageName(unsigned message) const
{
    return names_.value(message);
}

bool Broadcast::listen()
{
    if (listening_)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    listening_ =
        bus.connect(QString(), busPath, busInterface, busMember, this, SLOT(onBusSignal(QString)));
    if (listening_)
        syncWithBus(bus);
    return listening_;
}

bool Broadcast::post(unsigned message)
{
    const QString name = messageName(message);
    if (name.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(busPath, busInterface, busMember);
    signal << name;
    if (!bus.send(signal))
        return false;
    syncWithBus(bus);
    return true;
}

void Broadcast::onBusSignal(const QString &name)
{
    const auto it = numbers_.constFind(name.toCaseFolded());
    if (it != numbers_.constEnd())
        emit received(*it);
}

unsigned registerWindowMessage(const QString &name)
{
    return Broadcast::instance().registerMessage(name);
}

bool postBroadcastMessage(unsigned message)
{
    return Broadcast::instance().post(message);
}

} // namespace platform::os
