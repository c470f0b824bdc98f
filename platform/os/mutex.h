#pragma once

// A named mutex shared by the programs of one session: an exclusive flock on a lock file in the
// runtime folder. The kernel drops the lock when the holder ends in any way, so a killed
// program never blocks the next start. The lock is never inherited by started programs.

#include <QString>

#include <optional>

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
    // Why it could not be created (Failed), for the user: no runtime folder, a lock path that
    // is a symbolic link, the system's error text.
    QString errorString() const { return error_; }

    // The lock file of a name, in the runtime folder (empty without one).
    static QString lockFilePath(const QString &name);

private:
    int fd_ = -1;
    Result result_ = Result::Failed;
    QString error_;
};

// The start of a program that runs once per session, with its mutex made: nullopt to go on.
// Otherwise the code to end with: 0 when another copy runs (silently), 1 when the mutex could not
// be made, which is no other copy (the reason goes to standard error).
std::optional<int> refusedStart(const NamedMutex &mutex);

} // namespace platform::os
