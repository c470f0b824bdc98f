/*
 * Starts programs directly and hands addresses and files to the desktop through detached xdg-open
 * processes, never through a command shell. safeAddress is the single gate for addresses: it
 * admits http, https and ftp addresses that have a host, and mailto addresses with their
 * attachment parameters removed. openAddress and openWebAddress open only what safeAddress
 * returns, and openWebAddress also refuses mailto.
 */
#include "platform/os/shell.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace platform::os::shell {

namespace {

bool xdgOpen(const QString &argument)
{
    // The address is passed as one argument of its own, so spaces or shell characters in it are
    // neither split nor interpreted.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {argument});
}

} // namespace

bool startProgram(const QString &absolutePath)
{
    if (!QDir::isAbsolutePath(absolutePath))
        return false;
    return QProcess::startDetached(absolutePath, {});
}

QString safeAddress(const QString &address)
{
    QString text = address.trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QStringLiteral("http://"));
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("ftp"))
        return url.host().isEmpty() ? QString() : url.toString(QUrl::FullyEncoded);
    if (scheme != QLatin1String("mailto"))
        return {};
    // A mail address from a record must not make the mail program attach local files.
    QUrlQuery query(url);
    // queryItems() returns a copy, so removing from query inside the loop leaves the iteration
    // intact; keys are compared lowercased, so "ATTACH" is removed too.
    for (const auto &item : query.queryItems()) {
        const QString key = item.first.toLower();
        if (key == QLatin1String("attach") || key == QLatin1String("attachment"))
            query.removeAllQueryItems(item.first);
    }
    // Once every item has been removed the query is cleared, so no bare "?" is left behind.
    url.setQuery(query.isEmpty() ? QString() : query.query());
    return url.toString(QUrl::FullyEncoded);
}

bool openAddress(const QString &address)
{
    const QString safe = safeAddress(address);
    return !safe.isEmpty() && xdgOpen(safe);
}

bool canOpenAddresses()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

bool openWebAddress(const QString &address)
{
    const QString safe = safeAddress(address);
    return !safe.isEmpty() && !safe.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) &&
           xdgOpen(safe);
}

QString mailtoAddress(const QString &recipient)
{
    // Only "@" stays unencoded; for example, "a b?x" becomes "mailto:a%20b%3Fx".
    return QStringLiteral("mailto:") +
           QString::fromLatin1(QUrl::toPercentEncoding(recipient.trimmed(), "@"));
}

bool openLocalFile(const QString &absolutePath)
{
    if (!QDir::isAbsolutePath(absolutePath))
        return false;
    return xdgOpen(QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded));
}

} // namespace platform::os::shell
