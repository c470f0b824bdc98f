/*
 * Keeps secrets in the desktop's secret service through QtKeychain jobs, and in a process-wide
 * table of the values written during this run. write fills the table at once and then starts a
 * write job. read answers from the table by a queued call when the table has the key, and
 * otherwise starts a read job. startJob keeps the pending count that waitForPending polls.
 */
#include "platform/os/secretstore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QPointer>

#include <qt6keychain/keychain.h>

namespace platform::os {

namespace {

// Secrets written during this run, by service and key: the newest value for the session.
QHash<QString, QString> &sessionSecrets()
{
    static QHash<QString, QString> secrets;
    return secrets;
}

// One table serves every SecretStore, so the service is part of the key: "Mirobel" and "mail" give
// "Mirobel\nmail".
QString sessionKey(const QString &service, const QString &key)
{
    return service + QLatin1Char('\n') + key;
}

int &pendingJobs()
{
    static int count = 0;
    return count;
}

// Starts a job and calls `finished` with it once it is done; counts it as pending meanwhile.
void startJob(QKeychain::Job *job, const QObject *context,
              std::function<void(QKeychain::Job *)> finished)
{
    // The job is counted before it starts and uncounted in its handler whether or not `finished`
    // is delivered, so waitForPending waits for every job.
    ++pendingJobs();
    QPointer<const QObject> guard(context);
    // This flag tells a null context, which always delivers, from a destroyed one; the QPointer
    // alone is null in both cases.
    const bool hasContext = context != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [guard, hasContext, finished = std::move(finished)](QKeychain::Job *done) {
                         --pendingJobs();
                         if (finished && (!hasContext || guard))
                             finished(done);
                     });
    job->start();
}

} // namespace

SecretStore::SecretStore(QString service) : m_service(std::move(service)) {}

void SecretStore::read(const QString &key, const QObject *context, ReadDone done) const
{
    // A value written this run wins over the service, so a write the service refused still reads
    // back in this session.
    const auto session = sessionSecrets().constFind(sessionKey(m_service, key));
    if (session != sessionSecrets().constEnd()) {
        // Delivered from the event loop, as a read from the service would be.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = QPointer<const QObject>(context), hasContext = context != nullptr,
             secret = *session, done = std::move(done)] {
                if (done && (!hasContext || guard))
                    done(secret);
            },
            Qt::QueuedConnection);
        return;
    }
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    startJob(job, context, [done = std::move(done)](QKeychain::Job *finished) {
        const auto *readJob = static_cast<QKeychain::ReadPasswordJob *>(finished);
        // Any job error gives the empty string, the same answer as no secret at all.
        if (done)
            done(readJob->error() == QKeychain::NoError ? readJob->textData() : QString());
    });
}

void SecretStore::write(const QString &key, const QString &secret, const QObject *context,
                        WriteDone done)
{
    // The value is stored before the job starts, so a read right after this call sees it before
    // the service has answered.
    sessionSecrets().insert(sessionKey(m_service, key), secret);
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    startJob(job, context, [done = std::move(done)](QKeychain::Job *finished) {
        if (done)
            done(finished->error() == QKeychain::NoError);
    });
}

bool SecretStore::waitForPending(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The loop polls in slices of at most 50 ms so the deadline is checked between them; a
    // negative timeout never expires.
    while (pendingJobs() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return pendingJobs() == 0;
}

} // namespace platform::os
