/*
 * Builds each hostile file kind with POSIX calls and runs a watchdog thread that frees a reader
 * stuck opening a FIFO. The watchdog's thread starts in the constructor and polls a stop flag. The
 * destructor sets that flag and joins, so the thread ends with the object. The two atomics are the
 * only state the thread shares with the owner.
 */
#include "tests/support/hostilefiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

void makeHostileFile(const QString &path, HostileFile kind, qint64 cap)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case HostileFile::Folder:
        ASSERT_TRUE(QDir().mkpath(path)) << name.constData();
        break;
    case HostileFile::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0) << name.constData();
        break;
    case HostileFile::LinkToDevZero:
        ASSERT_EQ(::symlink("/dev/zero", name.constData()), 0) << name.constData();
        break;
    case HostileFile::Oversized: {
        // With the default cap of 0 the file would be a single byte, so this case requires a
        // positive cap.
        ASSERT_GT(cap, 0) << "an oversized file needs the cap";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.constData();
        ASSERT_TRUE(file.resize(cap + 1)); // sparse: no disk space taken
        break;
    }
    }
}

FifoWatchdog::FifoWatchdog(const QString &path, int timeoutMs)
{
    // The lambda captures this, so the object must outlive the thread; the join in the destructor
    // ensures that.
    m_thread = std::thread([this, name = QFile::encodeName(path), timeoutMs] {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Past the deadline it keeps opening every 20 ms until stopped, so a reader that opens the
        // FIFO again later is released as well.
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Only a FIFO: opening it so succeeds only while a reader holds it open (or waits
            // in open()).
            struct stat st = {};
            if (::stat(name.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
                continue;
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_blocked = true;
                ::close(fd);
            }
        }
    });
}

FifoWatchdog::~FifoWatchdog()
{
    m_stop = true;
    m_thread.join();
}

} // namespace testsupport
