/*
 * Lists the PPP interfaces in the network class folder and hangs one up by signalling the process
 * named in its pid file. The three folders come from one process-wide DialupRoots, which
 * setDialupRoots swaps. Every lookup reads it at call time, so a swap takes effect at the next
 * call.
 */
#include "platform/os/dialup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <utility>

namespace platform::os {

namespace {

DialupRoots &roots()
{
    static DialupRoots r;
    return r;
}

// Small files of the kernel and of pppd: a line is enough.
QByteArray firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine(64).trimmed();
}

} // namespace

QList<DialupLink> activeDialupLinks()
{
    // At most six digits, so toInt cannot overflow; names such as "ppp" or "ppp1a" are skipped.
    static const QRegularExpression name(QStringLiteral("^ppp(\\d{1,6})$"));
    QList<DialupLink> links;
    const QStringList entries =
        QDir(roots().netClass).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry);
        if (match.hasMatch())
            links.append({entry, match.captured(1).toInt()});
    }
    std::sort(links.begin(), links.end(),
              [](const DialupLink &a, const DialupLink &b) { return a.number < b.number; });
    return links;
}

bool hangUpDialupLink(const DialupLink &link)
{
    bool ok = false;
    const qint64 pid = firstLine(roots().run + '/' + link.interface + ".pid").toLongLong(&ok);
    // Pids 0 and 1 and negative ones are refused, since kill would then reach a process group or
    // init rather than one pppd.
    if (!ok || pid <= 1 || pid > 0x3fffffff)
        return false;
    if (firstLine(roots().proc + '/' + QString::number(pid) + "/comm") != "pppd")
        return false;
    return ::kill(pid_t(pid), SIGTERM) == 0;
}

bool hangUpLastDialupLink()
{
    const QList<DialupLink> links = activeDialupLinks();
    return !links.isEmpty() && hangUpDialupLink(links.last());
}

DialupRoots setDialupRoots(DialupRoots r)
{
    return std::exchange(roots(), std::move(r));
}

} // namespace platform::os
