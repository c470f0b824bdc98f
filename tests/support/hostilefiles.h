#pragma once

// Files that are not what a reader expects: a folder, a FIFO, a link to an endless device, a
// file larger than the reader's cap. Each reader's tests run it over the same table of them.

#include <QString>

#include <atomic>
#include <thread>

namespace testsupport {

enum class HostileFile
{
    Folder,
    Fifo,
    LinkToDevZero,
    Oversized // a sparse regular file one byte larger than the cap given
};

struct HostileCase
{
    const char *what;
    HostileFile kind;
};

// The four, for a table of cases.
inline constexpr HostileCase hostileFiles[] = {
    {"a folder", HostileFile::Folder},
    {"a FIFO", HostileFile::Fifo},
    {"a link to /dev/zero", HostileFile::LinkToDevZero},
    {"a file over the cap", HostileFile::Oversized},
};

// Makes the file at path (which must not exist); fails the test when it cannot.
void makeHostileFile(const QString &path, HostileFile kind, qint64 cap = 0);

// Keeps a reader that blocks opening the FIFO at path from hanging the test: after timeoutMs the
// watchdog opens the FIFO's other end and closes it at once, so the reader sees an empty file,
// and blocked() tells that it happened. Harmless on a path that is no FIFO.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &path, int timeoutMs = 2000);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    bool blocked() const { return m_blocked; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_blocked{false};
    std::thread m_thread;
};

} // namespace testsupport
