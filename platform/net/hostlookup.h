#pragma once

// Host names to addresses for the network clients. The system resolver answers by default;
// tests put a table of their own in its place, so that no query ever leaves the machine.

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

class QObject;

namespace platform::net {

// Gets the addresses found, none when the name is unknown.
using LookupDone = std::function<void(const QList<QHostAddress> &addresses)>;

// Looks the name up and hands the addresses to `done` on the event loop: never from inside this
// call, and not at all once `context` is gone. A name that is an address is its own answer.
void lookupHost(const QString &name, QObject *context, LookupDone done);

// How names that are not addresses are looked up; the same contract as lookupHost.
using HostLookup = std::function<void(const QString &name, QObject *context, LookupDone done)>;

// Replaces the resolver (an empty one restores the system's); returns the one before.
HostLookup setHostLookup(HostLookup lookup);

} // namespace platform::net
