#pragma once

// Dial-up connections: the active PPP links and hanging up the last of them. A link is an
// interface ppp<N> of the network class folder; its pppd names itself in the pid file
// <run>/ppp<N>.pid, and hanging up sends that pppd SIGTERM, only when the process of that pid
// is really a pppd. The folders are settable so that tests run on a tree of their own.

#include <QList>
#include <QString>

namespace platform::os {

struct DialupLink
{
    QString interface; // "ppp1"
    int number = 0;    // 1
};

// The active links, ordered by interface number (ppp2 before ppp10).
QList<DialupLink> activeDialupLinks();

// Hangs up the link: SIGTERM to the pppd of its pid file. False when the pid file is missing
// or damaged, or its process is not a pppd (no signal is sent then).
bool hangUpDialupLink(const DialupLink &link);

// Hangs up the last active link; false when there is none or it could not be hung up.
bool hangUpLastDialupLink();

struct DialupRoots
{
    QString netClass = QStringLiteral("/sys/class/net");
    QString run = QStringLiteral("/run");
    QString proc = QStringLiteral("/proc");
};

// Replaces the folders looked at; returns the ones before.
DialupRoots setDialupRoots(DialupRoots roots);

} // namespace platform::os
