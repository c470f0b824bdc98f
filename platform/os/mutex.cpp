#include "platform/os/mutex.h"

#include "platform/os/runtimedir.h"

#include <QFile>
#include <cerrno>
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
    if (path.isEmpty())
        return;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                 0600);
    if (fd_ < 0)
        return;
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        result_ = Result::Created;
        return;
    }
    result_ = errno == EWOULDBLOCK ? Result::AlreadyExists : Result::Failed;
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

} // namespace platform::os
