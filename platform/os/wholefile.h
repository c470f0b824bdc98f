#pragma once

// Whole files in and out, for every file the programs read from disk or replace: table files,
// folder files, the settings store and documents.
//
// A read opens the file without blocking and takes it only when it is a regular file no larger
// than the caller's cap, so a FIFO, a device or a link to one costs neither a hang nor memory.
// A write goes to a temporary file beside the target, synced and renamed over it, so a reader
// never sees half a file and a crash leaves the old one whole.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <span>

#include <sys/types.h>

namespace platform::os {

struct FileContents
{
    enum Status
    {
        Read,       // bytes hold the whole file
        Missing,    // no file of that name (or a dangling link)
        NotRegular, // a folder, FIFO, device or socket
        TooLarge,   // larger than the cap
        Failed      // it could not be opened or read (errorCode says why)
    };
    Status status = Failed;
    QByteArray bytes;
    int errorCode = 0; // errno of a failed open or read

    bool ok() const { return status == Read; }
    // Why it was not read, for a message ("Not a regular file", "No such file or directory").
    QString errorString() const;
};

// The file's bytes, at most maxSize of them. Symbolic links are followed; only the bytes the
// file held when it was opened are read, even when it grows meanwhile.
FileContents readWholeFile(const QString &path, qint64 maxSize);

// A whole file to parse and drop. A large file is mapped rather than read, which spares the
// copy; the mapping stays valid as long as nobody shortens the file in place meanwhile (the
// programs never do: every write replaces the file). The checks and statuses are readWholeFile's.
class FileView
{
public:
    FileView() = default;
    FileView(FileView &&other) noexcept;
    FileView &operator=(FileView &&) = delete;
    FileView(const FileView &) = delete;
    ~FileView();

    FileContents::Status status() const { return m_contents.status; }
    bool ok() const { return m_contents.ok(); }
    QString errorString() const { return m_contents.errorString(); }
    QByteArrayView bytes() const;

private:
    friend FileView viewWholeFile(const QString &path, qint64 maxSize);
    FileContents m_contents; // the status, and the bytes of a file that was read
    void *m_map = nullptr;
    size_t m_length = 0;
};

FileView viewWholeFile(const QString &path, qint64 maxSize);

struct FileWrite
{
    bool ok = false;
    int errorCode = 0;
    QString errorString() const;
};

// Whether a save may replace what is at `path`: a name that is not a folder, nor an existing
// file without any write bit. The mode bits decide, not access(), so that a read-only file is
// refused also for the superuser.
bool mayReplaceFile(const QString &path);

// Replaces the file's contents. A symbolic link is written through (its target is replaced).
// An existing file keeps its permission bits; a new one is made with newFileMode (less the
// umask). Never writes the target in place: when no temporary file can be made beside it, the
// write fails and the old file stays.
FileWrite writeWholeFile(const QString &path, QByteArrayView bytes, mode_t newFileMode = 0666);
// The same, for contents made in pieces: the file holds them one after the other.
FileWrite writeWholeFile(const QString &path, std::span<const QByteArrayView> pieces,
                         mode_t newFileMode = 0666);

// A save the user asked for: writeWholeFile where mayReplaceFile allows it; else nothing is
// written and the result is EACCES.
FileWrite saveWholeFile(const QString &path, QByteArrayView bytes);
FileWrite saveWholeFile(const QString &path, std::span<const QByteArrayView> pieces);

// Removes the temporary files that writeWholeFile left beside the file when it was killed before
// the rename: our own (named after the file, by our pattern, owned by this user) and older than
// this process. Returns how many were removed.
int removeStaleTemporaries(const QString &path);

// Whether a file name is one of writeWholeFile's temporaries of the file named `target`.
bool isTemporaryOf(QStringView fileName, QStringView target);

} // namespace platform::os
