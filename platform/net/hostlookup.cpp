/*
 * Turns a host name into addresses: a blank name or a literal address is answered by a posted
 * call, and any other name goes to the installed resolver or, when none is installed, to
 * QHostInfo. The resolver is kept in one function-local static that setHostLookup swaps and
 * lookupHost reads.
 */
#include "platform/net/hostlookup.h"

#include <QHostInfo>
#include <QMetaObject>
#include <QObject>

#include <utility>

namespace platform::net {

namespace {

HostLookup &currentLookup()
{
    static HostLookup lookup;
    return lookup;
}

// Queued so that `done` never runs inside lookupHost; a posted call whose context is destroyed
// first is dropped by Qt.
void answerLater(QObject *context, LookupDone done, QList<QHostAddress> addresses)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), addresses = std::move(addresses)] { done(addresses); },
        Qt::QueuedConnection);
}

// A resolver error gives an empty list, the same answer as an unknown name.
void systemLookup(const QString &name, QObject *context, LookupDone done)
{
    QHostInfo::lookupHost(name, context, [done = std::move(done)](const QHostInfo &info) {
        done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
}

} // namespace

void lookupHost(const QString &name, QObject *context, LookupDone done)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        answerLater(context, std::move(done), {});
        return;
    }
    if (QHostAddress address; address.setAddress(trimmed)) {
        answerLater(context, std::move(done), {address});
        return;
    }
    // An empty std::function tests false, so installing an empty one falls back to the system
    // resolver.
    if (const HostLookup &lookup = currentLookup())
        lookup(trimmed, context, std::move(done));
    else
        systemLookup(trimmed, context, std::move(done));
}

HostLookup setHostLookup(HostLookup lookup)
{
    return std::exchange(currentLookup(), std::move(lookup));
}

} // namespace platform::net
