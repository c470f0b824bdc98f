#include "platform/os/mailto.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

namespace platform::os::mailto {

void sendAttachment(const QString &path, QObject *context, std::function<void(bool sent)> done)
{
    // Not the context's child: a window that closes does not end the mail program's start.
    auto *process = new QProcess(QCoreApplication::instance());
    QPointer<QObject> receiver(context);
    process->setProgram(QStringLiteral("xdg-email"));
    process->setArguments({QStringLiteral("--attach"), path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Exactly one report: a start failure raises errorOccurred only, an end raises finished.
    auto report = [process, receiver, done = std::move(done)](bool sent) {
        process->disconnect();
        process->deleteLater();
        if (receiver && done)
            done(sent);
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [report](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             report(false);
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [report](int code, QProcess::ExitStatus status) {
                         report(status == QProcess::NormalExit && code == 0);
                     });
    process->start();
}

} // namespace platform::os::mailto
