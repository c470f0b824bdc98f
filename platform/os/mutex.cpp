#include "platform/os/mutex.h"

#include "platform/os/runtimedir.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::os {

QString NamedMutex::lockFilePath(const QString &name)
{
    const QString dir = runtimeDir();
    if (dir.isEmpty())
        return {};
    // Mutex names may hold any character but '\'; '/' would leave the folder.
    QString file = name;
    file.replace(u'/', u'_');
    return dir + QStringLiteral("/mirobel-mutex-") + file + QStringLiteral(".lock");
}

NamedMutex::NamedMutex(const QString &name)
{
    const QString path = lockFilePath(name);
    if (path.isEmpty()) {
        error_ = QStringLiteral("no folder for the lock: XDG_RUNTIME_DIR is not a folder and no "
                                "private folder can be made under the temporary folder");
        return;
    }
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                 0600);
    if (fd_ < 0) {
        const int error = errno;
        // A link there could point the lock anywhere: it is never followed.
        error_ = error == ELOOP ? QStringLiteral("the lock file %1 is a symbolic link").arg(path)
                                : QStringLiteral("cannot open the lock file %1: %2")
                                      .arg(path, qt_error_string(error));
        return;
    }
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        result_ = Result::Created;
        return;
    }
    const int error = errno;
    result_ = error == EWOULDBLOCK ? Result::AlreadyExists : Result::Failed;
    if (result_ == Result::Failed)
        error_ = QStringLiteral("cannot lock %1: %2").arg(path, qt_error_string(error));
    ::close(fd_);
    fd_ = -1;
}

NamedMutex::~NamedMutex()
{
    // The lock file stays: removing it would let a third process lock a new file while a
    // second one still waits on the old one.
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<int> refusedStart(const NamedMutex &mutex)
{
    switch (mutex.result()) {
    case NamedMutex::Result::Created:
        return std::nullopt;
    case NamedMutex::Result::AlreadyExists:
        return 0;
    case NamedMutex::Result::Failed:
        break;
    }
    std::fprintf(stderr, "%s: cannot make the single-instance lock: %s\n",
                 program_invocation_short_name, qPrintable(mutex.errorString()));
    std::fflush(stderr);
    return 1;
}

} // namespace platform::os
