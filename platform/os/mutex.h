#pragma once

// A named mutex shared by the programs of one session: an exclusive flock on a lock file in the
// runtime folder. The kernel drops the lock when the holder ends in any way, so a killed
// program never blocks the next start. The lock is never inherited by started programs.

#include <QString>

namespace platform::os {

class NamedMutex
{
public:
    enum class Result
    {
        Created,       // this process now owns the mutex
        AlreadyExists, // another process holds it
        Failed         // it could not be created (no runtime folder, lock file not writable)
    };

    // Creates the mutex initially owned, as CreateMutex(nullptr, TRUE, name) does.
    explicit NamedMutex(const QString &name);
    ~NamedMutex(); // releases it
    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

    Result result() const { return result_; }
    bool owned() const { return result_ == Result::Created; }

    // The lock file of a name, in the runtime folder (empty without one).
    static QString lockFilePath(const QString &name);

private:
    int fd_ = -1;
    Result result_ = Result::Failed;
};

} // namespace platform::os
