#pragma once

// Secrets (the mail password) in the desktop's secret service, the Secret Service D-Bus API
// reached through QtKeychain; never in a settings file. A secret written during this run is
// also kept in the process, so that it holds for the session when no secret service can be
// reached. Every operation finishes on the event loop.

#include <QObject>
#include <QString>

#include <functional>

namespace platform::os {

class SecretStore
{
public:
    // The service name the secrets are filed under (one per program family, "Mirobel").
    explicit SecretStore(QString service);

    // The secret of the key, or "" when there is none. `done` runs on the event loop (also
    // when the store is destroyed first); `context` ends the delivery when it is destroyed.
    using ReadDone = std::function<void(const QString &secret)>;
    void read(const QString &key, const QObject *context, ReadDone done) const;

    // Keeps the secret for this session at once and persists it in the secret service.
    // `done(true)` once it is persisted, `done(false)` when no secret service took it.
    using WriteDone = std::function<void(bool persisted)>;
    void write(const QString &key, const QString &secret, const QObject *context = nullptr,
               WriteDone done = {});

    // Runs the event loop until every operation started in this process has finished, for
    // at most timeoutMs; for the end of a program, after its main event loop has returned.
    // Returns whether everything finished.
    static bool waitForPending(int timeoutMs);

private:
    QString m_service;
};

} // namespace platform::os
